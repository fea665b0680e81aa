/*
 * Sets up and tears down each test of the program. It gives each test a numbered home folder under
 * the run's root, with the XDG and temporary-folder variables pointed into it, puts the program's
 * globals and platform overrides back to their start values, and starts the program anew. Begin
 * calls UseFreshHome before StartProgram, so tool overrides and settings land in the new home; End
 * collects the modal host's failures and any scripted waits that never came. The Expect functions
 * queue handlers on the modal host; each checks the request, records mismatches as failures
 * instead of stopping the test, and returns its answer. OnRealModal and KeyOnRealModal switch the
 * host to real windows around a call and find the modal window with a polling timer.
 */
#include "support/Fixture.h"

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <ctime>

#include "app/App.h"
#include "app/modOptions.h"
#include "app/modProgress.h"
#include "core/EditingState.h"
#include "core/UndoHistory.h"
#include "effects/DozerIvidEffectsLibrary.h"
#include "effects/modColorSplash.h"
#include "gradients/modGRADIENT.h"
#include "mainwindow/winMAIN.h"
#include "palettes/modSHAPES.h"
#include "platform/Application.h"
#include "platform/Environment.h"
#include "platform/ImageConverter.h"
#include "platform/Parallel.h"
#include "platform/SpellCheck.h"
#include "platform/Timer.h"

namespace Fixture {

namespace {
// Function-local statics give the root, the current home and the counter one instance each; the
// root stays empty until SetRoot.
QString& Root() {
  static QString r;
  return r;
}
QString& CurrentHome() {
  static QString h;
  return h;
}
// Numbers the homes, so the third call of UseFreshHome makes Root()/home3 and no test of the run
// reuses a folder.
int& Counter() {
  static int n = 0;
  return n;
}
// Set by ExpectErrorWindow and cleared by Begin, so it lasts for one test only.
bool errorWindowExpected = false;
}  // namespace

// Each stuck-wait report becomes a failure of the running test, with kEventLimitMs as the limit.
void FailStuckWaits() {
  Platform::Timer::OnStuckWait(
      [](const QString& report) { QTest::qFail(qPrintable(report), __FILE__, __LINE__); }, kEventLimitMs);
}

void GuardTheRun() {
  Platform::Timer::Hold(true);
  FailStuckWaits();
  // The Error window as the program has it, for the tests that expect it.
  static const auto errorWindow = Platform::Application::UnhandledException;
  // The static is initialised on the first call only, so a second call of GuardTheRun still keeps
  // the program's own handler, not this replacement.
  Platform::Application::UnhandledException = [](const Platform::RuntimeException& e) {
    // Without an expecting test or an original handler, the escaped failure fails the test with
    // its message and stack.
    if (errorWindowExpected && errorWindow) {
      errorWindow(e);
      return;
    }
    QTest::qFail(qPrintable(QStringLiteral("A failure escaped a handler and would show the Error window: %1\nStack:\n%2")
                                .arg(QString::fromLocal8Bit(e.what()), e.Stack())),
                 __FILE__, __LINE__);
  };
}

void ExpectErrorWindow() { errorWindowExpected = true; }

qint64 CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Seconds and nanoseconds folded into milliseconds: 2 s and 500000000 ns give 2500.
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 PageFaults() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  // Minor and major faults together, counted since the process started.
  return qint64(use.ru_minflt) + qint64(use.ru_majflt);
}

// A null receiver makes this deliver the DeferredDelete events posted to every object.
void DeleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void SetRoot(const QString& path) { Root() = path; }

void UseFreshHome() {
  const QString home = Root() + QStringLiteral("/home%1").arg(++Counter());
  QDir().mkpath(home);
  for (const char* sub : {"/data", "/config", "/cache", "/tmp", "/Desktop"}) QDir().mkpath(home + QLatin1String(sub));
  qputenv("HOME", home.toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
  qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toLocal8Bit());
  qputenv("XDG_DESKTOP_DIR", (home + QStringLiteral("/Desktop")).toLocal8Bit());
  // Spell checking keeps the personal word list here (it would read the first test's folder otherwise,
  // as the desktop library remembers the configuration folder it saw first).
  qputenv("ENCHANT_CONFIG_DIR", (home + QStringLiteral("/config/enchant")).toLocal8Bit());
  // Stored after the variables are set; Home, SettingsFolder and WriteFile all read it.
  CurrentHome() = home;
}

