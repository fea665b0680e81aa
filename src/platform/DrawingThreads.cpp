#include "platform/DrawingThreads.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <semaphore>

namespace Platform::DrawingThreads {

namespace {

constexpr int kMostThreads = 8;

std::atomic<bool> g_refused{false};
thread_local bool t_refusedHere = false;  // a thread start that this thread asked for was refused
QtMessageHandler g_next = nullptr;

// Qt tells of a thread it could not start only in this message, on the thread that asked for it, at
// once; everything else passes on untouched.
void Heard(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    g_refused.store(true);
    t_refusedHere = true;
  }
  if (g_next) g_next(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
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

// Makes the pool's threads, as many as Qt would use (one per processor) or as many as the system
// allows, and keeps them; once only. Returns how many run.
int Reserve() {
  static const int running = [] {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);  // a thread that has run stays, waiting for work
    // Qt's own number (one per processor), at most eight: its work gains little from more, and each
    // kept thread holds the address space of its stack.
    const int wanted = std::clamp(pool->maxThreadCount(), 1, kMostThreads);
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

void EndIfRefused(int code) {
  if (!Refused()) return;
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace Platform::DrawingThreads
