/*
 * Drives the main window's menu commands the way a user does: each test chooses an item through
 * MenuDriving::Choose, which runs the menu bar's enabling passes first and reports false for a
 * disabled item. Then it checks the editing globals shared through modMAIN, such as the work area,
 * the undo stack pic_Stack with Current_Picture, Zoom and the option flags. A table maps command
 * names to an optional set-up and a check, and one data-driven test runs every entry. The other
 * tests follow single commands through their edge cases. init replaces opening a URL with a
 * recorder, so the help items can be checked without a browser.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QImage>
#include <map>

#include "app/MenuBar1.h"
#include "app/modOptions.h"
#include "colorwindows/winCOLORMeter.h"
#include "colorwindows/winTHUMBNAIL.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/UndoHistory.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "palettes/classCOLORS.h"
#include "platform/Environment.h"
#include "support/Fixture.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;
using MenuDriving::Choose;

namespace {

// The names the window binds, in binding order.
const char* const kBoundNames[] = {
    "menu_Grid", "menu_ABOUT", "menu_InvertColors", "menu_DrawOpaque", "menu_UnDo", "menu_Save", "menu_SaveAs",
    "menu_ClearImage", "menu_ClearRecent", "menu_ReDo", "menu_ROTATE", "menu_COPY", "menu_CROP", "menu_CUT",
    "menu_DELETE", "menu_PASTE", "menu_PageSetup", "menu_Print", "menu_SELECTALL", "menu_THUMBNAIL", "menu_RESIZE",
    "menu_CANVAS_SIZE", "menu_GetInfo", "menu_ZoomIN", "menu_ZoomOut", "menu_ZoomNormal", "menu_ViewColors",
    "menu_ViewTools", "menu_REVERT", "menu_Sepia", "menu_AntiAlias", "menu_ColorMeter", "menu_EMAIL", "menu_CLOSE",
    "menu_GALLERY", "menu_Transparent", "menu_WEBSITE", "menu_Help", "menu_REDEYE", "menu_DEPTH", "menu_Pref",
    "menu_GRADIENT", "menu_ViewRulers", "menu_EFFECTS", "menu_FRAME_OVAL", "menu_FRAME_FEATHER",
    "menu_FRAME_FEATHERED_RECTANGLE", "menu_FRAME_RECTANGLE", "menu_Pat_EDIT", "menu_Pat_Revert",
    "menu_ViewPatterns", "menu_CS4", "menu_CS256", "menu_CS16", "Menu_Palette_STD", "menu_Palette_ENH",
    "menu_Palette_Skin"};

// What choosing an item must do, each told apart from its neighbours' effects: a set-up, then a check of
// the result that answers what went wrong ("" when right).
struct Effect {
  // Optional: entries written with {} leave it empty, and eachItemReachesItsHandler calls it only
  // when it is set.
  std::function<void()> prepare;
  // Returns an empty string on success, otherwise the message that QVERIFY2 reports.
  std::function<QString()> check;
};

// Turns a condition into the check convention; for example, Expect(false, "grid still off") yields
// "grid still off", and Expect(true, …) yields an empty string.
QString Expect(bool ok, const char* what) { return ok ? QString() : QString::fromLatin1(what); }

// A function-local static shared by the URL override installed in init and by the checks; init
// empties it before each test, so index 0 is the first address that test opened.
QStringList& OpenedAddresses() {
  static QStringList a;
  return a;
}

// Built once on first use; because std::map orders its keys, the data rows come out
// alphabetically. The zoom checks expect each run to start at 100 %: in gives 2.0 and out gives
// 0.5.
const std::map<QString, Effect>& Effects() {
  static const std::map<QString, Effect> effects{
      {"menu_Grid", {[] { winMAIN::instance()->Set_Zoom(4); }, [] { return Expect(show_GRID, "grid still off"); }}},
      {"menu_DrawOpaque", {{}, [] { return Expect(modOptions::option_Draw_Opaque == 1, "not transparent white"); }}},
      {"menu_AntiAlias", {{}, [] { return Expect(modOptions::option_AntiAlias, "setting unchanged"); }}},
      {"menu_Transparent", {[] { Save_as_Transparent = false; }, [] { return Expect(Save_as_Transparent, "not set"); }}},
      {"menu_ZoomIN", {{}, [] { return Expect(Zoom == 2.0f, "zoom not 200 %"); }}},
      {"menu_ZoomOut", {{}, [] { return Expect(Zoom == 0.5f, "zoom not 50 %"); }}},
      {"menu_ZoomNormal", {[] { winMAIN::instance()->Set_Zoom(8); }, [] { return Expect(Zoom == 1.0f, "zoom not 100 %"); }}},
      {"menu_ViewTools", {{}, [] { return Expect(!modOptions::option_ShowTools, "tools still shown"); }}},
      {"menu_ViewColors", {{}, [] { return Expect(!modOptions::option_ShowColors, "colours still shown"); }}},
      {"menu_ViewPatterns", {{}, [] { return Expect(!modOptions::option_ShowPattern, "patterns still shown"); }}},
      {"menu_ViewRulers", {{}, [] { return Expect(modOptions::option_ShowRuler, "rulers still hidden"); }}},
      {"menu_THUMBNAIL", {{}, [] { return Expect(active_THUMBNAIL && winTHUMBNAIL::existing(), "no navigator"); }}},
      {"menu_ColorMeter", {{}, [] { return Expect(active_COLORMETER && winCOLORMeter::existing(), "no meter"); }}},
      {"menu_UnDo",
       {[] {
          // Undo needs a step to go back over, so a second picture is pushed and made current; the
          // check then expects index 0.
          pic_Stack.Append(Fixture::Filled(640, 480, 0x102030));
          Current_Picture = 1;
        },
        [] { return Expect(Current_Picture == 0, "not stepped back"); }}},
      {"menu_ReDo",
       {[] { pic_Stack.Append(Fixture::Filled(640, 480, 0x102030)); },
        [] { return Expect(Current_Picture == 1 && work_area->Pixel(0, 0) == 0x102030, "not stepped forward"); }}},
      {"menu_SELECTALL", {{}, [] { return Expect(active_DRAG && active_LASSO, "nothing floats"); }}},
      {"menu_ClearImage",
       {[] { Draw_Color[2] = 0x0000FF; }, [] { return Expect(work_area->Pixel(9, 9) == 0x0000FF, "not cleared"); }}},
      {"menu_ClearRecent",
       {[] { MRU_Files = QStringList{QStringLiteral("/a.png")}; }, [] { return Expect(MRU_Files.isEmpty(), "list kept"); }}},
      {"menu_Help", {{}, [] { return Expect(OpenedAddresses().value(0).endsWith(QLatin1String("/help/index.html")), "no help page"); }}},
      {"menu_WEBSITE", {{}, [] { return Expect(OpenedAddresses().size() == 1 && !OpenedAddresses()[0].contains(QLatin1String("help")), "no site"); }}},
      {"menu_GALLERY",
       {[] { Fixture::ExpectDialog(QStringLiteral("winShapes"), [](QDialog* d) { d->reject(); }); },
        [] { return QString(); }}},  // the fixture checks that the gallery came
  };
  // The same table serves both the data function and the test body, so a row name always finds its
  // entry with at().
  return effects;
}

}  // namespace

// QtTest runs each private slot as a test, and runs init before every one of them.
class MenuCommandTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // The base init runs first, so the recorder and the cleared list are in place before any command
  // is chosen.
  void init() {
    FixtureTest::init();
    OpenedAddresses().clear();
    // Returning true lets the help handlers see a successful open while only the address is kept.
    Platform::Environment::OverrideOpenURL([](const QString& address) {
      OpenedAddresses() << address;
      return true;
    });
  }

  // Every name of the binding list is bound to a handler of the window, and no other command name is.
  void everyBoundNameDispatches() {
    winMAIN* w = winMAIN::instance();
    // Every failing name is gathered so that a single failure lists them all, separated by spaces.
    QStringList missing;
    for (const char* name : kBoundNames) {
      const QString n = QLatin1String(name);
      // A name counts as bound only when the window has a handler and the menu bar also has an
      // item for it.
      if (!w->Has_Menu_Handler(n) || !MenuDriving::Item(n)) missing << n;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    // These names belong to the application object, so the window must have no handler for them.
    for (const char* name : {"menu_New", "menu_Open", "menu_New_FROM_CLIPBOARD", "menu_Recent", "menu_Updates", "FileQuit"})
      QVERIFY2(!w->Has_Menu_Handler(QLatin1String(name)), name);
    // A 32-bit snapshot, compared afterwards to prove that the direct Paste call left the pixels
    // untouched.
    const auto before = work_area->CopyAtDepth(32);
    for (const char* name : {"menu_PASTE"}) {
      // Called directly with index -1, Paste reports false here; the next two checks show that the
      // picture and the undo stack did not change.
      QVERIFY2(!w->Handle_Menu(QLatin1String(name), -1), name);
    }
    QCOMPARE(Fixture::Difference(work_area, before), QString());
    QCOMPARE(pic_Stack.size(), size_t(1));
    // A name the window does not serve is left to the application object.
    QVERIFY(!w->Handle_Menu(QStringLiteral("menu_New"), -1));
  }

  // Choosing each of the window's own commands from the menu bar reaches its own handler.
  void eachItemReachesItsHandler_data() {
    QTest::addColumn<QString>("name");
    // One row per table entry, named after its command.
    for (const auto& [name, effect] : Effects()) QTest::newRow(qPrintable(name)) << name;
  }
  void eachItemReachesItsHandler() {
    QFETCH(QString, name);
    const Effect& effect = Effects().at(name);
    // The set-up runs before Move_to_WorkArea, so the work area is refreshed from the stack the
    // set-up left, such as the pushed picture used by Redo.
    if (effect.prepare) effect.prepare();
    Move_to_WorkArea();
    // Choose returns false only when the item is missing or disabled after the enabling passes.
    QVERIFY2(Choose(name), "the item is disabled");
    const QString wrong = effect.check();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
  }

  void selectAllFloatsTheWholePictureInPlace() {
    Fixture::MarkedDocument(640, 480);
    const auto original = work_area->CopyAtDepth(32);
    // A drop point left from an earlier floating selection.
    img_DRAG_DROP = Point_of(100, 50);
    QVERIFY(Choose(QStringLiteral("menu_SELECTALL")));
    QVERIFY(active_LASSO);
    QVERIFY(active_DRAG);
    QCOMPARE(drawing_TOOL, 10);
    QCOMPARE(img_lasso->Top_Left().x, 0);
    QCOMPARE(img_lasso->Top_Left().y, 0);
    // The lasso spans (0, 0)–(640, 480): its bottom-right equals the picture size, one past the
    // last pixel at (639, 479).
    QCOMPARE(img_lasso->Bot_Right().x, 640);
    QCOMPARE(img_lasso->Bot_Right().y, 480);
    QCOMPARE(img_DRAG_DROP.x, 0);
    QCOMPARE(img_DRAG_DROP.y, 0);
    QCOMPARE(Fixture::Difference(drag_Picture, original), QString());
    const QImage clip = QGuiApplication::clipboard()->image();
    QCOMPARE(clip.size(), QSize(640, 480));
    // The alpha byte is masked off, so only the RGB values are compared with the markers at the
    // four corners and one inner point.
    for (const QPoint p : {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479), QPoint(321, 123)})
      QCOMPARE(clip.pixel(p) & 0xFFFFFFu, Fixture::Marker(p.x(), p.y()));
    // Nothing was erased, and the drop puts the picture back where it was.
    QCOMPARE(Fixture::Difference(work_area, original), QString());
    // Dropping the floating copy at (0, 0) puts it exactly over the original, so the work area
    // stays identical.
    winMAIN::instance()->Turn_Lasso_OFF();
    QCOMPARE(Fixture::Difference(work_area, original), QString());
  }

  void clearImageFillsWithTheBackgroundAsOneStep() {
    Fixture::MarkedDocument(64, 48);
    winMAIN::instance()->drawing_TOOL_SET(15);
    Draw_Color[2] = 0x336699;
    QVERIFY(Choose(QStringLiteral("menu_ClearImage")));
    QCOMPARE(Fixture::Difference(work_area, Fixture::Filled(64, 48, 0x336699)), QString());
    // The stack grows from 1 to 2 with index 1 current: clearing adds a single undo step, which
    // the Undo below takes back to the marked pixels.
    QCOMPARE(pic_Stack.size(), size_t(2));
    QCOMPARE(Current_Picture, 1);
    QCOMPARE(drawing_TOOL, 2);
    QVERIFY(img_changed);
    QVERIFY(Choose(QStringLiteral("menu_UnDo")));
    QCOMPARE(work_area->Pixel(5, 7), Fixture::Marker(5, 7));
  }

  // A floating selection is dropped first, then the whole picture is cleared; nothing floats afterwards.
  void clearImageWithAFloatingSelection() {
    Fixture::MarkedDocument(64, 48);
    Fixture::Select(10, 10, 20, 20);
    // Lifts (10, 10)–(20, 20); the drag flag and the drop point at (30, 30) are then set by hand,
    // so the selection floats there.
    image_COPY(true, false);
    active_DRAG = true;
    img_DRAG_DROP = Point_of(30, 30);
    Draw_Color[2] = 0xFFFFFF;
    QVERIFY(Choose(QStringLiteral("menu_ClearImage")));
    QVERIFY(!active_DRAG);
    QVERIFY(!active_LASSO);
    QCOMPARE(Fixture::Difference(work_area, Fixture::Filled(64, 48, 0xFFFFFF)), QString());
    // The drop and the clearing are a step each.
    QCOMPARE(pic_Stack.size(), size_t(3));
    // Index 1 holds the state right after the drop: the lifted pixel from (10, 10) now lies at
    // (30, 30), and index 2 is the cleared picture.
    QCOMPARE(pic_Stack[1]->Pixel(30, 30), Fixture::Marker(10, 10));
  }

  void drawOpaqueTwice_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("first");
    QTest::newRow("opaque") << 0 << 1;
    QTest::newRow("transparent white") << 1 << 0;
    // Any value other than 0 or 1 flips to 0, just as 1 does.
    QTest::newRow("any other value") << 5 << 0;
  }
  void drawOpaqueTwice() {
    QFETCH(int, start);
    QFETCH(int, first);
    // Select All first, so a floating drag_Picture exists whose Transparent flag must follow the
    // option.
    QVERIFY(Choose(QStringLiteral("menu_SELECTALL")));
    modOptions::option_Draw_Opaque = start;
    drag_Picture->Transparent = start;
    QVERIFY(Choose(QStringLiteral("menu_DrawOpaque")));
    QCOMPARE(modOptions::option_Draw_Opaque, first);
    QCOMPARE(drag_Picture->Transparent, first);
    QVERIFY(Choose(QStringLiteral("menu_DrawOpaque")));
    // The second choice flips the value back, giving 1 − first.
    QCOMPARE(modOptions::option_Draw_Opaque, 1 - first);
    QCOMPARE(drag_Picture->Transparent, 1 - first);
  }

  void zoomItemsStayWithinTheirLimits() {
    winMAIN* w = winMAIN::instance();
    w->Set_Zoom(16);
    // At 16 the item is disabled, yet a direct Handle_Menu call still reports it handled and
    // leaves the zoom at 16.
    QVERIFY(!Choose(QStringLiteral("menu_ZoomIN")));
    QVERIFY(w->Handle_Menu(QStringLiteral("menu_ZoomIN"), -1));
    QCOMPARE(Zoom, 16.0f);
    w->Set_Zoom(0.25f);
    // At 0.25, Zoom Out is handled but stays at 0.25; Zoom In from there doubles it to 0.5.
    QVERIFY(w->Handle_Menu(QStringLiteral("menu_ZoomOut"), -1));
    QCOMPARE(Zoom, 0.25f);
    QVERIFY(Choose(QStringLiteral("menu_ZoomIN")));
    QCOMPARE(Zoom, 0.5f);
  }

  void showAsTransparentRenewsTheMask() {
    Save_as_Transparent = true;
    Move_to_WorkArea();
    // Each toggle renews the mask: turning the flag off leaves the work area with a mask, and
    // turning it back on leaves none.
    QVERIFY(Choose(QStringLiteral("menu_Transparent")));
    QVERIFY(!Save_as_Transparent);
    QVERIFY(work_area->HasMask());
    QVERIFY(Choose(QStringLiteral("menu_Transparent")));
    QVERIFY(Save_as_Transparent);
    QVERIFY(!work_area->HasMask());
  }

  // The floating windows open on one choice and close on the next; their own close box clears the flag,
  // so the next choice opens them again.
  void floatingWindowsFollowTheirItems_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("navigator") << "menu_THUMBNAIL";
    QTest::newRow("colour meter") << "menu_ColorMeter";
  }
  void floatingWindowsFollowTheirItems() {
    QFETCH(QString, item);
    const bool navigator = item == QLatin1String("menu_THUMBNAIL");
    const auto window = [navigator]() -> QWidget* {
      if (navigator) return winTHUMBNAIL::existing();
      return winCOLORMeter::existing();
    };
    // Reads the global flag at call time, so each check sees the state after the latest choice or
    // close.
    const auto flag = [navigator] { return navigator ? active_THUMBNAIL : active_COLORMETER; };
    QVERIFY(Choose(item));
    QVERIFY(flag());
    QVERIFY(window() && window()->isVisible());
    QVERIFY(Choose(item));
    QVERIFY(!flag());
    // Once deferred deletions have run, existing() reports no window, which proves the second
    // choice really closed it.
    Fixture::DeleteDeferred();
    QVERIFY(!window());
    QVERIFY(Choose(item));
    QVERIFY(window() && window()->isVisible());
    // Closing through the window itself must clear the flag, so that the next choice opens it
    // again.
    window()->close();
    QVERIFY(!flag());
    Fixture::DeleteDeferred();
    QVERIFY(!window());
    QVERIFY(Choose(item));
    QVERIFY(flag());
    QVERIFY(window() && window()->isVisible());
  }

  // The four view toggles lay the window out again: the tool bar (78 pixels wide, 2 in from the left)
  // gives its strip back, the rulers (21 pixels thick) take theirs, and the palette strip goes only with
  // both palettes hidden.
  void viewTogglesRearrangeTheWindow() {
    winMAIN* w = winMAIN::instance();
    const int top = w->canvas_BG->y();
    // 80 is the tool bar's 78 pixels plus its 2-pixel inset.
    QCOMPARE(w->canvas_BG->x(), 80);
    QVERIFY(Choose(QStringLiteral("menu_ViewTools")));
    QVERIFY(w->gbTools->isHidden());
    QCOMPARE(w->canvas_BG->x(), 0);
    QVERIFY(Choose(QStringLiteral("menu_ViewTools")));
    QVERIFY(!w->gbTools->isHidden());
    QCOMPARE(w->canvas_BG->x(), 80);
    QVERIFY(Choose(QStringLiteral("menu_ViewRulers")));
    QVERIFY(!w->canvasRULER(0)->isHidden() && !w->canvasRULER(1)->isHidden());
    // Showing the rulers adds their 21 pixels on both axes, so the canvas moves to (101, top +
    // 21).
    QCOMPARE(w->canvas_BG->x(), 80 + 21);
    QCOMPARE(w->canvas_BG->y(), top + 21);
    QVERIFY(Choose(QStringLiteral("menu_ViewRulers")));
    QVERIFY(w->canvasRULER(0)->isHidden());
    QCOMPARE(w->canvas_BG->y(), top);
    QVERIFY(Choose(QStringLiteral("menu_ViewColors")));
    QVERIFY(w->classCOLORS1->isHidden());
    // With only the colours hidden, the palette strip stays visible and the canvas keeps its top.
    QVERIFY(!w->gbColors->isHidden());
    QCOMPARE(w->canvas_BG->y(), top);
    QVERIFY(Choose(QStringLiteral("menu_ViewPatterns")));
    QVERIFY(w->gbColors->isHidden());
    // With the patterns hidden as well, the strip goes and the canvas rises to y 0.
    QCOMPARE(w->canvas_BG->y(), 0);
  }

  void helpPagesOpenInTheBrowser() {
    modOptions::option_Website = QStringLiteral("www.example.org");
    QVERIFY(Choose(QStringLiteral("menu_Help")));
    QVERIFY(Choose(QStringLiteral("menu_WEBSITE")));
    // Addresses are recorded in the order chosen: the help page is built on the website option
    // with its path appended, while the website item opens only the root.
    QCOMPARE(OpenedAddresses(), (QStringList{QStringLiteral("HTTP://www.example.org/pixmura/help/index.html"),
                                             QStringLiteral("HTTP://www.example.org/")}));
  }

  void antiAliasOnlyFlipsTheSetting() {
    const auto before = work_area->CopyAtDepth(32);
    QVERIFY(Choose(QStringLiteral("menu_AntiAlias")));
    QVERIFY(modOptions::option_AntiAlias);
    QVERIFY(Choose(QStringLiteral("menu_AntiAlias")));
    QVERIFY(!modOptions::option_AntiAlias);
    // The stack still holds a single picture, so toggling the setting adds no undo step and leaves
    // the pixels as they were.
    QCOMPARE(pic_Stack.size(), size_t(1));
    QCOMPARE(Fixture::Difference(work_area, before), QString());
  }
};

// The class declares Q_OBJECT inside a .cpp file, so its moc output must be included right after
// this registration.
PIXMURA_TEST_CLASS(MenuCommandTests)
#include "MenuCommandTests.moc"