QString Home() { return CurrentHome(); }

// Ignoring SIGXFSZ is what turns an oversize write into an EFBIG failure instead of ending the
// process; only the soft limit is lowered, the hard one stays as saved.
FileSizeLimit::FileSizeLimit(qint64 bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_;
  small.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &small);
}

// Puts back the saved limit and the earlier SIGXFSZ disposition.
FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, handler_);
}

QString SharedDataFolder() { return Root() + QStringLiteral("/shared"); }

void ShareDataFolder() {
  // When XDG_DATA_DIRS is unset or empty, the usual system folders are appended, so prepending the
  // shared folder never hides them: "<root>/shared:/usr/local/share:/usr/share".
  const QByteArray system = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_DIRS", QFile::encodeName(SharedDataFolder()) + ':' +
                               (system.isEmpty() ? QByteArray("/usr/local/share:/usr/share") : system));
}

QString SettingsFolder() {
  const QString f = CurrentHome() + QStringLiteral("/data/pixmura");
  QDir().mkpath(f);
  return f;
}

void Begin() {
  UseFreshHome();
  // Removed and remade, so the shared folder starts empty for every test.
  QDir(SharedDataFolder()).removeRecursively();
  QDir().mkpath(SharedDataFolder());
  // Every test starts with the timers held still; a test steps them itself.
  Platform::Timer::Hold(true);
  errorWindowExpected = false;
  Platform::Environment::ResetOverrides();
  Platform::Parallel::SetMaxThreads(0);
  Platform::Parallel::SetPixelsPerThread(0);
  Platform::SpellChecker::OverrideLanguages(std::nullopt);
  Platform::Environment::ResetBeepCount();
  Platform::ImageConverter::SetTimeoutRule(-1, -1);
  Platform::SetAllocationRefusal(nullptr);
  // A fixed seed, so results that depend on chance repeat from test to test.
  Platform::Environment::SetRandomSeed(12345);
  // Every test starts before the automatic update check is first due, so that no start asks the web
  // site; tests of the check set the clock themselves and start again.
  Platform::Environment::OverrideLocalNow(QDateTime(QDate(2009, 1, 1), QTime(12, 0)));
  // Clears the script and discards earlier failures, so nothing left by the last test is charged
  // to this one.
  Platform::ModalHost::ClearScript();
  Platform::ModalHost::TakeFailures();
  // Last, so the program starts with every reset above already in place.
  StartProgram();
}

void StartProgram(const QStringList& documents) {
  // Every window of an earlier start goes, so that the program comes up as from its launch.
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) windows << w;
  for (const QPointer<QWidget>& w : windows) delete w.data();
  // The globals go back to their start values after the old windows are gone and before Start
  // makes new ones.
  modMAIN::Reset_Globals();
  modOptions::Reset_Globals();
  modProgress::Reset_Globals();
  DozerIvidEffectsLibrary::Reset_Globals();
  modColorSplash::Reset_Globals();
  modSHAPES::Reset_Globals();
  modGRADIENT::Reset_Globals();
  // No printing system: the probe finds no printer (tests of the probe name stand-ins).
  Platform::Environment::OverrideToolPath(QStringLiteral("lpstat"), Home() + QStringLiteral("/no-lpstat"));
  Platform::Environment::OverrideToolPath(QStringLiteral("lpoptions"), Home() + QStringLiteral("/no-lpoptions"));
  App::instance()->Start(documents);
}

