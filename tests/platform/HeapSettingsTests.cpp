// The C library allocator's settings: the program's own (blocks of up to 32 MB from the heap), unless
// the user gave the allocator settings of their own through the environment, which the program then
// leaves as they are. The allocator reads the environment as the program starts, so each case is the
// program started again, with the environment of the case; it tells whether a block of the case's size
// got pages of its own.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <pthread.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "support/AddressLimit.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

namespace {

constexpr size_t MB = size_t(1) << 20;

// Set in the child alone: the bytes of the block it asks for.
const char* const kChildVariable = "PIXMURA_HEAP_SETTINGS_BLOCK";
// Set in the child alone: it starts threads that allocate.
const char* const kThreadsVariable = "PIXMURA_HEAP_SETTINGS_THREADS";

// The settings a user can give the allocator through the environment: each child starts without them,
// but for the one its case sets.
const char* const kUsersSettings[] = {"GLIBC_TUNABLES",  "MALLOC_MMAP_MAX_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_",
                                      "MALLOC_TOP_PAD_", "MALLOC_ARENA_MAX", "MALLOC_ARENA_TEST"};

}  // namespace

// In the child: asks for the block and says whether the allocator gave it pages of its own.
class HeapSettingsChild : public QObject {
  Q_OBJECT
 private slots:
  void block() {
#ifdef __GLIBC__
    const size_t bytes = qEnvironmentVariable(kChildVariable).toULongLong();
    const size_t before = mallinfo2().hblks;
    // Kept in a volatile, so that the compiler cannot leave out an allocation that nothing uses.
    void* volatile block = std::malloc(bytes);
    const size_t mapped = mallinfo2().hblks - before;
    std::free(block);
    std::printf("blocks with pages of their own: %zu\n", mapped);
    std::fflush(stdout);
#endif
  }
};

// In the child: starts threads that each allocate a little and wait; while they are all alive, says
// how many heaps the allocator has and how much address space each thread took beyond its stack (the
// threads' stacks are of a known size, 1 MB, rather than the system's).
class HeapThreadsChild : public QObject {
  Q_OBJECT
  struct Shared {
    std::mutex m;
    std::condition_variable changed;
    int started = 0;
    bool go = false;
  };
  static void* Allocate(void* arg) {
    Shared& s = *static_cast<Shared*>(arg);
    void* volatile little = std::malloc(100);
    std::unique_lock lock(s.m);
    ++s.started;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.go; });
    std::free(little);
    return nullptr;
  }
  // The heaps the allocator has made (its list of them, the first one's included), or -1.
  static int Heaps() {
#ifdef __GLIBC__
    char* text = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    if (!f) return -1;
    const int written = malloc_info(0, f);
    std::fclose(f);
    int heaps = 0;
    for (const char* p = text; (p = std::strstr(p, "<heap nr=")); ++p) ++heaps;
    std::free(text);
    return written == 0 ? heaps : -1;
#else
    return -1;
#endif
  }

 private slots:
  void threads() {
    constexpr int kThreads = 4;
    constexpr size_t kStack = size_t(1) << 20;
    Shared shared;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    QCOMPARE(pthread_attr_setstacksize(&attr, kStack), 0);
    const qint64 before = AddressLimit::Mapped();
    std::vector<pthread_t> threads;
    for (int i = 0; i < kThreads; ++i) {
      pthread_t t;
      if (pthread_create(&t, &attr, Allocate, &shared) == 0) threads.push_back(t);
    }
    pthread_attr_destroy(&attr);
    {
      std::unique_lock lock(shared.m);
      shared.changed.wait(lock, [&] { return shared.started == int(threads.size()); });
    }
    const qint64 each = (AddressLimit::Mapped() - before) / kThreads - qint64(kStack);
    const int heaps = Heaps();
    {
      const std::lock_guard lock(shared.m);
      shared.go = true;
    }
    shared.changed.notify_all();
    for (pthread_t t : threads) pthread_join(t, nullptr);
    QCOMPARE(int(threads.size()), kThreads);
    std::printf("heaps with the threads alive: %d\n", heaps);
    std::printf("mapped for each thread beyond its stack: %lld MB\n", static_cast<long long>(each >> 20));
    std::fflush(stdout);
  }
};

// Only in the child the test starts.
static const bool threadsChildRegistered = [] {
  if (qEnvironmentVariableIsEmpty(kThreadsVariable)) return false;
  TestSupport::Registry().emplace_back("HeapThreadsChild", [] { return new HeapThreadsChild(); });
  return true;
}();

static const bool childRegistered = [] {
  if (qEnvironmentVariableIsEmpty(kChildVariable)) return false;
  TestSupport::Registry().emplace_back("HeapSettingsChild", [] { return new HeapSettingsChild(); });
  return true;
}();

