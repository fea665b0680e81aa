#include "platform/TextArea.h"

#include <QMimeData>

namespace Platform {

TextArea::TextArea(QWidget* parent) : QTextEdit(parent) {}

void TextArea::insertFromMimeData(const QMimeData* source) {
  // Every paste and drop of the area comes through here, whichever way the user chose.
  if (!source || source->formats().isEmpty()) return;
  QTextEdit::insertFromMimeData(source);
}

}  // namespace Platform
