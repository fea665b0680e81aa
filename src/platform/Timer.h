#pragma once
// The program's timers. In the program a Timer is a plain QTimer. Tests hold every Timer still: a
// running timer stays running with its interval, but its ticks from the clock are dropped, and a test
// delivers one tick when it wants it. So no test result depends on how fast the machine runs.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <functional>

namespace Platform {

class Timer : public QTimer {
  Q_OBJECT
 public:
  // A timer with an object name, by which a test can find it while it lives.
  explicit Timer(QObject* parent = nullptr, const QString& name = QString());
  ~Timer() override;

  // Holds every timer still (tests) or lets the clock drive them again.
  static void Hold(bool held);
  static bool Held();

  // One tick now, as the clock would deliver it: a single-shot timer stops, then the timer's timeout
  // comes. Nothing happens to a stopped timer; false then.
  bool Tick();

  // The living timer of that object name (the last one made when there are several); nullptr when none.
  static Timer* Find(const QString& name);

  // Runs `loop` until it quits: a wait for outside work (a child program, a reply over the network, a
  // thread's talk) that this timer's timeout ends when the work does not end it first. `going` tells
  // whether the work is still going; the work's end reaches the loop as an event (a signal, a queued
  // call), posted no later than `going` turns false, which ends the wait.
  // While the timers are held, a wait that only a tick of this timer could still end is stuck: the work
  // has ended and the loop has since handled everything that was posted and still runs, or the wait has
  // not ended within the grace period below. A stuck wait is reported to the handler of OnStuckWait,
  // naming this timer, and then ends as the tick would end it.
  void Wait(QEventLoop& loop, const std::function<bool()>& going,
            QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);
  // Who hears of a stuck wait (tests), and how long a held wait may wait for its outside work before it
  // counts as stuck. No handler: no wait is looked at.
  static void OnStuckWait(std::function<void(const QString& report)> handler, int graceMs);

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  bool ticking_ = false;
};

}  // namespace Platform
