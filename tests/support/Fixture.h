#pragma once
// The test fixture: a fresh home and settings folder for every test, the program's start-up state,
// scripted answers for modal waits, and picture helpers.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <sys/resource.h>

#include "platform/ModalHost.h"
#include "platform/Picture.h"

namespace Fixture {

void SetRoot(const QString& path);
// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, TMPDIR and the spell checker's personal
// word list (ENCHANT_CONFIG_DIR) at new empty folders.
void UseFreshHome();
QString Home();
// A folder of the run's at the head of the system's data folders (XDG_DATA_DIRS), as some package systems
// put one of the user's there; emptied before every test.
QString SharedDataFolder();
// Puts the shared data folder at the head of the system's data folders, before the desktop library
// first reads them (it keeps what it read first for the whole run).
void ShareDataFolder();
// The program's settings folder for this test ($XDG_DATA_HOME/pixmura), made when missing.
QString SettingsFolder();

// Before each test: fresh home, every global at its start value, overrides off, an empty script, and the
// program started with its blank document.
void Begin();
// Starts the program again as from its launch (every window made anew, every global at its start
// value), with the documents handed over at launch; the home and settings folder stay.
void StartProgram(const QStringList& documents = {});
// The test program's guards, set once before the first test: the program's timers held still, a wait of
// the program's that only a tick of its held timer could still end (see Platform::Timer::Wait) failing
// the running test at once, naming the timer, and ending as on the tick; and a failure that would reach
// the Error window failing the running test at once with its message.
void GuardTheRun();
// The guard of stuck waits alone, as GuardTheRun sets it (for the tests of the guard itself).
void FailStuckWaits();
// The test drives the Error window itself: until the test ends, failures that escape a handler show it
// as they do in the program.
void ExpectErrorWindow();
// The limit of a wait for an event that is sure to come (a child program's end, a reply over the
// loopback connection): far beyond what any machine takes, there only so that an event that never
// comes fails the test instead of stopping the run. Also how long a wait of the program's, held
// still, may wait for its outside work before it counts as stuck.
constexpr int kEventLimitMs = 60000;
// The processor time this test program has used so far, in milliseconds: what a piece of work costs,
// however busy the machine is with other programs.
qint64 CpuMs();
// The pages the system has handed this test program so far (its page faults): memory given afresh,
// mapped and cleared at a cost of its own.
qint64 PageFaults();
// Deletes the objects whose deletion was deferred until control returns to the event loop (windows
// that closed), as the loop does.
void DeleteDeferred();

// While it stands, no file may grow beyond `bytes`, as on a file system with only that much room: a
// write past it fails with "File too large" (EFBIG) instead of ending the program. Limits this process
// alone, root included.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*handler_)(int) = nullptr;
};

// After each test: the problems found (unexpected or unanswered modal waits, failed checks); empty when
// all is well.
QString End();

// Makes a document of w x h filled with the colour, the only state of the history.
void NewDocument(int w, int h, Platform::Color fill = 0xFFFFFF);

// ---- Scripted modal answers, taken in order ----
// The standard alert: checks its message and explanation (and buttons, when given) and presses answer.
void ExpectAlert(const QString& message, const QString& explanation, const QString& answer,
                 const QStringList& buttons = {});
// The program's message box: checks its message (as passed to it) and presses answer.
void ExpectMessageBox(const QString& message, const QString& answer);
// A dialog window: runs drive on it (which may press buttons itself); presses answer afterwards when given.
void ExpectDialog(const QString& objectName, std::function<void(QDialog*)> drive, const QString& answer = {});
// The open and save dialogs answer with a path (empty: cancel).
void ExpectOpenFile(const QString& path);
void ExpectSaveFile(const QString& path, const QString& expectedDefaultName = QString());
void ExpectColorPicker(const QColor& answer, const QColor& expectedStart = QColor());
void ExpectAny(Platform::ModalHandler handler);
// Runs call while the modal host shows the real windows, as the program does, and presses the key on the
// first modal window that shows. True when the key closed it; when the window is still open a moment
// later, presses the button `otherwise` (caption or name) and returns false.
bool KeyOnRealModal(Qt::Key key, const std::function<void()>& call, const QString& otherwise);
// Runs call while the modal host shows the real windows, as the program does, and `look` on the first
// modal window that shows, once; look closes it. False when no modal window showed.
bool OnRealModal(const std::function<void()>& call, const std::function<void(QWidget*)>& look);

// ---- Pictures ----
Platform::PicturePtr Filled(int w, int h, Platform::Color c);
// Empty when equal; else the first differing pixel.
QString Difference(const Platform::PicturePtr& a, const Platform::PicturePtr& b);
// Writes a file under the test's home and returns its path.
QString WriteFile(const QString& relativePath, const QByteArray& bytes);
// Puts a stand-in for an outside tool ("convert", "lpstat", ...) in its place: a shell script with the
// given body, written under the test's home. Returns the script's path.
QString StandInTool(const QString& name, const QString& scriptBody);
// The whole content of a file; "<missing>" when it cannot be read.
QByteArray ReadFile(const QString& path);

}  // namespace Fixture

// Base of test classes that run the fixture around each test function.
class FixtureTest : public QObject {
  Q_OBJECT
 protected slots:
  void init() { Fixture::Begin(); }
  void cleanup() {
    const QString problems = Fixture::End();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }
};
