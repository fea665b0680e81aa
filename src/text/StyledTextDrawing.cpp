#include "text/StyledTextDrawing.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/EditingState.h"
#include "platform/Numbers.h"

namespace {
// The font of a context as its renderer draws it: the old renderer draws text without anti-aliasing,
// which the painter's render hints alone do not give, so the font itself says so. Measures come from the
// same font, so that they match what is drawn.
QFont Rendered_Font(const Platform::Graphics& g) {
  QFont f = g.Font();
  if (!g.AntiAlias()) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}
}  // namespace

// ---- DrawnSection ----

void DrawnSection::SetFrom(FormattedTextRun& run) {
  const qsizetype cut = run.TextFont.indexOf(QLatin1String("Plain:"));
  if (cut >= 0) run.TextFont = run.TextFont.left(cut).trimmed();
  Bold = run.Bold;
  Italic = run.Italic;
  Underline = run.Underline;
  TextFont = run.TextFont;
  TextSize = run.TextSize;
  TextColor = run.TextColor;
}

void DrawnSection::SetTo(Platform::Graphics& g) const {
  g.SetTextFont(TextFont);
  g.SetTextSize(TextSize);
  g.SetBold(Bold);
  g.SetItalic(Italic);
  g.SetUnderline(Underline);
  g.SetForeColor(TextColor);
}

void DrawnSection::LoadGraphics() const {
  if (MyGraphics) return;
  // Only its context's settings are used: its pixels are never read.
  MyPicture = Platform::Picture::CreateUnfilled(128, 128, 32);
  MyGraphics.emplace(MyPicture);
  SetTo(*MyGraphics);
}

int32_t DrawnSection::SectionTextHeight() const {
  LoadGraphics();
  return int32_t(std::ceil(QFontMetricsF(Rendered_Font(*MyGraphics)).height()));
}

int32_t DrawnSection::SectionTextAscent() const {
  LoadGraphics();
  return int32_t(std::ceil(QFontMetricsF(Rendered_Font(*MyGraphics)).ascent()));
}

int32_t DrawnSection::SectionWidth() const { return WidthOf(SectionText); }

int32_t DrawnSection::WidthOf(const QString& text) const {
  LoadGraphics();
  if (MyGraphics->State().textSize == 0) return 0;
  return Platform::ToInt(QFontMetricsF(Rendered_Font(*MyGraphics)).horizontalAdvance(text));
}

// ---- DrawnLine ----

int32_t DrawnLine::LineTextHeight() const {
  int32_t h = 0;
  for (const DrawnSection& s : Sections) h = std::max(h, s.SectionTextHeight());
  return h;
}

int32_t DrawnLine::LineTextAscent() const {
  int32_t a = 0;
  for (const DrawnSection& s : Sections) a = std::max(a, s.SectionTextAscent());
  return a;
}

int32_t DrawnLine::LineWidth() const {
  int64_t w = 0;
  for (const DrawnSection& s : Sections) w += int64_t(s.SectionWidth()) + 3;
  return Platform::ClampInt(w);
}

// ---- StyledTextDrawing ----

namespace StyledTextDrawing {

namespace {
// The characters that make up the first character of the text (two for a surrogate pair).
qsizetype First_Character(const QString& text) {
  if (text.isEmpty()) return 0;
  return text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
}

// A run no longer than this is measured whole before it is cut; a longer one is cut first, so that a
// paragraph of any length costs what its lines cost.
constexpr qsizetype kMeasuredWhole = 1024;

// The fields of a run's text between single blanks (an empty one between two blanks in a row counts),
// found from the front only as far as they are asked for. Beginning m is the first m fields, each with
// one blank after it: a beginning of the text for every field but the last, and for the last the whole
// text with one blank more.
class Fields_Ahead {
 public:
  explicit Fields_Ahead(const QString& text) : text_(text) {}

