#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/Parallel.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "ThreadLimit.h"

using namespace Platform::Parallel;

namespace {

// A number of the test's own for the thread that asks: every thread gets a new one the first time it
// asks, and no thread ever gets another's, even once that one has ended (the framework's object for a
// thread and the system's id of a thread are both used again for threads that come later).
int ThreadToken() {
  static std::atomic<int> issued{0};
  thread_local const int token = ++issued;
  return token;
}

// Counts the end of the thread it belongs to, as the thread ends, once it has been given a counter.
struct EndCounter {
  std::atomic<int>* ended = nullptr;
  ~EndCounter() {
    if (ended) ++*ended;
  }
};
thread_local EndCounter t_end;

// A job whose workers are still at work when the calling thread's own share fails: each worker, at
// its first item, waits until the caller fails and then goes on a while (until the test has looked, or
// for a quarter of a second); the caller, at its first item, waits until `workers` workers are at work
// and throws. The thread of each worker counts its end as it ends.
struct FailingCaller {
  explicit FailingCaller(int workers) : workers(workers) {}
  const int workers;
  const int caller = ThreadToken();
  std::mutex m;
  std::condition_variable changed;
  int atWork = 0;
  bool failing = false;
  bool looked = false;
  std::atomic<int> ended{0};

  void Item() {
    std::unique_lock lock(m);
    const auto limit = std::chrono::milliseconds(Fixture::kEventLimitMs);
    if (ThreadToken() == caller) {
      changed.wait_for(lock, limit, [&] { return atWork == workers; });
      failing = true;
      changed.notify_all();
      throw std::runtime_error("the caller's share");
    }
    t_end.ended = &ended;
    ++atWork;
    changed.notify_all();
    changed.wait_for(lock, limit, [&] { return failing; });
    changed.wait_for(lock, std::chrono::milliseconds(250), [&] { return looked; });
  }
  // The workers' ends when the call throws; once the call has thrown, they may go, and this waits until
  // they have all ended (they use this object).
  int EndedWhenThrown() {
    int endedThen = -1;
    try {
      ForShares(4 * (workers + 1), 4, 1, [this](int, int) { Item(); }, {});
    } catch (const std::runtime_error&) {
      endedThen = ended.load();
    }
    // Said at once: workers still running would run on into a call that has returned.
    if (endedThen != workers) {
      std::fprintf(stderr, "%d of %d workers had ended when the call threw\n", endedThen, workers);
      std::fflush(stderr);
    }
    {
      std::lock_guard lock(m);
      looked = true;
    }
    changed.notify_all();
    QElapsedTimer waited;  // only the limit for ends that never come
    waited.start();
    while (ended.load() < workers && waited.elapsed() < Fixture::kEventLimitMs) QThread::msleep(1);
    return endedThen;
  }
};

// With `started` of the three workers' threads starting: every item once, and each share where it
// belongs (the shares of workers whose threads started on them, one thread each, the rest on the
// calling thread); the items finished heard of on the calling thread only. Empty when all is so. The
// workers wait for the caller's first item, so that each keeps its thread while the others are
// started, and the first `started` of them are the ones that get threads.
QString SharesShortOfThreads(int started) {
  constexpr int count = 12, shares = 4;
  std::mutex m;
  std::condition_variable changed;
  bool callerBegun = false;
  std::vector<int> times(count, 0), by(count, 0);
  const int caller = ThreadToken();
  int reported = 0, elsewhere = 0;
  ForShares(
      count, shares, 1,
      [&](int b, int e) {
        std::unique_lock lock(m);
        if (ThreadToken() == caller) callerBegun = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::milliseconds(Fixture::kEventLimitMs), [&] { return callerBegun; });
        for (int i = b; i < e; ++i) {
          ++times[size_t(i)];
          by[size_t(i)] = ThreadToken();
        }
      },
      [&](int n) {
        reported += n;
        if (ThreadToken() != caller) ++elsewhere;
      });
  if (reported != count || elsewhere != 0)
    return QStringLiteral("%1 items heard of, %2 times on another thread").arg(reported).arg(elsewhere);
  for (int i = 0; i < count; ++i) {
    const int t = i / 3;  // the share: three items each
    if (times[size_t(i)] != 1) return QStringLiteral("item %1 done %2 times").arg(i).arg(times[size_t(i)]);
    if (by[size_t(i)] != by[size_t(3 * t)]) return QStringLiteral("share %1 on two threads").arg(t);
    const bool onCaller = t == 0 || t > started;
    if ((by[size_t(i)] == caller) != onCaller)
      return QStringLiteral("share %1 %2 the calling thread").arg(t).arg(onCaller ? "not on" : "on");
    if (t >= 2 && !onCaller && by[size_t(i)] == by[size_t(3 * (t - 1))])
      return QStringLiteral("shares %1 and %2 on one worker").arg(t - 1).arg(t);
  }
  return QString();
}

}  // namespace

