// The program on a machine that refuses it threads (too many threads for the user, or no memory for a
// thread's stack): it starts, opens, paints, counts colours and saves a large picture, or says "Out of
// Memory" and keeps the picture on show, and never waits for a thread that was not started. With no
// thread at all it cannot draw, and says so at once instead of starting.
#include <QAbstractItemView>
#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "app/MenuBar1.h"
#include "colorwindows/winINFO.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/HTTPSocket.h"
#include "platform/Picture.h"
#include "platform/PrintSystem.h"
#include "support/FileDialogList.h"
#include "support/Fixture.h"
#include "support/LoopbackServer.h"
#include "support/OwnXServer.h"
#include "support/TestMain.h"
#include "ThreadLimit.h"

namespace {

const char* const kFolderVariable = "PIXMURA_THREAD_SHORTAGE_FOLDER";
const char* const kOwnVariable = "PIXMURA_THREAD_SHORTAGE_OWN";
const char* const kFollowVariable = "PIXMURA_THREAD_SHORTAGE_FOLLOW";
const char* const kAnswerVariable = "PIXMURA_THREAD_SHORTAGE_ANSWER";

// The test picture: 2400 x 1600 pixels in five upright stripes of 480 pixels, of these colours, but for
// its last 100 rows, of a colour of their own; 16 bits a channel (each value 257 times the 8-bit one),
// alpha opaque. Six colours, not all grey; the last rows' colour only in the last rows, which a colour
// count that shares the rows among threads gives to its last band.
constexpr int kWidth = 2400, kHeight = 1600, kStripe = 480, kLastRows = 100;
const QRgb kStripes[5] = {qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(20, 40, 220), qRgb(250, 220, 0), qRgb(90, 90, 90)};
const QRgb kLast = qRgb(160, 0, 160);

QRgb ColourAt(int x, int y) { return y >= kHeight - kLastRows ? kLast : kStripes[x / kStripe]; }

void WriteStripes(const QString& path) {
  QImage image(kWidth, kHeight, QImage::Format_RGBA64);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const QRgb c = ColourAt(x, y);
      row[x] = QRgba64::fromRgba64(quint16(qRed(c) * 257), quint16(qGreen(c) * 257), quint16(qBlue(c) * 257), 65535);
    }
  }
  if (!image.save(path, "PNG")) qWarning("the test picture could not be written");
}

// Where a picture differs from the test picture, at the stripes' edges and middles on four rows (the
// first, the middle one, and the first and last of the last rows); empty when nowhere.
QString NotStripes(const QImage& image) {
  if (image.size() != QSize(kWidth, kHeight))
    return QStringLiteral("%1 x %2 pixels").arg(image.width()).arg(image.height());
  for (int y : {0, kHeight / 2, kHeight - kLastRows, kHeight - 1})
    for (int s = 0; s < 5; ++s)
      for (int x : {s * kStripe, s * kStripe + kStripe / 2, s * kStripe + kStripe - 1})
        if ((image.pixel(x, y) & 0xFFFFFF) != (ColourAt(x, y) & 0xFFFFFF))
          return QStringLiteral("pixel %1, %2 is %3").arg(x).arg(y).arg(image.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  return QString();
}

bool Choose(const QString& item) {
  MenuBar1::instance()->Enable_Menu_Items();
  QAction* action = MenuBar1::instance()->Item(item);
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

// The main window painted whole, as the screen shows it; the colour of the canvas's first pixel.
QRgb Painted() {
  winMAIN* w = winMAIN::instance();
  const QImage shot = w->grab().toImage();
  const QPoint corner = w->Screen_Canvas->mapTo(w, QPoint(0, 0));
  return shot.pixel(corner) & 0xFFFFFF;
}

using FileDialogList::Listed;

// What the dialog's list shows once it shows the names (or, when it never does, at an eighth of the
// limit for an event).
QString ListedOnceItShows(QFileDialog* dialog, const QString& names) {
  // Whether it came in time shows in what is returned.
  (void)QTest::qWaitFor([&] { return Listed(dialog) == names; }, Fixture::kEventLimitMs / 8);
  return Listed(dialog);
}

// Presses the key on the main window, made the active window first, while the modal host shows the
// real windows, as the program does; runs `look` on the file dialog that shows, then cancels it. Empty
// when so; else what showed instead.
QString OnTheRealFileDialog(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<void(QFileDialog*)>& look) {
  winMAIN* w = winMAIN::instance();
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w, Fixture::kEventLimitMs)) return QStringLiteral("the main window is not active");
  QString instead = QStringLiteral("no window");
  Fixture::OnRealModal([&] { QTest::keyClick(w, key, modifiers); }, [&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      instead.clear();
      look(dialog);
    } else {
      instead = QStringLiteral("a window titled \"%1\"").arg(modal->windowTitle());
    }
    if (!Platform::ModalHost::ClickButton(modal, QStringLiteral("Cancel")))
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
  });
  return instead;
}

