#pragma once
// The styled text the text tests place: one bold run in DejaVu Sans.
#include <QString>
#include <memory>

#include "platform/StyledText.h"

namespace TextTests {

inline std::shared_ptr<Platform::StyledText> Bold_Text(const QString& s, int size, Platform::Color colour) {
  auto t = std::make_shared<Platform::StyledText>();
  Platform::StyleRun r;
  r.Text = s;
  r.Font = QStringLiteral("DejaVu Sans");
  r.Size = size;
  r.Bold = true;
  r.TextColor = colour;
  t->InsertStyleRun(r, 0);
  return t;
}

}  // namespace TextTests
