// Under a limit on the program's address space or on its data its own pictures leave a reserve for the
// rest of the program: a picture that would leave less is refused, once what is kept for pictures to come
// has been let go; without a limit the same picture is made. Each case limits this test program for a
// moment, once on each of the two resources (the soft limit, lifted again at its end), at what it has in
// use then and a room beyond it.
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/AddressSpace.h"
#include "platform/LargeBlocks.h"
#include "platform/Picture.h"
#include "platform/RuntimeError.h"
#include "platform/TiledPlane.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {

constexpr qint64 MB = qint64(1) << 20;

// What the system counts against the limit on the resource now, in bytes, from /proc/self/statm: for the
// address space all that is mapped; for the data the private writable memory and the stack. The system
// counts the data without the main thread's stack, so it allows the room given below and a little more:
// the program meets the reserve before the system refuses anything. (Under the sanitizers both counts
// hold the terabytes they map at start, so the limit is counted from what is in use.)
qint64 InUse(int resource) {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long size = -1, resident = 0, shared = 0, text = 0, lib = 0, data = -1;
  const int read = std::fscanf(f, "%lld %lld %lld %lld %lld %lld", &size, &resident, &shared, &text, &lib, &data);
  std::fclose(f);
  if (read != 6) return -1;
  return qint64(resource == RLIMIT_DATA ? data : size) * ::sysconf(_SC_PAGESIZE);
}

// While it stands, the resource is limited to what is in use now and the room.
class SoftLimit {
 public:
  SoftLimit(int resource, qint64 room) : resource_(resource) {
    getrlimit(resource_, &saved_);
    const qint64 used = InUse(resource_);
    const rlimit limited{rlim_t(used + room), saved_.rlim_max};
    set_ = used >= 0 && setrlimit(resource_, &limited) == 0;
  }
  ~SoftLimit() { setrlimit(resource_, &saved_); }
  SoftLimit(const SoftLimit&) = delete;
  SoftLimit& operator=(const SoftLimit&) = delete;
  bool Set() const { return set_; }

 private:
  int resource_;
  rlimit saved_{};
  bool set_ = false;
};

// Holds the background work of the large blocks while it lives: the blocks let go beyond those kept wait
// to be freed.
struct BackgroundHeld {
  BackgroundHeld() { LargeBlocks::HoldBackground(true); }
  ~BackgroundHeld() { LargeBlocks::HoldBackground(false); }
  BackgroundHeld(const BackgroundHeld&) = delete;
  BackgroundHeld& operator=(const BackgroundHeld&) = delete;
};

// A row for each limit: `ulimit -v` (`prlimit --as`) and `ulimit -d` (`prlimit --data`).
void Resources() {
  QTest::addColumn<int>("resource");
  QTest::newRow("address space") << int(RLIMIT_AS);
  QTest::newRow("data") << int(RLIMIT_DATA);
}

// Nothing kept for pictures to come, so that what is mapped is what is in use.
void NothingKept() {
  LargeBlocks::KeepFor(0);
  TiledPlane::LetGoOfFreeTiles();
}

bool Made(int w, int h) {
  try {
    return Picture::CreateUnfilled(w, h) != nullptr;
  } catch (const OutOfMemoryException&) {
    return false;
  }
}

}  // namespace

