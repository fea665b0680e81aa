#pragma once
// A text area lays out the paragraph that changes at every key press, and by default throws the shaped
// glyphs away as soon as the lines are made, and again after each drawing: every later question about the
// paragraph (where the cursor stands, the drawing of its text and of the caret) shapes the whole paragraph
// again. In a paragraph of thousands of words each of those passes takes long. An EditedParagraph keeps
// the glyphs of the one paragraph that holds the area's cursor (some 35 bytes a character) until the
// paragraph changes again, so a key press shapes it once; the other paragraphs keep nothing, as before.
#include <QObject>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/TextArea.h"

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
  // At the start of the paragraph that keeps its glyphs; the document moves it with its edits, so it never
  // names a paragraph that is gone.
  QTextCursor kept_;
};

// A text area whose text may be very long. Each layout of a paragraph takes one block for the shaped
// glyphs, which is freed when the paragraph changes and taken again at the next key press. The C
// library's allocator gives a block of more than 32 MB (a paragraph of some 900,000 characters) pages
// of its own, mapped when it is taken and unmapped when it is freed, so every key press in such a
// paragraph had the system hand over and clear each of its pages again: more than the layout itself
// costs, and more with each character. While the area holds a long text, its own events (the keys, the
// repaints, the mouse) take their large blocks from the heap and leave them there when they are freed,
// so the next layout finds its pages in place; the heap's free memory goes back to the system when the
// area goes. Elsewhere, and with a shorter text, the allocator keeps the program's settings
// (HeapSettings).
class LongTextArea : public TextArea {
  Q_OBJECT
 public:
  explicit LongTextArea(QWidget* parent);
  ~LongTextArea() override;

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  bool Long() const;

  // Whether its events have kept large blocks in the heap.
  bool heldBlocks_ = false;
};

}  // namespace Platform
