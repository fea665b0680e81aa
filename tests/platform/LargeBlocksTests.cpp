// The large blocks kept for pictures to come: KeepFor keeps those that a request of the size would take
// and frees the others; a kept block is taken by the next request it serves; a block made ready ahead is
// made once for the request of its size that follows.
#include <QTest>

#include "platform/LargeBlocks.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {
constexpr size_t MB = size_t(1) << 20;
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
};

PIXMURA_TEST_CLASS(LargeBlocksTests)
#include "LargeBlocksTests.moc"