// In the child: a thread that holds one of the threads the child may start, from before the program
// starts until the test library starts its own (which waits for good for a thread that cannot start),
// so that the program's start can take every other thread there is.
struct HeldThread {
  std::mutex m;
  std::condition_variable changed;
  bool go = false;
  pid_t id = 0;
  std::thread thread;

  void Hold() {
    try {
      thread = std::thread([this] {
        std::unique_lock lock(m);
        id = ::gettid();
        changed.notify_all();
        changed.wait(lock, [this] { return go; });
      });
    } catch (...) {
      // No thread at all: the program will not start either.
    }
  }
  // Ends the thread, and waits until the system counts it no more: its entry in the process's list of
  // threads goes only after that.
  void GiveBack() {
    if (!thread.joinable()) return;
    const auto limit = std::chrono::milliseconds(Fixture::kEventLimitMs);
    pid_t ended = 0;
    {
      std::unique_lock lock(m);
      changed.wait_for(lock, limit, [this] { return id != 0; });
      ended = id;
      go = true;
    }
    changed.notify_all();
    thread.join();
    QElapsedTimer waited;  // only the limit for an end that never comes
    waited.start();
    while (QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(ended)) && waited.elapsed() < Fixture::kEventLimitMs)
      QThread::msleep(1);
  }
};
HeldThread& Held() {
  static HeldThread held;
  return held;
}

}  // namespace

// What the program does in the child process that the test starts, short of threads.
class ThreadShortageChild : public FixtureTest {
  Q_OBJECT
 public:
  ThreadShortageChild() { Held().GiveBack(); }
 private slots:
  void openPaintCountAndSave() {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    winMAIN* w = winMAIN::instance();
    QCOMPARE(Painted(), qRgb(255, 255, 255) & 0xFFFFFF);  // the blank document

    // File > Open: the picture, painted at the zoom it opened at, at 100 % and at 50 %.
    Fixture::ExpectOpenFile(folder + QStringLiteral("/stripes.png"));
    QVERIFY(Choose(QStringLiteral("menu_Open")));
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    QCOMPARE(NotStripes(modMAIN::pic_Stack[0]->Image()), QString());
    for (const float zoom : {modMAIN::Zoom, 1.0f, 0.5f}) {
      w->Set_Zoom(zoom);
      QCOMPARE(Painted(), kStripes[0] & 0xFFFFFF);
    }

    // Colors > Get Information counts the colours.
    QString colours;
    Fixture::ExpectDialog(QStringLiteral("winINFO"), [&](QDialog* d) { colours = static_cast<winINFO*>(d)->infoColors->text(); },
                          QStringLiteral("OK"));
    QVERIFY(w->Handle_Menu(QStringLiteral("menu_GetInfo"), 0));
    // The five stripes' colours and the last rows' own.
    QCOMPARE(colours, QStringLiteral("Color 6"));

    // File > Save As writes it.
    const QString saved = folder + QStringLiteral("/saved.png");
    Fixture::ExpectSaveFile(saved);
    QVERIFY(Choose(QStringLiteral("menu_SaveAs")));
    QCOMPARE(NotStripes(QImage(saved)), QString());

    // An open whose memory cannot be had says so; the picture on show stays, and paints.
    Platform::SetAllocationRefusal([](qint64 bytes) { return bytes >= (qint64(4) << 20); });
    Fixture::ExpectOpenFile(folder + QStringLiteral("/other.png"));
    Fixture::ExpectMessageBox(QStringLiteral("Out of Memory^Insufficient memory to create a new picture"), QStringLiteral("Ok"));
    QVERIFY(Choose(QStringLiteral("menu_Open")));
    Platform::SetAllocationRefusal(nullptr);
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    QCOMPARE(NotStripes(modMAIN::pic_Stack[0]->Image()), QString());
    QCOMPARE(modMAIN::image_FolderObject->AbsolutePath(), saved);
    w->Set_Zoom(0.25f);
    QCOMPARE(Painted(), kStripes[0] & 0xFFFFFF);

    // With no thread of its own to ask the printing system with, printing says why at once.
    if (qEnvironmentVariableIntValue(kOwnVariable) == 0)
      QCOMPARE(Platform::PrintSystemResponds(),
               QStringLiteral("The system refused the program a thread to talk to the printing system with."));
  }

