#include "platform/EditedParagraph.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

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
}

}  // namespace Platform
