#pragma once
// A text area lays out the paragraph that changes at every key press, and by default throws the shaped
// glyphs away as soon as the lines are made, and again after each drawing: every later question about the
// paragraph (where the cursor stands, the drawing of its text and of the caret) shapes the whole paragraph
// again. In a paragraph of thousands of words each of those passes takes long. An EditedParagraph keeps
// the glyphs of the one paragraph that holds the area's cursor (some 35 bytes a character) until the
// paragraph changes again, so a key press shapes it once; the other paragraphs keep nothing, as before.
#include <QObject>
#include <QTextCursor>

class QTextEdit;

namespace Platform {

class EditedParagraph : public QObject {
  Q_OBJECT
 public:
  // Follows the area's cursor; a child of the area, it lasts as long as the area does.
  explicit EditedParagraph(QTextEdit* area);

 private:
  // Moves the keeping to the paragraph that holds the cursor now.
  void Follow();

  QTextEdit* area_;
  // In the paragraph that keeps its glyphs; the document moves it with its edits, so it never names a
  // paragraph that is gone.
  QTextCursor kept_;
};

}  // namespace Platform