class AddressSpaceTests : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { AddressSpace::KeepReserve(); }

  // Whatever a case left kept, a failed one too, goes before the next: the history keeps no tiles.
  void cleanup() {
    TiledPlane::KeepTileMemory(0);
    NothingKept();
  }

  // A room of the reserve and 48 MB: a picture of 32 MB leaves 16 MB beyond the reserve, so a second
  // one is refused; without the limit the second is made too. The pictures' memory counts only while it
  // is held: once the first goes, the second is made under the limit too.
  void aPictureThatWouldTakeTheReserveIsRefused_data() { Resources(); }
  void aPictureThatWouldTakeTheReserveIsRefused() {
    QFETCH(int, resource);
    NothingKept();
    PicturePtr first;
    {
      const SoftLimit limit(resource, AddressSpace::kReserve + 48 * MB);
      QVERIFY(limit.Set());
      QVERIFY(AddressSpace::Free() >= AddressSpace::kReserve + 40 * MB);
      first = Picture::CreateUnfilled(4096, 2048);  // 32 MB
      QVERIFY(!Made(4096, 2048));
      // A small picture, of the program's own controls' size, is no concern of the reserve.
      QVERIFY(Made(200, 200));
    }
    QVERIFY(Made(4096, 2048));
    first.reset();
    NothingKept();
    const SoftLimit limit(resource, AddressSpace::kReserve + 48 * MB);
    QVERIFY(Made(4096, 2048));
  }

  // With a block of 32 MB kept for pictures to come, a room of the reserve and 40 MB has space for a
  // picture of 48 MB only once the kept block is let go: it is, and the picture is made.
  void theKeptBlocksGoFirst_data() { Resources(); }
  void theKeptBlocksGoFirst() {
    QFETCH(int, resource);
    NothingKept();
    QVERIFY(Made(4096, 2048));
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(32 * MB));
    const SoftLimit limit(resource, AddressSpace::kReserve + 40 * MB);
    QVERIFY(Made(4096, 3072));
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(48 * MB));  // the new picture's block, kept once it went
    NothingKept();
  }

  // The empty tile slabs that the history keeps for planes to come go too, all of them. A 32-bit plane
  // of 4096 x 2048 is 64 x 32 = 2048 tiles of 64 x 64 x 4 = 16 KB, 128 to a slab of 2 MB: 16 slabs,
  // 32 MB, all kept empty once the plane goes, as the history keeps 32 MB. A room of the reserve and
  // 32 MB leaves 96 - 48 = 48 MB after a picture of 48 MB, too little; with the slabs let go, 80 MB.
  void theHistorysEmptyTilesGoToo_data() { Resources(); }
  void theHistorysEmptyTilesGoToo() {
    QFETCH(int, resource);
    NothingKept();
    const size_t tiles = TiledPlane::TileMemory();
    TiledPlane::KeepTileMemory(size_t(32 * MB));
    {
      const PicturePtr picture = Picture::Create(4096, 2048);
      QVERIFY(TiledPlane::FromImage(std::as_const(*picture).Image(), 32));
    }
    LargeBlocks::KeepFor(0);  // the picture's own block, kept once it went
    QCOMPARE(TiledPlane::TileMemory(), tiles + size_t(32 * MB));
    {
      const SoftLimit limit(resource, AddressSpace::kReserve + 32 * MB);
      QVERIFY(limit.Set());
      QVERIFY(Made(4096, 3072));
    }
    QCOMPARE(TiledPlane::TileMemory(), tiles);
  }

  // Blocks let go beyond those kept, that the background has yet to free, go too. Of a block of 32 MB and
  // four of 2 MB given back in that order, four are kept and the oldest, the 32 MB, waits for the held
  // background. A room of the reserve and 32 MB leaves 48 MB after a picture of 48 MB; with the kept
  // 8 MB let go, 56 MB, still too little; with the 32 MB too, 88 MB.
  void blocksBeingFreedGoToo_data() { Resources(); }
  void blocksBeingFreedGoToo() {
    QFETCH(int, resource);
    NothingKept();
    {
      const BackgroundHeld held;
      void* blocks[5] = {LargeBlocks::Take(size_t(32 * MB))};
      for (int i = 1; i < 5; ++i) blocks[i] = LargeBlocks::Take(size_t(2 * MB));
      for (void* block : blocks) {
        QVERIFY(block);
        LargeBlocks::Give(block);
      }
      QCOMPARE(LargeBlocks::KeptBytes(), size_t(8 * MB));
      QCOMPARE(LargeBlocks::ReleasingBytes(), size_t(32 * MB));
      const SoftLimit limit(resource, AddressSpace::kReserve + 32 * MB);
      QVERIFY(limit.Set());
      QVERIFY(Made(4096, 3072));
      QCOMPARE(LargeBlocks::ReleasingBytes(), size_t(0));
    }
  }
};

PIXMURA_TEST_CLASS(AddressSpaceTests)
#include "AddressSpaceTests.moc"