  // Whether the text has at least m fields.
  bool Has(qsizetype m) {
    while (qsizetype(blanks_.size()) < m - 1 && Find_Next()) {
    }
    return qsizetype(blanks_.size()) >= m - 1;
  }
  qsizetype Count() {
    while (Find_Next()) {
    }
    return qsizetype(blanks_.size()) + 1;
  }
  // Whether beginning m lies within the text: every field but the last.
  bool InText(qsizetype m) { return Has(m + 1); }
  // The length of beginning m, of at most as many fields as the text has.
  qsizetype Length(qsizetype m) {
    if (m <= 0) return 0;
    return InText(m) ? blanks_[size_t(m - 1)] + 1 : text_.size() + 1;
  }
  QString Beginning(qsizetype m) { return InText(m) ? text_.left(Length(m)) : text_ + QLatin1Char(' '); }
  // The first beginning at least `length` characters long (the last field's when none is).
  qsizetype ReachingLength(qsizetype length) {
    while ((blanks_.empty() || blanks_.back() + 1 < length) && Find_Next()) {
    }
    const auto it = std::lower_bound(blanks_.begin(), blanks_.end(), length - 1);
    return it == blanks_.end() ? Count() : qsizetype(it - blanks_.begin()) + 1;
  }

 private:
  bool Find_Next() {
    if (scanned_ > text_.size()) return false;
    const qsizetype at = text_.indexOf(QLatin1Char(' '), scanned_);
    if (at < 0) {
      scanned_ = text_.size() + 1;
      return false;
    }
    blanks_.push_back(at);
    scanned_ = at + 1;
    return true;
  }

  const QString& text_;
  std::vector<qsizetype> blanks_;
  qsizetype scanned_ = 0;
};

// The first m whose beginning does not fit beside the width already used (used + its width reaches the
// wrap width); 0 when every beginning fits. A beginning is never narrower than a shorter one, so the
// first that does not fit lies between the longest one seen to fit and the shortest one seen not to:
// the search guesses from the width per character seen so far where the line is full, and halves the
// range whenever a guess did not.
qsizetype First_Too_Wide(const DrawnSection& section, Fields_Ahead& fields, int64_t used, int32_t wrap) {
  const int64_t room = int64_t(wrap) - used;
  qsizetype fit = 0, over = 0;  // beginning `fit` fits; beginning `over` does not (0: none found yet)
  int64_t fitWidth = 0, overWidth = 0;
  bool halve = false;
  while (true) {
    qsizetype m;
    const qsizetype range = over - fit;
    if (over == 0) {
      if (fit == 0) {
        m = 1;
      } else {
        // As many characters as fill the line at the width per character so far, growing at most
        // eightfold, so that a wrong guess costs no more than the line.
        const double full = fitWidth > 0 ? double(fields.Length(fit)) * double(room) / double(fitWidth)
                                         : std::numeric_limits<double>::max();
        const double reach = std::min(full, 8.0 * double(fields.Length(fit)));
        m = std::max(fields.ReachingLength(qsizetype(std::ceil(reach))), fit + 1);
      }
      if (!fields.Has(m)) {
        m = fields.Count();
        if (m <= fit) return 0;
      }
    } else {
      if (range <= 1) return over;
      if (halve) {
        m = fit + range / 2;
      } else {
        const double at = double(fields.Length(fit)) + double(fields.Length(over) - fields.Length(fit)) *
                                                           double(room - fitWidth) / double(overWidth - fitWidth);
        m = std::clamp(fields.ReachingLength(qsizetype(std::ceil(at))), fit + 1, over - 1);
      }
    }
    const int64_t width = section.WidthOf(fields.Beginning(m));
    if (width < room) {
      fit = m;
      fitWidth = width;
    } else {
      over = m;
      overWidth = width;
    }
    // A guess that did not halve the range is followed by a halving.
    halve = over != 0 && !halve && range > 0 && 2 * (over - fit) > range;
  }
}

// Puts the context's text settings back however the drawing ends.
class Settings_Kept {
 public:
  explicit Settings_Kept(Platform::Graphics& g) : g_(g) { SaveGraphicsSettings(g_); }
  ~Settings_Kept() { RestoreGraphicsSettings(g_); }
  Settings_Kept(const Settings_Kept&) = delete;
  Settings_Kept& operator=(const Settings_Kept&) = delete;

