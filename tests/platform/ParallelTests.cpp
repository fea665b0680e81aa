#include <QTest>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/Parallel.h"
#include "support/TestMain.h"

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
};
PIXMURA_TEST_CLASS(ParallelTests)

#include "ParallelTests.moc"
