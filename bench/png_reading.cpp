// Opening 12-megapixel PNG files that Qt's reader reads (the program's own reader takes only plain RGB
// and RGBA): the photo as 8-bit RGB with a text chunk and as an 8-bit palette, both written by Qt's
// writer; and the plain RGB file the own reader takes, beside them. Beside the memcpy of the photo's
// bytes. And the plain and palette files with 256 MB of IDAT chunks after their rows, as a damaged or
// hostile file may have, beside the same files without them and beside a plain read of their bytes:
// the data after the rows is walked over, not copied or inflated. And a 1000 x 1000 photo, plain and
// palette, whose IDAT data comes a byte to a chunk (over a million chunks), beside a plain read of the
// same files: the chunks are read as the file is, not each on its own.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <zlib.h>

#include "BenchPictures.h"
#include "platform/PictureIO.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kSmall = 1000;
// The IDAT chunks after the rows: 32768 of 8 KB of zeros.
constexpr int kExcessChunk = 8192, kExcessChunks = 32768;

QTemporaryDir& Dir() {
  static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/pixmura-bench-XXXXXX"));
  return d;
}
QString PathOf(const char* name) { return Dir().path() + QLatin1Char('/') + QLatin1String(name); }

const Platform::PicturePtr& Photo() {
  static const Platform::PicturePtr p = BenchPictures::Photo(kWidth, kHeight);
  return p;
}

void Put32(QByteArray& out, quint32 v) {
  for (int shift : {24, 16, 8, 0}) out.append(char(uchar(v >> shift)));
}

// The PNG file `from` written again as `to` with the excess IDAT chunks just before its IEND chunk
// (the file's last 12 bytes).
void WithExcess(const char* from, const char* to) {
  QFile in(PathOf(from));
  in.open(QIODevice::ReadOnly);
  const QByteArray file = in.readAll();
  QByteArray chunk;
  Put32(chunk, kExcessChunk);
  chunk.append("IDAT").append(QByteArray(kExcessChunk, 0));
  Put32(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4))));
  QFile out(PathOf(to));
  out.open(QIODevice::WriteOnly);
  out.write(file.chopped(12));
  for (int i = 0; i < kExcessChunks; ++i) out.write(chunk);
  out.write(file.right(12));
}

// The PNG file `from` written again as `to` with its IDAT data a byte to a chunk.
void BytewiseChunks(const char* from, const char* to) {
  QFile in(PathOf(from));
  in.open(QIODevice::ReadOnly);
  const QByteArray file = in.readAll();
  QFile out(PathOf(to));
  out.open(QIODevice::WriteOnly);
  QByteArray chunks;
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const uchar* head = reinterpret_cast<const uchar*>(file.constData() + at);
    const qsizetype length = qsizetype(quint32(head[0]) << 24 | quint32(head[1]) << 16 | quint32(head[2]) << 8 | head[3]);
    if (QByteArray::fromRawData(file.constData() + at + 4, 4) != "IDAT") {
      if (!chunks.isEmpty()) out.write(chunks);
      chunks.clear();
      if (at == 8) out.write(file.left(8));
      out.write(file.mid(at, length + 12));
    } else {
      for (qsizetype i = 0; i < length; ++i) {
        QByteArray chunk;
        Put32(chunk, 1);
        chunk.append("IDAT").append(file[at + 8 + i]);
        Put32(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), 5)));
        chunks += chunk;
      }
    }
    at += length + 12;
  }
}

// The photo in 256 colours: 8 levels of red and green, 4 of blue.
QImage Indexed(const QImage& photo) {
  QImage indexed(photo.width(), photo.height(), QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table.append(qRgb((i >> 5) * 255 / 7, (i >> 2 & 7) * 255 / 7, (i & 3) * 255 / 3));
  indexed.setColorTable(table);
  for (int y = 0; y < photo.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
    uchar* d = indexed.scanLine(y);
    for (int x = 0; x < photo.width(); ++x)
      d[x] = uchar((qRed(s[x]) >> 5) << 5 | (qGreen(s[x]) >> 5) << 2 | qBlue(s[x]) >> 6);
  }
  return indexed;
}

void Prepare() {
  QImage photo = Platform::PictureIO::ImageToWrite(*Photo());
  Platform::PictureIO::Write(photo, PathOf("plain.png"), "png");
  photo.setText(QStringLiteral("Comment"), QStringLiteral("made here"));
  QImageWriter(PathOf("text.png"), "png").write(photo);
  QImageWriter(PathOf("palette.png"), "png").write(Indexed(photo));
  WithExcess("plain.png", "plain+excess.png");
  WithExcess("palette.png", "palette+excess.png");
  const QImage small = Platform::PictureIO::ImageToWrite(*BenchPictures::Photo(kSmall, kSmall));
  Platform::PictureIO::Write(small, PathOf("small.png"), "png");
  QImageWriter(PathOf("small-palette.png"), "png").write(Indexed(small));
  BytewiseChunks("small.png", "small, a byte a chunk.png");
  BytewiseChunks("small-palette.png", "small palette, a byte a chunk.png");
}

void BM_Memcpy(benchmark::State& state) { BenchPictures::MemcpyOf(state, Photo()); }

const char* const kFiles[] = {"text.png",
                              "palette.png",
                              "plain.png",
                              "plain+excess.png",
                              "palette+excess.png",
                              "small.png",
                              "small, a byte a chunk.png",
                              "small-palette.png",
                              "small palette, a byte a chunk.png"};
void BM_OpenPng(benchmark::State& state) {
  const char* file = kFiles[state.range(0)];
  state.SetLabel(file);
  for (auto _ : state) {
    Platform::DecodedPicture d = Platform::PictureIO::Read(PathOf(file), QStringLiteral("png"));
    if (!d.picture) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(d.picture);
  }
}

// A plain read of the file's bytes, a megabyte at a time.
void BM_ReadFile(benchmark::State& state) {
  const char* file = kFiles[state.range(0)];
  state.SetLabel(file);
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    QFile in(PathOf(file));
    if (!in.open(QIODevice::ReadOnly)) state.SkipWithError("no file");
    while (in.read(buffer.data(), qint64(buffer.size())) > 0) benchmark::DoNotOptimize(buffer.data());
  }
}

}  // namespace

PIXMURA_BENCHMARK(BM_Memcpy);
PIXMURA_BENCHMARK(BM_OpenPng)->DenseRange(0, 8)->UseRealTime();
PIXMURA_BENCHMARK(BM_ReadFile)->DenseRange(3, 4)->DenseRange(6, 6)->DenseRange(8, 8)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
