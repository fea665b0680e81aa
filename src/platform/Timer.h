#pragma once
// The program's timers. In the program a Timer is a plain QTimer. Tests hold every Timer still: a
// running timer stays running with its interval, but its ticks from the clock are dropped, and a test
// delivers one tick when it wants it. So no test result depends on how fast the machine runs.
#include <QString>
#include <QTimer>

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

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  bool ticking_ = false;
};

}  // namespace Platform
