// The large blocks kept for pictures to come: KeepFor keeps those that a request of the size would take
// and frees the others; a kept block is taken by the next request it serves; a block made ready ahead is
// made once for the request of its size that follows; blocks let go are freed in the background. The
// background work is held and done by the test itself where the test counts blocks.
#include <QTest>
#include <vector>

#include "platform/LargeBlocks.h"
#include "platform/Picture.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {
constexpr size_t MB = size_t(1) << 20;

// Holds the background work of the large blocks while it lives: what it would do waits for
// LargeBlocks::RunBackground on the test's own thread.
struct BackgroundHeld {
  BackgroundHeld() { LargeBlocks::HoldBackground(true); }
  ~BackgroundHeld() { LargeBlocks::HoldBackground(false); }
  BackgroundHeld(const BackgroundHeld&) = delete;
  BackgroundHeld& operator=(const BackgroundHeld&) = delete;
};
}  // namespace

class LargeBlocksTests : public QObject {
  Q_OBJECT
 private slots:
  void keepForKeepsTheBlocksThatServeTheSize() {
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(0));
    const size_t held = LargeBlocks::HeldBytes();
    void* eight = LargeBlocks::Take(8 * MB);
    void* two = LargeBlocks::Take(2 * MB);
    void* twenty = LargeBlocks::Take(20 * MB);
    QCOMPARE(LargeBlocks::HeldBytes(), held + 30 * MB);
    LargeBlocks::Give(eight);
    LargeBlocks::Give(two);
    LargeBlocks::Give(twenty);
    QCOMPARE(LargeBlocks::KeptBytes(), 30 * MB);
    // 7 MB in pages of 2 MB is 8 MB: the block of 8 serves it; 2 MB is too small, 20 MB over twice as large.
    LargeBlocks::KeepFor(7 * MB);
    QCOMPARE(LargeBlocks::KeptBytes(), 8 * MB);
    QCOMPARE(LargeBlocks::HeldBytes(), held + 8 * MB);
    // The smallest that serves is taken: the 8 MB block, for 5 MB (6 in pages) as for 8.
    QCOMPARE(LargeBlocks::Take(5 * MB), eight);
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(0));
    LargeBlocks::Give(eight);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::HeldBytes(), held);
  }

  void aBlockMadeReadyIsMadeOnceForTheNextRequest() {
    LargeBlocks::KeepFor(0);
    const size_t held = LargeBlocks::HeldBytes();
    for (int round = 0; round < 3; ++round) {
      LargeBlocks::Prepare(6 * MB);
      void* block = LargeBlocks::Take(6 * MB);
      QVERIFY(block);
      // Taken ready, or waited for while under way, or made here when its making had not begun.
      QCOMPARE(LargeBlocks::HeldBytes(), held + 6 * MB);
      LargeBlocks::Give(block);
      LargeBlocks::KeepFor(0);
      QCOMPARE(LargeBlocks::HeldBytes(), held);
    }
  }

  // A block asked for later waits until the caller lets the background begin on it; a Take of its size
  // before then makes its own block and the request is forgotten, so that nothing is made twice.
  void aBlockAskedForLaterIsBegunWhenLet() {
    LargeBlocks::KeepFor(0);
    const size_t held = LargeBlocks::HeldBytes();
    const BackgroundHeld background;
    // 5 MB in pages of 2 MB is 6 MB; a cleared block of 1 MB is 2 MB.
    LargeBlocks::PrepareLater(5 * MB);
    LargeBlocks::PrepareLater(1 * MB, true);
    QCOMPARE(LargeBlocks::LaterBytes(), 8 * MB);
    // Served by the request already made.
    LargeBlocks::PrepareLater(6 * MB);
    QCOMPARE(LargeBlocks::LaterBytes(), 8 * MB);
    QCOMPARE(LargeBlocks::HeldBytes(), held);
    LargeBlocks::BeginPrepared();
    QCOMPARE(LargeBlocks::LaterBytes(), size_t(0));
    QCOMPARE(LargeBlocks::RunBackground(), 8 * MB);
    QCOMPARE(LargeBlocks::KeptBytes(), 8 * MB);
    LargeBlocks::KeepFor(0);

    LargeBlocks::PrepareLater(6 * MB);
    void* block = LargeBlocks::Take(6 * MB);
    QVERIFY(block);
    QCOMPARE(LargeBlocks::LaterBytes(), size_t(0));
    LargeBlocks::BeginPrepared();
    QCOMPARE(LargeBlocks::RunBackground(), size_t(0));
    QCOMPARE(LargeBlocks::HeldBytes(), held + 6 * MB);
    LargeBlocks::Give(block);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::HeldBytes(), held);
  }

  // A block is known zero only while no one has had it: fresh or made ready, not one given back. A
  // request that clears nothing leaves the zero blocks to those that want them.
  void aBlockIsKnownZeroUntilItIsHandedOut_data() {
    QTest::addColumn<bool>("madeReady");
    QTest::newRow("fresh from the system") << false;
    QTest::newRow("made ready") << true;
  }
  void aBlockIsKnownZeroUntilItIsHandedOut() {
    QFETCH(bool, madeReady);
    LargeBlocks::KeepFor(0);
    const BackgroundHeld background;
    const size_t held = LargeBlocks::HeldBytes();
    if (madeReady) {
      LargeBlocks::Prepare(4 * MB, true);
      LargeBlocks::RunBackground();
      QCOMPARE(LargeBlocks::KeptBytes(), 4 * MB);
    }
    bool zeroed = false;
    auto* used = static_cast<unsigned char*>(LargeBlocks::Take(4 * MB, &zeroed));
    QVERIFY(used);
    QVERIFY(zeroed);
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(0));
    QCOMPARE(LargeBlocks::HeldBytes(), held + 4 * MB);
    used[0] = 7;
    used[4 * MB - 1] = 9;
    LargeBlocks::Give(used);
    QCOMPARE(LargeBlocks::Take(4 * MB, &zeroed), static_cast<void*>(used));
    QVERIFY(!zeroed);
    QCOMPARE(int(used[0]), 7);
    LargeBlocks::Give(used);
    // A cleared block asked for: the used one does not stand in for it, so one is made beside it.
    LargeBlocks::Prepare(4 * MB, true);
    LargeBlocks::RunBackground();
    QCOMPARE(LargeBlocks::KeptBytes(), 8 * MB);
    QCOMPARE(LargeBlocks::Take(4 * MB), static_cast<void*>(used));
    auto* clear = static_cast<unsigned char*>(LargeBlocks::Take(4 * MB, &zeroed));
    QVERIFY(clear && clear != used);
    QVERIFY(zeroed);
    bool allZero = true;
    for (size_t i = 0; i < 4 * MB; ++i) allZero &= clear[i] == 0;
    QVERIFY(allZero);
    QCOMPARE(LargeBlocks::HeldBytes(), held + 8 * MB);
    LargeBlocks::Give(used);
    LargeBlocks::Give(clear);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::HeldBytes(), held);
  }

  // A large picture's new mask lets every pixel through, whether its memory was another mask's (which
  // let none through), or was made ready for it beside such a mask, or was made ready for another mask
  // that let none through and gave it back.
  void aNewMaskIsOpaqueWhateverItsMemoryHeld_data() {
    QTest::addColumn<QString>("memory");
    QTest::newRow("another mask's") << "used";
    QTest::newRow("made ready beside another mask's") << "used, ready";
    QTest::newRow("made ready, used and given back") << "ready, used";
  }
  void aNewMaskIsOpaqueWhateverItsMemoryHeld() {
    QFETCH(QString, memory);
    LargeBlocks::KeepFor(0);
    const BackgroundHeld background;
    auto maskBytes = [](const PicturePtr& p) {
      const QImage& m = std::as_const(*p->Mask()).Image();
      int opaque = 0, other = 0;
      for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) (m.constScanLine(y)[x] == 0 ? opaque : other)++;
      return std::make_pair(opaque, other);
    };
    // A picture whose mask lets no pixel through, let go again.
    const auto transparentMask = [&] {
      PicturePtr before = Picture::CreateUnfilled(1030, 1020);
      before->Mask()->Image().fill(255);
      QCOMPARE(maskBytes(before), std::make_pair(0, 1030 * 1020));
    };
    // 1030 x 1020 pixels in pages of 2 MB: a plane of 6 MB, a mask of 2 MB.
    const size_t held = LargeBlocks::HeldBytes();
    if (memory == QLatin1String("used")) {
      transparentMask();
    } else if (memory == QLatin1String("used, ready")) {
      // The plane kept serves; a cleared mask is made beside the used one.
      transparentMask();
      PreparePlane(1030, 1020);
      LargeBlocks::RunBackground();
      QCOMPARE(LargeBlocks::KeptBytes(), 10 * MB);
    } else {
      // A cleared mask made ready (and a plane beside it); it alone is kept, and taken by the mask that
      // lets nothing through.
      PreparePlane(1030, 1020);
      LargeBlocks::RunBackground();
      QCOMPARE(LargeBlocks::KeptBytes(), 8 * MB);
      LargeBlocks::KeepFor(2 * MB);
      transparentMask();
      QCOMPARE(LargeBlocks::HeldBytes(), held + 8 * MB);
    }
    // The width the other way round, as a turn makes it.
    PicturePtr after = Picture::CreateUnfilled(1020, 1030);
    QCOMPARE(maskBytes(after), std::make_pair(1020 * 1030, 0));
    QVERIFY(after->MaskOpaque());
    LargeBlocks::KeepFor(0);
  }

  // A block pushed out of those kept (four at most) goes back to the system on the background thread,
  // not on the thread that gave back the block that pushed it out; KeepFor frees what waits at once.
  void aBlockPushedOutIsFreedInTheBackground() {
    LargeBlocks::KeepFor(0);
    const BackgroundHeld background;
    const size_t held = LargeBlocks::HeldBytes();
    std::vector<void*> blocks;
    for (size_t mb : {2, 4, 6, 8, 10}) blocks.push_back(LargeBlocks::Take(mb * MB));
    QCOMPARE(LargeBlocks::HeldBytes(), held + 30 * MB);
    for (void* block : blocks) LargeBlocks::Give(block);
    // The first given back, of 2 MB, was pushed out by the fifth.
    QCOMPARE(LargeBlocks::KeptBytes(), 28 * MB);
    QCOMPARE(LargeBlocks::HeldBytes(), held + 28 * MB);
    QCOMPARE(LargeBlocks::ReleasingBytes(), 2 * MB);
    LargeBlocks::RunBackground();
    QCOMPARE(LargeBlocks::ReleasingBytes(), size_t(0));
    QCOMPARE(LargeBlocks::KeptBytes(), 28 * MB);
    // Two more push out the 4 and the 6 MB blocks; KeepFor frees them with the others.
    LargeBlocks::Give(LargeBlocks::Take(12 * MB));
    LargeBlocks::Give(LargeBlocks::Take(14 * MB));
    QCOMPARE(LargeBlocks::ReleasingBytes(), 10 * MB);
    QCOMPARE(LargeBlocks::KeptBytes(), 44 * MB);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::ReleasingBytes(), size_t(0));
    QCOMPARE(LargeBlocks::HeldBytes(), held);
  }

  // KeepFor keeps the blocks of either size it is given.
  void keepForKeepsBothSizes() {
    LargeBlocks::KeepFor(0);
    void* plane = LargeBlocks::Take(16 * MB);
    void* mask = LargeBlocks::Take(4 * MB);
    void* other = LargeBlocks::Take(40 * MB);
    LargeBlocks::Give(plane);
    LargeBlocks::Give(mask);
    LargeBlocks::Give(other);
    LargeBlocks::KeepFor(16 * MB, 4 * MB);
    QCOMPARE(LargeBlocks::KeptBytes(), 20 * MB);
    LargeBlocks::KeepFor(4 * MB);
    QCOMPARE(LargeBlocks::KeptBytes(), 4 * MB);
    LargeBlocks::KeepFor(0);
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(0));
  }
};

PIXMURA_TEST_CLASS(LargeBlocksTests)
#include "LargeBlocksTests.moc"
