#pragma once
// An editable text area whose paste takes only what is offered. Qt's text areas paste the clipboard's
// data without looking whether it names any format, and their insertion reads the first format name of
// the list: on X, when no program owns the clipboard or the primary selection (a fresh session, or the
// program that copied has ended since), the data Qt hands over names none, and Ctrl+V, Shift+Insert, the
// middle button and a context menu's Paste ended the program. Here a paste of data without a format does
// nothing; any other paste, and a drop, is the text area's own.
#include <QTextEdit>

class QMimeData;

namespace Platform {

class TextArea : public QTextEdit {
  Q_OBJECT
 public:
  explicit TextArea(QWidget* parent);

 protected:
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace Platform
