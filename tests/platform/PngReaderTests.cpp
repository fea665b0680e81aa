// The program's reader of plain PNG files (8-bit RGB and RGBA, not interlaced, no other chunks) against
// Qt's reader of the same bytes: files made here with every filter type on the rows, and the files the
// reader leaves to Qt (other chunks, interlacing, a damaged checksum, missing data), which must open as
// they did. And a file whose data goes on far beyond its rows opens without inflating the rest.
#include <dlfcn.h>
#include <zlib.h>

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>

#include "core/EditingState.h"
#include "core/PictureFiles.h"
#include "platform/FolderItem.h"
#include "platform/PictureIO.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

namespace {
// Every byte that zlib's inflater makes in this program, Qt's PNG reader's included: the inflater is
// this one, which counts what it makes and hands the work to zlib's own.
std::atomic<qint64> inflatedBytes{0};
}  // namespace

extern "C" int inflate(z_streamp stream, int flush) {
  using Inflate = int (*)(z_streamp, int);
  static const auto zlibs = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
  const uInt room = stream->avail_out;
  const int result = zlibs(stream, flush);
  inflatedBytes += qint64(room - stream->avail_out);
  return result;
}

using namespace Platform;

namespace {

void Put32(QByteArray& out, quint32 v) {
  for (int shift : {24, 16, 8, 0}) out.append(char(uchar(v >> shift)));
}

QByteArray Chunk(const char* type, const QByteArray& body) {
  QByteArray out;
  Put32(out, quint32(body.size()));
  const QByteArray typed = QByteArray(type, 4) + body;
  out.append(typed);
  Put32(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
  return out;
}

int PaethOf(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of raw bytes (bpp bytes a pixel) filtered, row y by filters[y % size], each led by its byte.
QByteArray Filtered(const std::vector<QByteArray>& rows, int bpp, const QList<int>& filters) {
  QByteArray out;
  QByteArray prev(rows[0].size(), 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    const QByteArray& cur = rows[y];
    const int f = filters[qsizetype(y) % filters.size()];
    out.append(char(f));
    for (qsizetype i = 0; i < cur.size(); ++i) {
      const int x = uchar(cur[i]), a = i >= bpp ? uchar(cur[i - bpp]) : 0, b = uchar(prev[i]),
                c = i >= bpp ? uchar(prev[i - bpp]) : 0;
      const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : PaethOf(a, b, c);
      out.append(char(uchar(x - pred)));
    }
    prev = cur;
  }
  return out;
}

// A PNG file of w x h pixels, RGB (bpp 3) or RGBA (bpp 4), of the zlib stream split over IDAT chunks of
// the given size (two halves when none is given), and the extra chunk (if any) before the first of them.
QByteArray Png_File(int w, int h, int bpp, const QByteArray& stream, const QByteArray& extra = {}, int interlace = 0,
                    qsizetype idatSize = 0) {
  QByteArray file("\x89PNG\r\n\x1A\n", 8);
  QByteArray ihdr;
  Put32(ihdr, quint32(w));
  Put32(ihdr, quint32(h));
  ihdr.append(char(8)).append(char(bpp == 3 ? 2 : 6)).append(char(0)).append(char(0)).append(char(interlace));
  file.append(Chunk("IHDR", ihdr));
  file.append(extra);
  const qsizetype piece = idatSize > 0 ? idatSize : (stream.size() + 1) / 2;
  for (qsizetype at = 0; at < stream.size(); at += piece) file.append(Chunk("IDAT", stream.mid(at, piece)));
  file.append(Chunk("IEND", {}));
  return file;
}

// The bytes compressed as raw deflate blocks that end with a full flush: on a byte boundary, and
// referring to nothing before them, so that they may follow any blocks and follow themselves.
QByteArray Deflated_Part(const QByteArray& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  QByteArray out;
  char buffer[1 << 16];
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    deflate(&z, Z_FULL_FLUSH);
    out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
  } while (z.avail_out == 0);
  deflateEnd(&z);
  return out;
}

// The zlib stream of the data followed by `excess` more bytes: zeros, or bytes drawn at random. Zeros
// come a megabyte at a time (the excess a whole number of them), its blocks compressed once.
QByteArray Stream(const QByteArray& data, qint64 excess = 0, bool noise = false) {
  QByteArray out("\x78\x9C", 2);
  out.append(Deflated_Part(data));
  uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
  QByteArray more(qsizetype(noise ? excess : std::min<qint64>(excess, 1 << 20)), 0);
  uint32_t seed = 12345;
  if (noise)
    for (char& c : more) c = char((seed = seed * 1664525u + 1013904223u) >> 24);
  if (!more.isEmpty()) {
    const QByteArray part = Deflated_Part(more);
    const uLong partAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(more.constData()), uInt(more.size()));
    for (qint64 done = 0; done < excess; done += more.size()) {
      out.append(part);
      adler = adler32_combine(adler, partAdler, more.size());
    }
  }
  out.append("\x03\x00", 2);  // the last block: fixed codes, empty
  Put32(out, quint32(adler));
  return out;
}

// A PNG file of w x h pixels of varied bytes, RGB (bpp 3) or RGBA (bpp 4), with the rows' filters, the
// zlib stream split over several IDAT chunks, and the extra chunk (if any) before the first of them.
// Noise (every byte drawn at random) meets every case of the filters' choices, ties among them too.
// With an excess, the stream goes on after the rows with that many bytes drawn at random.
QByteArray Png(int w, int h, int bpp, const QList<int>& filters, const QByteArray& extra = {}, int interlace = 0,
               bool noise = false, qint64 excess = 0) {
  std::vector<QByteArray> rows;
  uint32_t seed = uint32_t(w * 977 + h * 13 + bpp);
  for (int y = 0; y < h; ++y) {
    QByteArray row;
    for (int i = 0; i < w * bpp; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // Smooth runs with noise, and alpha that takes 0, 255 and values between.
      const int channel = i % bpp;
      row.append(char(uchar(noise          ? int(seed >> 24)
                            : channel == 3 ? (i / 4 % 3 == 0 ? 0 : i / 4 % 3 == 1 ? 255 : int(seed >> 24))
                                           : (i * 5 + y * 3) % 256 + int(seed >> 30))));
    }
    rows.push_back(row);
  }
  const QByteArray data = Filtered(rows, bpp, filters);
  if (excess > 0) return Png_File(w, h, bpp, Stream(data, excess, true), extra, interlace);
  uLongf packedSize = compressBound(uLong(data.size()));
  QByteArray packed(qsizetype(packedSize), 0);
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()), 6);
  packed.truncate(qsizetype(packedSize));
  return Png_File(w, h, bpp, packed, extra, interlace);
}

}  // namespace

