#include "platform/DrawingThreads.h"

#include <QLoggingCategory>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <semaphore>

namespace Platform::DrawingThreads {

namespace {

constexpr int kMostThreads = 8;

std::atomic<bool> g_refused{false};
thread_local bool t_refusedHere = false;  // a thread start that this thread asked for was refused
QtMessageHandler g_next = nullptr;

// Qt tells of a thread it could not start only in this message, on the thread that asked for it, at
// once; everything else passes on untouched.
void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    g_refused.store(true);
    t_refusedHere = true;
  }
  if (g_next) g_next(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int Reserve() {
  static const int running = [] {
    g_next = qInstallMessageHandler(Watch);
    // The message (a critical one) must reach the handler even where the user's logging rules leave
    // such messages out.
    QLoggingCategory* category = QLoggingCategory::defaultCategory();
    const bool critical = category->isCriticalEnabled();
    category->setEnabled(QtCriticalMsg, true);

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
    category->setEnabled(QtCriticalMsg, critical);
    return asked - (t_refusedHere ? 1 : 0);
  }();
  return running;
}

void ReserveOrEnd(const char* program) {
  if (Reserve() > 0) return;
  std::fprintf(stderr,
               "%s: cannot start: the system refuses the threads it draws with "
               "(too many threads for this user, or too little memory).\n",
               program && *program ? program : "pixmura");
  EndIfRefused(1);
  std::exit(1);
}

bool Refused() { return g_refused.load(); }

void EndIfRefused(int code) {
  if (!Refused()) return;
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace Platform::DrawingThreads
