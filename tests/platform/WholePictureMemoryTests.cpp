// The whole pictures that Qt makes for the program (conversions of a picture's format and copies), the
// picture at a reduced depth, and the pictures made from Qt's images: the memory for each is asked for
// before it is made, so that a shortage ends in OutOfMemoryException and never in a picture that Qt
// could not make and writes into all the same.
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "platform/PictureIO.h"
#include "platform/PngExportDialog.h"
#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace Platform;

Q_DECLARE_METATYPE(QImage::Format)
Q_DECLARE_METATYPE(Platform::PngDepth)
Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {

using Sizes = std::vector<qint64>;

// The sizes of the allocations the step asks for, in order, each of them made.
Sizes Asked(const std::function<void()>& step) {
  auto asked = std::make_shared<Sizes>();
  SetAllocationRefusal([asked](qint64 bytes) {
    asked->push_back(bytes);
    return false;
  });
  step();
  SetAllocationRefusal(nullptr);
  return *asked;
}

// True when the step, with every allocation refused, throws OutOfMemoryException.
bool ThrowsShortOfMemory(const std::function<void()>& step) {
  SetAllocationRefusal([](qint64) { return true; });
  bool thrown = false;
  try {
    step();
  } catch (const OutOfMemoryException&) {
    thrown = true;
  }
  SetAllocationRefusal(nullptr);
  return thrown;
}

QString Listed(const Sizes& sizes) {
  QStringList out;
  for (qint64 s : sizes) out << QString::number(s);
  return out.join(QLatin1Char(' '));
}

// 100 x 10 pixels of varied colours, half of them translucent where the format keeps alpha.
QImage Varied(QImage::Format format) {
  QImage img(100, 10, QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgba(x * 2, y * 20, (x * y) % 256, x < 50 ? 255 : 128));
  return img.convertToFormat(format);
}

// A picture of w x h at the depth, in colours of its own, with a mask when masked (its left half hidden).
PicturePtr Coloured(int w, int h, int depth, bool masked) {
  PicturePtr pic = Picture::Create(w, h, depth);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic->SetPixel(x, y, RGB(x * 10, y * 10, 77));
  if (masked)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x) pic->Mask()->SetPixel(x, y, 0xFFFFFF);
  return pic;
}

}  // namespace

class WholePictureMemoryTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // A conversion asks for the picture it makes and for the 32-bit picture that Qt goes through on the
  // way (to and from 1-bit and indexed pictures), in bytes worked out from Qt's layout: rows of whole
  // 32-bit words. Of 100 pixels a row, 1-bit: 16 bytes, indexed and grey: 100, 24-bit: 300, 32-bit:
  // 400; ten rows. An indexed picture made from one with alpha comes with a 1-bit mask of the
  // transparent pixels. Short of memory, the conversion throws before Qt makes anything.
  void conversionsAskForWhatQtMakes_data() {
    QTest::addColumn<QImage::Format>("from");
    QTest::addColumn<QImage::Format>("to");
    QTest::addColumn<Sizes>("asked");
    QTest::newRow("32-bit to 1-bit") << QImage::Format_RGB32 << QImage::Format_Mono << Sizes{160};
    QTest::newRow("32-bit to indexed") << QImage::Format_RGB32 << QImage::Format_Indexed8 << Sizes{1000};
    QTest::newRow("32-bit with alpha to indexed, and its mask")
        << QImage::Format_ARGB32 << QImage::Format_Indexed8 << Sizes{1000 + 160};
    QTest::newRow("premultiplied to 1-bit, through 32 bits")
        << QImage::Format_ARGB32_Premultiplied << QImage::Format_Mono << Sizes{160 + 4000};
    QTest::newRow("indexed to 32-bit") << QImage::Format_Indexed8 << QImage::Format_RGB32 << Sizes{4000};
    QTest::newRow("indexed to 24-bit, through 32 bits") << QImage::Format_Indexed8 << QImage::Format_RGB888 << Sizes{3000 + 4000};
    QTest::newRow("1-bit to grey, through 32 bits") << QImage::Format_Mono << QImage::Format_Grayscale8 << Sizes{1000 + 4000};
    QTest::newRow("24-bit to indexed, through 32 bits") << QImage::Format_RGB888 << QImage::Format_Indexed8 << Sizes{1000 + 4000};
    QTest::newRow("grey to 32-bit") << QImage::Format_Grayscale8 << QImage::Format_RGB32 << Sizes{4000};
    QTest::newRow("32-bit to 24-bit") << QImage::Format_RGB32 << QImage::Format_RGB888 << Sizes{3000};
    QTest::newRow("24-bit to 32-bit") << QImage::Format_RGB888 << QImage::Format_RGB32 << Sizes{4000};
    QTest::newRow("to the same format: shared") << QImage::Format_RGB32 << QImage::Format_RGB32 << Sizes{};
  }
  void conversionsAskForWhatQtMakes() {
    QFETCH(QImage::Format, from);
    QFETCH(QImage::Format, to);
    QFETCH(Sizes, asked);
    const QImage image = Varied(from);
    QImage out;
    const Sizes sizes = Asked([&] { out = Converted(image, to); });
    QCOMPARE(Listed(sizes), Listed(asked));
    // The pixels Qt's conversion gives.
    QCOMPARE(out.format(), to);
    QVERIFY(out == image.convertToFormat(to));
    QCOMPARE(ThrowsShortOfMemory([&] { Converted(image, to); }), !asked.empty());
  }

  // A copy of part of a picture asks for that part: 30 x 4 pixels of 32 bits, 480 bytes; of a part
  // reaching out of the picture only what lies inside (10 x 2 pixels).
  void aCopyAsksForItsPart() {
    const QImage image = Varied(QImage::Format_RGB32);
    QImage out;
    QCOMPARE(Listed(Asked([&] { out = Copied(image, QRect(60, 2, 30, 4)); })), QStringLiteral("480"));
    QCOMPARE(out.size(), QSize(30, 4));
    QCOMPARE(out.pixel(3, 1), image.pixel(63, 3));
    QCOMPARE(Listed(Asked([&] { out = Copied(image, QRect(90, 8, 30, 4)); })), QStringLiteral("80"));
    QCOMPARE(out.size(), QSize(10, 2));
    QCOMPARE(out.pixel(3, 1), image.pixel(93, 9));
    QVERIFY(ThrowsShortOfMemory([&] { Copied(image, QRect(0, 0, 30, 4)); }));
  }

  // The picture at each depth of Change Color Depth, from a picture of 64 x 8 pixels, asks for what it
  // makes: black and white 8 bytes a row (64 bytes), grey levels and colour tables one byte a pixel (512),
  // thousands and millions with alpha four (2,048); millions of colours is the 32-bit plane itself. A
  // 24-bit picture is first widened to 32 bits (2,048). Short of memory, nothing is made.
  void reducedPicturesAskForTheirMemory_data() {
    QTest::addColumn<PngDepth>("depth");
    QTest::addColumn<int>("pictureDepth");
    QTest::addColumn<Sizes>("asked");
    const QStringList names = PngExportDialog::DepthNames();
    const qint64 made[] = {64, 512, 512, 512, 512, 512, 2048, 0, 2048};
    for (int d = 0; d < names.size(); ++d) {
      QTest::newRow(qPrintable(names[d])) << PngDepth(d) << 32 << (made[d] ? Sizes{made[d]} : Sizes{});
      QTest::newRow(qPrintable(names[d] + QStringLiteral(", 24-bit picture")))
          << PngDepth(d) << 24 << (made[d] ? Sizes{2048, made[d]} : Sizes{2048});
    }
  }
  void reducedPicturesAskForTheirMemory() {
    QFETCH(PngDepth, depth);
    QFETCH(int, pictureDepth);
    QFETCH(Sizes, asked);
    const PicturePtr pic = Coloured(64, 8, pictureDepth, false);
    QImage out;
    QCOMPARE(Listed(Asked([&] { out = ReduceToDepth(*pic, depth); })), Listed(asked));
    QCOMPARE(out.size(), QSize(64, 8));
    QCOMPARE(ThrowsShortOfMemory([&] { ReduceToDepth(*pic, depth); }), !asked.empty());
  }

  // The pictures made from Qt's images and the images written for a picture ask for every whole picture
  // they make, of 16 x 16 pixels: 32-bit 1,024 bytes, 24-bit 768, a mask 256.
  void picturesAndImagesAskForTheirMemory_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<Sizes>("asked");
    QTest::newRow("a picture from an indexed image with transparency: plane and mask") << "indexed" << Sizes{1024, 256};
    QTest::newRow("a 32-bit picture from a 24-bit image") << "from 24" << Sizes{1024};
    QTest::newRow("a 24-bit picture from a 32-bit image") << "to 24" << Sizes{768};
    QTest::newRow("a copy of a picture with a mask") << "clone" << Sizes{1024, 256};
    QTest::newRow("a copy of a 24-bit picture") << "clone 24" << Sizes{768};
    QTest::newRow("a 24-bit picture to write") << "write 24" << Sizes{1024};
    QTest::newRow("a 24-bit picture to write with its mask") << "write 24 masked" << Sizes{1024};
    QTest::newRow("part of a 24-bit picture with its mask, to draw") << "part" << Sizes{8 * 8 * 4};
  }
  void picturesAndImagesAskForTheirMemory() {
    QFETCH(QString, step);
    QFETCH(Sizes, asked);
    QImage indexed(16, 16, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 64)});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) indexed.setPixel(x, y, x < 8 ? 0 : 1);
    const QImage rgb888 = Varied(QImage::Format_RGB888).copy(0, 0, 16, 16);
    const QImage rgb32 = Varied(QImage::Format_RGB32).copy(0, 0, 16, 16);
    const PicturePtr masked = Coloured(16, 16, 32, true);
    const PicturePtr deep = Coloured(16, 16, 24, false);
    const PicturePtr deepMasked = Coloured(16, 16, 24, true);
    PicturePtr made;
    QImage image;
    const std::function<void()> run = [&] {
      if (step == QLatin1String("indexed")) made = Picture::FromImage(indexed);
      if (step == QLatin1String("from 24")) made = Picture::FromImage(rgb888, 32);
      if (step == QLatin1String("to 24")) made = Picture::FromImage(rgb32, 24);
      if (step == QLatin1String("clone")) made = masked->Clone();
      if (step == QLatin1String("clone 24")) made = deep->Clone();
      if (step == QLatin1String("write 24")) image = PictureIO::ImageToWrite(*deep);
      if (step == QLatin1String("write 24 masked")) image = PictureIO::ImageToWrite(*deepMasked, deepMasked->MaskIfAny().get());
      if (step == QLatin1String("part")) image = deepMasked->ToARGB(QRect(4, 4, 8, 8));
    };
    QCOMPARE(Listed(Asked(run)), Listed(asked));
    QVERIFY(ThrowsShortOfMemory(run));
    run();
    // What was made, by pixel: red opaque and blue a quarter opaque (its mask 255 - 64 = 191); the
    // colours of Coloured at (x, y): (10 x, 10 y, 77), hidden in the left half of a mask.
    if (step == QLatin1String("indexed")) {
      QCOMPARE(made->Pixel(3, 3), RGB(255, 0, 0));
      QCOMPARE(made->Pixel(12, 3), RGB(0, 0, 255));
      QCOMPARE(made->MaskIfAny()->Pixel(12, 3), RGB(191, 191, 191));
      QCOMPARE(made->MaskIfAny()->Pixel(3, 3), RGB(0, 0, 0));
    } else if (step.startsWith(QLatin1String("clone"))) {
      QCOMPARE(made->Pixel(5, 9), RGB(50, 90, 77));
      QCOMPARE(made->HasMask(), step == QLatin1String("clone"));
      if (made->HasMask()) QCOMPARE(made->MaskIfAny()->Pixel(3, 3), RGB(255, 255, 255));
    } else if (step == QLatin1String("write 24")) {
      QCOMPARE(image.pixel(5, 9), qRgb(50, 90, 77));
    } else if (step == QLatin1String("write 24 masked")) {
      QCOMPARE(image.pixel(5, 9), qRgba(50, 90, 77, 0));
      QCOMPARE(image.pixel(12, 9), qRgba(120, 90, 77, 255));
    } else if (step == QLatin1String("part")) {
      // (4, 4) is hidden: transparent; (12, 11) shows.
      QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 0));
      QCOMPARE(image.pixel(7, 7), qRgba(110, 110, 77, 255));
    } else {
      QCOMPARE(made->Pixel(5, 9), Color(FromQRgb(step == QLatin1String("to 24") ? rgb32.pixel(5, 9) : rgb888.pixel(5, 9))));
    }
  }
};

PIXMURA_TEST_CLASS(WholePictureMemoryTests)
#include "WholePictureMemoryTests.moc"
