#include "platform/DrawingThreads.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Platform::DrawingThreads {

namespace {

constexpr int kMostThreads = 8;

// Room the drawing threads leave for threads started later, as measured with this program on X: Qt's
// file dialogs (Open, Save As) and its print dialog each start a thread as they are made, which reads
// the folders they show, and end it as they close; the program's own thread that makes large blocks
// ready ahead starts with the first large picture and stays. A dialog opened once a large picture has
// been open needs both. Where the system allows fewer threads, the drawing threads are fewer, down to
// one; a later thread that is refused all the same is done without (the file dialogs then list their
// folders themselves, the program's own work goes on without its thread or says why it cannot). Not
// counted: the threads of the update check's network access (Qt's own, a name lookup's), seldom needed;
// it asks first whether they can be had, and without them reaches no server.
constexpr int kLeftFree = 2;

std::atomic<bool> g_refused{false};
thread_local bool t_refusedHere = false;  // a thread start that this thread asked for was refused
QtMessageHandler g_next = nullptr;
std::atomic<QtMessageHandler> g_nextWhile{nullptr};  // the handler before RefusedWhile's

// Qt tells of a thread it could not start only in this message, on the thread that asked for it, at
// once.
void NoteARefusal(const QString& message) {
  if (!message.startsWith(QLatin1String("QThread::start: Thread creation error"))) return;
  g_refused.store(true);
  t_refusedHere = true;
}

void PassOn(QtMessageHandler next, QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (next) next(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Every message passes on untouched.
void Heard(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  NoteARefusal(message);
  PassOn(g_next, type, context, message);
}

// The same while RefusedWhile runs, whatever handler was installed since the start.
void HeardWhile(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  NoteARefusal(message);
  PassOn(g_nextWhile.load(), type, context, message);
}

// Qt's message of a refused thread is a critical one; it must reach the handler even where the user's
// logging rules leave such messages out, while the program starts.
class CriticalsOn {
 public:
  CriticalsOn() : category_(QLoggingCategory::defaultCategory()), was_(category_->isCriticalEnabled()) {
    category_->setEnabled(QtCriticalMsg, true);
  }
  ~CriticalsOn() { category_->setEnabled(QtCriticalMsg, was_); }

 private:
  QLoggingCategory* category_;
  bool was_;
};
std::optional<CriticalsOn> g_starting;

[[noreturn]] void End(const char* program, const char* threads) {
  std::fprintf(stderr,
               "%s: cannot start: the system refuses the threads it %s "
               "(too many threads for this user, or too little memory).\n",
               program && *program ? program : "pixmura", threads);
  EndIfRefused(1);
  std::exit(1);
}

// The platforms that show nothing on a desktop (the offscreen one the tests run on, the minimal one)
// have no menu bar of the desktop's and no accessibility support, and never talk to its bus.
bool TalksToTheDesktopBus() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Waits until the system counts the thread, which has ended, no more: a thread that has been joined
// still counts among the user's threads for a moment, until the system has taken back its entry in the
// process's list of threads.
void WaitUntilGone(pid_t thread) {
  const std::string entry = "/proc/self/task/" + std::to_string(thread);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (::access(entry.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// How many threads the system lets the program start now, up to `most`: started one by one until one is
// refused, then ended again, and given back before this returns.
int ThreadsToBeHad(int most) {
  std::mutex lock;
  std::condition_variable changed;
  bool go = false;
  std::vector<pid_t> ids;  // of the threads that run, as the system knows them
  std::vector<std::thread> started;
  try {
    ids.reserve(size_t(most));
    started.reserve(size_t(most));
    for (int i = 0; i < most; ++i)
      started.emplace_back([&] {
        std::unique_lock hold(lock);
        ids.push_back(::gettid());
        changed.notify_all();
        changed.wait(hold, [&] { return go; });
      });
  } catch (...) {
    // Refused by the system, or no memory for the thread's own state: those started are what there is.
  }
  {
    std::unique_lock hold(lock);
    changed.wait(hold, [&] { return ids.size() == started.size(); });
    go = true;
  }
  changed.notify_all();
  for (std::thread& t : started) t.join();
  for (const pid_t id : ids) WaitUntilGone(id);
  return int(started.size());
}

// Makes the pool's threads, as many as Qt would use (one per processor) or as many as the system
// allows with room left for the threads started later, and keeps them; once only. Returns how many run.
int Reserve() {
  static const int running = [] {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);  // a thread that has run stays, waiting for work
    // Qt's own number (one per processor), at most eight: its work gains little from more, and each
    // kept thread holds the address space of its stack. At least one, when the system allows any.
    const int most = std::clamp(pool->maxThreadCount(), 1, kMostThreads);
    const int wanted = std::clamp(ThreadsToBeHad(most + kLeftFree) - kLeftFree, 1, most);
    // Each thread holds its first task until every thread has been asked for, so that no task is
    // given to a thread that has already run one: every task asks for a thread of its own.
    static std::counting_semaphore<> gate(0);
    int asked = 0;
    t_refusedHere = false;
    while (asked < wanted && !t_refusedHere) {
      try {
        pool->start([] { gate.acquire(); });
      } catch (...) {
        break;  // no memory for the task: the threads there are will do
      }
      ++asked;
    }
    gate.release(asked);
    // A refused thread counts in the pool as a busy one for good; with the pool's most set to the
    // threads asked for, refused one included, Qt never asks for another thread, and its work waits in
    // the pool's queue for the threads that run.
    pool->setMaxThreadCount(std::max(1, asked));
    return asked - (t_refusedHere ? 1 : 0);
  }();
  return running;
}

}  // namespace

void Watch() {
  static const bool watching = [] {
    g_next = qInstallMessageHandler(Heard);
    g_starting.emplace();
    return true;
  }();
  (void)watching;
}

void StartOrEnd(const char* program) {
  // Everything refused so far was refused to the platform as the application object was made.
  if (Refused()) End(program, "needs to show its windows");
  if (TalksToTheDesktopBus()) {
    t_refusedHere = false;
    // Making a named connection starts Qt's bus thread and connects to nothing; unlike the first call
    // for the session's bus, it does not wait for the thread. The menu bar's and the accessibility
    // support's calls then find it running.
    { const QDBusConnection startsTheBusThread(QStringLiteral("pixmura-bus-thread")); }
    if (t_refusedHere) End(program, "needs to talk to the desktop");
  }
  if (Reserve() == 0) End(program, "draws with");
  g_starting.reset();
}

bool Refused() { return g_refused.load(); }

bool CanStart(int count) { return ThreadsToBeHad(count) >= count; }

bool RefusedWhile(const std::function<void()>& run) {
  // Qt's message must reach the watch even where the user's logging rules leave such messages out, or
  // another handler was installed since the start.
  const CriticalsOn criticals;
  t_refusedHere = false;
  const QtMessageHandler before = qInstallMessageHandler(HeardWhile);
  g_nextWhile.store(before);
  const auto back = qScopeGuard([before] { qInstallMessageHandler(before); });
  run();
  return t_refusedHere;
}

void EndIfRefused(int code) {
  if (!Refused()) return;
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace Platform::DrawingThreads
