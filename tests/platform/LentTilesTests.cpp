// History tiles lent by a picture's own pixels: a plane made with the picture's lender holds its pixels
// without a copy; whatever way the picture is written afterwards, the plane, and a second plane sharing
// its tiles, still read the pixels as they were when the plane was made, at either depth, while the
// picture reads what was written; a write that cannot have the memory to move the lent pixels out of its
// way throws and leaves picture and planes as they were.
#include <QTest>
#include <unordered_set>
#include <utility>

#include "platform/Picture.h"
#include "platform/RuntimeError.h"
#include "platform/TiledPlane.h"
#include "support/TestMain.h"

using namespace Platform;

namespace {

constexpr int T = TiledPlane::kTile;
// Three columns of tiles, the last cut to 10 pixels; two rows, the last cut to 7.
constexpr int kW = 2 * T + 10, kH = T + 7;
constexpr Color kPaint = 0x102030;

// Every pixel a colour of its own.
Color Marker(int x, int y) { return RGB(x, y, 200); }

PicturePtr Marked() {
  PicturePtr pic = Picture::Create(kW, kH, 32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pic->SetPixel(x, y, Marker(x, y));
  return pic;
}

// The first pixel that a plane reads otherwise than want(x, y), through each way of reading it.
template <typename Want>
QString PlaneMismatch(const TiledPlane& plane, Want want) {
  QImage whole(kW, kH, QImage::Format_RGB32);
  plane.CopyInto(whole);
  QImage bytes(kW, kH, QImage::Format_RGB888);
  plane.CopyInto(bytes);
  // An area that starts and ends inside tiles, over a picture of another colour: outside it the picture
  // keeps its own.
  const QRect part(5, 2, kW - 8, kH - 4);
  constexpr Color kOutside = 0xABCDEF;
  QImage partly(kW, kH, QImage::Format_RGB32);
  partly.fill(0xFF000000u | kOutside);
  plane.CopyInto(partly, part);
  std::vector<QRgb> row(kW);
  for (int y = 0; y < kH; ++y) {
    plane.ReadRow(y, row.data());
    for (int x = 0; x < kW; ++x) {
      const Color c = want(x, y);
      const Color inPart = FromQRgb(partly.pixel(x, y));
      if (inPart != (part.contains(x, y) ? c : kOutside))
        return QStringLiteral("(%1,%2) copied as part of an area: %3").arg(x).arg(y).arg(inPart, 6, 16);
      const Color read[4] = {plane.Pixel(x, y), FromQRgb(whole.pixel(x, y)), FromQRgb(bytes.pixel(x, y)),
                             FromQRgb(row[size_t(x)])};
      for (const Color got : read)
        if (got != c) return QStringLiteral("(%1,%2): %3, wanted %4").arg(x).arg(y).arg(got, 6, 16).arg(c, 6, 16);
    }
  }
  return QString();
}

template <typename Want>
QString PictureMismatch(const Picture& pic, Want want) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (pic.Pixel(x, y) != want(x, y))
        return QStringLiteral("(%1,%2): %3, wanted %4").arg(x).arg(y).arg(pic.Pixel(x, y), 6, 16).arg(want(x, y), 6, 16);
  return QString();
}

enum Write { OnePixelFirst, OnePixelLast, AreaAcrossBorder, PixelOfLargeArea, WholePlane, Rewrite, OverwriteWhole, OverwriteArea, RefillWhole, RefillAreas };

// An area across the border of the first two tiles.
const QRect kArea(T - 2, 1, 4, 3);

// What the picture reads after the write.
Color Written(Write write, int x, int y) {
  switch (write) {
    case OnePixelFirst: return x == 0 && y == 0 ? kPaint : Marker(x, y);
    case OnePixelLast: return x == kW - 1 && y == kH - 1 ? kPaint : Marker(x, y);
    case AreaAcrossBorder:
    case OverwriteArea: return kArea.contains(x, y) ? kPaint : Marker(x, y);
    case PixelOfLargeArea: return x == 5 && y == T + 5 ? kPaint : Marker(x, y);
    case WholePlane:
    case OverwriteWhole:
    case RefillWhole: return kPaint;
    case Rewrite: return Marker(x, y) ^ 0xFFFFFF;
    case RefillAreas: return kArea.contains(x, y) || x >= 2 * T ? kPaint : Marker(x, y);
  }
  return 0;
}

void Do(Write write, Picture& pic) {
  const PicturePtr painted = Picture::Create(kW, kH, 32);
  painted->Image().fill(0xFF000000u | kPaint);
  switch (write) {
    case OnePixelFirst: pic.SetPixel(0, 0, kPaint); break;
    case OnePixelLast: pic.SetPixel(kW - 1, kH - 1, kPaint); break;
    case AreaAcrossBorder: {
      QImage& img = pic.ImageFor(kArea);
      for (int y = kArea.top(); y <= kArea.bottom(); ++y)
        for (int x = kArea.left(); x <= kArea.right(); ++x) img.setPixel(x, y, 0xFF000000u | kPaint);
      break;
    }
    case PixelOfLargeArea:
      // Most of the plane taken for writing, one pixel written.
      pic.ImageFor(QRect(0, 0, 2 * T, kH)).setPixel(5, T + 5, 0xFF000000u | kPaint);
      break;
    case WholePlane: pic.Image().fill(0xFF000000u | kPaint); break;
    case Rewrite: {
      QImage before;
      QImage& img = pic.ImageToRewrite(before);
      QVERIFY(!before.isNull());  // the plane is lent: the new pixels go to a new plane
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.setPixel(x, y, before.pixel(x, y) ^ 0xFFFFFFu);
      break;
    }
    case OverwriteWhole: pic.ImageToOverwrite(QRect(0, 0, kW, kH)).fill(0xFF000000u | kPaint); break;
    case OverwriteArea: {
      QImage& img = pic.ImageToOverwrite(kArea);
      for (int y = kArea.top(); y <= kArea.bottom(); ++y)
        for (int x = kArea.left(); x <= kArea.right(); ++x) img.setPixel(x, y, 0xFF000000u | kPaint);
      break;
    }
    case RefillWhole: QVERIFY(pic.RefillFrom(*painted)); break;
    case RefillAreas: {
      const std::vector<QRect> areas{kArea, QRect(2 * T, 0, 10, kH)};
      QVERIFY(pic.RefillFrom(*painted, false, &areas));
      break;
    }
  }
}

}  // namespace