  // File > Open's dialog by its key, then File > Save As's by its key once a large picture is open (the
  // program then keeps a thread of its own for good), each the real dialog, in the folder of the files:
  // it lists them, and not the hidden one; the open dialog then lists the folder entered by its name.
  // Those named in the variable, whose folder reader Qt has a thread for, also show a file written into
  // the folder while they show.
  void theDialogsListTheirFolders() {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QStringList follow = qEnvironmentVariable(kFollowVariable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString listed = QStringLiteral("notes.txt, other.png, pictures, stripes.png, tmp");
    const QString withTheNewFile = QStringLiteral("new.png, notes.txt, other.png, pictures, stripes.png, tmp");
    const auto checkTheNewFile = [&](QFileDialog* dialog) {
      QFile added(folder + QStringLiteral("/new.png"));
      QVERIFY(added.open(QIODevice::WriteOnly) && added.write("new\n") == 4);
      added.close();
      const QString shown = ListedOnceItShows(dialog, withTheNewFile);
      QVERIFY(added.remove());
      QCOMPARE(shown, withTheNewFile);
    };

    // The open dialog starts in the folder the program was started in.
    QVERIFY(QDir::setCurrent(folder));
    const QString opened = OnTheRealFileDialog(Qt::Key_O, Qt::ControlModifier, [&](QFileDialog* dialog) {
      QCOMPARE(ListedOnceItShows(dialog, listed), listed);
      if (follow.contains(QLatin1String("open"))) checkTheNewFile(dialog);
      if (QTest::currentTestFailed()) return;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      QTest::keyClicks(name, QStringLiteral("pictures"));
      QTest::keyClick(name, Qt::Key_Return);
      QCOMPARE(ListedOnceItShows(dialog, QStringLiteral("inside.png")), QStringLiteral("inside.png"));
    });
    QCOMPARE(opened, QString());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    QCOMPARE(Painted(), qRgb(255, 255, 255) & 0xFFFFFF);  // the blank document stays

    Fixture::ExpectOpenFile(folder + QStringLiteral("/stripes.png"));
    QVERIFY(Choose(QStringLiteral("menu_Open")));
    QCOMPARE(NotStripes(modMAIN::pic_Stack[0]->Image()), QString());
    const QString saved = OnTheRealFileDialog(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, [&](QFileDialog* dialog) {
      QCOMPARE(ListedOnceItShows(dialog, listed), listed);
      if (follow.contains(QLatin1String("save"))) checkTheNewFile(dialog);
    });
    QCOMPARE(saved, QString());
    QCOMPARE(modMAIN::image_FolderObject->AbsolutePath(), folder + QStringLiteral("/stripes.png"));
  }

  // A text from a web site on the loopback address, named by its name as the update check names its
  // site, fetched as the update check fetches its version file: the answer the variable names, or none.
  void aWebSiteAnswersOrIsNotReached() {
    LoopbackServer site;
    site.Serve(QStringLiteral("/pixmura.ver"), QByteArray("2.6 20091231"));
    Platform::HTTPSocket socket;
    const QString answer = socket.Get(QStringLiteral("http://localhost:%1/pixmura.ver").arg(site.Port()), 4, 1000);
    QCOMPARE(answer, qEnvironmentVariable(kAnswerVariable));
  }
};

// Only in the child the test starts, before the program starts.
static const bool childRegistered = [] {
  if (qEnvironmentVariableIsEmpty(kFolderVariable)) return false;
  Held().Hold();
  TestSupport::Registry().emplace_back("ThreadShortageChild", [] { return new ThreadShortageChild(); });
  return true;
}();

// The program run again as the child above, doing the test function, in a process that may start
// `threads` threads besides its own, with the variables set (or left out, "NAME" alone): its outcome.
ThreadLimit::Outcome RunShortOfThreads(const char* function, int threads, int own, const QStringList& variables) {
  // A folder the child's user may use as its own: the test's home is the super-user's alone, and some
  // of the checks of a file's access look at the user's own rights only.
  QTemporaryDir shared(QStringLiteral("/tmp/pixmura-threads-XXXXXX"));
  const QString folder = shared.path(), temporary = folder + QStringLiteral("/tmp");
  const auto everyone = QFileDevice::Permissions(0x7777);
  if (!shared.isValid() || !QDir().mkpath(temporary) || !QFile::setPermissions(folder, everyone) ||
      !QFile::setPermissions(temporary, everyone))
    return {false, -1, "the child's folder could not be made"};
  WriteStripes(folder + QStringLiteral("/stripes.png"));
  if (const QString wrong = NotStripes(QImage(folder + QStringLiteral("/stripes.png"))); !wrong.isEmpty())
    return {false, -1, "the test picture was not written: " + wrong.toUtf8()};
  QImage other(2000, 1500, QImage::Format_RGB32);
  other.fill(qRgb(0, 128, 255));
  if (!other.save(folder + QStringLiteral("/other.png"))) return {false, -1, "the second picture was not written"};
  if (!QDir().mkpath(folder + QStringLiteral("/pictures"))) return {false, -1, "the child's folder could not be made"};
  for (const char* name : {"/notes.txt", "/.hidden", "/pictures/inside.png"}) {
    QFile file(folder + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly) || file.write("text\n") != 5) return {false, -1, QByteArray(name) + " was not written"};
  }
  return ThreadLimit::Start(threads, {QStringLiteral("ThreadShortageChild"), QLatin1String(function)},
                            QStringList{QStringLiteral("%1=%2").arg(QLatin1String(kFolderVariable), folder),
                                        QStringLiteral("%1=%2").arg(QLatin1String(kOwnVariable)).arg(own),
                                        QStringLiteral("TMPDIR=") + temporary} +
                                variables);
}

