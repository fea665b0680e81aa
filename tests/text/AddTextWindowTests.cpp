// The Add Text window of the styled text tool, driven through its controls: opening and its place, the
// text it offers, styling, the transparency boxes, Place in its three modes and Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <vector>

#include "app/ErrWin.h"
#include "app/modOptions.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "palettes/Pointer.h"
#include "palettes/classCOLORS.h"
#include "palettes/classTOOLS.h"
#include "palettes/classScrollbar.h"
#include "platform/Environment.h"
#include "platform/Numbers.h"
#include "platform/SpellCheck.h"
#include "platform/StyledText.h"
#include "support/Bounded.h"
#include "support/Fixture.h"
#include "support/OwnXServer.h"
#include "support/Selections.h"
#include "support/TestMain.h"
#include "text/StyledTextDrawing.h"
#include "text/classTEXT2.h"
#include "text/winTEXT.h"

using namespace modMAIN;

namespace {
winMAIN* Main() { return winMAIN::instance(); }

// A click on the tool palette's text cell, which gives the styled text tool while the old text method
// is on: the pointer comes to rest on the cell, then clicks.
winTEXT* Open() {
  classTOOLS* palette = Main()->classTOOLS1;
  const QPoint at(classTOOLS::Get_tool_X(TOOL_STYLEDTEXT) + 16, classTOOLS::Get_tool_Y(TOOL_STYLEDTEXT) + 16);
  Hover(palette, at);
  QTest::mouseClick(palette, Qt::LeftButton, {}, at);
  winTEXT* w = winTEXT::existing();
  if (w) QTest::qWait(0);
  return w;
}

void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
// A check box is clicked on its box.
void Press(QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Chooses a row of a popup as the user does.
void Choose(QComboBox* popup, const QString& row) {
  const int i = popup->findText(row);
  QVERIFY2(i >= 0, qPrintable(row));
  popup->setCurrentIndex(i);
}

// Types lines over the area's text, all selected afterwards; the typing takes the style of the text
// it replaces.
void Type(winTEXT* w, const QStringList& lines) {
  w->inpText->setFocus();
  w->inpText->selectAll();
  if (lines.isEmpty()) QTest::keyClick(w->inpText, Qt::Key_Delete);
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(w->inpText, Qt::Key_Return);
    QTest::keyClicks(w->inpText, lines[i]);
  }
  w->inpText->selectAll();
}

QFont Font(int size) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(size);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}
int32_t W(const QString& s, int size) { return Platform::ToInt(QFontMetricsF(Font(size)).horizontalAdvance(s)); }
int32_t H(int size) { return int32_t(std::ceil(QFontMetricsF(Font(size)).height())); }

// The style of one character: font, size, bold, italic, underline and colour.
QString Style(const Platform::StyledText& t, int at) {
  return QStringLiteral("%1 %2%3%4%5 #%6")
      .arg(t.Font(at, 1))
      .arg(t.Size(at, 1))
      .arg(t.Bold(at, 1) ? " bold" : "", t.Italic(at, 1) ? " italic" : "", t.Underline(at, 1) ? " underlined" : "")
      .arg(t.TextColor(at, 1), 6, 16, QLatin1Char('0'));
}

// The style of the character at a position as the style runs give it, line ends included (the readers
// of Style report the character after a line end): font, size, "B", "I", "U" for the styles that are
// on, and the colour.
QString Style_At(const Platform::StyledText& area, int at) {
  for (const Platform::StyleRun& r : area.StyleRuns()) {
    if (at < r.Start || at >= r.Start + r.Text.size()) continue;
    QString s = r.Font + QLatin1Char(' ') + QString::number(r.Size);
    if (r.Bold) s += QStringLiteral(" B");
    if (r.Italic) s += QStringLiteral(" I");
    if (r.Underline) s += QStringLiteral(" U");
    return s + QStringLiteral(" #%1").arg(r.TextColor, 6, 16, QLatin1Char('0'));
  }
  return QStringLiteral("<nothing at %1>").arg(at);
}

// The monospaced font of the long paragraphs, drawn without anti-aliasing: every character equally wide.
QFont Mono() {
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(12);
  mono.setStyleStrategy(QFont::NoAntialias);
  return mono;
}
int32_t Mono_Width(const QString& s) { return Platform::ToInt(QFontMetricsF(Mono()).horizontalAdvance(s)); }

// Words of 1 to 9 letters.
QStringList Mono_Words(int n) {
  QStringList words;
  for (int i = 0; i < n; ++i) words << QString(1 + i * 7 % 9, QLatin1Char('a' + i % 26));
  return words;
}

// The lines that the wrap width of 9999 pixels makes of one paragraph of the words in the monospaced font:
// each line holds the words that fit, each with its blank after it, and the next line begins with the
// word that did not fit; the last line holds what is left, without a blank after it. Worked out by
// counting characters.
QStringList Mono_Lines(const QStringList& words) {
  // The most characters that a line holds: fewer than 9999 pixels wide.
  int most = 0;
  while (Mono_Width(QString(most + 1, QLatin1Char('x'))) < 9999) ++most;
  // The characters from each word to the end of the text.
  const int n = int(words.size());
  std::vector<int> rest(size_t(n) + 1, 0);
  for (int i = n - 1; i >= 0; --i) rest[size_t(i)] = rest[size_t(i) + 1] + int(words[i].size()) + (i + 1 < n);
  QStringList lines;
  for (int i = 0; i < n;) {
    if (rest[size_t(i)] <= most) {
      lines << words.mid(i).join(QLatin1Char(' '));
      break;
    }
    int chars = 0, j = i;
    while (chars + words[j].size() + 1 <= most) chars += int(words[j++].size()) + 1;
    lines << words.mid(i, j - i).join(QLatin1Char(' ')) + QLatin1Char(' ');
    i = j;
  }
  return lines;
}

// The widths agree with the count of characters: each line is narrower than 9999 pixels, and one word more,
// with its blank, would make it 9999 pixels wide or wider.
void Check_Mono_Lines(const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    QVERIFY(Mono_Width(lines[i]) < 9999);
    if (i + 1 < lines.size())
      QVERIFY(Mono_Width(lines[i] + lines[i + 1].section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')) >= 9999);
  }
}

// The floating picture holds the lines, black on white, each drawn on its own, one under the other, 2
// pixels from the left edge.
void Check_Placed_Mono_Lines(const QStringList& lines) {
  const QFontMetricsF metrics(Mono());
  const int height = int(std::ceil(metrics.height())), ascent = int(std::ceil(metrics.ascent()));
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, Mono_Width(line) + 3);
  QCOMPARE(drag_Picture->Width(), widest + 3);
  QCOMPARE(drag_Picture->Height(), int(lines.size()) * height);
  QImage expected(widest + 3, int(lines.size()) * height, QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(Mono());
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i) p.drawText(QPointF(2, i * height + ascent), lines[i]);
  }
  const QImage placed = drag_Picture->Image().convertToFormat(QImage::Format_RGB32);
  for (int i = 0; i < lines.size(); ++i) {
    const QRect band(0, i * height, expected.width(), height);
    QVERIFY2(placed.copy(band) == expected.copy(band), qPrintable(QStringLiteral("line %1").arg(i + 1)));
  }
}

QString Golden(const QString& name) {
  return qEnvironmentVariable("PIXMURA_SOURCE_DIR") + QStringLiteral("/tests/text/golden_styledtext/") + name + ".png";
}
// The ways a text is pasted into a text area.
enum class PasteWay { CtrlV, ShiftInsert, MiddleButton, ContextMenu, Drop };