class PngReaderTests : public QObject {
  Q_OBJECT
 private slots:
  void readsAsQtReads_data() {
    QTest::addColumn<QByteArray>("file");
    for (int bpp : {3, 4}) {
      const QString kind = bpp == 3 ? QStringLiteral("RGB") : QStringLiteral("RGBA");
      const char* names[] = {"none", "sub", "up", "average", "paeth"};
      for (int f = 0; f < 5; ++f)
        QTest::newRow(qPrintable(kind + QStringLiteral(", ") + QLatin1String(names[f]))) << Png(37, 9, bpp, {f});
      QTest::newRow(qPrintable(kind + QStringLiteral(", every filter in turn"))) << Png(33, 23, bpp, {4, 3, 1, 0, 2, 4, 1});
      QTest::newRow(qPrintable(kind + QStringLiteral(", noise, every filter in turn")))
          << Png(61, 40, bpp, {4, 3, 1, 0, 2}, {}, 0, true);
      QTest::newRow(qPrintable(kind + QStringLiteral(", one pixel wide"))) << Png(1, 12, bpp, {4, 3, 1, 0, 2});
      QTest::newRow(qPrintable(kind + QStringLiteral(", one row"))) << Png(50, 1, bpp, {4});
      // A stream that goes on after the rows: the picture is made of its first rows.
      QTest::newRow(qPrintable(kind + QStringLiteral(", data after the rows")))
          << Png(37, 9, bpp, {4, 3, 1, 0, 2}, {}, 0, false, 5000);
      QTest::newRow(qPrintable(kind + QStringLiteral(", data after the rows of one")))
          << Png(50, 1, bpp, {1}, {}, 0, true, 1);
      QTest::newRow(qPrintable(kind + QStringLiteral(", data after the rows, text chunk")))
          << Png(20, 6, bpp, {4}, Chunk("tEXt", QByteArray("Comment\0made here", 17)), 0, false, 3000);
      // Left to Qt's reader: a text chunk, interlacing, a damaged checksum, the data cut short.
      QTest::newRow(qPrintable(kind + QStringLiteral(", text chunk")))
          << Png(20, 6, bpp, {4}, Chunk("tEXt", QByteArray("Comment\0made here", 17)));
      QTest::newRow(qPrintable(kind + QStringLiteral(", interlaced"))) << Png(20, 6, bpp, {0}, {}, 1);
      QByteArray damaged = Png(20, 6, bpp, {1});
      damaged[damaged.size() - 14] = char(damaged[damaged.size() - 14] ^ 0x40);  // in the last IDAT's data
      QTest::newRow(qPrintable(kind + QStringLiteral(", damaged checksum"))) << damaged;
      const QByteArray whole = Png(20, 6, bpp, {2});
      QTest::newRow(qPrintable(kind + QStringLiteral(", cut short"))) << whole.left(whole.size() - 30);
    }
  }
  // The picture the program makes of the file is the one it makes of Qt's decoding of the same bytes.
  void readsAsQtReads() {
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.png"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const DecodedPicture ours = PictureIO::Read(path, QStringLiteral("png"));
    QImageReader reader(path);
    QImage qt;
    const bool qtRead = reader.read(&qt);
    QCOMPARE(bool(ours.picture), qtRead && !qt.isNull());
    if (!ours.picture) return;
    QCOMPARE(ours.picture->Width(), qt.width());
    QCOMPARE(ours.picture->Height(), qt.height());
    const bool alpha = qt.hasAlphaChannel();
    QCOMPARE(ours.fileDepth, alpha ? 32 : 24);
    QCOMPARE(ours.picture->HasMask(), alpha);
    const QImage argb = qt.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < qt.height(); ++y)
      for (int x = 0; x < qt.width(); ++x) {
        const QRgb want = argb.pixel(x, y);
        const Color colour = ours.picture->Pixel(x, y);
        if (colour != FromQRgb(want))
          QFAIL(qPrintable(QStringLiteral("colour at %1,%2: %3, Qt %4").arg(x).arg(y).arg(colour, 6, 16).arg(FromQRgb(want), 6, 16)));
        const int level = 255 - qAlpha(want);
        if (alpha && ours.picture->MaskIfAny()->Pixel(x, y) != FromQRgb(qRgb(level, level, level)))
          QFAIL(qPrintable(QStringLiteral("mask at %1,%2").arg(x).arg(y)));
      }
  }
};
PIXMURA_TEST_CLASS(PngReaderTests)

