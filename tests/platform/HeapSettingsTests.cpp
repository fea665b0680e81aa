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
#include <mutex>
#include <thread>
#include <vector>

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

// In the child: starts threads that each allocate a little and wait, and says how much address space
// each took.
class HeapThreadsChild : public QObject {
  Q_OBJECT
 private slots:
  void threads() {
    constexpr int kThreads = 4;
    const qint64 before = AddressLimit::Mapped();
    std::mutex m;
    std::condition_variable changed;
    int started = 0;
    bool go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&] {
        void* volatile little = std::malloc(100);
        std::unique_lock lock(m);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return go; });
        std::free(little);
      });
    {
      std::unique_lock lock(m);
      changed.wait(lock, [&] { return started == kThreads; });
    }
    const qint64 each = (AddressLimit::Mapped() - before) / kThreads;
    {
      const std::lock_guard lock(m);
      go = true;
    }
    changed.notify_all();
    for (std::thread& t : threads) t.join();
    std::printf("mapped for each thread: %lld MB\n", static_cast<long long>(each >> 20));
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
  }
  void theUsersOwnSettingsAreKept() {
    QFETCH(QString, variable);
    QFETCH(int, megabytes);
    QFETCH(int, mapped);
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    QSKIP("Only the C library's allocator takes these settings");
#endif
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GLIBC_TUNABLES", "MALLOC_MMAP_MAX_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_"})
      env.remove(QLatin1String(name));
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

  // Each thread that allocates gets a heap of its own from the C library, 64 MB of address space, up to
  // eight for each processor; under a limit on the address space, threads share the program's heaps
  // instead: what a new thread takes is its stack (8 MB) alone.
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
    for (const char* name : {"GLIBC_TUNABLES", "MALLOC_ARENA_MAX", "MALLOC_ARENA_TEST"}) env.remove(QLatin1String(name));
    env.insert(QLatin1String(kThreadsVariable), QStringLiteral("1"));
    if (limited) env.insert(QLatin1String(AddressLimit::kRoomVariable), QString::number(qint64(4) << 30));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HeapThreadsChild")});
    const bool finished = child.waitForFinished(Fixture::kEventLimitMs);
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("mapped for each thread: (-?\\d+) MB")).match(output);
    QVERIFY2(said.hasMatch(), qPrintable(output));
    const int each = said.captured(1).toInt();
    if (limited) QVERIFY2(each < 32, qPrintable(output));
    else QVERIFY2(each >= 64, qPrintable(output));
  }
};

PIXMURA_TEST_CLASS(HeapSettingsTests)
#include "HeapSettingsTests.moc"