// Another program (xclip) that offers a text on the X clipboard or the primary selection until it is
// ended.
class OtherOwner {
 public:
  OtherOwner(const QString& text, QClipboard::Mode mode) : text_(text), mode_(mode) {
    const QString selection = mode == QClipboard::Selection ? QStringLiteral("primary") : QStringLiteral("clipboard");
    owner_.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection, QStringLiteral("-i")});
    if (!owner_.waitForStarted(Fixture::kEventLimitMs)) return;
    owner_.write(text.toUtf8());
    owner_.closeWriteChannel();
  }
  ~OtherOwner() { End(); }
  OtherOwner(const OtherOwner&) = delete;
  OtherOwner& operator=(const OtherOwner&) = delete;

  // Whether this program sees the offer.
  bool Seen() const {
    const auto arrived = [this] { return QGuiApplication::clipboard()->text(mode_) == text_; };
    return QTest::qWaitFor(arrived, Fixture::kEventLimitMs);
  }
  // Ends the other program; true once this program sees nothing offered any more.
  bool End() {
    if (owner_.state() != QProcess::NotRunning) {
      owner_.kill();
      owner_.waitForFinished(Fixture::kEventLimitMs);
    }
    return QTest::qWaitFor(
        [this] {
          const QMimeData* offered = QGuiApplication::clipboard()->mimeData(mode_);
          return !offered || offered->formats().isEmpty();
        },
        Fixture::kEventLimitMs);
  }

 private:
  QString text_;
  QClipboard::Mode mode_;
  QProcess owner_;
};

// A drag of the data into the area that ends with the drop at the point of its viewport.
void DropInto(QTextEdit* area, QPoint at, QMimeData* data) {
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area->viewport(), &move);
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(area->viewport(), &drop);
}
}  // namespace

class AddTextWindowTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void init() {
    FixtureTest::init();
    modOptions::option_UseOldText = true;
  }

  // The window at its design size, its controls where the layout puts them; resized, the lower controls
  // keep their distances to the edges they hang on and the text area grows.
  void theWindowAndItsControls() {
    winTEXT* w = Open();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Add Text"));
    QCOMPARE(w->size(), QSize(602, 319));
    QCOMPARE(w->minimumSize(), QSize(473, 233));
    QVERIFY(w->windowFlags() & Qt::Tool);
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->btnBOLD->text(), QStringLiteral("B"));
    QCOMPARE(w->btnITALIC->text(), QStringLiteral("I"));
    QCOMPARE(w->btnUNDERLINE->text(), QStringLiteral("U"));
    QCOMPARE(w->btnCANCEL->text(), QStringLiteral("Cancel"));
    QCOMPARE(w->btnPLACE->text(), QStringLiteral("Place"));
    QCOMPARE(w->Label1->text(), QStringLiteral("Transparent"));
    QCOMPARE(w->cbTRANS[0]->text(), QStringLiteral("Text"));
    QCOMPARE(w->cbTRANS[1]->text(), QStringLiteral("Background"));
    QVERIFY(!w->btn_Color->icon().isNull());
    QVERIFY(!w->btnPLACE->isDefault());
    const auto placesAt = [w](int dw, int dh) {
      return std::vector<std::pair<QWidget*, QRect>>{
          {w->inpText, {10, 6, 582 + dw, 230 + dh}},     {w->puFONT, {10, 246 + dh, 180, 20}},
          {w->puSIZE, {198, 246 + dh, 60, 20}},          {w->btnBOLD, {265, 246 + dh, 22, 22}},
          {w->btnITALIC, {290, 246 + dh, 22, 22}},       {w->btnUNDERLINE, {315, 246 + dh, 22, 22}},
          {w->btn_Color, {340, 246 + dh, 22, 22}},       {w->btnCANCEL, {502 + dw, 246 + dh, 80, 20}},
          {w->btnPLACE, {502 + dw, 278 + dh, 80, 20}},   {w->GroupBox1, {10, 278 + dh, 352, 31}}};
    };
    for (const auto& [control, rect] : placesAt(0, 0)) QCOMPARE(control->geometry(), rect);
    // Inside the group box, which moves them with it.
    QCOMPARE(w->Label1->geometry().translated(w->GroupBox1->pos()), QRect(22, 283, 100, 20));
    QCOMPARE(w->cbTRANS[0]->geometry().translated(w->GroupBox1->pos()), QRect(126, 283, 100, 20));
    QCOMPARE(w->cbTRANS[1]->geometry().translated(w->GroupBox1->pos()), QRect(228, 283, 100, 20));
    w->resize(700, 400);
    for (const auto& [control, rect] : placesAt(98, 81)) QCOMPARE(control->geometry(), rect);
  }

  // The first opening in a run centres the window on the main window, never at a negative place; moved
  // or resized, it comes back there at the next opening.
  void openingPlacesTheWindow_data() {
    QTest::addColumn<QRect>("main");
    QTest::newRow("large main window") << QRect(100, 50, 1000, 760);
    QTest::newRow("main window at the corner") << QRect(0, 0, 540, 300);
  }
  void openingPlacesTheWindow() {
    QFETCH(QRect, main);
    QCOMPARE(winTEXT_Left, -999);
    Main()->setGeometry(main);
    const QRect m = Main()->geometry();
    winTEXT* w = Open();
    const int left = m.x() + (m.width() - 602) / 2, top = m.y() + (m.height() - 319) / 2;
    // A window put at 0 lies as far in as the platform keeps a window's frame (2 pixels offscreen).
    const auto at = [](int wanted, int actual) { return wanted > 0 ? actual == wanted : actual >= 0 && actual <= 2; };
    QVERIFY2(at(left, w->geometry().x()) && at(top, w->geometry().y()),
             qPrintable(QStringLiteral("%1,%2 for %3,%4").arg(w->geometry().x()).arg(w->geometry().y()).arg(left).arg(top)));
    QVERIFY(winTEXT_Open);
    QCOMPARE(drawing_TOOL, int32_t(TOOL_STYLEDTEXT));
    w->setGeometry(123, 45, 650, 380);
    const QPointer<winTEXT> first(w);
    w->close();
    QVERIFY(!winTEXT_Open);
    Fixture::DeleteDeferred();
    QVERIFY(!winTEXT::existing());
    // The closed window is gone, so the window that opens next is a new one.
    QVERIFY(first.isNull());
    QCOMPARE(QRect(winTEXT_Left, winTEXT_Top, winTEXT_Width, winTEXT_Height), QRect(123, 45, 650, 380));
    // The close box leaves the tool as it was: the cell opens the window again only after another tool.
    QCOMPARE(drawing_TOOL, int32_t(TOOL_STYLEDTEXT));
    QVERIFY(!Open());
    Main()->drawing_TOOL_SET(TOOL_PENCIL);
    winTEXT* again = Open();
    QVERIFY(again && again->isVisible());
    QCOMPARE(again->geometry(), QRect(123, 45, 650, 380));
  }

  // The first opening offers the text object's text, all selected, in its font and size and the
  // foreground colour, on the background colour.
  void firstOpeningOffersTheTextObjectsText() {
    Draw_Color[1] = 0x204080;
    Draw_Color[2] = 0xFFEE00;
    Info_Text2->TextFont(QStringLiteral("DejaVu Serif"));
    Info_Text2->TextSize(24);
    winTEXT* w = Open();
    QCOMPARE(w->inpText->textCursor().selectedText(), QStringLiteral("Enter Text Here"));
    QCOMPARE(w->BackColor(), 0xFFEE00u);
    QCOMPARE(w->inpText->palette().color(QPalette::Base).rgb() & 0xFFFFFF, 0xFFEE00u);
    Platform::StyledText& area = w->Area_Text();
    QCOMPARE(area.Text(), QStringLiteral("Enter Text Here"));
    QCOMPARE(area.TextColor(0, 1), 0x204080u);
    QCOMPARE(area.TextColor(14, 1), 0x204080u);
    QCOMPARE(area.Font(3, 1), QStringLiteral("DejaVu Serif"));
    QCOMPARE(area.Size(3, 1), 24.0);
    QCOMPARE(w->puFONT->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w->puSIZE->currentText(), QStringLiteral("24"));
    QVERIFY(!w->cbTRANS[0]->isChecked() && !w->cbTRANS[1]->isChecked());
    // Typed text takes the same style.
    w->inpText->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->inpText, QStringLiteral("!"));
    QCOMPARE(area.TextColor(15, 1), 0x204080u);
    QCOMPARE(area.Size(15, 1), 24.0);
  }

  // Help tags are set when the setting is on, and empty when it is off.
  void helpTags_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void helpTags() {
    QFETCH(bool, on);
    modOptions::option_HelpTags = on;
    winTEXT* w = Open();
    QCOMPARE(winTEXT::Area_Help_Tag(),
             QStringLiteral("Click Color Palette above to \rchange Font or Background color"));
    QCOMPARE(w->inpText->toolTip(),
             on ? QStringLiteral("Click Color Palette above to \nchange Font or Background color") : QString());
    QCOMPARE(w->btnBOLD->toolTip(), on ? QStringLiteral("Bold") : QString());
    QCOMPARE(w->btnITALIC->toolTip(), on ? QStringLiteral("Italic") : QString());
    QCOMPARE(w->btnUNDERLINE->toolTip(), on ? QStringLiteral("Underline") : QString());
  }

  // "Text" and "Background" exclude each other; either may be turned off again.
  void transparencyBoxesExcludeEachOther() {
    winTEXT* w = Open();
    QCheckBox* text = w->cbTRANS[0];
    QCheckBox* back = w->cbTRANS[1];
    Press(text);
    QVERIFY(text->isChecked() && !back->isChecked());
    Press(back);
    QVERIFY(!text->isChecked() && back->isChecked());
    Press(text);
    QVERIFY(text->isChecked() && !back->isChecked());
    Press(text);
    QVERIFY(!text->isChecked() && !back->isChecked());
  }

  // The style buttons turn the selection's bold, italic and underline over and back; the popups give it
  // their font and size and pass them on to the text object.
  void stylingTheSelection() {
    winTEXT* w = Open();
    Type(w, {QStringLiteral("Hello world")});
    QTextCursor c = w->inpText->textCursor();
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    w->inpText->setTextCursor(c);
    Platform::StyledText& area = w->Area_Text();
    const std::pair<QPushButton*, std::function<bool(int)>> buttons[] = {
        {w->btnBOLD, [&area](int at) { return area.Bold(at, 1); }},
        {w->btnITALIC, [&area](int at) { return area.Italic(at, 1); }},
        {w->btnUNDERLINE, [&area](int at) { return area.Underline(at, 1); }}};
    for (const auto& [button, state] : buttons) {
      Press(button);
      QVERIFY(state(6) && state(10) && !state(5));
      Press(button);
      QVERIFY(!state(6) && !state(10));
    }
    Choose(w->puFONT, QStringLiteral("DejaVu Sans Mono"));
    Choose(w->puSIZE, QStringLiteral("36"));
    QCOMPARE(area.Font(6, 5), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(area.Size(8, 1), 36.0);
    QVERIFY(area.Size(2, 1) != 36.0);
    QCOMPARE(Info_Text2->TextFont(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(Info_Text2->TextSize(), 36);
  }

  // A style, font, size or colour change over a selection of several lines (five pieces: three lines
  // and the two line ends between them) reaches the area as one edit, laid out once, and one undo takes
  // all of it back. Each piece keeps what the change does not touch: the middle line stays red where
  // the colour is not what changes.
  void aStyleChangeOverLinesIsOneEdit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("first");   // the style of "one" after the change
    QTest::addColumn<QString>("middle");  // the style of "two" after the change
    QTest::newRow("bold") << "bold" << "DejaVu Sans 18 B #000000" << "DejaVu Sans 18 B #800000";
    QTest::newRow("italic") << "italic" << "DejaVu Sans 18 I #000000" << "DejaVu Sans 18 I #800000";
    QTest::newRow("underline") << "underline" << "DejaVu Sans 18 U #000000" << "DejaVu Sans 18 U #800000";
    QTest::newRow("font") << "font" << "DejaVu Sans Mono 18 #000000" << "DejaVu Sans Mono 18 #800000";
    QTest::newRow("size") << "size" << "DejaVu Sans 36 #000000" << "DejaVu Sans 36 #800000";
    QTest::newRow("colour") << "colour" << "DejaVu Sans 18 #008000" << "DejaVu Sans 18 #008000";
  }
  void aStyleChangeOverLinesIsOneEdit() {
    QFETCH(QString, control);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    Draw_Color[1] = 0x000000;
    Info_Text2->TextFont(QStringLiteral("DejaVu Sans"));
    Info_Text2->TextSize(18);
    winTEXT* w = Open();
    Type(w, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    Platform::StyledText& area = w->Area_Text();
    area.SetTextColor(4, 3, 0x800000);
    // "one" 0-2, its line end 3, "two" 4-6, its line end 7, "three" 8-12.
    const int positions[] = {0, 2, 3, 4, 6, 7, 8, 12};
    QStringList before;
    for (int at : positions) before << Style_At(area, at);
    QCOMPARE(before[0], QStringLiteral("DejaVu Sans 18 #000000"));
    QCOMPARE(before[3], QStringLiteral("DejaVu Sans 18 #800000"));

    QSignalSpy edits(w->inpText->document(), &QTextDocument::contentsChange);
    w->inpText->selectAll();
    if (control == QLatin1String("bold")) Press(w->btnBOLD);
    else if (control == QLatin1String("italic")) Press(w->btnITALIC);
    else if (control == QLatin1String("underline")) Press(w->btnUNDERLINE);
    else if (control == QLatin1String("font")) Choose(w->puFONT, QStringLiteral("DejaVu Sans Mono"));
    else if (control == QLatin1String("size")) Choose(w->puSIZE, QStringLiteral("36"));
    else Main()->classCOLORS1->Set_Color(1, 0x008000);
    QCOMPARE(edits.count(), 1);
    // The first and the last line, and both line ends, take the change.
    for (int at : {0, 2, 3, 7, 8, 12}) QCOMPARE(Style_At(area, at), first);
    for (int at : {4, 6}) QCOMPARE(Style_At(area, at), middle);
    QCOMPARE(area.Text(), QStringLiteral("one\ntwo\nthree"));

    QTest::keyClick(w->inpText, Qt::Key_Z, Qt::ControlModifier);
    QStringList undone;
    for (int at : positions) undone << Style_At(area, at);
    QCOMPARE(undone, before);
  }

  // Opening the window with a text of several lines, the text object's or the one placed last, offers all
  // of it selected, every line and line end in the font, size and colour.
  void openingWithLines_data() {
    QTest::addColumn<bool>("placed");
    QTest::newRow("the text object's") << false;
    QTest::newRow("placed last") << true;
  }
  void openingWithLines() {
    QFETCH(bool, placed);
    Draw_Color[1] = 0x204080;
    const QString text = QStringLiteral("one\ntwo\nthree");
    if (placed) {
      Platform::StyleRun run;
      run.Text = text;
      run.Font = QStringLiteral("DejaVu Serif");
      run.Size = 24;
      run.TextColor = 0x204080;
      myOriginalStyledText = std::make_shared<Platform::StyledText>();
      myOriginalStyledText->InsertStyleRun(run, 0);
    } else {
      Info_Text2->Text(text);
      Info_Text2->TextFont(QStringLiteral("DejaVu Serif"));
      Info_Text2->TextSize(24);
    }
    winTEXT* w = Open();
    Platform::StyledText& area = w->Area_Text();
    QCOMPARE(area.Text(), text);
    QCOMPARE(w->inpText->textCursor().selectedText(), QStringLiteral("one\u2029two\u2029three"));
    // The first and the last character and both line ends, each in the font, size and colour.
    for (int at : {0, 3, 7, 12}) QCOMPARE(Style_At(area, at), QStringLiteral("DejaVu Serif 24 #204080"));
  }

  // The font popup shows the selection's font: the longest row that begins the font's name (the last
  // one in the sorted list); a font that is not installed shows the family drawn in its place; showing
  // a row never changes the text.
  void theFontPopupFollowsTheSelection() {
    winTEXT* w = Open();
    Type(w, {QStringLiteral("monoserifnone")});
    Platform::StyledText& area = w->Area_Text();
    area.SetFont(0, 4, QStringLiteral("DejaVu Sans Mono"));
    area.SetFont(4, 5, QStringLiteral("DejaVu Serif"));
    area.SetFont(9, 4, QStringLiteral("Nothing Like It"));
    const auto select = [w](int start, int length) {
      QTextCursor c = w->inpText->textCursor();
      c.setPosition(start);
      c.setPosition(start + length, QTextCursor::KeepAnchor);
      w->inpText->setTextCursor(c);
    };
    select(0, 4);
    QCOMPARE(w->puFONT->currentText(), QStringLiteral("DejaVu Sans Mono"));
    // A caret shows the font of the character after it.
    select(5, 0);
    QCOMPARE(w->puFONT->currentText(), QStringLiteral("DejaVu Serif"));
    select(10, 2);
    QCOMPARE(w->puFONT->currentText(), QFontInfo(QFont(QStringLiteral("Nothing Like It"))).family());
    QVERIFY(w->puFONT->currentText() != QLatin1String("DejaVu Serif"));
    QCOMPARE(area.Font(0, 1), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(area.Font(10, 1), QStringLiteral("Nothing Like It"));
  }

  // The colour button asks for a colour starting from the foreground colour: a cancelled question changes
  // nothing; a new colour becomes the foreground colour of the palette and the selection's colour.
  void theColourButton_data() {
    QTest::addColumn<QColor>("answer");
    QTest::addColumn<uint>("colour");
    QTest::newRow("cancelled") << QColor() << 0x000000u;
    QTest::newRow("green") << QColor(0x00, 0x80, 0x00) << 0x008000u;
  }
  void theColourButton() {
    QFETCH(QColor, answer);
    QFETCH(uint, colour);
    modOptions::option_ColorPicker = true;
    Draw_Color[1] = 0x000000;
    winTEXT* w = Open();
    Type(w, {QStringLiteral("abc")});
    Fixture::ExpectColorPicker(answer, QColor(0, 0, 0));
    Press(w->btn_Color);
    QCOMPARE(Draw_Color[1], Platform::Color(colour));
    QCOMPARE(Main()->classCOLORS1->Get_Color(1), Platform::Color(colour));
    QCOMPARE(w->Area_Text().TextColor(1, 1), Platform::Color(colour));
  }

  // A background colour picked in the palette becomes the area's background while the window is open.
  void thePalettesBackgroundColour() {
    winTEXT* w = Open();
    Main()->classCOLORS1->Set_Color(2, 0x336699);
    QCOMPARE(w->BackColor(), 0x336699u);
  }

  // Place in each mode: the floating picture measures the laid-out text exactly and lies 3 pixels inside
  // the view's top-left pixel, the grabber is the tool, the window has closed and nothing is committed yet.
  // Reopened, the window shows the text with its colours as typed and the box of the mode.
  void placeInEachMode_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("fill");
    QTest::newRow("opaque on white") << -1 << 0 << 0xFFFFFFu << 0xFFFFFFu;
    QTest::newRow("opaque on yellow") << -1 << 0 << 0xFFFF00u << 0xFFFF00u;
    QTest::newRow("transparent background") << 1 << 1 << 0x00FFFFu << 0xFFFFFFu;
    QTest::newRow("knock-out on white") << 0 << 2 << 0xFFFFFFu << 0xFEFEFEu;
    QTest::newRow("knock-out on red") << 0 << 2 << 0xFF0000u << 0xFF0000u;
  }
  void placeInEachMode() {
    QFETCH(int, box);
    QFETCH(int, mode);
    QFETCH(uint, background);
    QFETCH(uint, fill);
    // Grey, larger than the view, scrolled by its bars to (20, 10).
    Fixture::NewDocument(1600, 1200, 0x808080);
    Main()->Scroll_H_Custom->Value(20);
    Main()->Scroll_H_Custom_ValueChanged();
    Main()->Scroll_V_Custom->Value(10);
    Main()->Scroll_V_Custom_ValueChanged();
    QCOMPARE(offset, Point_of(20, 10));
    Draw_Color[1] = 0x0000C0;
    Draw_Color[2] = background;
    winTEXT* w = Open();
    QPointer<winTEXT> guard(w);
    Type(w, {QStringLiteral("Hello"), QStringLiteral("World")});
    Choose(w->puFONT, QStringLiteral("DejaVu Sans"));
    Choose(w->puSIZE, QStringLiteral("24"));
    if (box >= 0) Press(w->cbTRANS[box]);
    Press(w->btnPLACE);

    const int width = std::max(W("Hello\n", 24), W("World", 24)) + 3 + 3, height = 2 * H(24);
    QVERIFY(drag_Picture);
    QCOMPARE(QSize(drag_Picture->Width(), drag_Picture->Height()), QSize(width, height));
    QCOMPARE(drag_Picture->Pixel(0, 0), Platform::Color(fill));
    // Shown on the canvas, white is left out only around a text with a transparent background.
    Main()->Screen_Canvas->repaint();
    QCOMPARE(drag_Picture->Transparent, mode == 1 ? 1 : 0);
    QCOMPARE(img_lasso->Top_Left(), Point_of(23, 13));
    QCOMPARE(img_lasso->Bot_Right(), Point_of(23 + width, 13 + height));
    QCOMPARE(img_DRAG_DROP, Point_of(23, 13));
    QCOMPARE(Dragging_Text_Mode, mode);
    QVERIFY(Dragging_Text && active_DRAG && active_TEXTMODE && active_LASSO);
    QCOMPARE(drawing_TOOL, int32_t(TOOL_GRABBER));
    QVERIFY(!winTEXT_Open);
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    QCOMPARE(int(pic_Stack.size()), 1);
    // The placed text is black in the knock-out mode; the text kept for the next opening is as typed.
    QCOMPARE(myStyledText->TextColor(0, 1), mode == 2 ? 0x000000u : 0x0000C0u);
    QCOMPARE(myOriginalStyledText->TextColor(7, 1), 0x0000C0u);
    bool blue = false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) blue |= drag_Picture->Pixel(x, y) == 0x0000C0;
    QCOMPARE(blue, mode != 2);

    // The end of the selection drops it as one undo step: the box itself (opaque), the letters alone
    // (transparent background) or the box with the letters cut out (knock-out).
    Main()->Turn_Lasso_OFF();
    QCOMPARE(int(pic_Stack.size()), 2);
    QVERIFY(!Dragging_Text && !active_DRAG);
    QCOMPARE(work_area->Pixel(23, 13), mode == 1 ? 0x808080u : Platform::Color(fill));
    QCOMPARE(work_area->Pixel(23 + width, 13 + height), 0x808080u);
    int letters = 0, grey = 0;
    for (int y = 13; y < 13 + height; ++y)
      for (int x = 23; x < 23 + width; ++x) {
        letters += work_area->Pixel(x, y) == 0x0000C0;
        grey += work_area->Pixel(x, y) == 0x808080;
      }
    QCOMPARE(letters > 0, mode != 2);
    QCOMPARE(grey > 0, mode != 0);

    winTEXT* again = Open();
    QCOMPARE(again->Area_Text().Text(), QStringLiteral("Hello\nWorld"));
    QCOMPARE(again->Area_Text().TextColor(8, 1), 0x0000C0u);
    QCOMPARE(again->Area_Text().Font(8, 1), QStringLiteral("DejaVu Sans"));
    QCOMPARE(again->inpText->textCursor().selectedText().size(), 11);
    QCOMPARE(again->cbTRANS[0]->isChecked(), mode == 2);
    QCOMPARE(again->cbTRANS[1]->isChecked(), mode == 1);
  }

  // Each style the window offers, given to the second word, lasts through Place: in the floating text, in
  // the pixels its drop leaves in the picture and in the window opened again; the first word stays plain,
  // DejaVu Sans at 24 pixels in the foreground colour.
  void eachStyleLastsThroughPlaceAndReopening_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<uint>("colour");
    const QString sans = QStringLiteral("DejaVu Sans");
    QTest::newRow("bold") << "bold" << sans << 24 << true << false << false << 0x0000C0u;
    QTest::newRow("italic") << "italic" << sans << 24 << false << true << false << 0x0000C0u;
    QTest::newRow("underline") << "underline" << sans << 24 << false << false << true << 0x0000C0u;
    QTest::newRow("font") << "font" << QStringLiteral("DejaVu Serif") << 24 << false << false << false << 0x0000C0u;
    QTest::newRow("size") << "size" << sans << 36 << false << false << false << 0x0000C0u;
    QTest::newRow("colour") << "colour" << sans << 24 << false << false << false << 0xC00000u;
  }
  void eachStyleLastsThroughPlaceAndReopening() {
    QFETCH(QString, style);
    QFETCH(QString, font);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(uint, colour);
    // The text as it should be placed, made run by run.
    Platform::StyledText expected;
    Platform::StyleRun plain;
    plain.Text = QStringLiteral("Hello ");
    plain.Font = QStringLiteral("DejaVu Sans");
    plain.Size = 24;
    plain.TextColor = 0x0000C0;
    Platform::StyleRun styled;
    styled.Text = QStringLiteral("world");
    styled.Font = font;
    styled.Size = size;
    styled.Bold = bold;
    styled.Italic = italic;
    styled.Underline = underline;
    styled.TextColor = colour;
    expected.InsertStyleRun(plain, 0);
    expected.InsertStyleRun(styled, 1);

    Fixture::NewDocument(400, 120, 0x808080);
    Draw_Color[1] = 0x0000C0;
    Draw_Color[2] = 0xFFFFFF;
    modOptions::option_ColorPicker = true;
    winTEXT* w = Open();
    Type(w, {QStringLiteral("Hello world")});
    Choose(w->puFONT, QStringLiteral("DejaVu Sans"));
    Choose(w->puSIZE, QStringLiteral("24"));
    QTextCursor c = w->inpText->textCursor();
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    w->inpText->setTextCursor(c);
    if (style == "bold") Press(w->btnBOLD);
    if (style == "italic") Press(w->btnITALIC);
    if (style == "underline") Press(w->btnUNDERLINE);
    if (style == "font") Choose(w->puFONT, QStringLiteral("DejaVu Serif"));
    if (style == "size") Choose(w->puSIZE, QStringLiteral("36"));
    if (style == "colour") {
      Fixture::ExpectColorPicker(QColor(0xC0, 0x00, 0x00), QColor(0x00, 0x00, 0xC0));
      Press(w->btn_Color);
    }
    QCOMPARE(Style(w->Area_Text(), 6), Style(expected, 6));
    Press(w->btnPLACE);

    // The floating text.
    QVERIFY(myStyledText);
    QCOMPARE(Style(*myStyledText, 0), Style(expected, 0));
    QCOMPARE(Style(*myStyledText, 6), Style(expected, 6));
    // Dropped: the box with the text as it should be drawn, where the selection lay.
    const int width = StyledTextDrawing::StyledTextWidth(expected, 9999);
    const int height = StyledTextDrawing::StyledTextHeight(expected, 9999);
    auto drawn = Fixture::Filled(width, height, 0xFFFFFF);
    Platform::Graphics g = drawn->Graphics();
    RenderMode(g, modOptions::option_AntiAlias);
    StyledTextDrawing::DrawStyledText(g, expected, 2, 0, 9999);
    Main()->Turn_Lasso_OFF();
    QCOMPARE(img_DRAG_DROP, Point_of(3, 3));
    int differ = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differ += work_area->Pixel(3 + x, 3 + y) != drawn->Pixel(x, y);
    QCOMPARE(differ, 0);
    // Opened again.
    winTEXT* again = Open();
    QCOMPARE(again->Area_Text().Text(), QStringLiteral("Hello world"));
    QCOMPARE(Style(again->Area_Text(), 0), Style(expected, 0));
    QCOMPARE(Style(again->Area_Text(), 6), Style(expected, 6));
  }

  // A text of 4,000 style runs, 80 lines of 50, places whole and in a moment: the floating picture holds
  // every run where it falls when each run is drawn after the one before it, on a line as high as its
  // highest style, and the kept texts have every run.
  void placeATextOfManyRuns() {
    struct Look {
      const char* font;
      int size;
      bool bold, italic, underline;
      Platform::Color colour;
    };
    // Look 0 ends each line; the others take turns before it, so no two runs side by side look alike.
    const Look looks[] = {{"DejaVu Sans", 16, false, false, false, 0x000000},
                          {"DejaVu Sans", 16, true, false, false, 0xC00000},
                          {"DejaVu Serif", 22, false, true, false, 0x0000C0},
                          {"DejaVu Sans Mono", 12, false, false, true, 0x008000},
                          {"DejaVu Sans", 28, true, true, false, 0x806000}};
    const auto fontOf = [](const Look& l) {
      QFont f(QString::fromLatin1(l.font));
      f.setPixelSize(l.size);
      f.setBold(l.bold);
      f.setItalic(l.italic);
      f.setUnderline(l.underline);
      f.setStyleStrategy(QFont::NoAntialias);
      return f;
    };
    constexpr int kLines = 80, kRunsALine = 50;
    // Line by line, the runs as (text, look); the last of a line is "end" with the line end after it.
    std::vector<std::vector<std::pair<QString, int>>> lines(kLines);
    int n = 0;
    for (auto& line : lines) {
      for (int k = 0; k + 1 < kRunsALine; ++k, ++n) line.emplace_back(QStringLiteral("r%1 ").arg(n), 1 + k % 4);
      line.emplace_back(QStringLiteral("end"), 0);
    }

    modOptions::option_AntiAlias = true;  // the old renderer: whole pixels, nothing blended
    Draw_Color[2] = 0xFFFFFF;
    Fixture::NewDocument(300, 200, 0x808080);
    winTEXT* w = Open();
    {
      QTextDocument* doc = w->inpText->document();
      QTextCursor c(doc);
      c.beginEditBlock();
      c.select(QTextCursor::Document);
      c.removeSelectedText();
      for (int i = 0; i < kLines; ++i) {
        for (const auto& [text, look] : lines[size_t(i)]) {
          const Look& l = looks[look];
          QTextCharFormat f;
          f.setFont(fontOf(l));
          f.setForeground(QColor::fromRgb(Platform::ToQRgb(l.colour)));
          c.insertText(i + 1 < kLines && text == QLatin1String("end") ? text + QLatin1Char('\n') : text, f);
        }
      }
      c.endEditBlock();
    }
    QCOMPARE(w->Area_Text().StyleRunCount(), kLines * kRunsALine);
    const qint64 start = Fixture::CpuMs();
    Press(w->btnPLACE);
    const qint64 ms = Fixture::CpuMs() - start;
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    QCOMPARE(Dragging_Text_Mode, 0);
    QVERIFY(drag_Picture);

    // Each line starts with what its line end leaves of the line before it, an empty piece in look 0,
    // which every line holds anyway: a line is as high as its highest look.
    QImage expected(drag_Picture->Width(), drag_Picture->Height(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    int top = 0;
    {
      QPainter p(&expected);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      for (const auto& line : lines) {
        int height = 0, ascent = 0;
        for (const auto& run : line) {
          const QFontMetricsF m(fontOf(looks[run.second]));
          height = std::max(height, int(std::ceil(m.height())));
          ascent = std::max(ascent, int(std::ceil(m.ascent())));
        }
        double x = 2;
        for (const auto& [text, look] : line) {
          const QFont f = fontOf(looks[look]);
          p.setFont(f);
          p.setPen(QColor::fromRgb(Platform::ToQRgb(looks[look].colour)));
          p.drawText(QPointF(x, top + ascent), text);
          x = Platform::ToInt(x + QFontMetricsF(f).horizontalAdvance(text));
        }
        QVERIFY2(x < drag_Picture->Width(), qPrintable(QString::number(x)));
        top += height;
      }
    }
    QCOMPARE(drag_Picture->Height(), top);
    const QImage placed = drag_Picture->Image().convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    for (int y = 0; y < placed.height(); ++y) {
      const QRgb* a = reinterpret_cast<const QRgb*>(placed.constScanLine(y));
      const QRgb* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
      for (int x = 0; x < placed.width(); ++x) differ += (a[x] & 0xFFFFFFu) != (b[x] & 0xFFFFFFu);
    }
    QCOMPARE(differ, 0);

    // Both kept texts have every run and every character, in its look.
    QString whole;
    for (int i = 0; i < kLines; ++i) {
      for (const auto& run : lines[size_t(i)]) whole += run.first;
      if (i + 1 < kLines) whole += QLatin1Char('\n');
    }
    for (const Platform::StyledTextPtr& kept : {myStyledText, myOriginalStyledText}) {
      QVERIFY(kept);
      QCOMPARE(kept->Text(), whole);
      const std::vector<Platform::StyleRun> runs = kept->StyleRuns();
      QCOMPARE(int(runs.size()), kLines * kRunsALine);
      // The first, a middle and the last run of a middle line.
      for (int k : {0, 23, kRunsALine - 1}) {
        const Platform::StyleRun& r = runs[size_t(40 * kRunsALine + k)];
        const Look& l = looks[lines[40][size_t(k)].second];
        QCOMPARE(r.Text, lines[40][size_t(k)].first + (k == kRunsALine - 1 ? QStringLiteral("\n") : QString()));
        QCOMPARE(r.Font, QString::fromLatin1(l.font));
        QCOMPARE(r.Size, double(l.size));
        QCOMPARE(r.Bold, l.bold);
        QCOMPARE(r.Italic, l.italic);
        QCOMPARE(r.Underline, l.underline);
        QCOMPARE(r.TextColor, l.colour);
      }
    }
  }

  // One paragraph of 3,000 words in one style places as the lines that the wrap width of 9999 pixels
  // makes of it: each line holds the words that fit, each with its blank after it, and the next line
  // begins with the word that did not fit; the last line holds what is left, without a blank after it.
  // Every character of the font is equally wide, so the breaks are worked out by counting characters.
  void placeALongParagraph() {
    const QFont mono = Mono();
    const QStringList words = Mono_Words(3000);
    const QStringList lines = Mono_Lines(words);
    QVERIFY(lines.size() >= 10);
    Check_Mono_Lines(lines);
    if (QTest::currentTestFailed()) return;

    modOptions::option_AntiAlias = true;  // the old renderer: whole pixels, nothing blended
    Draw_Color[2] = 0xFFFFFF;
    Fixture::NewDocument(300, 200, 0x808080);
    winTEXT* w = Open();
    {
      QTextCursor c(w->inpText->document());
      c.select(QTextCursor::Document);
      QTextCharFormat f;
      f.setFont(mono);
      f.setForeground(QColor(Qt::black));
      c.insertText(words.join(QLatin1Char(' ')), f);
    }
    QCOMPARE(w->Area_Text().StyleRunCount(), 1);
    Press(w->btnPLACE);
    QVERIFY(drag_Picture);
    Check_Placed_Mono_Lines(lines);
  }

  // Typing at the end of a long paragraph and in its middle gives the text typed, in the paragraph's
  // style; the placed picture breaks its lines where the words that fit end, and the area shows the same
  // pixels as when it opens again on the placed text and lays it out afresh, underlined words included.
  void typingInALongParagraph_data() {
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("at its end") << true;
    QTest::newRow("in its middle") << false;
  }
  void typingInALongParagraph() {
    QFETCH(bool, atTheEnd);
    QStringList words = Mono_Words(3000);
    // Behind word 1500, or behind the last one: a blank and two words, the first misspelt, and one
    // character taken back and typed again.
    const int behind = atTheEnd ? 2999 : 1500;
    const int caret = int(words.mid(0, behind + 1).join(QLatin1Char(' ')).size());
    const QString paragraph = words.join(QLatin1Char(' '));
    words.insert(behind + 1, QStringLiteral("zqxw"));
    words.insert(behind + 2, QStringLiteral("typed"));
    const QString typed = words.join(QLatin1Char(' '));
    QCOMPARE(typed, paragraph.left(caret) + QStringLiteral(" zqxw typed") + paragraph.mid(caret));
    const QStringList lines = Mono_Lines(words);
    Check_Mono_Lines(lines);
    if (QTest::currentTestFailed()) return;

    modOptions::option_AntiAlias = true;  // the old renderer: whole pixels, nothing blended
    Draw_Color[2] = 0xFFFFFF;
    Fixture::NewDocument(300, 200, 0x808080);
    winTEXT* w = Open();
    {
      QTextCursor c(w->inpText->document());
      c.select(QTextCursor::Document);
      // The font as a placed text keeps it, so that the area shows it alike when it opens again.
      QTextCharFormat f;
      f.setFontFamilies(QStringList{Mono().family()});
      f.setProperty(QTextFormat::FontPixelSize, Mono().pixelSize());
      f.setForeground(QColor(Qt::black));
      c.insertText(paragraph, f);
      c.setPosition(caret);
      w->inpText->setTextCursor(c);
    }
    w->inpText->setFocus();
    w->inpText->viewport()->repaint();
    QTest::keyClicks(w->inpText, QStringLiteral(" zqxw typo"));
    QTest::keyClick(w->inpText, Qt::Key_Backspace);
    QTest::keyClicks(w->inpText, QStringLiteral("ed"));
    QCOMPARE(w->Area_Text().Text(), typed);
    QCOMPARE(w->inpText->textCursor().position(), caret + 11);
    QCOMPARE(Style(w->Area_Text(), caret + 8), Style(w->Area_Text(), 0));
    QCOMPARE(w->puFONT->currentText(), QStringLiteral("DejaVu Sans Mono"));

    // The area without the caret, which blinks.
    const auto shown = [](winTEXT* window) {
      window->inpText->clearFocus();
      window->inpText->viewport()->repaint();
      return window->inpText->viewport()->grab().toImage();
    };
    const int across = w->inpText->horizontalScrollBar()->value();
    QVERIFY(across > 0);
    const QSizeF size = w->inpText->document()->size();
    const QImage afterTyping = shown(w);

    Press(w->btnPLACE);
    QVERIFY(drag_Picture);
    Check_Placed_Mono_Lines(lines);
    if (QTest::currentTestFailed()) return;

    winTEXT* again = Open();
    QVERIFY(again);
    QCOMPARE(again->Area_Text().Text(), typed);
    QTextCursor c(again->inpText->document());
    c.setPosition(caret + 11);
    again->inpText->setTextCursor(c);
    again->inpText->horizontalScrollBar()->setValue(across);
    QCOMPARE(again->inpText->horizontalScrollBar()->value(), across);
    QCOMPARE(again->inpText->document()->size(), size);
    QVERIFY(shown(again) == afterTyping);
  }

  // A selection still open when Place is pressed ends first, without an undo step; the text then floats
  // in its own selection with its placement mode.
  void placeEndsAnOpenSelectionFirst() {
    Fixture::NewDocument(300, 200);
    Fixture::Select(10, 10, 60, 40);
    winTEXT* w = Open();
    Type(w, {QStringLiteral("Over")});
    Press(w->cbTRANS[1]);
    Press(w->btnPLACE);
    QCOMPARE(int(pic_Stack.size()), 1);
    QVERIFY(Dragging_Text && active_DRAG && active_LASSO);
    QCOMPARE(Dragging_Text_Mode, 1);
    QCOMPARE(img_lasso->Top_Left(), Point_of(3, 3));
  }

  // The main window's activation shows the open window again; the main window's closing closes it.
  void theMainWindowShowsAndClosesIt() {
    winTEXT* w = Open();
    w->hide();
    Main()->Event_Activate();
    QVERIFY(w->isVisible());
    // The close box of the main window, with nothing to save.
    Main()->windowHandle()->close();
    QVERIFY(!winTEXT_Open);
    Fixture::DeleteDeferred();
    QVERIFY(!winTEXT::existing());
  }

  // Another tool closes the window; the text tool again makes a new one.
  void anotherToolClosesTheWindow() {
    QPointer<winTEXT> w(Open());
    QVERIFY(w && winTEXT_Open);
    Main()->drawing_TOOL_SET(TOOL_LINE);
    QVERIFY(!winTEXT_Open);
    Fixture::DeleteDeferred();
    QVERIFY(w.isNull());
    winTEXT* again = Open();
    QVERIFY(again && again->isVisible());
    QCOMPARE(drawing_TOOL, int32_t(TOOL_STYLEDTEXT));
  }

  // Place with an empty area beeps and leaves everything as it was, the window open.
  void placeWithoutText() {
    winTEXT* w = Open();
    Type(w, {});
    Platform::Environment::ResetBeepCount();
    Press(w->btnPLACE);
    QCOMPARE(Platform::Environment::BeepCount(), 1);
    QVERIFY(w->isVisible() && winTEXT_Open);
    QVERIFY(!drag_Picture && !active_DRAG && !Dragging_Text);
    QVERIFY(!myOriginalStyledText || myOriginalStyledText->Text().isEmpty());
  }

  // A text whose picture cannot be made is reported as out of memory; nothing changes.
  void placeTooLargeATextReportsOutOfMemory() {
    Dragging_Text_Mode = 1;
    winTEXT* w = Open();
    Type(w, {QStringLiteral("WW")});
    w->Area_Text().SetSize(0, 2, 20000);
    Fixture::ExpectMessageBox(QStringLiteral("Out of Memory^Insufficient memory to create a new picture"), QStringLiteral("Ok"));
    Press(w->btnPLACE);
    QVERIFY(w->isVisible() && winTEXT_Open);
    QVERIFY(!drag_Picture && !active_DRAG && !Dragging_Text);
    QCOMPARE(Dragging_Text_Mode, 1);
    QVERIFY(!myOriginalStyledText || myOriginalStyledText->Text().isEmpty());
  }

  // Cancel returns to the last drawing tool and closes the window; what the last Place stored stays.
  void cancelStoresNothing() {
    Fixture::NewDocument(200, 100);
    winTEXT* w = Open();
    Type(w, {QStringLiteral("First")});
    Press(w->btnPLACE);
    Main()->Turn_Lasso_OFF();
    w = Open();
    QPointer<winTEXT> guard(w);
    Type(w, {QStringLiteral("Second")});
    Press(w->cbTRANS[1]);
    Press(w->btnCANCEL);
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    QVERIFY(!winTEXT_Open);
    QCOMPARE(drawing_TOOL, int32_t(TOOL_PENCIL));
    QCOMPARE(myOriginalStyledText->Text(), QStringLiteral("First"));
    QCOMPARE(Dragging_Text_Mode, 0);
  }

  // Escape in the window is Cancel.
  void escapeIsCancel() {
    winTEXT* w = Open();
    QPointer<winTEXT> guard(w);
    QTest::keyClick(w->inpText, Qt::Key_Escape);
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    QVERIFY(!winTEXT_Open);
    QCOMPARE(drawing_TOOL, int32_t(TOOL_PENCIL));
  }

  // A paste into the Add Text area, by each way there is, takes the text another program offers on the X
  // clipboard (or, for the middle button, the primary selection), at the caret or the point. With nothing
  // offered, because no program ever offered anything or the one that did has ended since, the paste
  // does nothing and the program goes on. The Error window's editable report is pasted into as the area
  // is. Each row runs on an X server of its own started for it, where at first no program owns the
  // clipboard; Qt's offscreen clipboard always holds something.
  void pastingWhatTheClipboardOffers_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("ownerEnds");
    QTest::addColumn<bool>("errorWindow");
    const auto row = [](const char* tag, PasteWay way, const char* offered, bool ownerEnds = false,
                        bool errorWindow = false) {
      QTest::newRow(tag) << int(way) << QString::fromLatin1(offered) << ownerEnds << errorWindow;
    };
    row("Ctrl+V, nothing offered", PasteWay::CtrlV, "");
    row("Shift+Insert, nothing offered", PasteWay::ShiftInsert, "");
    row("middle button, nothing offered", PasteWay::MiddleButton, "");
    row("drop of nothing", PasteWay::Drop, "");
    row("Ctrl+V, the offering program ended", PasteWay::CtrlV, "gone", true);
    row("context menu, the offering program ended while it was open", PasteWay::ContextMenu, "gone", true);
    row("Error window, Ctrl+V, nothing offered", PasteWay::CtrlV, "", false, true);
    row("Ctrl+V, a text", PasteWay::CtrlV, "pasted");
    row("Shift+Insert, a text", PasteWay::ShiftInsert, "pasted");
    row("middle button, a text", PasteWay::MiddleButton, "pasted");
    row("context menu, a text", PasteWay::ContextMenu, "pasted");
    row("drop of a text", PasteWay::Drop, "pasted");
    row("Error window, Ctrl+V, a text", PasteWay::CtrlV, "pasted", false, true);
  }
  void pastingWhatTheClipboardOffers() {
    if (!OwnXServer::OnX11()) {
      QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is not installed");
      QByteArray output;
      const QString row = QStringLiteral("pastingWhatTheClipboardOffers:") + QString::fromLatin1(QTest::currentDataTag());
      QVERIFY2(OwnXServer::Run(QStringLiteral("AddTextWindowTests"), row, &output), output.constData());
      return;
    }
    QFETCH(int, way);
    QFETCH(QString, offered);
    QFETCH(bool, ownerEnds);
    QFETCH(bool, errorWindow);
    const auto pasteWay = PasteWay(way);
    QTextEdit* area = nullptr;
    QWidget* window = nullptr;
    if (errorWindow) {
      Fixture::ExpectErrorWindow();
      mErr::Display(QStringLiteral("Here"), Platform::IOException(), QString());
      area = ErrWin::existing()->EditField1;
      window = ErrWin::existing();
      area->setPlainText(QStringLiteral("word"));
    } else {
      winTEXT* w = Open();
      QVERIFY(w);
      Type(w, {QStringLiteral("word")});
      area = w->inpText;
      window = w;
    }
    QVERIFY(QTest::qWaitForWindowExposed(window, Fixture::kEventLimitMs));
    area->setFocus();
    QTest::keyClick(area, Qt::Key_End);
    // A point on the first line past its end.
    QWidget* viewport = area->viewport();
    const QPoint end = viewport->mapTo(window, QPoint(viewport->width() - 20, area->cursorRect().center().y()));

    std::unique_ptr<OtherOwner> owner;
    if (!offered.isEmpty() && pasteWay != PasteWay::Drop) {
      const auto mode = pasteWay == PasteWay::MiddleButton ? QClipboard::Selection : QClipboard::Clipboard;
      owner = std::make_unique<OtherOwner>(offered, mode);
      QVERIFY2(owner->Seen(), "the other program's text never reached the clipboard");
    }
    if (ownerEnds && pasteWay != PasteWay::ContextMenu) QVERIFY(owner->End());
    switch (pasteWay) {
      case PasteWay::CtrlV:
        QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
        break;
      case PasteWay::ShiftInsert:
        QTest::keyClick(area, Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case PasteWay::MiddleButton:
        QTest::mouseClick(window->windowHandle(), Qt::MiddleButton, {}, end);
        break;
      case PasteWay::ContextMenu: {
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, end);
        QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, Fixture::kEventLimitMs));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
          if (a->text().startsWith(QStringLiteral("&Paste"))) paste = a;
        QVERIFY(paste);
        // Offered as the menu opened; gone by the time it is chosen.
        QVERIFY(paste->isEnabled());
        if (ownerEnds) QVERIFY(owner->End());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        break;
      }
      case PasteWay::Drop: {
        QMimeData data;
        if (!offered.isEmpty()) data.setText(offered);
        DropInto(area, viewport->mapFrom(window, end), &data);
        break;
      }
    }
    const QString expected = QStringLiteral("word") + (ownerEnds ? QString() : offered);
    QCOMPARE(area->toPlainText(), expected);
    // The program goes on: the area takes the next key.
    QTest::keyClick(area, Qt::Key_S);
    QCOMPARE(area->toPlainText(), expected + QStringLiteral("s"));
  }

  // The paragraph that holds the caret keeps its layout's shaped glyphs; the one the caret leaves keeps
  // nothing, whether the caret goes up or down, by a key or a click, or a Return starts a new paragraph,
  // also after typing at the paragraph's start (there the new paragraph begins where the typing was).
  void onlyTheCaretsParagraphKeepsItsLayout_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("to");
    QTest::newRow("down a line") << 0 << "Down" << 1;
    QTest::newRow("up a line") << 2 << "Up" << 1;
    QTest::newRow("a click two lines down") << 0 << "click" << 2;
    QTest::newRow("a click two lines up") << 2 << "click" << 0;
    QTest::newRow("a Return at the end") << 1 << "Return" << 2;
    QTest::newRow("typing at the start, then a Return") << 1 << "new, Return" << 2;
  }
  void onlyTheCaretsParagraphKeepsItsLayout() {
    QFETCH(int, from);
    QFETCH(QString, how);
    QFETCH(int, to);
    winTEXT* w = Open();
    QTextEdit* area = w->inpText;
    const auto block = [area](int i) { return area->document()->findBlockByNumber(i); };
    const auto keeping = [area] {
      QList<int> out;
      for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        if (b.layout()->cacheEnabled()) out << b.blockNumber();
      return out;
    };
    // Typed line by line: each Return leaves a paragraph typed from its start.
    Type(w, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    QCOMPARE(keeping(), QList<int>{2});
    QTextCursor caret(block(from));
    const bool atTheStart = how.startsWith(QLatin1String("new"));
    if (!atTheStart) caret.movePosition(QTextCursor::EndOfBlock);
    area->setTextCursor(caret);
    QCOMPARE(keeping(), QList<int>{from});
    if (how == QLatin1String("click")) {
      const QPoint at = area->cursorRect(QTextCursor(block(to))).center() + QPoint(4, 0);
      QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
    } else if (how == QLatin1String("Up") || how == QLatin1String("Down")) {
      QTest::keyClick(area, how == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
    } else {
      if (atTheStart) QTest::keyClicks(area, QStringLiteral("new"));
      QTest::keyClick(area, Qt::Key_Return);
    }
    area->viewport()->repaint();
    QCOMPARE(area->textCursor().blockNumber(), to);
    QCOMPARE(keeping(), QList<int>{to});
  }

  // A key press in a paragraph of 60,000 words, with the repaint that follows and one more as the caret
  // blinks, costs about one layout of the paragraph (its text laid out in one line, as the area lays it
  // out): the area shapes the paragraph once, not again for the cursor's place, the font popup and each
  // drawing. The two are timed in turns, so that a busy machine slows both alike. No dictionary is in use:
  // the checking of the paragraph's words is a pass of its own.
  void aKeyPressInALongParagraphShapesItOnce_data() {
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("at its end") << true;
    QTest::newRow("in its middle") << false;
  }
  void aKeyPressInALongParagraphShapesItOnce() {
    QFETCH(bool, atTheEnd);
    Platform::SpellChecker::OverrideLanguages(QStringList{QStringLiteral("zz_ZZ")});
    const QStringList some = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs"};
    QString text;
    for (int i = 0; i < 60000; ++i) text += (i > 0 ? " " : "") + some[(i * 3 + i / 8) % some.size()];
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    winTEXT* w = Open();
    {
      QTextCursor c(w->inpText->document());
      c.select(QTextCursor::Document);
      QTextCharFormat f;
      f.setFont(font);
      c.insertText(text, f);
    }
    QTextCursor caret(w->inpText->document());
    caret.setPosition(atTheEnd ? int(text.size()) : int(text.indexOf(QLatin1Char(' '), text.size() / 2)));
    w->inpText->setTextCursor(caret);
    w->inpText->setFocus();
    const auto layOut = [&text, &font] {
      QTextLayout layout(text, font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
    };
    // The key, the repaint that follows, and one more as the caret blinks.
    const auto press = [w](Qt::Key key) {
      QTest::keyClick(w->inpText, key);
      w->inpText->viewport()->repaint();
      w->inpText->viewport()->repaint();
    };
    // Once each before the timing: what is made on first use is not counted.
    press(Qt::Key_S);
    press(Qt::Key_Backspace);
    layOut();
    qint64 typing = 0, layouts = 0;
    for (int round = 0; round < 3; ++round) {
      qint64 start = Fixture::CpuMs();
      press(Qt::Key_S);
      press(Qt::Key_Backspace);
      typing += Fixture::CpuMs() - start;
      start = Fixture::CpuMs();
      layOut();
      layOut();
      layouts += Fixture::CpuMs() - start;
    }
    QCOMPARE(w->Area_Text().Text(), text);
    // One layout for each key, the drawings of the long line (a third of a layout each) and room to spare;
    // shaping the paragraph again for the cursor, the font popup and each drawing made it four or more.
    QVERIFY2(typing < 3 * layouts,
             qPrintable(QStringLiteral("%1 ms typing, %2 ms laying out").arg(typing).arg(layouts)));
  }

  // A key press at the end of a paragraph of 200,000 words, with its repaints, takes no fresh pages from
  // the system: the paragraph's layout (tens of megabytes, more than the allocator keeps in its heap of
  // its own accord) finds the memory of the layout before it in place, where each key press had every
  // page of it mapped and cleared afresh. Closing the window gives that memory back: the process holds
  // what it held before the window opened, within a few megabytes. Both are the C library's allocator's
  // doing; the sanitizers' allocator maps large blocks afresh and holds freed memory back, so there the
  // typing alone is checked.
  void aKeyPressInAVeryLongParagraphTakesNoFreshPages() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    constexpr bool libraryAllocator = false;
#else
    constexpr bool libraryAllocator = true;
#endif
    Platform::SpellChecker::OverrideLanguages(QStringList{QStringLiteral("zz_ZZ")});
    const QStringList some = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs"};
    QString text;
    for (int i = 0; i < 200000; ++i) text += (i > 0 ? " " : "") + some[(i * 3 + i / 8) % some.size()];
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // What a first opening makes once and keeps is not counted.
    Press(Open()->btnCANCEL);
    Fixture::DeleteDeferred();
    QCoreApplication::processEvents();
    const qint64 before = Fixture::Resident(getpid());
    winTEXT* w = Open();
    {
      QTextCursor c(w->inpText->document());
      c.select(QTextCursor::Document);
      QTextCharFormat f;
      f.setFont(font);
      c.insertText(text, f);
    }
    QTextCursor caret(w->inpText->document());
    caret.movePosition(QTextCursor::End);
    w->inpText->setTextCursor(caret);
    w->inpText->setFocus();
    const auto press = [w](Qt::Key key) {
      QTest::keyClick(w->inpText, key);
      w->inpText->viewport()->repaint();
      w->inpText->viewport()->repaint();
    };
    // The first keys move the layout's memory where it stays.
    press(Qt::Key_S);
    press(Qt::Key_Backspace);
    // The pages each key takes. Now and then a key is the first to use heap pages that an earlier one
    // made room for; most take none.
    std::vector<qint64> faults;
    for (int key = 0; key < 6; ++key) {
      const qint64 start = Fixture::PageFaults();
      press(key % 2 ? Qt::Key_Backspace : Qt::Key_S);
      faults.push_back(Fixture::PageFaults() - start);
    }
    QCOMPARE(w->Area_Text().Text(), text);
    Press(w->btnCANCEL);
    Fixture::DeleteDeferred();
    QCoreApplication::processEvents();
    const qint64 after = Fixture::Resident(getpid());
    if (!libraryAllocator) QSKIP("The sanitizers' allocator maps large blocks afresh and holds freed memory back");
    std::sort(faults.begin(), faults.end());
    // Fewer pages than the paragraph's characters alone fill; each layout of it takes some 35 bytes a
    // character, and took every page of that afresh.
    const qint64 textPages = qint64(text.size()) * qint64(sizeof(QChar)) / sysconf(_SC_PAGESIZE);
    const qint64 middle = faults[faults.size() / 2];
    QVERIFY2(middle < textPages, qPrintable(QStringLiteral("%1 pages a key, %2 of text").arg(middle).arg(textPages)));
    QVERIFY2(after - before < qint64(8) << 20,
             qPrintable(QStringLiteral("%1 MB before the window, %2 MB after").arg(before >> 20).arg(after >> 20)));
  }

  // The knock-out of black text on a red background, dropped on a striped picture: a red box with the
  // letters cut out, the stripes showing through them.
  void knockOutGolden() {
    Fixture::NewDocument(240, 70);
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 240; ++x) work_area->SetPixel(x, y, (x / 4) % 2 ? 0x2060FF : 0xFFD000);
    Main()->classCOLORS1->Set_Color(2, 0xFF0000);
    winTEXT* w = Open();
    Type(w, {QStringLiteral("Knock")});
    Choose(w->puFONT, QStringLiteral("DejaVu Sans"));
    Choose(w->puSIZE, QStringLiteral("48"));
    Press(w->btnBOLD);
    Press(w->cbTRANS[0]);
    Press(w->btnPLACE);
    QCOMPARE(Dragging_Text_Mode, 2);
    Main()->Place_Styled_Text();
    QCOMPARE(int(pic_Stack.size()), 2);
    const QImage image = work_area->Image().convertToFormat(QImage::Format_RGB32);
    const QString path = Golden(QStringLiteral("knockout_red"));
    if (qEnvironmentVariableIntValue("PIXMURA_WRITE_GOLDEN")) QVERIFY(image.save(path));
    const QImage golden = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!golden.isNull(), qPrintable(path));
    QCOMPARE(golden.size(), image.size());
    int differ = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) differ += golden.pixel(x, y) != image.pixel(x, y);
    QCOMPARE(differ, 0);
  }
};

PIXMURA_TEST_CLASS(AddTextWindowTests)
#include "AddTextWindowTests.moc"