class ParallelTests : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    SetMaxThreads(0);
    SetPixelsPerThread(0);
  }

  void threadsForAJob() {
    QVERIFY(MaxThreads() >= 1 && MaxThreads() <= 4);
    // Below a megapixel a thread, one thread.
    QCOMPARE(ThreadsFor(1000000, 1000), 1);
    SetMaxThreads(3);
    SetPixelsPerThread(10);
    QCOMPARE(ThreadsFor(9, 100), 1);
    QCOMPARE(ThreadsFor(20, 100), 2);
    QCOMPARE(ThreadsFor(1000, 100), 3);  // at most MaxThreads
    QCOMPARE(ThreadsFor(1000, 2), 2);    // at most one per item
    QCOMPARE(ThreadsFor(0, 0), 1);
  }

  void everyItemOnceOnItsShare_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("chunk");
    QTest::newRow("one thread") << 10 << 1 << 3;
    QTest::newRow("two threads, uneven shares") << 7 << 2 << 2;
    QTest::newRow("three threads, chunks of one") << 31 << 3 << 1;
    QTest::newRow("four threads, chunks across shares") << 100 << 4 << 40;
    QTest::newRow("more threads than items") << 3 << 4 << 1;
  }
  // Share t is items count x t / threads to count x (t + 1) / threads, on one thread, the first on the
  // calling thread; the calling thread alone hears of the items finished, all of them.
  void everyItemOnceOnItsShare() {
    QFETCH(int, count);
    QFETCH(int, threads);
    QFETCH(int, chunk);
    std::mutex m;
    std::vector<int> times(size_t(count), 0);
    std::vector<int> by(size_t(count), 0);
    int tooLarge = 0;
    const int caller = ThreadToken();
    int64_t reported = 0;
    int reportedElsewhere = 0;
    ForShares(
        count, threads, chunk,
        [&](int b, int e) {
          std::lock_guard lock(m);
          if (e - b > chunk) ++tooLarge;
          for (int i = b; i < e; ++i) {
            ++times[size_t(i)];
            by[size_t(i)] = ThreadToken();
          }
        },
        [&](int n) {
          reported += n;
          if (ThreadToken() != caller) ++reportedElsewhere;
        });
    QCOMPARE(tooLarge, 0);
    QCOMPARE(reported, int64_t(count));
    QCOMPARE(reportedElsewhere, 0);
    const int shares = std::min(threads, count);
    for (int t = 0; t < shares; ++t) {
      const int first = int(int64_t(count) * t / shares), last = int(int64_t(count) * (t + 1) / shares) - 1;
      for (int i = first; i <= last; ++i) {
        QCOMPARE(times[size_t(i)], 1);
        QCOMPARE(by[size_t(i)], by[size_t(first)]);
      }
      QCOMPARE(by[size_t(first)] == caller, t == 0);
      // A share's thread is no other share's.
      if (t > 0) QVERIFY(by[size_t(first)] != by[size_t(first - 1)]);
    }
  }

  // A failure on a worker comes out of the call on the calling thread, once every worker has ended.
  void aWorkersFailureIsThrownToTheCaller() {
    std::atomic<int> running{0}, ended{0};
    bool thrown = false;
    try {
      ForShares(
          40, 4, 1,
          [&](int b, int) {
            ++running;
            if (b == 25) {
              ++ended;
              --running;
              throw std::runtime_error("band 25");
            }
            --running;
          },
          {});
    } catch (const std::runtime_error& e) {
      thrown = QByteArray(e.what()) == "band 25";
      QCOMPARE(running.load(), 0);
    }
    QVERIFY(thrown);
    QCOMPARE(ended.load(), 1);
  }

  // When the calling thread's own share fails, the call throws only once every worker has ended,
  // though the workers were at work when the caller failed and went on after it.
  void aCallersFailureIsThrownOnceEveryWorkerHasEnded() {
    FailingCaller job(3);
    QCOMPARE(job.EndedWhenThrown(), 3);
  }

  void sharesWhoseThreadsCannotStart_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("callerFails");
    QTest::newRow("no thread") << 0 << false;
    QTest::newRow("one thread of three") << 1 << false;
    QTest::newRow("no thread, the caller failing") << 0 << true;
    QTest::newRow("one thread of three, the caller failing") << 1 << true;
  }
  // In a process that may start only `threads` threads: the shares of the workers whose threads could
  // not start are done on the calling thread, after its own, every item once; when the caller's own
  // share fails, the call throws once the workers that did start have ended.
  void sharesWhoseThreadsCannotStart() {
    QFETCH(int, threads);
    QFETCH(bool, callerFails);
    const ThreadLimit::Outcome child = ThreadLimit::Run(threads, [&] {
      QString problem;
      if (!callerFails) {
        problem = SharesShortOfThreads(threads);
      } else {
        FailingCaller job(threads);
        if (job.EndedWhenThrown() != threads) problem = QStringLiteral("not every worker had ended");
      }
      std::fputs(qPrintable(problem), stdout);
      return problem.isEmpty() ? 0 : 1;
    });
    QVERIFY2(child.ended && child.code == 0, child.output.constData());
  }
};
PIXMURA_TEST_CLASS(ParallelTests)

#include "ParallelTests.moc"
