// The Text Options window of the single-line text tool, driven through its controls.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "palettes/RoundSlider.h"
#include "palettes/classTOOLS.h"
#include "platform/UpDownArrows.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "text/Text2Placement.h"
#include "text/classTEXT2.h"
#include "text/winTEXT2.h"

using namespace modMAIN;

namespace {
winMAIN* Main() { return winMAIN::instance(); }
// Every test works on the one shared text object behind Info_Text2, so a value set here before
// Open is what the window loads.
classTEXT2& Text() { return *Info_Text2; }

// The text tool's set-up at 100 %: the window opens and the box is placed.
winTEXT2* Open() {
  // Initialize_TEXT2 opens the Text Options window and places the box; if no window results,
  // existing() gives null and the caller's checks fail on it.
  Initialize_TEXT2();
  winTEXT2* w = winTEXT2::existing();
  // A zero wait lets the events queued by the opening run before the test reads the window's
  // controls.
  if (w) QTest::qWait(0);
  return w;
}

void Press(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
// A click on the upper (up) or lower (down) arrow.
void Arrow(Platform::UpDownArrows* a, bool up) {
  // The click is centred across and 4 pixels inside the top or bottom edge, so on a 23-pixel-high
  // arrow pair it lands at y 4 for up and y 19 for down.
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() / 2, up ? 4 : a->height() - 4));
}
}  // namespace

class TextOptionsTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // The window's build is checked as fixed numbers: title, a 265 by 290 size, the flags, each
  // control's rectangle within the window, captions, fonts and the keyboard order.
  void theWindowAndItsControls() {
    Fixture::NewDocument(200, 200);
    winTEXT2* w = Open();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Text Options"));
    QCOMPARE(w->size(), QSize(265, 290));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->windowFlags() & Qt::Tool);
    // None of the title-bar buttons are asked for, so Cancel and Pin Text are the window's only
    // way out besides the window manager.
    QVERIFY(!(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    const std::pair<QWidget*, QRect> places[] = {
        {w->inpText, {10, 10, 245, 22}},       {w->puFONT, {43, 40, 212, 20}},      {w->puSIZE, {43, 70, 67, 20}},
        {w->btnBOLD, {183, 70, 22, 22}},       {w->btnITALIC, {208, 70, 22, 22}},   {w->btnUNDERLINE, {233, 70, 22, 22}},
        {w->bbAngle[0], {20, 148, 45, 16}},    {w->bbAngle[4], {200, 148, 45, 16}}, {w->valShadow[1], {115, 210, 20, 20}},
        {w->UD_Shadow[0], {65, 210, 13, 23}},  {w->UD_Shadow[1], {140, 210, 13, 23}}, {w->bbReset, {195, 210, 50, 22}},
        {w->pbCancel, {10, 253, 80, 20}},      {w->pbPIN, {175, 253, 80, 20}}};
    // geometry() is relative to the parent, so these are positions inside the window and do not
    // depend on where it opens.
    for (const auto& [control, place] : places) QCOMPARE(control->geometry(), place);
    QStringList captions;
    for (QPushButton* b : w->bbAngle) captions << b->text();
    QCOMPARE(captions, (QStringList{"-90", "-45", "0", "45", "90"}));
    QCOMPARE(w->lblShadow[0]->text() + w->lblShadow[1]->text(), QStringLiteral("X:Y:"));
    QCOMPARE(w->pbPIN->text(), QStringLiteral("Pin Text"));
    QVERIFY(w->btnBOLD->font().bold() && w->btnITALIC->font().italic() && w->btnUNDERLINE->font().underline());
    QCOMPARE(w->btnBOLD->font().pixelSize(), 14);
    // Neither button is a default, which is why Return in the field pins nothing (see
    // returnAndEscapeInTheFieldDoNothing).
    QVERIFY(!w->pbPIN->isDefault() && !w->pbCancel->isDefault() && !w->pbPIN->autoDefault());
    QCOMPARE(w->slide_Rotate->minimum, -90.f);
    QCOMPARE(w->slide_Rotate->maximum, 90.f);
    // The keyboard goes size, font, field, Cancel, Pin Text, and nothing else takes it.
    QList<QWidget*> chain;
    // The walk starts at the size popup and steps past widgets that take no focus or are hidden;
    // the cap of 20 ends the loop if the chain never comes back to the start.
    QWidget* f = w->puSIZE;
    do {
      chain << f;
      f = f->nextInFocusChain();
      while (f->focusPolicy() == Qt::NoFocus || !f->isVisibleTo(w)) f = f->nextInFocusChain();
    } while (f != w->puSIZE && chain.size() < 20);
    // Exactly five widgets take focus, and the chain closes back on the size popup after Pin Text.
    QCOMPARE(chain, (QList<QWidget*>{w->puSIZE, w->puFONT, w->inpText, w->pbCancel, w->pbPIN}));
  }

  // Opening loads every control from the text object and writes nothing back.
  void openingShowsTheObjectAndWritesNothing() {
    Text().TextFont(QStringLiteral("DejaVu Serif"));
    Text().TextSize(36);
    Text().Rotate(-45);
    Text().Shadow_Offset(0, 4);
    Text().Shadow_Offset(1, -7);
    Text().Text(QStringLiteral("Hello"));
    // The spy starts after the object is set up, so it counts only updates sent while the window
    // opens and loads its controls.
    QSignalSpy spy(Info_Text2.get(), &classTEXT2::Text2_Updated);
    winTEXT2* w = Open();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(w->puFONT->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w->puSIZE->currentText(), QStringLiteral("36"));
    // The slider shows the turn signed within -90..90 while the object keeps it within 0..359: -45
    // is stored as 360 - 45 = 315, as the last check reads back.
    QCOMPARE(w->slide_Rotate->Get_Value(), -45.f);
    QCOMPARE(w->valShadow[0]->text(), QStringLiteral("4"));
    QCOMPARE(w->valShadow[1]->text(), QStringLiteral("-7"));
    QCOMPARE(w->inpText->text(), QStringLiteral("Hello"));
    // The whole text is selected on opening, so the first keystroke replaces it.
    QCOMPARE(w->inpText->selectedText(), QStringLiteral("Hello"));
    QCOMPARE(Text().Rotate(), 315);
  }

  void aFreshObjectShowsNoTurnAndNoShadow() {
    winTEXT2* w = Open();
    QCOMPARE(w->slide_Rotate->Get_Value(), 0.f);
    QCOMPARE(w->valShadow[0]->text(), QStringLiteral("0"));
    QCOMPARE(w->valShadow[1]->text(), QStringLiteral("0"));
    // A fresh object turns nothing, casts no shadow and holds the prompt text.
    QCOMPARE(w->inpText->selectedText(), QStringLiteral("Enter Text Here"));
  }

  void thePopupsSetFontAndSize() {
    winTEXT2* w = Open();
    // Choosing an entry in the popup writes it straight into the object, with no Pin needed.
    w->puFONT->setCurrentIndex(w->puFONT->findText(QStringLiteral("DejaVu Sans Mono")));
    QCOMPARE(Text().TextFont(), QStringLiteral("DejaVu Sans Mono"));
    w->puSIZE->setCurrentIndex(w->puSIZE->findText(QStringLiteral("72")));
    QCOMPARE(Text().TextSize(), 72);
  }

  void eachStyleButtonFlipsItsStyle() {
    winTEXT2* w = Open();
    Press(w->btnBOLD);
    Press(w->btnITALIC);
    // A second press of the same button turns its style back off.
    Press(w->btnITALIC);
    Press(w->btnUNDERLINE);
    QVERIFY(Text().Bold());
    QVERIFY(!Text().Italic());
    QVERIFY(Text().Underline());
    Press(w->btnBOLD);
    QVERIFY(!Text().Bold());
  }

  void theStyleButtonsHelpTags_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void theStyleButtonsHelpTags() {
    QFETCH(bool, on);
    // The option is set before Open, and the tooltips are read on the window that Open then
    // builds.
    modOptions::option_HelpTags = on;
    winTEXT2* w = Open();
    QCOMPARE(w->btnBOLD->toolTip() + w->btnITALIC->toolTip() + w->btnUNDERLINE->toolTip(),
             on ? QStringLiteral("BoldItalicUnderline") : QString());
  }

  // The angle buttons turn the text; the slider shows the angle again when the window reopens.
  void theAngleButtons() {
    Fixture::NewDocument(100, 100);
    winTEXT2* w = Open();
    QSignalSpy spy(Info_Text2.get(), &classTEXT2::Text2_Updated);
    // Pressing the angle already shown sends no update.
    Press(w->bbAngle[2]);  // "0" while 0 shows
    QCOMPARE(spy.count(), 0);
    // Button i stands for (i - 2) * 45 degrees, kept modulo 360: button 0 is -90, stored as 270.
    const int stored[] = {270, 315, 0, 45, 90};
    // This order makes every press a change from the angle before it.
    for (int i : {4, 0, 3, 1}) {
      Press(w->bbAngle[i]);
      QCOMPARE(Text().Rotate(), stored[i]);
      QCOMPARE(w->slide_Rotate->Get_Value(), float((i - 2) * 45));
    }
    Press(w->pbCancel);
    // Cancel leaves the window to a deferred deletion; flushing it makes existing() null, so the
    // next Open builds a new window.
    Fixture::DeleteDeferred();
    QVERIFY(!winTEXT2::existing());
    w = Open();
    QCOMPARE(w->slide_Rotate->Get_Value(), -45.f);
    QCOMPARE(Text().Rotate(), 315);
  }

  // The arrows step each offset within -15..15; Reset puts both back to 0.
  void theShadowOffsets() {
    // Starting one step from each end, the first of the three steps reaches the limit and the
    // other two stay clamped at it.
    Text().Shadow_Offset(0, 14);
    Text().Shadow_Offset(1, -14);
    winTEXT2* w = Open();
    for (int i = 0; i < 3; ++i) {
      Arrow(w->UD_Shadow[0], true);
      Arrow(w->UD_Shadow[1], false);
    }
    QCOMPARE(Text().Shadow_Offset(0), 15);
    QCOMPARE(Text().Shadow_Offset(1), -15);
    QCOMPARE(w->valShadow[0]->text(), QStringLiteral("15"));
    QCOMPARE(w->valShadow[1]->text(), QStringLiteral("-15"));
    Arrow(w->UD_Shadow[0], false);
    Arrow(w->UD_Shadow[1], true);
    QCOMPARE(Text().Shadow_Offset(0), 14);
    QCOMPARE(Text().Shadow_Offset(1), -14);
    Press(w->bbReset);
    QCOMPARE(Text().Shadow_Offset(0), 0);
    QCOMPARE(Text().Shadow_Offset(1), 0);
    QCOMPARE(w->valShadow[0]->text(), QStringLiteral("0"));
    QCOMPARE(w->valShadow[1]->text(), QStringLiteral("0"));
    // An offset above the range from elsewhere comes back into it at the next step.
    Text().Shadow_Offset(0, 40);
    // A value of 40 set outside the window is pulled down to the top of the range, 15, rather than
    // stepped to 41.
    w->Change_Offset(0, 1);
    QCOMPARE(Text().Shadow_Offset(0), 15);
    // An index of 7 changes neither offset; offset 1 stays at the 0 Reset left it.
    w->Change_Offset(7, 1);
    QCOMPARE(Text().Shadow_Offset(1), 0);
  }

  // Typing reaches the object trimmed at each keystroke; the box keeps its corner and follows the width.
  void typingWidensTheBox() {
    Fixture::NewDocument(300, 200);
    Text().TextFont(QStringLiteral("DejaVu Sans"));
    winTEXT2* w = Open();
    const point_record corner = img_lasso->Top_Left();
    // The keystrokes replace the selected prompt; the field keeps the leading spaces while the
    // object receives the text trimmed.
    QTest::keyClicks(w->inpText, QStringLiteral("  Hi"));
    QCOMPARE(Text().Text(), QStringLiteral("Hi"));
    const int narrow = img_lasso->Width();
    // The selection box takes its width from the text object's own measure.
    QCOMPARE(narrow, Text().Width());
    QTest::keyClicks(w->inpText, QStringLiteral(" there  "));
    QCOMPARE(w->inpText->text(), QStringLiteral("  Hi there  "));
    QCOMPARE(Text().Text(), QStringLiteral("Hi there"));
    QVERIFY(img_lasso->Width() > narrow);
    QCOMPARE(img_lasso->Width(), Text().Width());
    QCOMPARE(img_lasso->Height(), Text().Height());
    // The box grows to the right and down only; its top-left corner stays fixed.
    QCOMPARE(img_lasso->Top_Left(), corner);
  }

  // Return and Escape in the field neither pin nor cancel.
  void returnAndEscapeInTheFieldDoNothing() {
    Fixture::NewDocument(100, 100);
    // A guard that the window's deletion clears: a new window may take the old one's address.
    const QPointer<winTEXT2> w = Open();
    // The count of picture states shows whether anything was pinned into the picture.
    const int states = int(pic_Stack.size());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(w->inpText, key);
    // Any close or pin the keys might have queued gets its chance to run before the checks.
    QTest::qWait(0);
    QVERIFY(w);
    QCOMPARE(winTEXT2::existing(), w.data());
    QVERIFY(w->isVisible());
    QCOMPARE(drawing_TOOL, int32_t(TOOL_TEXT2));
    QVERIFY(active_DRAG && active_TEXTMODE);
    QCOMPARE(int(pic_Stack.size()), states);
    QCOMPARE(Text().Text(), QStringLiteral("Enter Text Here"));
  }

  // While the window is open the palette and the status bar take nothing; a close gives them back.
  void theToolPaletteWaitsWhileTheWindowIsOpen() {
    // A drawing tool before the text tool gives the Cancel at the end a tool to return to.
    Last_DrawTool = TOOL_RECT;
    Open();
    QVERIFY(!Main()->classTOOLS1->isEnabled());
    QVERIFY(!Main()->statusbar->isEnabled());
    // The click lands 10 pixels inside the oval's cell of the palette.
    QTest::mouseClick(Main()->classTOOLS1, Qt::LeftButton, {},
                      QPoint(classTOOLS::Get_tool_X(TOOL_OVAL) + 10, classTOOLS::Get_tool_Y(TOOL_OVAL) + 10));
    // The disabled palette takes no click, so the text tool stays chosen.
    QCOMPARE(Main()->classTOOLS1->Current_Tool(), int32_t(TOOL_TEXT2));
    QCOMPARE(drawing_TOOL, int32_t(TOOL_TEXT2));
    Press(winTEXT2::existing()->pbCancel);
    QVERIFY(Main()->classTOOLS1->isEnabled());
    QVERIFY(Main()->statusbar->isEnabled());
  }

  // Cancel, and a close from the window manager, drop the box and go back to the last drawing tool.
  void cancelDropsTheBox_data() {
    // A lastTool of -1 means no drawing tool was used before, and the pencil is the fallback.
    QTest::addColumn<int>("lastTool");
    QTest::addColumn<bool>("byWindowManager");
    QTest::addColumn<int>("tool");
    QTest::newRow("Cancel, no tool before") << -1 << false << int(TOOL_PENCIL);
    QTest::newRow("Cancel after the oval") << int(TOOL_OVAL) << false << int(TOOL_OVAL);
    QTest::newRow("window manager, no tool before") << -1 << true << int(TOOL_PENCIL);
    QTest::newRow("window manager after the brush") << int(TOOL_BRUSH) << true << int(TOOL_BRUSH);
  }
  void cancelDropsTheBox() {
    QFETCH(int, lastTool);
    QFETCH(bool, byWindowManager);
    QFETCH(int, tool);
    Fixture::NewDocument(100, 100, 0x336699);
    const Platform::PicturePtr before = work_area;
    Last_DrawTool = lastTool;
    winTEXT2* w = Open();
    QPointer<winTEXT2> guard(w);
    // Moving the window first makes its remembered place differ from where it opened.
    w->move(w->x() - 40, w->y() + 25);
    const QPoint place = w->geometry().topLeft();
    // Closing through the window handle acts as the window manager's close, not as a press of
    // Cancel.
    if (byWindowManager) w->windowHandle()->close();
    else Press(w->pbCancel);
    QVERIFY(!winTEXT2::existing());
    // The window may already be deleted or only hidden at this point; the deferred deletion below
    // removes it either way.
    QVERIFY(guard.isNull() || !guard->isVisible());
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    QCOMPARE(drawing_TOOL, tool);
    QVERIFY(!active_DRAG && !active_LASSO && !active_TEXTMODE && !Dragging_Text);
    // Only the new document's first state is left, so nothing was pinned.
    QCOMPARE(int(pic_Stack.size()), 1);
    // An empty difference means every pixel still has the fill colour.
    QCOMPARE(Fixture::Difference(work_area, Fixture::Filled(100, 100, 0x336699)), QString());
    QVERIFY(Main()->classTOOLS1->isEnabled() && Main()->statusbar->isEnabled());
    // txt_box keeps the window's last top-left, which the next opening reuses.
    QCOMPARE(QPoint(txt_box[0], txt_box[1]), place);
  }

  // The first opening lines up the right edges 10 pixels below the main window's top; a moved window
  // reopens where it was left.
  void theWindowsPlace() {
    Main()->setGeometry(150, 90, 900, 600);
    winTEXT2* w = Open();
    const QRect m = Main()->geometry();
    // QRect::right() is the last pixel column for both, so the two right edges coincide.
    QCOMPARE(w->geometry().right(), m.right());
    QCOMPARE(w->geometry().top(), m.top() + 10);
    w->move(40, 60);
    const QRect left = w->geometry();
    Press(w->pbCancel);
    // Moving the main window does not move the remembered place: the reopened window keeps the
    // rectangle it was left at.
    Main()->setGeometry(10, 10, 950, 620);
    w = Open();
    QCOMPARE(w->geometry(), left);
  }
};

PIXMURA_TEST_CLASS(TextOptionsTests)
#include "TextOptionsTests.moc"
