/*
 * Checks the program's state after start-up against the shared test fixture. It covers the globals
 * the start sets, the main window's blank document, and the order in which launch documents and
 * later document requests are handled. It also covers the supported-type list, the gradient and
 * brush-pattern files in the settings folder, printer probing through replaced command-line tools,
 * quitting, recent files and clipboard documents. Each slot reads and writes the program's globals
 * directly, and several restart the program with Fixture::StartProgram, so every comparison is
 * about the state its own calls leave behind. The helpers in the anonymous namespace make fixture
 * pictures and tool output, and turn window and printer state into comparable strings.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include "app/App.h"
#include "app/BundleResources.h"
#include "app/MenuBar1.h"
#include "app/ProgramIdentity.h"
#include "app/winABOUT.h"
#include "app/modOptions.h"
#include "core/EditingState.h"
#include "gradients/modGRADIENT.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/StyledText.h"
#include "printing/PageSetup.h"
#include "printing/PrinterProbe.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace modMAIN;

namespace {
// Writes a solid-colour RGB32 picture of w by h pixels into the fixture home folder and returns
// its full path, so tests can open real files by name and recognise them by size and pixel colour.
QString Picture(const QString& name, int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  const QString path = Fixture::Home() + QLatin1Char('/') + name;
  image.save(path);
  return path;
}

// Reads captured printing-tool output from the source tree's fixture folder, found through
// PIXMURA_SOURCE_DIR. A file that cannot be opened yields non-empty marker text, so printerProbe
// still treats lpoptions as having run with output that matches no printer.
QByteArray Fixture_Text(const QString& name) {
  QFile f(qEnvironmentVariable("PIXMURA_SOURCE_DIR") + QStringLiteral("/tests/app/fixtures/cups/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fixture missing>");
}

// A stand-in for a printing tool: prints the text and ends with the code.
void Tool(const QString& name, const QByteArray& output, int code = 0) {
  // The output goes into a file under tools/ and the script only prints that file, so the bytes
  // reach the program as written, whatever characters they hold.
  const QString data = Fixture::WriteFile(QStringLiteral("tools/%1.out").arg(name), output);
  Fixture::StandInTool(name, QStringLiteral("cat '%1'\nexit %2").arg(data).arg(code));
}

// The title as the main window shows it.
QString Title() {
  // windowHandle is null until the native window exists; a marker text is returned then, so a
  // title comparison fails instead of crashing.
  const QWindow* window = winMAIN::instance()->windowHandle();
  return window ? window->title() : QStringLiteral("<no window>");
}

// Joins Printer_Info into "HxV" items in list order, with a star after each selected one; a
// selected 300 by 300 entry reads "300x300*", and an empty list gives an empty string.
QString Resolutions() {
  QStringList out;
  for (const printer_res& r : Printer_Info) out << QStringLiteral("%1x%2%3").arg(r.h).arg(r.v).arg(r.selected ? "*" : "");
  return out.join(QLatin1Char(' '));
}
}  // namespace

// QtTest runs each private slot as a test against the started program, and a slot ending in _data
// supplies the rows for the slot of the same name.
class StartupTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // winMAIN_INITFLAG 99 is the value left once start-up has finished; activateBeforeOpenOnlyHides
  // shows it going from 2 to 99.
  void startValues() {
    QCOMPARE(winMAIN_INITFLAG, 99);
    QCOMPARE(PGM_Name, QStringLiteral("Pixmura"));
    // A decimal number, as the update check compares versions: "1.0", never "1.0.0".
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+$")).match(PGM_Version).hasMatch(), qPrintable(PGM_Version));
    QCOMPARE(winTEXT_Left, -999);
    // The tool palette opened on the pencil, which is then the tool to go back to.
    QCOMPARE(Last_DrawTool, 2);
    QVERIFY(img_lasso && scrn_rect && rnd_number);
    // Two styled texts, both empty: nothing placed yet.
    QVERIFY(myStyledText && myOriginalStyledText);
    // Two distinct objects, so edits to the working text cannot reach the kept original.
    QVERIFY(myStyledText != myOriginalStyledText);
    QCOMPARE(myStyledText->Text(), QString());
    QCOMPARE(myStyledText->StyleRunCount(), 0);
    QCOMPARE(myOriginalStyledText->Text(), QString());
    QCOMPARE(myOriginalStyledText->StyleRunCount(), 0);
    QCOMPARE(txt_box[0], -9999);
    QCOMPARE(txt_box[1], -9999);
    // The menu texts show that the menu items exist and carry their titles right after start.
    QCOMPARE(App::menuSplash()->text(), QStringLiteral("Partial Color Mode"));
    QCOMPARE(App::menu_ABOUT()->text(), QStringLiteral("About Pixmura"));
    // The window: the blank document of the saved canvas size at 100 %, with the tools' start sizes.
    winMAIN* w = winMAIN::instance();
    QVERIFY(w->isVisible());
    QCOMPARE(Title(), QStringLiteral("Pixmura:<untitled>"));
    QCOMPARE(work_area->Width(), 640);
    QCOMPARE(work_area->Height(), 480);
    QCOMPARE(work_area->Pixel(5, 5), Platform::Color(0xFFFFFF));
    // One entry in pic_Stack: the blank document is the only picture state held after start.
    QCOMPARE(pic_Stack.size(), size_t(1));
    QVERIFY(!img_changed);
    QVERIFY(!Save_as_Transparent);
    QCOMPARE(Zoom, 1.0f);
    QCOMPARE(size_PENCIL, 1);
    QCOMPARE(size_SPRAYCAN, 4);
    QCOMPARE(size_ERASER, 2);
    QCOMPARE(size_BRUSH, 3);
    QCOMPARE(Drawing_Fillmode, 1);
    QVERIFY(!show_GRID);
    QVERIFY(INI_File);
    QVERIFY(canvas_transparent);
  }

  // The trace log sits on the desktop under a fixed name. One is written before StartProgram and
  // must be gone after it, so every start removes a left-over log.
  void startClearsAnOldTraceLog() {
    const QString log = Platform::FolderItem::Desktop()->Child(QStringLiteral("Pixmura.trace_log"))->ShellPath();
    Fixture::WriteFile(QStringLiteral("Desktop/Pixmura.trace_log"), "old");
    QVERIFY(QFile::exists(log));
    Fixture::StartProgram();
    QVERIFY(!QFile::exists(log));
  }

  // With convert pointed at a path that does not exist, Event_Open lists only the four base types.
  // Once a convert tool is present (here one that does nothing), gif and tiff are added, which
  // shows the list is worked out again on each Event_Open.
  void converterDecidesTheSupportedTypes() {
    Platform::Environment::OverrideToolPath(QStringLiteral("convert"), Fixture::Home() + QStringLiteral("/none"));
    App::instance()->Event_Open();
    QCOMPARE(modOptions::supported_types, QStringLiteral("png,jpg,bmp,pict"));
    Fixture::StandInTool(QStringLiteral("convert"), QString());
    App::instance()->Event_Open();
    QCOMPARE(modOptions::supported_types, QStringLiteral("png,jpg,bmp,pict,gif,tiff"));
  }

  // Check_For_Init called again after start, with either argument, must not rebuild anything:
  // work_area keeping the same pointer proves nothing was re-created.
  void initialisationRunsOnce() {
    winMAIN* w = winMAIN::instance();
    const auto first = work_area;
    w->Check_For_Init(1);
    w->Check_For_Init(2);
    QCOMPARE(work_area, first);
    QVERIFY(w->isVisible());
  }

  // Runs the two calls in the other order. After Event_Open, Check_For_Init(2) only hides the
  // window and records flag 2, and a second 2 changes nothing. Only Check_For_Init(1) builds the
  // work area, shows the window and sets the flag to 99.
  void activateBeforeOpenOnlyHides() {
    App::instance()->Event_Open();
    winMAIN* w = winMAIN::instance();
    // Clearing work_area makes any later non-null value proof that the build step ran again.
    work_area.reset();
    w->Check_For_Init(2);
    QCOMPARE(winMAIN_INITFLAG, 2);
    QVERIFY(!w->isVisible());
    QVERIFY(!work_area);
    w->Check_For_Init(2);
    QCOMPARE(winMAIN_INITFLAG, 2);
    w->Check_For_Init(1);
    QCOMPARE(winMAIN_INITFLAG, 99);
    QVERIFY(work_area);
    QVERIFY(w->isVisible());
  }

  // One launch document: the blank document is made first and then replaced, so the title, width
  // and pixel come from the 30 by 20 file.
  void launchDocumentOpensAfterTheBlankDocument() {
    const QString photo = Picture(QStringLiteral("photo.png"), 30, 20, qRgb(10, 200, 30));
    Fixture::StartProgram({photo});
    QCOMPARE(Title(), QStringLiteral("Pixmura:photo.png"));
    QCOMPARE(work_area->Width(), 30);
    QCOMPARE(work_area->Pixel(0, 0), Platform::RGB(10, 200, 30));
    // The remembered launch item is cleared once it has been opened, so it cannot open a second
    // time.
    QVERIFY(!Delay_OpenItem);
    QVERIFY(!img_changed);
    // The window is laid out before the zoom is chosen: a small picture opens at 100 %.
    QCOMPARE(Zoom, 1.0f);
  }

  // With two documents given at start only second.png ends up shown, so each one replaces the
  // remembered item and the earlier one is never opened.
  void onlyTheLastOfSeveralLaunchDocumentsOpens() {
    const QString first = Picture(QStringLiteral("first.png"), 5, 5, qRgb(1, 1, 1));
    const QString second = Picture(QStringLiteral("second.png"), 6, 6, qRgb(2, 2, 2));
    Fixture::StartProgram({first, second});
    QCOMPARE(Title(), QStringLiteral("Pixmura:second.png"));
  }

  // Once start-up is over, Event_OpenDocument only stores the item in Delay_OpenItem, and the
  // window keeps its untitled document.
  void documentHandedOverLaterIsOnlyRemembered() {
    const QString photo = Picture(QStringLiteral("late.png"), 5, 5, qRgb(1, 1, 1));
    App::instance()->Event_OpenDocument(Platform::FolderItem::FromPath(photo));
    QCOMPARE(Delay_OpenItem->ShellPath(), photo);
    QCOMPARE(Title(), QStringLiteral("Pixmura:<untitled>"));
  }

  // The next-check setting holds the scheduled minute as digits. One minute before it is not due;
  // that exact minute and any later time are due; an empty setting is due at once; a switched-off
  // check is never due, even with an empty setting.
  void updateCheckDue_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    const QDateTime eve(QDate(2009, 12, 30), QTime(23, 59));
    const QDateTime day(QDate(2009, 12, 31), QTime(0, 0));
    QTest::newRow("before") << true << "200912310000" << eve << false;
    QTest::newRow("at") << true << "200912310000" << day << true;
    QTest::newRow("after") << true << "200912310000" << day.addYears(3) << true;
    QTest::newRow("empty is always due") << true << "" << eve << true;
    QTest::newRow("switched off") << false << "" << day << false;
  }
  // Both options are set directly and the time is passed in, so the result does not depend on the
  // machine's clock.
  void updateCheckDue() {
    QFETCH(bool, on);
    QFETCH(QString, next);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    modOptions::option_AutoCheck_Update = on;
    modOptions::option_Autocheck_Next = next;
    QCOMPARE(App::Update_Check_Due(now), due);
  }

  // A first start writes Spectrum.Gradient with seven stops into the settings folder, and the
  // loaded list matches the file without being marked changed.
  void builtInGradient() {
    const QString file = Fixture::SettingsFolder() + QStringLiteral("/Spectrum.Gradient");
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("0,0,0\n0:&hFF0000\n16:&hF900FC\n33:&h0000FE\n50:&h1EFFF0\n67:&h1FFF0A\n83:&hFFFF00\n100:&hFF0000\n"));
    QCOMPARE(modGRADIENT::Gradient.size(), size_t(7));
    QVERIFY(!modGRADIENT::Gradient_Changed);
    // A later start reads the file, edits included, in the file's order.
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The edited file has header "2,10", two stops in falling position order and a trailing blank
    // line. After the restart the test expects style 2, a centre of 50 by 50, the stops kept in
    // file order (100 before 50), the blank line ignored, the short colour &h12 read as 0x120000,
    // and the name still taken from the file name.
    f.write("2,10\n100:&h000000\n50:&h12\n\n");
    f.close();
    Fixture::StartProgram();
    QCOMPARE(modGRADIENT::Gradient_style, 2);
    QCOMPARE(modGRADIENT::gradient_cx, 50);
    QCOMPARE(modGRADIENT::gradient_cy, 50);
    QCOMPARE(modGRADIENT::Gradient.size(), size_t(2));
    QCOMPARE(modGRADIENT::Gradient[0]->Position, 100);
    QCOMPARE(modGRADIENT::Gradient[1]->gColor, Platform::Color(0x120000));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Spectrum"));
  }

  // Rows pair lpstat and lpoptions output with the expected printer name, resolution list and
  // horizontal resolution in force. Every expected list starts with a 72x72 entry. It is the
  // selected one whenever no offered resolution is starred, lpoptions fails or has no usable
  // resolution line, or no printer name is found, and the name is then "?".
  void printerProbe_data() {
    QTest::addColumn<QByteArray>("lpstat");
    QTest::addColumn<int>("lpstatCode");
    QTest::addColumn<QByteArray>("lpoptions");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolutions");
    QTest::addColumn<int>("inForce");
    const QByteArray pdf = Fixture_Text(QStringLiteral("lpstat-d_default-PDF.txt"));
    QTest::newRow("PDF printer") << pdf << 0 << Fixture_Text(QStringLiteral("lpoptions-l_PDF.txt")) << "PDF"
                                 << "72x72 150x150 300x300* 600x600 1200x1200 2400x2400" << 300;
    // A starred 120x72 entry gives 120 across as the resolution in force, while the vertical value
    // is 72.
    QTest::newRow("resolution line last") << pdf << 0 << Fixture_Text(QStringLiteral("lpoptions-l_EPS9.txt")) << "PDF"
                                          << "72x72 60x72 120x72* 240x72" << 120;
    // A plain 300dpi is listed as 300x300; with no star, the 72x72 entry is marked selected.
    QTest::newRow("no star selects 72") << pdf << 0 << QByteArray("Resolution/Resolution: 300dpi 600dpi\n") << "PDF"
                                        << "72x72* 300x300 600x600" << 72;
    // Both starred entries stay marked in the list, and the value in force is 360, the first of
    // them.
    QTest::newRow("two stars, the first is in force") << pdf << 0 << QByteArray("Resolution/Resolution: *360x720dpi *600dpi\n")
                                                      << "PDF" << "72x72 360x720* 600x600*" << 360;
    // "600x600dpi_HQ" leaves an item "_HQ 1200x1200" that reads 0 dpi: it is no resolution.
    QTest::newRow("an item without a number is skipped")
        << pdf << 0 << QByteArray("Resolution/Resolution: 300dpi *600x600dpi_HQ 1200x1200dpi\n") << "PDF"
        << "72x72 300x300 600x600*" << 600;
    QTest::newRow("no resolution option") << pdf << 0 << Fixture_Text(QStringLiteral("lpoptions-l_PS.txt")) << "PDF"
                                          << "72x72*" << 72;
    // Without a line feed after it, the resolution line is not taken at all, and only 72x72
    // remains.
    QTest::newRow("no line feed after the line") << pdf << 0 << QByteArray("Resolution/Resolution: *300dpi") << "PDF"
                                                 << "72x72*" << 72;
    // Empty output makes Tool end lpoptions with code 1, a failed run, so the probe falls back to
    // 72x72.
    QTest::newRow("lpoptions fails") << pdf << 0 << QByteArray() << "PDF" << "72x72*" << 72;
    QTest::newRow("no default printer") << QByteArray("no system default destination\n") << 0
                                        << Fixture_Text(QStringLiteral("lpoptions-l_PDF.txt")) << "?" << "72x72*" << 72;
    QTest::newRow("an error in place of the name")
        << Fixture_Text(QStringLiteral("lpstat-d_PRINTER-env-nonexistent.txt")) << 0
        << Fixture_Text(QStringLiteral("lpoptions-l_PDF.txt")) << "?" << "72x72*" << 72;
    QTest::newRow("lpstat fails") << pdf << 1 << Fixture_Text(QStringLiteral("lpoptions-l_PDF.txt")) << "?"
                                  << "72x72*" << 72;
    // A code of -1 installs neither tool, so both are missing when the probe runs.
    QTest::newRow("no tools") << QByteArray() << -1 << QByteArray() << "?" << "72x72*" << 72;
  }
  void printerProbe() {
    QFETCH(QByteArray, lpstat);
    QFETCH(int, lpstatCode);
    QFETCH(QByteArray, lpoptions);
    QFETCH(QString, name);
    QFETCH(QString, resolutions);
    QFETCH(int, inForce);
    // The exit code of lpoptions follows its output: empty output means a failing run.
    if (lpstatCode >= 0) Tool(QStringLiteral("lpstat"), lpstat, lpstatCode);
    if (lpstatCode >= 0) Tool(QStringLiteral("lpoptions"), lpoptions, lpoptions.isEmpty() ? 1 : 0);
    Get_Printer_Info();
    Get_Printer_Info();  // probing again starts afresh
    QCOMPARE(Printer_Name, name);
    QCOMPARE(Resolutions(), resolutions);
    QCOMPARE(Get_Printer_Rez(true), inForce);
    // The stored page set-up is a portrait one at the resolution in force.
    PageSetup setup;
    // Printer_SetupString must be a set-up that PageSetup accepts even when no printer was found.
    // It is portrait, and its maximum resolutions are the ones Get_Printer_Rez reports.
    QVERIFY2(setup.SetSetupString(Printer_SetupString), qPrintable(Printer_SetupString));
    QVERIFY(!setup.Landscape());
    QCOMPARE(setup.MaxHorizontalResolution(), inForce);
    QCOMPARE(setup.MaxVerticalResolution(), Get_Printer_Rez(false));
  }

  // A first start copies the brush-pattern sheet into the settings folder, and user_brushes
  // matches the built-in resource; Difference gives an empty text when two pictures match.
  void userPatternSheet() {
    const QString sheet = Fixture::SettingsFolder() + QStringLiteral("/User_Brushes.png");
    QVERIFY(QFile::exists(sheet));
    QCOMPARE(Fixture::Difference(user_brushes, Resources::pixmura_brushes()), QString());
    // The user's own sheet is read at the next start.
    QImage edited(sheet);
    edited.setPixel(1, 1, qRgb(1, 2, 3));
    QVERIFY(edited.save(sheet));
    Fixture::StartProgram();
    QCOMPARE(user_brushes->Pixel(1, 1), Platform::RGB(1, 2, 3));
  }

  // A settings folder that cannot be made (its parent is a file) leaves the built-in patterns and a
  // program that starts whole.
  void unusableSettingsFolder() {
    // XDG_DATA_HOME points at a plain file, so no settings folder can be made below it. It is set
    // back to the fixture's data folder straight after the start, so later starts use the usual
    // place.
    const QString blocker = Fixture::WriteFile(QStringLiteral("notafolder"), "x");
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    Fixture::StartProgram();
    qputenv("XDG_DATA_HOME", (Fixture::Home() + QStringLiteral("/data")).toLocal8Bit());
    QCOMPARE(Fixture::Difference(user_brushes, Resources::pixmura_brushes()), QString());
    QVERIFY(img_lasso && scrn_rect);
    QCOMPARE(modGRADIENT::Gradient.size(), size_t(7));
    QVERIFY(winMAIN::instance()->isVisible());
    QCOMPARE(work_area->Width(), 640);
  }

  // The About window is opened first to check that quitting also disposes of other windows. answer
  // queues the reply to the next modal request and records a failure unless its buttons are
  // exactly Save, Don’t Save and Cancel.
  void closingWithUnsavedChanges() {
    winMAIN* w = winMAIN::instance();
    App::menu_ABOUT()->trigger();
    w->SetWindowModified(true);
    const auto answer = [](const QString& button) {
      Fixture::ExpectAny([button](Platform::ModalRequest& r) -> QVariant {
        if (r.buttons != QStringList{QStringLiteral("Save"), QStringLiteral("Don\u2019t Save"), QStringLiteral("Cancel")})
          Platform::ModalHost::RecordFailure(QStringLiteral("unexpected ") + Platform::ModalHost::Describe(r));
        return button;
      });
    };
    answer(QStringLiteral("Cancel"));
    // Cancel keeps everything as it was: close returns false, the About window stays, and no
    // settings file has been written yet.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(winABOUT::existing());
    QVERIFY(!QFile::exists(Fixture::SettingsFolder() + QStringLiteral("/Config.INI")));
    answer(QStringLiteral("Don\u2019t Save"));
    // Don’t Save still quits and writes Config.INI. The About window is gone only after deferred
    // deletions have run.
    App::Quit();
    QVERIFY(!w->isVisible());
    Fixture::DeleteDeferred();
    QVERIFY(!winABOUT::existing());
    QVERIFY(QFile::exists(Fixture::SettingsFolder() + QStringLiteral("/Config.INI")));
  }

  // menu_Recent(1) opens the second entry and moves it to the front of MRU_Files. menu_New is
  // enabled by hand because triggering a disabled QAction does nothing. menu_Open takes its file
  // from ExpectOpenFile.
  void openRecentOpensThatFile() {
    const QString a = Picture(QStringLiteral("a.png"), 7, 7, qRgb(9, 9, 9));
    const QString b = Picture(QStringLiteral("b.png"), 8, 8, qRgb(8, 8, 8));
    MRU_Files = QStringList{a, b};
    App::menu_Recent(1)->trigger();
    QCOMPARE(Title(), QStringLiteral("Pixmura:b.png"));
    QCOMPARE(MRU_Files, (QStringList{b, a}));
    App::menu_New()->setEnabled(true);
    App::menu_New()->trigger();
    QCOMPARE(Title(), QStringLiteral("Pixmura:<untitled>"));
    Fixture::ExpectOpenFile(a);
    App::menu_Open()->trigger();
    QCOMPARE(Title(), QStringLiteral("Pixmura:a.png"));
  }

  void newFromClipboard() {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    picture.setPixel(3, 4, qRgb(255, 255, 255));
    QGuiApplication::clipboard()->setImage(picture);
    // Menu states are refreshed after the clipboard gets its picture; otherwise a disabled
    // clipboard item would ignore trigger.
    MenuBar1::instance()->Enable_Menu_Items();
    App::menu_New_FROM_CLIPBOARD()->trigger();
    QCOMPARE(work_area->Width(), 30);
    QCOMPARE(work_area->Height(), 20);
    QCOMPARE(work_area->Pixel(0, 0), Platform::RGB(200, 10, 10));
    // The white pixel at 3,4 shows the picture is copied pixel by pixel, not just matched in size.
    QCOMPARE(work_area->Pixel(3, 4), Platform::Color(0xFFFFFF));
    QCOMPARE(Fixture::Difference(pic_Stack[Current_Picture], work_area), QString());
    // The blank picture, its resize and the picture: the picture is the state on show.
    QCOMPARE(pic_Stack.size(), size_t(3));
    QVERIFY(img_changed);
    QCOMPARE(drawing_TOOL, -1);
    QCOMPARE(Title(), QStringLiteral("Pixmura:<untitled>*"));
    // A picture of the settings' canvas size needs no resize step.
    picture = QImage(640, 480, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    QGuiApplication::clipboard()->setImage(picture);
    // The unsaved clipboard document makes this second new document ask about saving, and Don’t
    // Save lets it go ahead. A 640 by 480 picture then leaves two states: the blank picture and
    // the picture.
    Fixture::ExpectAny([](Platform::ModalRequest&) -> QVariant { return QStringLiteral("Don\u2019t Save"); });
    winMAIN::instance()->image_New_from_clipboard();
    QCOMPARE(pic_Stack.size(), size_t(2));
    QCOMPARE(work_area->Pixel(639, 479), Platform::RGB(1, 2, 3));
    QGuiApplication::clipboard()->clear();
  }

  void newFromClipboardCancelledChangesNothing() {
    // Cancel at the save question must leave the 50 by 40 green document, its single state and its
    // changed flag as they were.
    Fixture::NewDocument(50, 40, 0x00FF00);
    winMAIN::instance()->SetWindowModified(true);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    QGuiApplication::clipboard()->setImage(picture);
    Fixture::ExpectAny([](Platform::ModalRequest&) -> QVariant { return QStringLiteral("Cancel"); });
    winMAIN::instance()->image_New_from_clipboard();
    QCOMPARE(work_area->Width(), 50);
    QCOMPARE(work_area->Pixel(0, 0), Platform::Color(0x00FF00));
    QCOMPARE(pic_Stack.size(), size_t(1));
    QVERIFY(img_changed);
    QGuiApplication::clipboard()->clear();
  }

  void printerResolutionWithoutAnyEntry() {
    // With no entries at all, Get_Printer_Rez returns -1 and does not add the 72x72 entry.
    Printer_Info.clear();
    QCOMPARE(Get_Printer_Rez(true), -1);
    QVERIFY(Printer_Info.empty());
  }
};

PIXMURA_TEST_CLASS(StartupTests)
#include "StartupTests.moc"
