// Every menu command with its memory running short: chosen as a user chooses it, with each large
// allocation refused in turn (with every one after it, then alone), no failure reaches the Error window,
// the user is told "Out of Memory" at most once, and a command that told it left the document as it was.
#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <atomic>
#include <functional>
#include <memory>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/UndoHistory.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/FolderItem.h"
#include "support/Fixture.h"
#include "support/MemoryShortage.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;
using MemoryShortage::Document;
using MemoryShortage::TimesTold;

namespace {

// The document: 240 x 180 pixels, 172,800 bytes a plane and 43,200 a mask; the selection 120 x 90, 43,200
// bytes a plane. Every allocation of at least 40,000 bytes, a plane of either or the document's mask, is
// refused in turn; the window's own small pictures (the palettes' cells, the scroll bars, the zoom
// slider, the view at 25 %) are not.
constexpr int kWidth = 240, kHeight = 180;
constexpr qint64 kRefusedFrom = 40000;
// The commands that change the window alone: every allocation of at least 5,000 bytes, the window's own
// pictures too (the scroll bars', the zoom slider's); chosen with nothing selected and with a selection
// floating, which they draw.
constexpr qint64 kControls = 5000;

const QString kCancel = QStringLiteral("Cancel");

// The file the document was opened from, which Open, the recent item and Revert read.
QString FilePath() { return Fixture::Home() + QStringLiteral("/photo.png"); }

// The document each run starts from: the second of three states (so that Undo and Redo both step), its
// pixels all told apart, with unsaved changes, opened from FilePath, white not transparent; at the zoom
// given, the colour palette shown, and the state's selection:
//   "none"      nothing selected, the pencil the tool;
//   "rectangle" (40, 30)-(159, 119) selected by the selection tool;
//   "floating"  that area lifted (the background left behind) and floating at (70, 50), the grabber the tool;
//   "free-hand" a free-hand oval over that area.
void Start(const QString& state, float zoom) {
  winMAIN* win = winMAIN::instance();
  MemoryShortage::LetGoOfLastRun();
  if (!modOptions::option_ShowColors) {
    modOptions::option_ShowColors = true;
    win->Arrange_Controls();
  }
  win->drawing_TOOL_SET(TOOL_PENCIL);
  static const PicturePtr marked = Fixture::Marked(kWidth, kHeight);
  Save_as_Transparent = false;
  Fixture::NewDocument(kWidth, kHeight);
  pic_Stack.Append(marked->CopyAtDepth(32));
  pic_Stack.Append(Fixture::Filled(kWidth, kHeight, 0x336699));
  Current_Picture = 1;
  Move_to_WorkArea();
  image_FolderObject = Platform::FolderItem::FromPath(FilePath());
  win->update_title();
  MRU_Files = QStringList{FilePath()};
  win->SetWindowModified(true);
  win->Set_Zoom(zoom);
  Draw_Color[2] = 0x102030;
  if (state == QLatin1String("none")) return;
  if (state == QLatin1String("free-hand")) {
    Fixture::SelectFreeHand(40, 30, 160, 120, [](int x, int y) {
      const double dx = (x - 59.5) / 60.0, dy = (y - 44.5) / 45.0;
      return dx * dx + dy * dy <= 1.0;
    });
    win->drawing_TOOL_SET(TOOL_SUPERLASSO);
    return;
  }
  Fixture::Select(40, 30, 160, 120);
  win->drawing_TOOL_SET(TOOL_LASSO);
  if (state == QLatin1String("floating")) {
    image_COPY(true, false);
    active_DRAG = true;
    img_lasso->set_Top_Left(Point_of(70, 50));
    img_lasso->set_Bot_Right(Point_of(190, 140));
    img_DRAG_DROP = Point_of(70, 50);
    win->drawing_TOOL_SET(TOOL_GRABBER);
  }
  win->Update_Display();
}

bool HasButton(QDialog* d, const QString& caption) {
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
    if (b->text().remove(QLatin1Char('&')) == caption || b->objectName() == caption) return true;
  return false;
}

// Answers whatever a command shows: "Out of Memory" with Ok, the question about unsaved changes with
// `save`, the question about reverting with Revert, the open dialog with the document's file, the save
// dialog and the colour picker with cancel, the print dialog with cancel, a dialog window with its button
// `dialog` (else it is closed), and a message box with its Yes, Ok or OK, else its first button.
Platform::ModalHandler Answering(const QString& save, const QString& dialog) {
  return [=](Platform::ModalRequest& r) -> QVariant {
    using Platform::ModalKind;
    switch (r.kind) {
      case ModalKind::Alert:
        if (r.buttons.contains(QStringLiteral("Revert"))) return QStringLiteral("Revert");
        if (r.buttons.contains(save)) return save;
        return r.buttons.value(0);
      case ModalKind::MessageBox:
        for (const char* yes : {"Yes", "Ok", "OK"})
          if (r.buttons.contains(QLatin1String(yes))) return QString::fromLatin1(yes);
        return r.buttons.value(0);
      case ModalKind::OpenFile: return FilePath();
      case ModalKind::Print: return false;
      case ModalKind::Dialog:
        if (HasButton(r.dialog, dialog)) return dialog;
        if (HasButton(r.dialog, kCancel)) return kCancel;
        r.dialog->reject();
        return QVariant();
      default: return QVariant();
    }
  };
}

// A command of the menus (the nth of its name, or the only one), the zoom it is chosen at, the states it is
// chosen in ("n" none, "r" rectangle, "f" floating, "h" free-hand), the button its dialog is left with,
// the answer to the question about unsaved changes, the size from which allocations are refused, and for
// Flip / Rotate what its sheet is left set to ("H" flip horizontal, else the angle of a turn).
struct Command {
  const char* name;
  int index;
  float zoom;
  const char* states;
  const char* dialog;
  const char* save;
  qint64 refusedFrom = kRefusedFrom;
  const char* turn = "";
};

const Command kCommands[] = {
    // File
    {"menu_ABOUT", -1, 0.25f, "nf", "", "", kControls},
    {"menu_Pref", -1, 0.25f, "nf", "", "", kControls},
    {"menu_New", -1, 0.25f, "nrfh", "", "Don\u2019t Save"},
    {"menu_New_FROM_CLIPBOARD", -1, 0.25f, "nrfh", "", "Don\u2019t Save"},
    {"menu_Open", -1, 0.25f, "nrfh", "", "Don\u2019t Save"},
    {"menu_Recent", 0, 0.25f, "nrfh", "", "Don\u2019t Save"},
    {"menu_ClearRecent", -1, 0.25f, "nrfh", "", ""},
    {"menu_CLOSE", -1, 0.25f, "nrfh", "", "Cancel"},
    {"menu_Save", -1, 0.25f, "nrfh", "", ""},
    {"menu_SaveAs", -1, 0.25f, "nrfh", "", ""},
    {"menu_REVERT", -1, 0.25f, "nrfh", "", ""},
    {"menu_PageSetup", -1, 0.25f, "nf", "OK", "", kControls},
    {"menu_Print", -1, 0.25f, "nrfh", "", ""},
    {"FileQuit", -1, 0.25f, "nrfh", "", "Cancel"},
    // Edit
    {"menu_UnDo", -1, 0.25f, "nrfh", "", ""},
    {"menu_ReDo", -1, 0.25f, "nrfh", "", ""},
    {"menu_CUT", -1, 0.25f, "rf", "", ""},
    {"menu_COPY", -1, 0.25f, "rf", "", ""},
    {"menu_PASTE", -1, 0.25f, "nrfh", "", ""},
    {"menu_DELETE", -1, 0.25f, "rfh", "", ""},
    {"menu_CROP", -1, 0.25f, "rf", "", ""},
    {"menu_SELECTALL", -1, 0.25f, "nrfh", "", ""},
    // View
    {"menu_ViewTools", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ViewColors", -1, 0.25f, "nf", "", "", kControls},
    {"Menu_Palette_STD", -1, 0.25f, "nf", "", "", kControls},
    {"menu_Palette_ENH", -1, 0.25f, "nf", "", "", kControls},
    {"menu_Palette_Skin", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ViewPatterns", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ViewRulers", -1, 0.25f, "nf", "", "", kControls},
    {"menu_GALLERY", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ZoomNormal", -1, 0.5f, "nf", "", "", kControls},
    {"menu_ZoomIN", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ZoomOut", -1, 0.5f, "nf", "", "", kControls},
    {"menu_Grid", -1, 4, "nf", "", "", kControls},
    {"menu_THUMBNAIL", -1, 0.25f, "nf", "", "", kControls},
    {"menu_ColorMeter", -1, 0.25f, "nf", "", "", kControls},
    // Image
    {"menu_ROTATE", -1, 0.25f, "nrf", "OK", "", kRefusedFrom, "H"},
    {"menu_ROTATE", -1, 0.25f, "nrf", "OK", "", kRefusedFrom, "90"},
    {"menu_ROTATE", -1, 0.25f, "nrf", "OK", "", kRefusedFrom, "30"},
    {"menu_RESIZE", -1, 0.25f, "nrfh", "OK", ""},
    {"menu_Transparent", -1, 0.25f, "nrfh", "", ""},
    {"menu_CANVAS_SIZE", -1, 0.25f, "nrfh", "OK", ""},
    {"menu_ClearImage", -1, 0.25f, "nrfh", "", ""},
    {"menu_CS256", -1, 0.25f, "nrfh", "", ""},
    {"menu_CS16", -1, 0.25f, "nrfh", "", ""},
    {"menu_CS4", -1, 0.25f, "nrfh", "", ""},
    {"menu_DrawOpaque", -1, 0.25f, "nrfh", "", ""},
    {"menu_AntiAlias", -1, 0.25f, "nrfh", "", ""},
    // Effects
    {"menu_EFFECTS", -1, 0.25f, "nrfh", "Apply", ""},
    {"menu_InvertColors", -1, 0.25f, "nrfh", "", ""},
    {"menu_Sepia", -1, 0.25f, "nrfh", "", ""},
    {"menu_GRADIENT", -1, 0.25f, "rh", "OK", ""},
    {"menu_DEPTH", -1, 0.25f, "nrfh", "OK", ""},
    {"menu_REDEYE", -1, 0.25f, "nrfh", "", ""},
    {"menu_GetInfo", -1, 0.25f, "nf", "", "", kControls},
    // Frames
    {"menu_FRAME_OVAL", -1, 0.25f, "nrfh", "", ""},
    {"menu_FRAME_FEATHER", -1, 0.25f, "nrfh", "", ""},
    {"menu_FRAME_RECTANGLE", -1, 0.25f, "nrfh", "", ""},
    {"menu_FRAME_FEATHERED_RECTANGLE", -1, 0.25f, "nrfh", "", ""},
    // Patterns
    {"menu_Pat_EDIT", -1, 0.25f, "nrfh", "", "Don\u2019t Save"},
    {"menu_Pat_Revert", -1, 0.25f, "nrfh", "", ""},
    // Help
    {"menu_Help", -1, 0.25f, "nf", "", "", kControls},
    {"menu_WEBSITE", -1, 0.25f, "nf", "", "", kControls},
    {"menu_EMAIL", -1, 0.25f, "nf", "", "", kControls},
};

// The states, each with its letter in the commands' list.
const std::pair<char, const char*> kStates[] = {
    {'n', "none"}, {'r', "rectangle"}, {'f', "floating"}, {'h', "free-hand"}};

}  // namespace

class MenuShortageTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void init() {
    FixtureTest::init();
    Platform::Environment::OverrideOpenURL([](const QString&) { return true; });
    Platform::Environment::OverrideToolPath(QStringLiteral("xdg-email"),
                                            Fixture::Home() + QStringLiteral("/no/xdg-email"));
    // File > New makes a picture of this size.
    modOptions::option_Width = kWidth;
    modOptions::option_Height = kHeight;
  }

  // Each command in each state it is chosen in: first with the memory, then with each allocation of
  // the row's size or more refused in turn, with every one after it and then alone. A failure reaching
  // the Error window fails the test (the fixture's guard); the window stays open; the user is told "Out
  // of Memory" at most once; told, the document is as it was; not told, it is what the command makes of
  // it with the memory.
  void everyCommandShortOfMemory_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("save");
    QTest::addColumn<qint64>("refusedFrom");
    QTest::addColumn<QString>("turn");
    for (const Command& c : kCommands) {
      QString row = QLatin1String(c.name);
      if (c.index >= 0) row += QStringLiteral(" %1").arg(c.index);
      if (*c.turn) row += QStringLiteral(" %1").arg(QLatin1String(c.turn));
      QTest::newRow(qPrintable(row)) << QString::fromLatin1(c.name) << c.index << c.zoom << QString::fromLatin1(c.states)
                                     << QString::fromLatin1(c.dialog) << QString::fromUtf8(c.save) << c.refusedFrom
                                     << QString::fromLatin1(c.turn);
    }
  }
  void everyCommandShortOfMemory() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(float, zoom);
    QFETCH(QString, states);
    QFETCH(QString, dialog);
    QFETCH(QString, save);
    QFETCH(qint64, refusedFrom);
    QFETCH(QString, turn);
    winMAIN* win = winMAIN::instance();
    // The sheet opens as last left: the flip, or the angle given (a right angle or a free one).
    if (!turn.isEmpty()) modOptions::last_flip = modOptions::last_degree = modOptions::last_free_degree = turn;
    // Chooses the command once, whatever it shows answered; how often the user was told.
    const auto choose = [&](const QString& where) {
      Platform::ModalHost::ClearScript();
      for (int i = 0; i < 6; ++i) Fixture::ExpectAny(Answering(save, dialog));
      const bool chosen = MenuDriving::ChooseAsUser(name, index);
      Platform::SetAllocationRefusal(nullptr);
      const int told = TimesTold();
      Platform::ModalHost::ClearScript();
      if (!chosen) QTest::qFail(qPrintable(where + QStringLiteral(": the item is disabled")), __FILE__, __LINE__);
      return told;
    };
    // The file the document was opened from, and a picture on the clipboard (110 x 100, 44,000 bytes).
    QVERIFY(Fixture::Marked(kWidth, kHeight)->Image().save(FilePath()));
    QImage clip(110, 100, QImage::Format_RGB32);
    clip.fill(0xFFC08040u);
    QGuiApplication::clipboard()->setImage(clip);
    for (const auto& [letter, state] : kStates) {
      if (!states.contains(QLatin1Char(letter))) continue;
      // With the memory: what the command makes of the document, and how many allocations it asks for.
      Start(state, zoom);
      auto asked = std::make_shared<std::atomic<int>>(0);
      Platform::SetAllocationRefusal([asked, refusedFrom](qint64 bytes) {
        if (bytes >= refusedFrom) ++*asked;
        return false;
      });
      QVERIFY2(choose(QLatin1String(state)) == 0, state);
      QVERIFY2(!QTest::currentTestFailed(), state);
      QVERIFY2(win->isVisible(), state);
      const Document made = Document::Now();
      Start(state, zoom);
      const Document before = Document::Now();
      for (const bool alone : {false, true}) {
        bool done = false;
        // Short of memory a command may ask for a few more than with it (to put things back).
        for (int n = 0; n <= *asked + 8 && !done; ++n) {
          const QString where =
              QStringLiteral("%1, allocation %2%3").arg(QLatin1String(state)).arg(n).arg(alone ? " alone" : "");
          Start(state, zoom);
          const std::shared_ptr<std::atomic<bool>> reached =
              alone ? MemoryShortage::OnlyRefused(n, refusedFrom) : MemoryShortage::ShortOfMemoryAfter(n, refusedFrom);
          const int told = choose(where);
          QVERIFY2(!QTest::currentTestFailed(), qPrintable(where));
          done = !*reached;
          QVERIFY2(win->isVisible(), qPrintable(where + QStringLiteral(": the window closed")));
          QVERIFY2(told <= 1, qPrintable(where + QStringLiteral(": told %1 times").arg(told)));
          const QString changed = (told == 1 ? before : made).Difference(Document::Now());
          const QString outcome = told == 1 ? QStringLiteral(", told: ") : QStringLiteral(", not told: ");
          QVERIFY2(changed.isEmpty(), qPrintable(where + outcome + changed));
        }
        QVERIFY2(done, qPrintable(QLatin1String(state) + QStringLiteral(": all refused, and still more asked for")));
      }
    }
  }
};

PIXMURA_TEST_CLASS(MenuShortageTests)
#include "MenuShortageTests.moc"