QString End() {
  // Failures come first, then one line for the queued handlers never taken, e.g. "2 expected modal
  // wait(s) never came".
  QStringList problems = Platform::ModalHost::TakeFailures();
  if (Platform::ModalHost::Pending() > 0)
    problems << QStringLiteral("%1 expected modal wait(s) never came").arg(Platform::ModalHost::Pending());
  // Left empty for the next test, with the overrides reset.
  Platform::ModalHost::ClearScript();
  Platform::Environment::ResetOverrides();
  return problems.join(QLatin1Char('\n'));
}

void NewDocument(int w, int h, Platform::Color fill) {
  using namespace modMAIN;
  // The history is emptied and holds this one picture as state 0, the current state.
  pic_Stack.clear();
  pic_Stack.Append(Filled(w, h, fill));
  Current_Picture = 0;
  Working_Color_Depth = 32;
  Move_to_WorkArea();
  winMAIN::instance()->Update_Display();
}

// Records a mismatch instead of failing at once, so End reports it with the rest.
static void Check(const QString& what, const QString& expected, const QString& actual) {
  if (expected != actual)
    Platform::ModalHost::RecordFailure(QStringLiteral("%1: expected \"%2\", shown \"%3\"").arg(what, expected, actual));
}

void ExpectAlert(const QString& message, const QString& explanation, const QString& answer,
                 const QStringList& buttons) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    if (r.kind != Platform::ModalKind::Alert) {
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected an alert, got ") + Platform::ModalHost::Describe(r));
      return QVariant();
    }
    Check(QStringLiteral("alert message"), message, r.message);
    Check(QStringLiteral("alert explanation"), explanation, r.explanation);
    // Buttons are compared joined by '|', e.g. "Yes|No", so their order counts too.
    if (!buttons.isEmpty()) Check(QStringLiteral("alert buttons"), buttons.join('|'), r.buttons.join('|'));
    // The answer is returned even when the alert lacks that button.
    if (!r.buttons.contains(answer))
      Platform::ModalHost::RecordFailure(QStringLiteral("alert has no button \"%1\"").arg(answer));
    return answer;
  });
}

void ExpectMessageBox(const QString& message, const QString& answer) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    if (r.kind != Platform::ModalKind::MessageBox) {
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected a message box, got ") +
                                         Platform::ModalHost::Describe(r));
      return QVariant();
    }
    Check(QStringLiteral("message box"), message, r.message);
    return answer;
  });
}

void ExpectDialog(const QString& objectName, std::function<void(QDialog*)> drive, const QString& answer) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    // Matched by the dialog's object name, whatever the request's kind.
    if (!r.dialog || r.dialog->objectName() != objectName) {
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected dialog %1, got ").arg(objectName) +
                                         Platform::ModalHost::Describe(r));
      return QVariant();
    }
    if (drive) drive(r.dialog);
    // An empty answer returns a null QVariant, leaving the outcome to drive.
    return answer.isEmpty() ? QVariant() : QVariant(answer);
  });
}

void ExpectOpenFile(const QString& path) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    // A wrong kind is recorded, but the path is still returned.
    if (r.kind != Platform::ModalKind::OpenFile)
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected the open dialog, got ") +
                                         Platform::ModalHost::Describe(r));
    return path;
  });
}

void ExpectSaveFile(const QString& path, const QString& expectedDefaultName) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    if (r.kind != Platform::ModalKind::SaveFile)
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected the save dialog, got ") +
                                         Platform::ModalHost::Describe(r));
    // A null expected name skips the check; an empty, non-null one expects an empty suggestion.
    if (!expectedDefaultName.isNull()) Check(QStringLiteral("suggested name"), expectedDefaultName, r.defaultName);
    return path;
  });
}

void ExpectColorPicker(const QColor& answer, const QColor& expectedStart) {
  Platform::ModalHost::Enqueue([=](Platform::ModalRequest& r) -> QVariant {
    if (r.kind != Platform::ModalKind::ColorPicker)
      Platform::ModalHost::RecordFailure(QStringLiteral("Expected the colour picker, got ") +
                                         Platform::ModalHost::Describe(r));
    // Compared by name(), "#rrggbb", so alpha is not compared.
    if (expectedStart.isValid()) Check(QStringLiteral("picker start"), expectedStart.name(), r.color.name());
    return answer.isValid() ? QVariant(answer) : QVariant();
  });
}

