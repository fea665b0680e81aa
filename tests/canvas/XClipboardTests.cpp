// Copy and paste through the X clipboard with another program (xclip), and a clipboard whose owner
// never answers. The test starts its own X server and runs itself again on it; there the real window
// copies to and pastes from the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

#include "CanvasDriver.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "mainwindow/MenuDriving.h"
#include "platform/Environment.h"
#include "preferences/winPreferences.h"
#include "support/OwnXServer.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace Canvas;

namespace {
// Runs the program to its end while the event loop goes on, so that this process can answer the
// clipboard requests it makes; its standard output, or a null array when it failed.
QByteArray Run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(Fixture::kEventLimitMs)) return {};
  if (!input.isNull()) {
    p.write(input);
    p.closeWriteChannel();
  }
  static_cast<void>(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, Fixture::kEventLimitMs));
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  if (p.exitCode() != 0) return {};
  QByteArray out = p.readAllStandardOutput();
  if (out.isNull()) out = QByteArray("");
  return out;
}
// Another program that owns the clipboard on a connection of its own and counts the requests it gets:
// for its types (TARGETS) and for anything else (the picture). It answers none of the first of each,
// or answers its types (a PNG picture) and never the picture; so that a program that asks again and
// again is not held for minutes, each request after the first of its kind is refused at once.
class ClipboardOwner {
 public:
  explicit ClipboardOwner(bool answersTypes) : answersTypes_(answersTypes) {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    clipboard_ = Atom("CLIPBOARD");
    targets_ = Atom("TARGETS");
    png_ = Atom("image/png");
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
    owns_ = owner && owner->owner == window_;
    free(owner);
    if (owns_) thread_ = std::thread([this] { Serve(); });
  }
  ~ClipboardOwner() {
    if (thread_.joinable()) {
      // A message to its own window ends the serving thread's wait for events.
      char bytes[32];
      std::memset(bytes, 0, sizeof bytes);
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(bytes);
      e->response_type = XCB_CLIENT_MESSAGE;
      e->format = 32;
      e->window = window_;
      e->type = targets_;
      xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, bytes);
      xcb_flush(c_);
      thread_.join();
    }
    xcb_disconnect(c_);
  }
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool Owns() const { return owns_; }
  int TypesAsked() const { return typesAsked_.load(); }
  int PictureAsked() const { return pictureAsked_.load(); }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atom;
  }

  void Serve() {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
      const uint8_t type = e->response_type & 0x7F;
      if (type == XCB_CLIENT_MESSAGE) {
        free(e);
        return;
      }
      if (type == XCB_SELECTION_REQUEST) {
        const auto* r = reinterpret_cast<const xcb_selection_request_event_t*>(e);
        const bool types = r->target == targets_;
        const int n = types ? ++typesAsked_ : ++pictureAsked_;
        if (n > 1) {
          Answer(*r, XCB_ATOM_NONE);
        } else if (types && answersTypes_) {
          const xcb_atom_t offered[] = {targets_, png_};
          xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property, XCB_ATOM_ATOM, 32, 2, offered);
          Answer(*r, r->property);
        }
      }
      free(e);
    }
  }

  void Answer(const xcb_selection_request_event_t& r, xcb_atom_t property) {
    xcb_selection_notify_event_t n;
    std::memset(&n, 0, sizeof n);
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = property;
    xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c_);
  }

  const bool answersTypes_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0, targets_ = 0, png_ = 0;
  bool owns_ = false;
  std::atomic<int> typesAsked_{0}, pictureAsked_{0};
  std::thread thread_;
};

// The other program takes the clipboard; true once this program has heard of it.
std::unique_ptr<ClipboardOwner> TakeClipboard(bool answersTypes) {
  int changes = 0;
  const QMetaObject::Connection heard =
      QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard) ++changes;
      });
  auto owner = std::make_unique<ClipboardOwner>(answersTypes);
  const bool told = owner->Owns() && QTest::qWaitFor([&] { return changes > 0; }, Fixture::kEventLimitMs);
  QObject::disconnect(heard);
  if (!told) owner.reset();
  return owner;
}

}  // namespace

class XClipboardTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void copyAndPasteWithAnotherProgram() {
    if (!OwnXServer::OnX11()) {
      // Here: start an X server of our own and run this test again on it.
      QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is not installed");
      QByteArray output;
      QVERIFY2(OwnXServer::Run(QStringLiteral("XClipboardTests"), QStringLiteral("copyAndPasteWithAnotherProgram"), &output),
               output.constData());
      return;
    }

    // On the X server: another program offers a picture, Paste floats it.
    QTemporaryDir dir;
    QImage offered(30, 20, QImage::Format_RGB32);
    offered.fill(0xFF00FF00u);
    const QString png = dir.filePath(QStringLiteral("offered.png"));
    QVERIFY(offered.save(png));
    Start(120, 90, TOOL_PENCIL);
    QVERIFY(!Run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                           QStringLiteral("image/png"), QStringLiteral("-i"), png})
                 .isNull());
    QVERIFY2(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }, Fixture::kEventLimitMs),
             "the other program's picture never reached the clipboard");
    Main()->image_PASTE(false, nullptr);
    QVERIFY(active_DRAG);
    QCOMPARE(img_lasso->Bot_Right(), Point_of(30, 20));
    Main()->Turn_Lasso_OFF();
    QCOMPARE(work_area->Pixel(29, 19) & 0xFFFFFFu, 0x00FF00u);
    QCOMPARE(work_area->Pixel(30, 19) & 0xFFFFFFu, 0xFFFFFFu);

    // Copy of a selection, read by the other program.
    Fixture::PaintMarkers(work_area);
    pic_Stack[Current_Picture] = work_area->CopyAtDepth(32);
    Main()->drawing_TOOL_SET(TOOL_LASSO);
    Stroke({{10, 10}, {15, 15}, {20, 18}});
    QVERIFY(active_LASSO);
    Main()->Handle_Menu(QStringLiteral("menu_COPY"), 0);
    const QByteArray read = Run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                         QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
    QVERIFY(!read.isEmpty());
    const QImage copied = QImage::fromData(read, "PNG");
    QCOMPARE(copied.size(), QSize(10, 8));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) QCOMPARE(copied.pixel(x, y) & 0xFFFFFFu, Fixture::Marker(10 + x, 10 + y));
  }

  // Edit > Paste and File > New from Clipboard while another program owns the clipboard and never
  // answers (or answers with its types only): the menu's showing and the command together ask the owner
  // at most once for its types and once for the picture, then do what they do with no picture on the
  // clipboard. The command alone, with no menu shown since the clipboard changed, asks no more.
  void anOwnerThatNeverAnswersIsAskedOnce_data() {
    QTest::addColumn<bool>("answersTypes");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::newRow("never answers, Edit > Paste") << false << "xmenu_Edit" << "menu_PASTE";
    QTest::newRow("never answers, File > New from Clipboard") << false << "xmenu_File" << "menu_New_FROM_CLIPBOARD";
    QTest::newRow("answers its types only, Edit > Paste") << true << "xmenu_Edit" << "menu_PASTE";
    QTest::newRow("answers its types only, File > New from Clipboard")
        << true << "xmenu_File" << "menu_New_FROM_CLIPBOARD";
  }
  void anOwnerThatNeverAnswersIsAskedOnce() {
    QFETCH(bool, answersTypes);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    if (!OwnXServer::OnX11()) {
      QByteArray output;
      QVERIFY2(OwnXServer::Run(QStringLiteral("XClipboardTests"),
                               QStringLiteral("anOwnerThatNeverAnswersIsAskedOnce:") + QLatin1String(QTest::currentDataTag()),
                               &output),
               output.constData());
      return;
    }
    Start(120, 90, TOOL_PENCIL);
    const PicturePtr before = work_area->Clone();
    MenuBar1* bar = MenuBar1::instance();
    QAction* action = bar->Item(item);
    QVERIFY(action);
    for (const bool throughMenu : {true, false}) {
      const std::unique_ptr<ClipboardOwner> owner = TakeClipboard(answersTypes);
      QVERIFY2(owner, "the other program could not take the clipboard");
      Platform::Environment::ResetBeepCount();
      if (throughMenu) {
        // The menu shows (its items enabled as the clipboard allows); the item is chosen when it can be.
        QMenu* shown = bar->Menu(menu);
        shown->popup(QPoint(0, 0));
        shown->hide();
        QCOMPARE(action->isEnabled(), answersTypes);
        if (action->isEnabled()) action->trigger();
      } else {
        // The command alone, as a shortcut reaches it, just after the clipboard changed hands.
        if (!Main()->Handle_Menu(item, -1)) App::instance()->Handle_Menu(item, -1);
      }
      QVERIFY2(owner->TypesAsked() <= 1, qPrintable(QStringLiteral("types asked %1 times").arg(owner->TypesAsked())));
      QVERIFY2(owner->PictureAsked() <= 1,
               qPrintable(QStringLiteral("picture asked %1 times").arg(owner->PictureAsked())));
      QCOMPARE(owner->TypesAsked(), 1);
      QCOMPARE(owner->PictureAsked(), answersTypes ? 1 : 0);
      // As with no picture on the clipboard: a beep from the command, nothing changed.
      QCOMPARE(Platform::Environment::BeepCount(), throughMenu && !answersTypes ? 0 : 1);
      QVERIFY(!active_DRAG);
      QCOMPARE(pic_Stack.size(), size_t(1));
      QCOMPARE(Fixture::Difference(work_area, before), QString());
    }
  }

  // With another program owning the clipboard that never answers (or answers only what it holds), only
  // what is about to take the clipboard's picture asks it: the Paste and New from Clipboard keys (whose
  // items must be enabled or not before they act) and the menus that show those items. Every other
  // shortcut, in the main window or in a window with a bar of its own, and every other menu does its
  // work without asking, so that it never waits for the owner.
  void onlyWhatTakesTheClipboardsPictureAsksItsOwner_data() {
    QTest::addColumn<bool>("answersTypes");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("triggered");
    QTest::addColumn<int>("typesAsked");
    QTest::addColumn<int>("pictureAsked");
    const QKeySequence none;
    const QString main = QStringLiteral("main"), preferences = QStringLiteral("preferences"), noMenu;
    QTest::newRow("never answers, Ctrl+R Reverse Colors")
        << false << main << QKeySequence(Qt::CTRL | Qt::Key_R) << "menu_InvertColors" << noMenu << 1 << 0 << 0;
    QTest::newRow("never answers, Ctrl+N New")
        << false << main << QKeySequence(Qt::CTRL | Qt::Key_N) << "menu_New" << noMenu << 1 << 0 << 0;
    QTest::newRow("never answers, Ctrl+Z Undo")
        << false << main << QKeySequence(Qt::CTRL | Qt::Key_Z) << "menu_UnDo" << noMenu << 1 << 0 << 0;
    QTest::newRow("never answers, Ctrl+A Select All")
        << false << main << QKeySequence(Qt::CTRL | Qt::Key_A) << "menu_SELECTALL" << noMenu << 1 << 0 << 0;
    QTest::newRow("never answers, Ctrl+R in the Preferences window")
        << false << preferences << QKeySequence(Qt::CTRL | Qt::Key_R) << "menu_InvertColors" << noMenu << 1 << 0 << 0;
    QTest::newRow("never answers, the View menu") << false << main << none << "" << "ViewMenu" << 0 << 0 << 0;
    QTest::newRow("never answers, the Colors menu in the Preferences window")
        << false << preferences << none << "" << "xmenu_Colors" << 0 << 0 << 0;
    QTest::newRow("never answers, the Edit menu in the Preferences window")
        << false << preferences << none << "" << "xmenu_Edit" << 0 << 1 << 0;
    // Asked, no picture offered: the item is disabled and its key does nothing.
    QTest::newRow("never answers, Ctrl+V Paste")
        << false << main << QKeySequence(Qt::CTRL | Qt::Key_V) << "menu_PASTE" << noMenu << 0 << 1 << 0;
    QTest::newRow("never answers, Ctrl+Shift+N New from Clipboard")
        << false << main << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << "menu_New_FROM_CLIPBOARD" << noMenu << 0
        << 1 << 0;
    // A picture offered: the item is enabled, its command asks for the picture, which never comes.
    QTest::newRow("answers its types only, Ctrl+V Paste")
        << true << main << QKeySequence(Qt::CTRL | Qt::Key_V) << "menu_PASTE" << noMenu << 1 << 1 << 1;
    QTest::newRow("answers its types only, Ctrl+Shift+N New from Clipboard")
        << true << main << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << "menu_New_FROM_CLIPBOARD" << noMenu << 1
        << 1 << 1;
    QTest::newRow("answers its types only, Ctrl+R Reverse Colors")
        << true << main << QKeySequence(Qt::CTRL | Qt::Key_R) << "menu_InvertColors" << noMenu << 1 << 0 << 0;
  }
  void onlyWhatTakesTheClipboardsPictureAsksItsOwner() {
    QFETCH(bool, answersTypes);
    QFETCH(QString, window);
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    QFETCH(QString, menu);
    QFETCH(int, triggered);
    QFETCH(int, typesAsked);
    QFETCH(int, pictureAsked);
    if (!OwnXServer::OnX11()) {
      QByteArray output;
      QVERIFY2(OwnXServer::Run(QStringLiteral("XClipboardTests"),
                               QStringLiteral("onlyWhatTakesTheClipboardsPictureAsksItsOwner:") +
                                   QLatin1String(QTest::currentDataTag()),
                               &output),
               output.constData());
      return;
    }
    Start(120, 90, TOOL_PENCIL);
    // A step to undo, the picture as just saved (so that New asks no question).
    QVERIFY(Main()->Handle_Menu(QStringLiteral("menu_InvertColors"), -1));
    img_changed = false;
    // The window whose keys and menus are used, made and made active before the other program comes.
    QWidget* target = Main();
    MenuBar1* bar = MenuBar1::instance();
    if (window == QLatin1String("preferences")) {
      QVERIFY(MenuDriving::Choose(QStringLiteral("menu_Pref")));
      winPreferences* preferences = winPreferences::existing();
      QVERIFY(preferences);
      target = preferences;
      bar = preferences->Menu_Bar;
    }
    target->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(target, Fixture::kEventLimitMs));
    // With nothing on the clipboard yet, Paste and New from Clipboard are disabled.
    QAction* const clipboardItems[] = {bar->Item(QStringLiteral("menu_PASTE")),
                                       bar->Item(QStringLiteral("menu_New_FROM_CLIPBOARD"))};
    bar->Enable_Menu_Items();
    for (const QAction* a : clipboardItems) QVERIFY(!a->isEnabled());

    const std::unique_ptr<ClipboardOwner> owner = TakeClipboard(answersTypes);
    QVERIFY2(owner, "the other program could not take the clipboard");
    int chosen = 0, shown = 0;
    const QObject counting;  // the counters' connections end with it
    if (!key.isEmpty()) {
      QAction* action = bar->Item(item);
      QVERIFY(action);
      QObject::connect(action, &QAction::triggered, &counting, [&chosen] { ++chosen; });
      const QKeyCombination pressed = key[0];
      QTest::keyClick(target, pressed.key(), pressed.keyboardModifiers());
    } else {
      QMenu* opened = bar->Menu(menu);
      QVERIFY(opened);
      QObject::connect(opened, &QMenu::aboutToShow, &counting, [&shown] { ++shown; });
      opened->popup(QPoint(0, 0));
      opened->hide();
      QCOMPARE(shown, 1);
    }
    QCOMPARE(chosen, triggered);
    QVERIFY2(owner->TypesAsked() == typesAsked,
             qPrintable(QStringLiteral("types asked %1 times, not %2").arg(owner->TypesAsked()).arg(typesAsked)));
    QVERIFY2(owner->PictureAsked() == pictureAsked,
             qPrintable(QStringLiteral("picture asked %1 times, not %2").arg(owner->PictureAsked()).arg(pictureAsked)));
    // Unasked, both keep their state; asked, both follow the answer.
    for (const QAction* a : clipboardItems) QCOMPARE(a->isEnabled(), typesAsked > 0 && answersTypes);
  }
};

PIXMURA_TEST_CLASS(XClipboardTests)
#include "XClipboardTests.moc"
