// Sepia, the flips and the turns of a tall picture with its rows shared between one to four threads: every pixel as
// the operation defines it, and the progress reported as a single thread reports it, on the calling
// thread only.
#include <QTest>
#include <QAction>
#include <atomic>

#include "app/MenuBar1.h"
#include "core/ColorMaps.h"
#include "core/EditingState.h"
#include "core/PictureOps.h"
#include "core/Geometry.h"
#include "platform/Environment.h"
#include "platform/Parallel.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using Platform::Color;
using Platform::RGB;

namespace {

// Three colours and their sepia tones, worked out by hand from the sepia weights with each product's
// fraction dropped: white gives 100 + 196 + 48 (red, over 255), 88 + 174 + 42 (green), 69 + 136 + 33 =
// 238 (blue); grey 128 gives red 50 + 98 + 24 = 172, green 44 + 87 + 21 = 152, blue 34 + 68 + 16 = 118.
const Color kColours[3] = {0xFFFFFF, 0x000000, RGB(128, 128, 128)};
const Color kSepia[3] = {RGB(255, 255, 238), 0x000000, RGB(172, 152, 118)};

// The colour of pixel x, y: the three colours in turn along a row, each row shifted by one from the
// row above, so that a row worked twice, left out or taken from its neighbour shows.
int ColourIndex(int x, int y) { return (x + y) % 3; }

// Every pixel different from its neighbours in both directions.
QRgb Noise(int x, int y) { return 0xFF000000u | (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 8; }

QRgb Word(const Platform::Picture& pic, int x, int y) {
  return reinterpret_cast<const QRgb*>(pic.Image().constScanLine(y))[x];
}

// A number of the test's own for the thread that asks, new for every thread and never given again
// (unlike the framework's object for a thread, whose memory a later thread may get).
int ThreadToken() {
  static std::atomic<int> issued{0};
  thread_local const int token = ++issued;
  return token;
}

// What a picture operation reported: the calls, their units, and the calls made on another thread.
struct Reported {
  int calls = 0;
  int64_t units = 0;
  int elsewhere = 0;
  std::function<void(int32_t)> Counter() {
    const int caller = ThreadToken();
    return [this, caller](int32_t done) {
      ++calls;
      units += done;
      if (ThreadToken() != caller) ++elsewhere;
    };
  }
};

// Up to `threads` threads for any picture of a pixel or more.
void UseThreads(int threads) {
  Platform::Parallel::SetMaxThreads(threads);
  Platform::Parallel::SetPixelsPerThread(1);
}

}  // namespace

class SharedRowsTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void sepia_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("command");
    for (int threads = 1; threads <= 4; ++threads) {
      QTest::addRow("%d threads, in place", threads) << threads << false;
      QTest::addRow("%d threads, the menu command", threads) << threads << true;
    }
  }
  // 61 rows, so that the threads' shares differ in height; the menu command works from the pixels the
  // undo history holds.
  void sepia() {
    QFETCH(int, threads);
    QFETCH(bool, command);
    const int w = 40, h = command ? 5000 : 61;
    UseThreads(threads);
    Platform::PicturePtr pic;
    Reported reported;
    if (command) {
      Fixture::NewDocument(w, h);
      pic = modMAIN::work_area;
    } else {
      pic = Platform::Picture::Create(w, h, 32);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pic->SetPixel(x, y, kColours[ColourIndex(x, y)]);
    if (command) {
      MenuBar1::instance()->Item(QStringLiteral("menu_Sepia"))->trigger();
      QCOMPARE(modMAIN::work_area, pic);
      // 200,000 pixels reported per column: the bar moved its twenty steps.
      QCOMPARE(Platform::Environment::BeepCount(), 20);
    } else {
      ColorOps::Sepia(*pic, *modMAIN::Map_Sepia_R, *modMAIN::Map_Sepia_G, *modMAIN::Map_Sepia_B, reported.Counter());
      QCOMPARE(reported.calls, h);
      QCOMPARE(reported.units, int64_t(w) * h);
      QCOMPARE(reported.elsewhere, 0);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pic->Pixel(x, y) != kSepia[ColourIndex(x, y)])
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
  }

  void turns_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    for (int threads = 1; threads <= 4; ++threads)
      for (int angle : {90, 270, 180}) {
        // Bands of 128 rows with rows left over, groups of four columns with one left over.
        QTest::addRow("%d threads, %d, 9 x 517", threads, angle) << threads << angle << 9 << 517;
        // Turned rows of whole cache lines: bands of 16 rows, columns in groups of eight, of four and
        // one by one.
        QTest::addRow("%d threads, %d, 9 x 112", threads, angle) << threads << angle << 9 << 112;
        QTest::addRow("%d threads, %d, 13 x 112", threads, angle) << threads << angle << 13 << 112;
      }
  }
  void turns() {
    QFETCH(int, threads);
    QFETCH(int, angle);
    QFETCH(int, w);
    QFETCH(int, h);
    UseThreads(threads);
    const Platform::PicturePtr src = Platform::Picture::CreateUnfilled(w, h, 32);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) reinterpret_cast<QRgb*>(src->Image().scanLine(j))[i] = Noise(i, j);
    Reported reported;
    const Platform::PicturePtr dst = PictureOps::Turn(*src, angle, reported.Counter());
    QCOMPARE(reported.calls, h);
    QCOMPARE(reported.units, int64_t(w) * h);
    QCOMPARE(reported.elsewhere, 0);
    QCOMPARE(dst->Width(), angle == 180 ? w : h);
    QCOMPARE(dst->Height(), angle == 180 ? h : w);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        // Clockwise dst(h-1-j, i), the other way dst(j, w-1-i), the half turn dst(w-1-i, h-1-j).
        const QRgb got = angle == 90 ? Word(*dst, h - 1 - j, i) : angle == 270 ? Word(*dst, j, w - 1 - i)
                                                                              : Word(*dst, w - 1 - i, h - 1 - j);
        if (got != Noise(i, j)) QFAIL(qPrintable(QStringLiteral("source pixel %1,%2").arg(i).arg(j)));
      }
  }

  void flips_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("horizontal");
    for (int threads = 1; threads <= 4; ++threads) {
      QTest::addRow("%d threads, horizontal", threads) << threads << true;
      QTest::addRow("%d threads, vertical", threads) << threads << false;
    }
  }
  // The whole picture flipped as the menu flips it, from the pixels the undo history holds (after Reverse
  // Colors, which hands its new picture to the history): horizontally dst(w-1-x, y) = src(x, y),
  // vertically dst(x, h-1-y) = src(x, y), src being the reversed colours.
  void flips() {
    QFETCH(int, threads);
    QFETCH(bool, horizontal);
    const int w = 13, h = 61;
    UseThreads(threads);
    Fixture::NewDocument(w, h);
    const Platform::PicturePtr pic = modMAIN::work_area;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pic->SetPixel(x, y, Noise(x, y) & 0xFFFFFFu);
    MenuBar1::instance()->Item(QStringLiteral("menu_InvertColors"))->trigger();
    modMAIN::image_Flip(horizontal);
    QCOMPARE(modMAIN::work_area, pic);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb got = horizontal ? Word(*pic, w - 1 - x, y) : Word(*pic, x, h - 1 - y);
        if (got != (Noise(x, y) ^ 0xFFFFFFu)) QFAIL(qPrintable(QStringLiteral("source pixel %1,%2").arg(x).arg(y)));
      }
  }
};
PIXMURA_TEST_CLASS(SharedRowsTests)

#include "SharedRowsTests.moc"
