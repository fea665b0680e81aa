// Opening 12-megapixel PNG files that Qt's reader reads (the program's own reader takes only plain RGB
// and RGBA): the photo as 8-bit RGB with a text chunk and as an 8-bit palette, both written by Qt's
// writer; and the plain RGB file the own reader takes, beside them. Beside the memcpy of the photo's
// bytes. And the plain and palette files with 256 MB of IDAT chunks after their rows, as a damaged or
// hostile file may have, beside the same files without them and beside a plain read of their bytes:
// the data after the rows is walked over, not copied or inflated.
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

void Prepare() {
  QImage photo = Platform::PictureIO::ImageToWrite(*Photo());
  Platform::PictureIO::Write(photo, PathOf("plain.png"), "png");
  photo.setText(QStringLiteral("Comment"), QStringLiteral("made here"));
  QImageWriter(PathOf("text.png"), "png").write(photo);
  // The photo in 256 colours: 8 levels of red and green, 4 of blue.
  QImage indexed(kWidth, kHeight, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table.append(qRgb((i >> 5) * 255 / 7, (i >> 2 & 7) * 255 / 7, (i & 3) * 255 / 3));
  indexed.setColorTable(table);
  for (int y = 0; y < kHeight; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
    uchar* d = indexed.scanLine(y);
    for (int x = 0; x < kWidth; ++x) d[x] = uchar((qRed(s[x]) >> 5) << 5 | (qGreen(s[x]) >> 5) << 2 | qBlue(s[x]) >> 6);
  }
  QImageWriter(PathOf("palette.png"), "png").write(indexed);
  WithExcess("plain.png", "plain+excess.png");
  WithExcess("palette.png", "palette+excess.png");
}

void BM_Memcpy(benchmark::State& state) { BenchPictures::MemcpyOf(state, Photo()); }

const char* const kFiles[] = {"text.png", "palette.png", "plain.png", "plain+excess.png", "palette+excess.png"};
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
PIXMURA_BENCHMARK(BM_OpenPng)->DenseRange(0, 4)->UseRealTime();
PIXMURA_BENCHMARK(BM_ReadFile)->DenseRange(3, 4)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