// Whether the child started and did every step (`refused` empty), or ended at once saying that the
// system refuses it the threads it `refused`; empty when so, else what happened.
QByteArray NotAsExpected(const ThreadLimit::Outcome& child, const QString& refused) {
  if (!child.ended) return "it did not end: " + child.output;
  if (refused.isEmpty())
    return child.code == 0 && child.output.contains("Totals: 3 passed, 0 failed") ? QByteArray() : child.output;
  return child.code == 1 && child.output.contains("cannot start: the system refuses the threads it " + refused.toUtf8())
             ? QByteArray()
             : child.output;
}

// The test function run as the child above on a screen, an X server of the test's own, without a
// desktop bus, for a user whose processes may run `limit` threads besides the child's first, with the
// variable set to the value: empty when it did every step, else what happened.
QByteArray OnAScreenDidEveryStep(const char* function, int limit, const char* variable, const QString& value) {
  const OwnXServer::Server screen;
  if (screen.display().isEmpty()) return screen.why();
  const ThreadLimit::Outcome child = RunShortOfThreads(
      function, limit, 0,
      {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + screen.display(),
       QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("%1=%2").arg(QLatin1String(variable), value)});
  return NotAsExpected(child, QString());
}

class ThreadShortageTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void programShortOfThreads_data() {
    // The threads Qt draws with: one per processor, at most eight.
    const int drawing = std::clamp(QThread::idealThreadCount(), 1, 8);
    QTest::addColumn<int>("drawing");
    QTest::addColumn<int>("own");
    QTest::newRow("no thread") << 0 << 0;
    QTest::newRow("one drawing thread, none of its own") << 1 << 0;
    // The program leaves two threads to those started later (its own among them).
    QTest::newRow("every drawing thread, two of its own") << drawing << 2;
  }
  // The program started again in a process that may start only so many threads besides its own: the
  // threads Qt may draw with, and those the program may start for its own work (beside one for the
  // test library). With a thread to draw with, every step ends and does its work, what the threads
  // that could not start would have done being done without them; with none, the program ends at once,
  // saying why.
  void programShortOfThreads() {
    QFETCH(int, drawing);
    QFETCH(int, own);
    const int threads = drawing == 0 ? 0 : drawing + 1 + own;
    const ThreadLimit::Outcome child = RunShortOfThreads("openPaintCountAndSave", threads, own, {});
    const QByteArray wrong = NotAsExpected(child, drawing == 0 ? QStringLiteral("draws with") : QString());
    QVERIFY2(wrong.isEmpty(), wrong.constData());
  }

  // The same on a screen, an X server of the test's own, for a user whose processes may run only so
  // many threads in all (the program's first among them). There Qt needs threads of its own before
  // anything draws: one that reads the X server's events, and one it talks to the desktop's bus on, for
  // the menu bar and the accessibility support; it starts that one whether the session has a bus or
  // not, and waits for it for good. The program starts with the drawing threads that are left, or, when
  // not even one is, or Qt's own threads cannot be had, ends at once saying why.
  void programOnAScreenShortOfThreads_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("address");  // the session's bus has an address (where no bus listens)
    QTest::addColumn<QString>("refused");
    QTest::newRow("1: no thread for the X events") << 1 << false << "needs to show its windows";
    QTest::newRow("2: no thread for the bus, no bus") << 2 << false << "needs to talk to the desktop";
    QTest::newRow("2: no thread for the bus, a bus address") << 2 << true << "needs to talk to the desktop";
    QTest::newRow("3: no drawing thread") << 3 << false << "draws with";
    QTest::newRow("4: one drawing thread, no bus") << 4 << false << QString();
    QTest::newRow("4: one drawing thread, a bus address") << 4 << true << QString();
    QTest::newRow("5: one drawing thread, one thread more") << 5 << false << QString();
  }
  void programOnAScreenShortOfThreads() {
    QFETCH(int, limit);
    QFETCH(bool, address);
    QFETCH(QString, refused);
    const OwnXServer::Server screen;
    QVERIFY2(!screen.display().isEmpty(), screen.why().constData());
    QTemporaryDir bus;
    QVERIFY(bus.isValid());
    // The child may start `limit` threads besides its first, one of them kept for the test library: the
    // program has as many as under a limit of `limit` processes for its user.
    const ThreadLimit::Outcome child = RunShortOfThreads(
        "openPaintCountAndSave", limit, 0,
        {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + screen.display(),
         address ? QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + bus.path() + QStringLiteral("/none")
                 : QStringLiteral("DBUS_SESSION_BUS_ADDRESS")});
    const QByteArray wrong = NotAsExpected(child, refused);
    QVERIFY2(wrong.isEmpty(), wrong.constData());
  }

  // The file dialogs on a screen (the test's own X server) under the same limits. Qt reads the folder a
  // file dialog shows on a thread it starts as the dialog is made, after the program's start, and with
  // it follows the folder's changes. At every limit where the program starts, before and after a large
  // picture is open, the dialog lists the folder's files; the drawing threads leave room for two more
  // threads, so that from two threads beyond the drawing one on, Qt has its thread for the dialog, and
  // it still has it once the program's own has taken one for a large picture (`follow`: the dialogs that
  // show a file written into the folder while they show).
  void theDialogsListTheirFolders_data() {
    const int drawing = std::clamp(QThread::idealThreadCount(), 1, 8);
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("follow");
    QTest::newRow("4: the fewest the program starts with") << 4 << "";
    QTest::newRow("5: one thread beyond the drawing one") << 5 << "open";
    QTest::newRow("6: two threads beyond the drawing one") << 6 << "open,save";
    // The program's first thread, the X events', the bus's, every drawing thread, and two more.
    QTest::newRow("every drawing thread and two more") << 3 + drawing + 2 << "open,save";
  }
  void theDialogsListTheirFolders() {
    QFETCH(int, limit);
    QFETCH(QString, follow);
    const QByteArray wrong = OnAScreenDidEveryStep("theDialogsListTheirFolders", limit, kFollowVariable, follow);
    QVERIFY2(wrong.isEmpty(), wrong.constData());
  }

  // A text fetched from a web site by its name, as the update check fetches its version file, on a
  // screen (the test's own X server) for a user whose processes may run only so many threads: the
  // program's first, Qt's two for the screen, one held for the test library, one drawing thread and the
  // two the program keeps free, or one fewer. Qt's network access starts a thread of its own and one for
  // the name lookup and, refused one, waits for good. With one thread free the fetch ends at once
  // without an answer, as when no server answers; with both it brings the answer.
  void aWebSiteShortOfThreads_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("answer");
    QTest::newRow("5: one thread free") << 5 << QString();
    QTest::newRow("6: two threads free") << 6 << QStringLiteral("2.6 20091231");
  }
  void aWebSiteShortOfThreads() {
    QFETCH(int, limit);
    QFETCH(QString, answer);
    const QByteArray wrong = OnAScreenDidEveryStep("aWebSiteAnswersOrIsNotReached", limit, kAnswerVariable, answer);
    QVERIFY2(wrong.isEmpty(), wrong.constData());
  }
};
PIXMURA_TEST_CLASS(ThreadShortageTests)

#include "ThreadShortageTests.moc"
