// Opening 12-megapixel PNG files that Qt's reader reads (the program's own reader takes only plain RGB
// and RGBA): the photo as 8-bit RGB with a text chunk and as an 8-bit palette, both written by Qt's
// writer; and the plain RGB file the own reader takes, beside them. Beside the memcpy of the photo's
// bytes.
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include "BenchPictures.h"
#include "platform/PictureIO.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

QTemporaryDir& Dir() {
  static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/pixmura-bench-XXXXXX"));
  return d;
}
QString PathOf(const char* name) { return Dir().path() + QLatin1Char('/') + QLatin1String(name); }

const Platform::PicturePtr& Photo() {
  static const Platform::PicturePtr p = BenchPictures::Photo(kWidth, kHeight);
  return p;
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
}

void BM_Memcpy(benchmark::State& state) { BenchPictures::MemcpyOf(state, Photo()); }

const char* const kFiles[] = {"text.png", "palette.png", "plain.png"};
void BM_OpenPng(benchmark::State& state) {
  const char* file = kFiles[state.range(0)];
  state.SetLabel(file);
  for (auto _ : state) {
    Platform::DecodedPicture d = Platform::PictureIO::Read(PathOf(file), QStringLiteral("png"));
    if (!d.picture) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(d.picture);
  }
}

}  // namespace

PIXMURA_BENCHMARK(BM_Memcpy);
PIXMURA_BENCHMARK(BM_OpenPng)->DenseRange(0, 2)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
