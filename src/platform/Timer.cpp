#include "platform/Timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>
#include <algorithm>
#include <vector>

namespace Platform {

namespace {
bool held = false;

std::vector<Timer*>& Living() {
  static std::vector<Timer*> timers;
  return timers;
}

struct StuckWaits {
  std::function<void(const QString&)> handler;
  int graceMs = 0;
};
StuckWaits& Stuck() {
  static StuckWaits s;
  return s;
}

// How often a held wait looks again at its work, which may end on another thread without a word to
// the waiting one: only a wake-up, so that the loop comes back to its idle point.
constexpr int kLookMs = 20;
}  // namespace

Timer::Timer(QObject* parent, const QString& name) : QTimer(parent) {
  setObjectName(name);
  Living().push_back(this);
}

Timer::~Timer() {
  auto& living = Living();
  living.erase(std::remove(living.begin(), living.end(), this), living.end());
}

void Timer::Hold(bool on) { held = on; }
bool Timer::Held() { return held; }

bool Timer::Tick() {
  if (!isActive()) return false;
  // Through the event system, as the clock's ticks come: a failure in the handler is reported as theirs.
  QTimerEvent tick(timerId());
  const QPointer<Timer> self(this);
  ticking_ = true;
  QCoreApplication::sendEvent(this, &tick);
  if (self) ticking_ = false;
  return true;
}

Timer* Timer::Find(const QString& name) {
  const auto& living = Living();
  for (auto it = living.rbegin(); it != living.rend(); ++it)
    if ((*it)->objectName() == name) return *it;
  return nullptr;
}

void Timer::OnStuckWait(std::function<void(const QString&)> handler, int graceMs) {
  Stuck().handler = std::move(handler);
  Stuck().graceMs = graceMs;
}

void Timer::Wait(QEventLoop& loop, const std::function<bool()>& going, QEventLoop::ProcessEventsFlags flags) {
  if (!held || !Stuck().handler) {
    loop.exec(flags);
    return;
  }
  QObject guard;
  const QString name = objectName().isEmpty() ? QStringLiteral("(unnamed)") : objectName();
  bool reported = false;
  // Reported, and ended as a tick ends it, as an event of the loop's own (not inside the dispatcher's
  // signal). The loop quits as well, in case the tick does not end it.
  const auto report = [&](const QString& why) {
    if (reported) return;
    reported = true;
    QMetaObject::invokeMethod(
        &guard,
        [this, &loop, why] {
          Stuck().handler(why);
          Tick();
          loop.quit();
        },
        Qt::QueuedConnection);
  };
  // The idle points of this loop (not of a loop nested in it) since the work ended. The work's end was
  // posted by the time it shows as ended, and the loop handles every posted event between two idle
  // points: at the second one, only a tick could still end the wait.
  const int level = QThread::currentThread()->loopLevel() + 1;
  int idleSinceEnd = 0;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &guard, [&] {
    if (reported || QThread::currentThread()->loopLevel() != level) return;
    if (going()) {
      idleSinceEnd = 0;
      return;
    }
    if (++idleSinceEnd == 1) {
      QMetaObject::invokeMethod(&guard, [] {}, Qt::QueuedConnection);  // one more pass of the loop
      return;
    }
    report(QStringLiteral("The wait that the held timer \u201C%1\u201D bounds could end only on its tick: the work it "
                          "waits for has ended, and nothing else is left to end the wait.")
               .arg(name));
  });
  QTimer look;
  look.start(kLookMs);
  QTimer grace;
  grace.setSingleShot(true);
  QObject::connect(&grace, &QTimer::timeout, &guard, [&] {
    report(QStringLiteral("The wait that the held timer \u201C%1\u201D bounds could end only on its tick: the work it "
                          "waits for %2 after %3 s, and the timer got no tick.")
               .arg(name, going() ? QStringLiteral("was still going") : QStringLiteral("had ended"))
               .arg(Stuck().graceMs / 1000.0));
  });
  grace.start(Stuck().graceMs);
  loop.exec(flags);
}

void Timer::timerEvent(QTimerEvent* e) {
  if (held && !ticking_) return;
  QTimer::timerEvent(e);
}

}  // namespace Platform