class HeapSettingsTests : public QObject {
  Q_OBJECT
 private slots:
  void theUsersOwnSettingsAreKept_data() {
    QTest::addColumn<QString>("variable");  // "NAME=value", or empty for none
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<int>("mapped");  // 1: the block had pages of its own, 0: it came from the heap
    // The program's settings: up to 32 MB from the heap.
    QTest::newRow("none, 2 MB") << "" << 2 << 0;
    QTest::newRow("none, 40 MB") << "" << 40 << 1;
    // The user's: from 1 MB on, pages of their own; or never.
    QTest::newRow("threshold of 1 MB") << "MALLOC_MMAP_THRESHOLD_=1048576" << 2 << 1;
    QTest::newRow("tunable threshold of 1 MB") << "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1048576" << 2 << 1;
    QTest::newRow("no blocks of their own") << "MALLOC_MMAP_MAX_=0" << 40 << 0;
    // Another setting of the user's: the allocator's own threshold, 128 KB, stays (fixed, as any setting
    // fixes it).
    QTest::newRow("a pad of 1 MB") << "MALLOC_TOP_PAD_=1048576" << 2 << 1;
    // The user's own number of heaps: the program's threshold is not set either, so a block of 16 MB, which
    // it would take from the heap, gets pages of its own: the allocator's threshold, 128 KB, is left to
    // the allocator's rule here, which raises it only to the size of such a block freed, and the child
    // frees none near 16 MB as it starts.
    QTest::newRow("at most two heaps") << "MALLOC_ARENA_MAX=2" << 16 << 1;
    QTest::newRow("a test of two heaps") << "MALLOC_ARENA_TEST=2" << 16 << 1;
  }
  void theUsersOwnSettingsAreKept() {
    QFETCH(QString, variable);
    QFETCH(int, megabytes);
    QFETCH(int, mapped);
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    QSKIP("Only the C library's allocator takes these settings");
#endif
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : kUsersSettings) env.remove(QLatin1String(name));
    if (!variable.isEmpty()) env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1, -1));
    env.insert(QLatin1String(kChildVariable), QString::number(size_t(megabytes) * MB));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HeapSettingsChild")});
    const bool finished = child.waitForFinished(Fixture::kEventLimitMs);
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("blocks with pages of their own: (\\d+)")).match(output);
    QVERIFY2(said.hasMatch(), qPrintable(output));
    const int blocksMapped = said.captured(1).toInt();
    QCOMPARE(blocksMapped, mapped);
  }

  // The C library gives each thread that allocates a heap of its own, 64 MB of address space, up to
  // eight for each processor; under a limit on the address space the program's threads share two heaps
  // instead, the first among them, and a new thread takes little beyond its stack. Counted while the
  // child's four threads are all alive, each having allocated: the heaps the allocator has made in all,
  // whatever threads started and ended in the child before (a new thread may take over the heap of one
  // that ended, so what it maps alone tells nothing). Without a limit the four hold a heap each beside the
  // main thread's: more than two, which shows that the count sees the threads' heaps.
  void threadsShareHeapsUnderALimit_data() {
    QTest::addColumn<bool>("limited");
    QTest::newRow("no limit") << false;
    QTest::newRow("a limit") << true;
  }
  void threadsShareHeapsUnderALimit() {
    QFETCH(bool, limited);
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    QSKIP("Only the C library's allocator gives threads heaps of their own");
#endif
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : kUsersSettings) env.remove(QLatin1String(name));
    env.insert(QLatin1String(kThreadsVariable), QStringLiteral("1"));
    if (limited) env.insert(QLatin1String(AddressLimit::kRoomVariable), QString::number(qint64(4) << 30));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HeapThreadsChild")});
    const bool finished = child.waitForFinished(Fixture::kEventLimitMs);
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    const QRegularExpressionMatch heapsSaid = QRegularExpression(QStringLiteral("heaps with the threads alive: (-?\\d+)")).match(output);
    const QRegularExpressionMatch eachSaid =
        QRegularExpression(QStringLiteral("mapped for each thread beyond its stack: (-?\\d+) MB")).match(output);
    QVERIFY2(heapsSaid.hasMatch() && eachSaid.hasMatch(), qPrintable(output));
    const int heaps = heapsSaid.captured(1).toInt();
    const int each = eachSaid.captured(1).toInt();
    QVERIFY2(heaps >= 1, qPrintable(output));  // the main thread's heap is always there
    if (limited) {
      QVERIFY2(heaps <= 2, qPrintable(output));
      // At most one heap made by the four threads: 64 MB / 4 = 16 MB each, half of one of their own.
      QVERIFY2(each < 32, qPrintable(output));
    } else {
      QVERIFY2(heaps > 2, qPrintable(output));
    }
  }
};

PIXMURA_TEST_CLASS(HeapSettingsTests)
#include "HeapSettingsTests.moc"