Q_DECLARE_METATYPE(Write)

class LentTilesTests : public QObject {
  Q_OBJECT
 private slots:
  void writesLeaveTheLentPixelsToThePlanes_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<int>("depth");
    const std::pair<const char*, Write> writes[] = {
        {"the first pixel", OnePixelFirst}, {"the last pixel of the cut tile", OnePixelLast},
        {"an area across a tile border", AreaAcrossBorder}, {"a pixel of most of the plane", PixelOfLargeArea},
        {"the whole plane", WholePlane},
        {"every pixel from the one before", Rewrite}, {"a fill of the whole plane", OverwriteWhole},
        {"a fill of an area", OverwriteArea}, {"a refill of the whole plane", RefillWhole},
        {"a refill of areas", RefillAreas}};
    for (const auto& [name, write] : writes)
      for (int depth : {32, 24})
        QTest::addRow("%s, %d-bit plane", name, depth) << write << depth;
  }
  void writesLeaveTheLentPixelsToThePlanes() {
    QFETCH(Write, write);
    QFETCH(int, depth);
    const PicturePtr pic = Marked();
    TileLender* lender = pic->Lender();
    QVERIFY(lender);
    const TiledPlanePtr plane = TiledPlane::FromImage(std::as_const(*pic).Image(), depth, nullptr, nullptr, lender);
    QCOMPARE(plane->Depth(), depth);
    QCOMPARE(lender->LentIn(QRect(0, 0, kW, kH)), size_t(6));
    // A second plane told that nothing changed shares every tile of the first.
    const QRect nothing;
    const TiledPlanePtr shared = TiledPlane::FromImage(std::as_const(*pic).Image(), depth, plane.get(), &nothing);
    QVERIFY(shared->Differences(*plane).empty());

    Do(write, *pic);
    const auto marker = [](int x, int y) { return Marker(x, y); };
    QString problem = PlaneMismatch(*plane, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("plane ") + problem));
    problem = PlaneMismatch(*shared, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("shared plane ") + problem));
    problem = PictureMismatch(*pic, [&](int x, int y) { return Written(write, x, y); });
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("picture ") + problem));
    // The plane as a picture of its own reads the same, at its depth.
    const PicturePtr state = Picture::FromTiles(plane);
    QCOMPARE(std::as_const(*state).Image().format(), depth == 24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    problem = PictureMismatch(*state, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("flattened plane ") + problem));
  }

  // A later plane takes the tiles still lent as they are: after a write into one tile, it shares every
  // other tile with the first plane and holds the written one anew.
  void aLaterPlaneTakesTheTilesStillLent() {
    const PicturePtr pic = Marked();
    TileLender* lender = pic->Lender();
    const TiledPlanePtr first = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, nullptr, nullptr, lender);
    pic->SetPixel(T + 5, 3, kPaint);  // tile (1, 0)
    const TiledPlanePtr second = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, first.get(), nullptr, pic->Lender());
    QCOMPARE(first->Differences(*second), std::vector<QRect>{QRect(T, 0, T, T)});
    QCOMPARE(first->Pixel(T + 5, 3), Marker(T + 5, 3));
    QCOMPARE(second->Pixel(T + 5, 3), kPaint);
    QCOMPARE(second->Pixel(T + 4, 3), Marker(T + 4, 3));
  }

  // A plane told that the whole picture may have changed takes every tile lent as it is, without
  // comparing it with the plane before: tiles whose pixels came out the same are lent all the same (a
  // comparison would read both planes whole). Each plane reads its own pixels.
  void aChangeOfTheWholePlaneIsLentUncompared() {
    const PicturePtr pic = Marked();
    const TiledPlanePtr first = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, nullptr, nullptr, pic->Lender());
    // A rewrite of every pixel that changes tile (1, 0) alone.
    QImage before;
    QImage& img = pic->ImageToRewrite(before);
    QVERIFY(!before.isNull());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) img.setPixel(x, y, before.pixel(x, y));
    img.setPixel(T + 5, 3, 0xFF000000u | kPaint);
    const QRect whole(0, 0, kW, kH);
    const TiledPlanePtr second = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, first.get(), &whole, pic->Lender());
    const std::vector<QRect> everyRow{QRect(0, 0, kW, T), QRect(0, T, kW, 7)};
    QCOMPARE(first->Differences(*second), everyRow);
    QString problem = PlaneMismatch(*first, [](int x, int y) { return Marker(x, y); });
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("first plane ") + problem));
    problem = PlaneMismatch(*second, [](int x, int y) { return x == T + 5 && y == 3 ? kPaint : Marker(x, y); });
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("second plane ") + problem));
    // A change of the area alone lends the tiles in it and shares the others with the plane before.
    pic->SetPixel(0, T + 2, kPaint);
    const QRect area(0, T + 2, 1, 1);
    const TiledPlanePtr third = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, second.get(), &area, pic->Lender());
    QCOMPARE(second->Differences(*third), std::vector<QRect>{QRect(0, T, T, 7)});
    QCOMPARE(third->Pixel(0, T + 2), kPaint);
    QCOMPARE(second->Pixel(0, T + 2), Marker(0, T + 2));
  }

  // Lent tiles take no memory of their own; copied tiles take theirs, at the depth's bytes a pixel.
  void lentTilesAreNotCopied() {
    const PicturePtr pic = Picture::Create(1000, 700, 32);
    TiledPlane::KeepTileMemory(0);
    const size_t before = TiledPlane::TileMemory();
    const TiledPlanePtr lent = TiledPlane::FromImage(std::as_const(*pic).Image(), 24, nullptr, nullptr, pic->Lender());
    QCOMPARE(TiledPlane::TileMemory(), before);
    std::unordered_set<const void*> seen;
    QCOMPARE(lent->TileBytes(seen), size_t(1000) * 700 * 4);  // the picture's own 32-bit words
    const TiledPlanePtr copied = TiledPlane::FromImage(std::as_const(*pic).Image(), 24);
    QVERIFY(TiledPlane::TileMemory() >= before + size_t(1000) * 700 * 3);
    seen.clear();
    QCOMPARE(copied->TileBytes(seen), size_t(1000) * 700 * 3);
  }

  // Without the memory to move the lent pixels out of the way, the write throws before it writes: the
  // picture and the plane read as before, and with the memory the same write goes through.
  void aWriteWithoutMemoryChangesNothing_data() {
    QTest::addColumn<Write>("write");
    QTest::newRow("one tile") << OnePixelFirst;
    QTest::newRow("tiles across a border") << AreaAcrossBorder;
    QTest::newRow("most of the plane") << PixelOfLargeArea;
    QTest::newRow("the whole plane") << WholePlane;
    QTest::newRow("every pixel from the one before") << Rewrite;
    QTest::newRow("a fill of the whole plane") << OverwriteWhole;
    QTest::newRow("a refill of the whole plane") << RefillWhole;
  }
  void aWriteWithoutMemoryChangesNothing() {
    QFETCH(Write, write);
    const PicturePtr pic = Marked();
    const TiledPlanePtr plane = TiledPlane::FromImage(std::as_const(*pic).Image(), 32, nullptr, nullptr, pic->Lender());
    const PicturePtr painted = Picture::Create(kW, kH, 32);  // made before memory runs short
    SetAllocationRefusal([](qint64 bytes) { return bytes >= 4096; });
    bool threw = false;
    try {
      switch (write) {
        case OnePixelFirst: pic->SetPixel(0, 0, kPaint); break;
        case AreaAcrossBorder: pic->ImageFor(kArea); break;
        case PixelOfLargeArea: pic->ImageFor(QRect(0, 0, 2 * T, kH)); break;
        case WholePlane: pic->Image(); break;
        case Rewrite: {
          QImage before;
          pic->ImageToRewrite(before);
          break;
        }
        case OverwriteWhole: pic->ImageToOverwrite(QRect(0, 0, kW, kH)); break;
        default: pic->RefillFrom(*painted); break;
      }
    } catch (const OutOfMemoryException&) {
      threw = true;
    }
    SetAllocationRefusal(nullptr);
    QVERIFY(threw);
    const auto marker = [](int x, int y) { return Marker(x, y); };
    QString problem = PictureMismatch(*pic, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("picture ") + problem));
    problem = PlaneMismatch(*plane, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("plane ") + problem));
    Do(write, *pic);
    problem = PictureMismatch(*pic, [&](int x, int y) { return Written(write, x, y); });
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("picture after ") + problem));
    problem = PlaneMismatch(*plane, marker);
    QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("plane after ") + problem));
  }

  // Only pixels in the program's own memory that no other image shares are lent: another image could
  // write into them where nothing would move them out of its way first.
  void onlyUnsharedPixelsOfItsOwnAreLent() {
    const PicturePtr pic = Marked();
    {
      const QImage other = std::as_const(*pic).Image();
      QVERIFY(!pic->Lender());
    }
    QVERIFY(pic->Lender());
    QImage outside(kW, kH, QImage::Format_RGB32);
    outside.fill(0xFF000000u);
    QVERIFY(!Picture::FromImage(outside)->Lender());
  }
};

PIXMURA_TEST_CLASS(LentTilesTests)
#include "LentTilesTests.moc"