 private:
  Platform::Graphics& g_;
};
}  // namespace

DrawnLine PrepareLine(FormattedText& text, int32_t wrap) {
  DrawnLine line;
  const QString eol = Platform::EndOfLine();
  int64_t used = 0;
  while (!text.StyleRuns.empty()) {
    FormattedTextRun& run = text.StyleRuns.front();
    line.LineAlignment = run.Alignment;
    line.Sections.emplace_back();
    DrawnSection& section = line.Sections.back();
    section.SetFrom(run);
    section.SectionText = run.Text;

    if (wrap <= 0) {
      // Nothing is narrower than the wrap width: one character makes the line.
      const qsizetype n = First_Character(run.Text);
      section.SectionText = run.Text.left(n);
      run.Text.remove(0, n);
      if (run.Text.isEmpty()) text.StyleRuns.pop_front();
      break;
    }

    // Whether the whole run fits. A long run is searched for its first beginning that does not fit
    // first: when that lies within the run, the run does not fit either, and is never measured whole.
    Fields_Ahead fields(run.Text);
    qsizetype tooWide = -1;
    if (run.Text.size() > kMeasuredWhole) tooWide = First_Too_Wide(section, fields, used, wrap);
    if (tooWide <= 0 || !fields.InText(tooWide)) {
      const int32_t width = section.SectionWidth();
      if (used + width < wrap) {
        const bool ends = section.SectionText.contains(eol);
        text.StyleRuns.pop_front();
        if (ends) break;
        used += width;
        continue;
      }
    }

    // The run does not fit: as many of its words as fit, each with its blank, stay on this line; the
    // word that made it too wide goes to the next.
    if (tooWide < 0) tooWide = First_Too_Wide(section, fields, used, wrap);
    section.SectionText = fields.Beginning((tooWide > 0 ? tooWide : fields.Count()) - 1);
    if (section.SectionText.isEmpty() && line.Sections.size() == 1) {
      // A first word wider than the whole line stands alone on it, with its blank when it has one.
      section.SectionText = fields.Has(2) ? fields.Beginning(1) : run.Text;
    }
    run.Text.remove(0, std::min(section.SectionText.size(), run.Text.size()));
    if (run.Text.isEmpty()) text.StyleRuns.pop_front();
    break;
  }
  return line;
}

int32_t StyledTextHeight(const Platform::StyledText& styled, int32_t wrap) {
  FormattedText text(styled);
  int64_t h = 0;
  while (!text.StyleRuns.empty()) h += PrepareLine(text, wrap).LineTextHeight();
  return Platform::ClampInt(h);
}

int32_t StyledTextWidth(const Platform::StyledText& styled, int32_t wrap) {
  FormattedText text(styled);
  int32_t w = 0;
  while (!text.StyleRuns.empty()) w = std::max(w, PrepareLine(text, wrap).LineWidth());
  return Platform::ClampInt(int64_t(w) + 3);
}

void DrawStyledText(Platform::Graphics& g, const Platform::StyledText& styled, int32_t x, int32_t y, int32_t wrap) {
  Settings_Kept kept(g);
  FormattedText text(styled);
  int64_t top = y;
  while (!text.StyleRuns.empty()) {
    const DrawnLine line = PrepareLine(text, wrap);
    DrawLine(line, g, x, Platform::ClampInt(top), wrap);
    top += line.LineTextHeight();
  }
}

void DrawLine(const DrawnLine& line, Platform::Graphics& g, int32_t x, int32_t y, int32_t wrap) {
  const int32_t ascent = line.LineTextAscent();
  double position = x;
  if (line.LineAlignment == 2) position = Platform::ToInt(x + (double(wrap) - line.LineWidth()) / 2);
  else if (line.LineAlignment == 3) position = double(x) + wrap - line.LineWidth();
  for (const DrawnSection& section : line.Sections) {
    section.SetTo(g);
    if (g.ForeColor() == 0xFFFFFF && modMAIN::Dragging_Text_Mode == 1) g.SetForeColor(0xFEFEFE);
    const QFont font = Rendered_Font(g);
    const QColor colour = QColor::fromRgb(Platform::ToQRgb(g.ForeColor()));
    g.WithPainter([&](QPainter& p) {
      p.setFont(font);
      p.setPen(colour);
      p.drawText(QPointF(position, double(y) + ascent), section.SectionText);
    });
    position = Platform::ToInt(position + QFontMetricsF(font).horizontalAdvance(section.SectionText));
  }
}

void SaveGraphicsSettings(Platform::Graphics& g) {
  const Platform::DrawState& s = g.State();
  gTextFont = s.textFont;
  gTextSize = Platform::ToInt(s.textSize);
  gTextColor = s.foreColor;
  gBold = s.bold;
  gItalic = s.italic;
  gUnderline = s.underline;
}

void RestoreGraphicsSettings(Platform::Graphics& g) {
  g.SetTextFont(gTextFont);
  g.SetTextSize(gTextSize);
  g.SetForeColor(gTextColor);
  g.SetBold(gBold);
  g.SetItalic(gItalic);
  g.SetUnderline(gUnderline);
}

}  // namespace StyledTextDrawing