// A file whose stream inflates far beyond its picture opens with its first rows, and what follows them
// is not inflated: File > Open inflates no more bytes than the rows hold.
class ExcessDataTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void opensWithoutInflatingTheRest_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("idatSize");
    QTest::newRow("RGB, one IDAT chunk") << 3 << 0;
    QTest::newRow("RGBA, one IDAT chunk") << 4 << 0;
    QTest::newRow("RGB, IDAT chunks of 4 KB") << 3 << 4096;
    QTest::newRow("RGBA, IDAT chunks of 4 KB") << 4 << 4096;
  }
  void opensWithoutInflatingTheRest() {
    QFETCH(int, bpp);
    QFETCH(int, idatSize);
    // 23 x 17 pixels, (x, y) being red 11x, green 15y, blue x + y and alpha 40x + 7y (each modulo 256),
    // the rows filtered in turn with none, up and Paeth; then 256 MB of zeros, some 250 KB of stream.
    constexpr int w = 23, h = 17;
    constexpr qint64 kExcess = qint64(256) << 20;
    const auto pixel = [](int x, int y) {
      return std::array<int, 4>{x * 11 % 256, y * 15 % 256, (x + y) % 256, (40 * x + 7 * y) % 256};
    };
    std::vector<QByteArray> rows;
    for (int y = 0; y < h; ++y) {
      QByteArray row;
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < bpp; ++c) row.append(char(pixel(x, y)[size_t(c)]));
      rows.push_back(row);
    }
    const QByteArray stream = Stream(Filtered(rows, bpp, {0, 2, 4}), kExcess);
    const QString path = Fixture::WriteFile(QStringLiteral("bomb.png"), Png_File(w, h, bpp, stream, {}, 0, idatSize));

    Fixture::ExpectOpenFile(path);
    inflatedBytes = 0;
    QVERIFY(modMAIN::Open_File());
    const qint64 inflated = inflatedBytes;
    // The rows hold 1,190 bytes (RGB) or 1,581 (RGBA), each row led by its filter; opening may inflate
    // a little of its own besides (the program's own pictures), but nothing near the excess.
    const qint64 rowBytes = qint64(w * bpp + 1) * h;
    QVERIFY2(inflated >= rowBytes && inflated < rowBytes + (qint64(1) << 20),
             qPrintable(QStringLiteral("%1 bytes inflated for %2 of rows").arg(inflated).arg(rowBytes)));

    // The document's picture, as the file gave it.
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    const PicturePtr picture = modMAIN::pic_Stack[0];
    QCOMPARE(picture->Width(), w);
    QCOMPARE(picture->Height(), h);
    QCOMPARE(picture->HasMask(), bpp == 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto [r, g, b, a] = pixel(x, y);
        if (picture->Pixel(x, y) != Color(r << 16 | g << 8 | b))
          QFAIL(qPrintable(QStringLiteral("colour at %1,%2: %3").arg(x).arg(y).arg(picture->Pixel(x, y), 6, 16)));
        // The mask: white where transparent, black where opaque.
        const int level = 255 - a;
        if (bpp == 4 && picture->MaskIfAny()->Pixel(x, y) != Color(level << 16 | level << 8 | level))
          QFAIL(qPrintable(QStringLiteral("mask at %1,%2: %3").arg(x).arg(y).arg(picture->MaskIfAny()->Pixel(x, y), 6, 16)));
      }
  }
};
PIXMURA_TEST_CLASS(ExcessDataTests)

#include "PngReaderTests.moc"