void ExpectAny(Platform::ModalHandler handler) { Platform::ModalHost::Enqueue(std::move(handler)); }

// The 20 ms timer keeps firing inside the modal window's own event loop while call blocks; the
// first tick that finds an active modal window stops the timer and runs look once.
bool OnRealModal(const std::function<void()>& call, const std::function<void(QWidget*)>& look) {
  bool shown = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    poll.stop();
    shown = true;
    look(modal);
  });
  // Real windows only for the call; the host is scripted again afterwards.
  Platform::ModalHost::SetScripted(false);
  poll.start();
  call();
  poll.stop();
  Platform::ModalHost::SetScripted(true);
  return shown;
}

bool KeyOnRealModal(Qt::Key key, const std::function<void()>& call, const QString& otherwise) {
  QPointer<QWidget> modal;
  bool pressed = false;
  int ticks = 0;
  QTimer poll;
  poll.setInterval(20);
  // The first tick that finds a modal window presses the key; later ticks watch whether that
  // window has closed.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!pressed) {
      if (QWidget* m = QApplication::activeModalWidget()) {
        modal = m;
        pressed = true;
        QTest::keyClick(m, key);
      }
      return;
    }
    if (!modal || !modal->isVisible()) {
      poll.stop();
      return;
    }
    // Ten more ticks, about 200 ms at the 20 ms interval, before the window counts as still open.
    if (++ticks < 10) return;
    // Still open: leave it through the other button, or by force when it has none.
    poll.stop();
    // Uses the `otherwise` button when there is one; a dialog without it is rejected directly.
    if (!Platform::ModalHost::ClickButton(modal, otherwise))
      if (auto* d = qobject_cast<QDialog*>(modal.data())) d->done(QDialog::Rejected);
  });
  Platform::ModalHost::SetScripted(false);
  poll.start();
  call();
  poll.stop();
  Platform::ModalHost::SetScripted(true);
  // The call returns only once the window has closed: by the key unless the other button was needed.
  return pressed && ticks < 10;
}

Platform::PicturePtr Filled(int w, int h, Platform::Color c) {
  // Always 32 bits deep, filled wholly with the colour.
  auto p = Platform::Picture::Create(w, h, 32);
  p->Image().fill(Platform::ToQRgb(c));
  return p;
}

QString Difference(const Platform::PicturePtr& a, const Platform::PicturePtr& b) {
  if (!a || !b) return QStringLiteral("missing picture");
  if (a->Width() != b->Width() || a->Height() != b->Height())
    return QStringLiteral("size %1x%2 vs %3x%4").arg(a->Width()).arg(a->Height()).arg(b->Width()).arg(b->Height());
  // Scans row by row, so the reported pixel is the first in reading order; values are printed as
  // hex padded to six digits, e.g. "pixel (3,0): ff0000 vs 00ff00".
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->Pixel(x, y) != b->Pixel(x, y))
        return QStringLiteral("pixel (%1,%2): %3 vs %4")
            .arg(x)
            .arg(y)
            .arg(a->Pixel(x, y), 6, 16, QLatin1Char('0'))
            .arg(b->Pixel(x, y), 6, 16, QLatin1Char('0'));
  return QString();
}

QString WriteFile(const QString& relativePath, const QByteArray& bytes) {
  const QString path = CurrentHome() + QLatin1Char('/') + relativePath;
  // Makes the missing parent folders first, so any relative depth works.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // "<missing>" stands in for content when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString StandInTool(const QString& name, const QString& scriptBody) {
  // A "#!/bin/sh" line is put before the body, and the file is made readable, writable and
  // executable by its owner alone.
  const QString path = WriteFile(QStringLiteral("bin/") + name, "#!/bin/sh\n" + scriptBody.toUtf8() + "\n");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Registers the script under the tool's name, so the program runs it in place of the real tool.
  Platform::Environment::OverrideToolPath(name, path);
  return path;
}

}  // namespace Fixture
