// A thread of a job whose work fails for want of memory, and which then can get no memory at all: it
// hands its failure back without asking for memory, the job fails as a shortage of memory on the
// thread that waits for it, and the program goes on. So too for the threads that keep large blocks, and
// for a failure on the event thread whose report cannot get memory.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "RefusedAllocations.h"
#include "core/ColorMaps.h"
#include "platform/LargeBlocks.h"
#include "platform/Parallel.h"
#include "platform/Picture.h"
#include "platform/PngWriter.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {

constexpr size_t KB = 1024;

// Set on the test's own thread: the job's share done there is left out.
thread_local bool t_testThread = false;

// A picture of noise, which no band of the PNG writer packs small.
QImage Noise(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  quint32 seed = 12345;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = 0xFF000000u | (seed >> 8);
    }
  }
  return img;
}

// The bytes of the process's memory marked for large pages, as the system lists the process's mappings:
// the large blocks' memory, which nothing else asks large pages for. A system without large pages marks
// nothing: then 0 whatever is mapped.
size_t LargePageBytes() {
  if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"))) return 0;
  QFile maps(QStringLiteral("/proc/self/smaps"));
  if (!maps.open(QIODevice::ReadOnly)) return ~size_t(0);
  size_t bytes = 0, range = 0;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words[0] == "VmFlags:") {
      if (words.contains("hg")) bytes += range;
    } else if (!words[0].endsWith(':') && words[0].contains('-')) {
      // A mapping's first line, from its start to its end: "7f0000000000-7f0000600000 rw-p ...".
      const QList<QByteArray> ends = words[0].split('-');
      range = size_t(ends[1].toULongLong(nullptr, 16) - ends[0].toULongLong(nullptr, 16));
    }
  }
  return bytes;
}

// What a job's failure was, as the thread that waited for it sees it.
enum class Outcome { Done, ShortOfMemory, OtherFailure };

template <typename F>
Outcome Run(F&& job) {
  try {
    job();
  } catch (const OutOfMemoryException&) {
    return Outcome::ShortOfMemory;
  } catch (const std::bad_alloc&) {
    return Outcome::ShortOfMemory;
  } catch (...) {
    return Outcome::OtherFailure;
  }
  return Outcome::Done;
}

}  // namespace

class WorkerFailureTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Each job's worker threads, from their first allocation of at least `from` bytes, get no memory at
  // all; the test's thread, which waits for them, gets what it asks for. The job fails as a shortage of
  // memory, every worker refused has ended (the job has returned), and the same job with the memory
  // is done.
  void aWorkerThatCannotGetMemoryToReportItsFailure_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<qint64>("from");
    // Each worker's compressor and working memory.
    QTest::newRow("PNG writer") << "png" << qint64(64 * KB);
    // A megabyte asked for by each share of the worker threads.
    QTest::newRow("rows in shares") << "shares" << qint64(1024 * KB);
    // The row (2048 pixels of 4 bytes) read from a 24-bit picture.
    QTest::newRow("colour count") << "count" << qint64(8 * KB);
  }
  void aWorkerThatCannotGetMemoryToReportItsFailure() {
    QFETCH(QString, job);
    QFETCH(qint64, from);
    if (std::thread::hardware_concurrency() < 2) QSKIP("one processor: the jobs start no worker threads");
    const QImage noise = Noise(2000, 1200);
    const PicturePtr deep = Picture::Create(2048, 1024, 24);
    const auto run = [&] {
      if (job == QLatin1String("png")) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const QString failed = PngWriter::Write(noise, out);
        if (!failed.isEmpty()) throw RuntimeException(failed);
        if (QImage::fromData(out.data(), "png").convertToFormat(QImage::Format_RGB32) != noise)
          throw RuntimeException(QStringLiteral("read back other pixels"));
      } else if (job == QLatin1String("shares")) {
        t_testThread = true;
        Parallel::ForShares(64, 4, 1, [&](int, int) {
          if (t_testThread) return;
          // Called as a function, which the compiler may not leave out as it may an unused new.
          ::operator delete(::operator new(1024 * KB));
        }, {});
      } else {
        bool grey = false;
        const int32_t colours = ColorOps::CountColors(*deep, grey, false, 2);
        // Every pixel is white.
        if (colours != 1 || !grey) throw RuntimeException(QStringLiteral("%1 colours").arg(colours));
      }
    };
    RefusedAllocations::RefuseFrom(size_t(from));
    const Outcome refused = Run(run);
    RefusedAllocations::Allow();
    QVERIFY2(RefusedAllocations::ThreadsRefused() >= 1, "no worker thread was refused");
    QCOMPARE(int(refused), int(Outcome::ShortOfMemory));
    QCOMPARE(int(Run(run)), int(Outcome::Done));
  }

  // The thread that makes blocks ready in the background, refused every allocation once it has begun
  // on one: the block it made is not kept, nor lost (its pages go back to the system), and the program
  // goes on.
  void theBackgroundThatCannotBookABlock() {
    constexpr size_t kBlock = size_t(6) << 20;
    LargeBlocks::KeepFor(0);
    const size_t held = LargeBlocks::HeldBytes();
    const size_t mapped = LargePageBytes();
    // The thread has started, with memory, once it has made a block ready; the block is mapped.
    LargeBlocks::Prepare(kBlock);
    QTRY_COMPARE_WITH_TIMEOUT(LargeBlocks::KeptBytes(), kBlock, Fixture::kEventLimitMs);
    if (QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
      QCOMPARE(LargePageBytes(), mapped + kBlock);
    LargeBlocks::KeepFor(0);
    RefusedAllocations::RefuseFrom(1);
    LargeBlocks::Prepare(kBlock);
    // The background thread ends its work (the thread refused is the one that made the block).
    QTRY_VERIFY_WITH_TIMEOUT(RefusedAllocations::ThreadsRefused() >= 1, Fixture::kEventLimitMs);
    LargeBlocks::HoldBackground(true);
    RefusedAllocations::Allow();
    LargeBlocks::HoldBackground(false);
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(0));
    QCOMPARE(LargeBlocks::HeldBytes(), held);
    QCOMPARE(LargePageBytes(), mapped);
    // With memory, a block made ready is kept for the next request.
    LargeBlocks::HoldBackground(true);
    LargeBlocks::Prepare(kBlock);
    QCOMPARE(LargeBlocks::RunBackground(), kBlock);
    LargeBlocks::HoldBackground(false);
    QCOMPARE(LargeBlocks::KeptBytes(), kBlock);
    LargeBlocks::KeepFor(0);
  }

  // A picture's block let go on a thread that can get no memory (as a picture is freed wherever its last
  // holder lets it go, where nothing may be thrown), when keeping it would push out a kept block: it goes
  // back to the system at once, and the blocks kept stay as they were.
  void aBlockLetGoWithoutMemory() {
    constexpr size_t kBlock = size_t(2) << 20;
    LargeBlocks::KeepFor(0);
    const size_t held = LargeBlocks::HeldBytes();
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(LargeBlocks::Take(kBlock));
    // Four kept, as many as are ever kept: the fifth would push the oldest out.
    for (int i = 0; i < 4; ++i) LargeBlocks::Give(blocks[size_t(i)]);
    QCOMPARE(LargeBlocks::KeptBytes(), 4 * kBlock);
    RefusedAllocations::RefuseFrom(64 * KB);
    std::thread([&] {
      // Refused: from here on this thread gets no memory. (Kept in a volatile, so that the compiler
      // cannot leave out an allocation that nothing uses.)
      void* volatile refused = std::malloc(64 * KB);
      std::free(refused);
      LargeBlocks::Give(blocks[4]);
    }).join();
    RefusedAllocations::Allow();
    QCOMPARE(RefusedAllocations::ThreadsRefused(), 1);
    QCOMPARE(LargeBlocks::KeptBytes(), 4 * kBlock);
    QCOMPARE(LargeBlocks::HeldBytes(), held + 4 * kBlock);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::HeldBytes(), held);
  }

  // A command that fails for want of memory on the event thread, whose report (the Error window, its
  // message) cannot get any memory either: the event is handled as failed and the program goes on.
  void aFailureWhoseReportCannotGetMemory() {
    struct ShortOfMemory : QObject {
      bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        RefusedAllocations::RefuseHere();
        throw std::bad_alloc();
      }
    } receiver;
    QEvent command(QEvent::User);
    const bool handled = QCoreApplication::sendEvent(&receiver, &command);
    RefusedAllocations::Allow();
    QVERIFY(!handled);
  }
};

PIXMURA_TEST_CLASS(WorkerFailureTests)
#include "WorkerFailureTests.moc"
