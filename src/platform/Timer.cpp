#include "platform/Timer.h"

#include <QCoreApplication>
#include <QPointer>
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

void Timer::timerEvent(QTimerEvent* e) {
  if (held && !ticking_) return;
  QTimer::timerEvent(e);
}

}  // namespace Platform
