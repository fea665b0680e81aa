// A wait of the program's whose timer is held: when only a tick of that timer could still end it, the
// test program hears of it at once, with the timer's name, and the wait ends as on the tick; a wait
// that its work's end ends is left alone.
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <thread>

#include "platform/Timer.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

class HeldWaitTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void aWaitThatOnlyItsTimerCouldEndIsReported_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("report");  // what the report says of the work; empty: no report
    // The work's end ends the wait, also when the end is seen before the event that ends the wait
    // is handled.
    QTest::newRow("ends the wait") << "ends the wait" << QString();
    QTest::newRow("seen ended before it ends the wait") << "seen ended first" << QString();
    // The work ends and nothing ends the wait, on the waiting thread or on another.
    QTest::newRow("ends without a word") << "ends without a word" << "the work it waits for has ended";
    QTest::newRow("ends on a thread without a word") << "ends on a thread" << "the work it waits for has ended";
    // The work never ends: after the grace period.
    QTest::newRow("never ends") << "never ends" << "the work it waits for was still going after 0.2 s";
  }
  void aWaitThatOnlyItsTimerCouldEndIsReported() {
    QFETCH(QString, work);
    QFETCH(QString, report);
    QStringList reports;
    const bool endless = work == QLatin1String("never ends");
    const int graceMs = endless ? 200 : Fixture::kEventLimitMs;
    Platform::Timer::OnStuckWait([&reports](const QString& r) { reports << r; }, graceMs);
    const auto restore = qScopeGuard([] { Fixture::FailStuckWaits(); });

    QEventLoop loop;
    Platform::Timer limit(nullptr, QStringLiteral("HeldWaitTests.limit"));
    limit.setSingleShot(true);
    int timeouts = 0;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
      ++timeouts;
      loop.quit();
    });
    limit.start(1000);
    std::atomic<bool> ended{false}, running{false};
    QObject context;
    std::thread worker;
    if (work == QLatin1String("ends the wait")) {
      QMetaObject::invokeMethod(&context, [&] {
        ended = true;
        loop.quit();
      }, Qt::QueuedConnection);
    } else if (work == QLatin1String("seen ended first")) {
      QMetaObject::invokeMethod(&context, [&] {
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        ended = true;
      }, Qt::QueuedConnection);
    } else if (work == QLatin1String("ends without a word")) {
      QMetaObject::invokeMethod(&context, [&] { ended = true; }, Qt::QueuedConnection);
    } else if (work == QLatin1String("ends on a thread")) {
      // Once the wait's loop runs, and most likely once it has gone idle: nothing of the waiting
      // thread's own wakes it then.
      QMetaObject::invokeMethod(&context, [&] { running = true; }, Qt::QueuedConnection);
      worker = std::thread([&ended, &running] {
        while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = true;
      });
    }
    // Work that never ends leaves only the grace period to end the wait; should it never come, the wait
    // is ended after ten grace periods, and the test fails at once for want of a report. That timer is
    // started once the wait's loop runs, after the grace period's, and is due later: Qt handles due
    // timers in the order of their deadlines, and the posted end comes after a report posted before it,
    // so however slow the machine it cannot end a sound wait before its report.
    QTimer escape;
    escape.setSingleShot(true);
    escape.setTimerType(Qt::PreciseTimer);
    QObject::connect(&escape, &QTimer::timeout, &context, [&] {
      QMetaObject::invokeMethod(&context, [&] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (endless) QMetaObject::invokeMethod(&context, [&] { escape.start(10 * graceMs); }, Qt::QueuedConnection);
    limit.Wait(loop, [&ended] { return !ended; });
    if (worker.joinable()) worker.join();

    if (report.isEmpty()) {
      QCOMPARE(reports, QStringList());
      QCOMPARE(timeouts, 0);
    } else {
      QCOMPARE(reports.size(), 1);
      QVERIFY2(reports[0].contains(QStringLiteral("\u201CHeldWaitTests.limit\u201D")) && reports[0].contains(report),
               qPrintable(reports[0]));
      // Ended as the tick ends it.
      QCOMPARE(timeouts, 1);
    }
  }
};

PIXMURA_TEST_CLASS(HeldWaitTests)
#include "HeldWaitTests.moc"
