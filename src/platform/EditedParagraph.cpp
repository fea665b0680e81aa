#include "platform/EditedParagraph.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/HeapSettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform {

EditedParagraph::EditedParagraph(QTextEdit* area) : QObject(area), area_(area) {
  setObjectName(QStringLiteral("editedParagraph"));
  // The document reports a change before it lays the changed paragraphs out, and the area's cursor has
  // already moved with the change by then: the paragraph that is typed in keeps the glyphs of that layout.
  connect(area->document(), &QTextDocument::contentsChange, this, [this] { Follow(); });
  connect(area, &QTextEdit::cursorPositionChanged, this, [this] { Follow(); });
  Follow();
}

void EditedParagraph::Follow() {
  const QTextBlock now = area_->textCursor().block();
  if (!now.isValid()) return;
  if (!kept_.isNull() && kept_.document() == area_->document()) {
    const QTextBlock before = kept_.block();
    if (before == now && now.layout()->cacheEnabled()) return;
    // What the paragraph left behind keeps until it is next drawn or laid out, as any paragraph's does.
    if (before.isValid() && before != now) before.layout()->setCacheEnabled(false);
  }
  now.layout()->setCacheEnabled(true);
  kept_ = QTextCursor(now);
  // Text typed at the paragraph's start goes into it, and a paragraph split off it (a Return) takes the
  // text after the split, while the paragraph itself keeps its start and its layout: the cursor stays
  // there, so that it never follows the typing into the new paragraph and leaves this one keeping.
  kept_.setKeepPositionOnInsert(true);
}

namespace {

// Texts from this many characters on (some 50,000 words) are long: a paragraph as long would take a
// layout block of 9 MB. The allocator maps a block afresh at each layout past 32 MB, some 900,000
// characters at 35 bytes a character; the bound leaves room to spare for that estimate.
constexpr int kLongText = 1 << 18;

#ifdef __GLIBC__
int& Depth() {
  static int depth = 0;
  return depth;
}
#endif

// While it lives, on the event thread, blocks of any size come from the heap and stay there when freed;
// nested, the outermost one sets this and then puts the program's settings back.
class BlocksInHeap {
 public:
  explicit BlocksInHeap(bool wanted) {
#ifdef __GLIBC__
    if (!wanted || HeapSettings::TunedByUser()) return;
    on_ = true;
    if (Depth()++ > 0) return;
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
#else
    Q_UNUSED(wanted);
#endif
  }
  ~BlocksInHeap() {
#ifdef __GLIBC__
    if (!on_ || --Depth() > 0) return;
    HeapSettings::UseProgramSettings();
#endif
  }
  BlocksInHeap(const BlocksInHeap&) = delete;
  BlocksInHeap& operator=(const BlocksInHeap&) = delete;

  bool On() const { return on_; }

 private:
  bool on_ = false;
};

}  // namespace

LongTextArea::LongTextArea(QWidget* parent) : TextArea(parent) {}

LongTextArea::~LongTextArea() {
#ifdef __GLIBC__
  // The blocks the area kept are freed with its document, after this; the heap's free pages go back
  // once that is done.
  if (heldBlocks_ && QCoreApplication::instance())
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { malloc_trim(0); }, Qt::QueuedConnection);
#endif
}

bool LongTextArea::Long() const { return document()->characterCount() >= kLongText; }

bool LongTextArea::event(QEvent* e) {
  const BlocksInHeap scope(Long());
  heldBlocks_ = heldBlocks_ || scope.On();
  return TextArea::event(e);
}

bool LongTextArea::viewportEvent(QEvent* e) {
  const BlocksInHeap scope(Long());
  heldBlocks_ = heldBlocks_ || scope.On();
  return TextArea::viewportEvent(e);
}

}  // namespace Platform
