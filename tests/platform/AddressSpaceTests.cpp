// Under a limit on the program's address space its own pictures leave a reserve for the rest of the
// program: a picture that would leave less is refused, once what is kept for pictures to come has been
// let go; without a limit the same picture is made. Each case limits this test program's own address
// space for a moment (the soft limit, lifted again at its end) at what it has mapped then and a room
// beyond it.
#include <QTest>

#include <sys/resource.h>

#include "platform/AddressSpace.h"
#include "platform/LargeBlocks.h"
#include "platform/Picture.h"
#include "platform/RuntimeError.h"
#include "platform/TiledPlane.h"
#include "support/AddressLimit.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {

constexpr qint64 MB = qint64(1) << 20;

// While it stands, the address space is limited to what is mapped now and the room.
class SoftLimit {
 public:
  explicit SoftLimit(qint64 room) {
    getrlimit(RLIMIT_AS, &saved_);
    const rlimit limited{rlim_t(AddressLimit::Mapped() + room), saved_.rlim_max};
    set_ = setrlimit(RLIMIT_AS, &limited) == 0;
  }
  ~SoftLimit() { setrlimit(RLIMIT_AS, &saved_); }
  SoftLimit(const SoftLimit&) = delete;
  SoftLimit& operator=(const SoftLimit&) = delete;
  bool Set() const { return set_; }

 private:
  rlimit saved_{};
  bool set_ = false;
};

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

  // A room of the reserve and 48 MB: a picture of 32 MB leaves 16 MB beyond the reserve, so a second
  // one is refused; without the limit the second is made too. The pictures' memory counts only while it
  // is held: once the first goes, the second is made under the limit too.
  void aPictureThatWouldTakeTheReserveIsRefused() {
    NothingKept();
    PicturePtr first;
    {
      const SoftLimit limit(AddressSpace::kReserve + 48 * MB);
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
    const SoftLimit limit(AddressSpace::kReserve + 48 * MB);
    QVERIFY(Made(4096, 2048));
  }

  // With a block of 32 MB kept for pictures to come, a room of the reserve and 40 MB has space for a
  // picture of 48 MB only once the kept block is let go: it is, and the picture is made.
  void theKeptBlocksGoFirst() {
    NothingKept();
    QVERIFY(Made(4096, 2048));
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(32 * MB));
    const SoftLimit limit(AddressSpace::kReserve + 40 * MB);
    QVERIFY(Made(4096, 3072));
    QCOMPARE(LargeBlocks::KeptBytes(), size_t(48 * MB));  // the new picture's block, kept once it went
    NothingKept();
  }
};

PIXMURA_TEST_CLASS(AddressSpaceTests)
#include "AddressSpaceTests.moc"
