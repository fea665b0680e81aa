#pragma once
// Row access for the effect filters: every colour picture is worked on as rows of 32-bit pixels.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/EffectFilters.h"
#include "platform/Parallel.h"
#include "platform/Picture.h"
#include "platform/RuntimeError.h"

namespace EffectFilters {

// A 32-bit copy of row y of a 32- or 24-bit picture.
inline void ReadRow(const Platform::Picture& pic, int y, QRgb* dst) {
  const QImage& img = pic.Image();
  const int w = img.width();
  if (img.format() == QImage::Format_RGB32) {
    std::memcpy(dst, img.constScanLine(y), size_t(w) * 4);
    return;
  }
  const uchar* p = img.constScanLine(y);
  for (int x = 0; x < w; ++x) dst[x] = qRgb(p[3 * x], p[3 * x + 1], p[3 * x + 2]);
}

// Writes a row of 32-bit pixels into row y of a 32- or 24-bit picture.
inline void WriteRow(Platform::Picture& pic, int y, const QRgb* src) {
  QImage& img = pic.Image();
  const int w = img.width();
  if (img.format() == QImage::Format_RGB32) {
    std::memcpy(img.scanLine(y), src, size_t(w) * 4);
    return;
  }
  uchar* p = img.scanLine(y);
  for (int x = 0; x < w; ++x) {
    p[3 * x] = uchar(qRed(src[x]));
    p[3 * x + 1] = uchar(qGreen(src[x]));
    p[3 * x + 2] = uchar(qBlue(src[x]));
  }
}

// The rows of a plane taken by ImageToRewrite (`before` as it gave it), as ForEachRow runs them.
template <typename F>
void RewriteRows(QImage& img, const QImage& before, F&& f) {
  const QImage& from = before.isNull() ? img : before;
  const int w = img.width(), h = img.height();
  if (img.format() == QImage::Format_RGB32) {
    for (int y = 0; y < h; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      if (&from != &img) std::memcpy(row, from.constScanLine(y), size_t(w) * 4);
      f(row, w, y);
    }
    return;
  }
  if (img.format() != QImage::Format_RGB888)
    throw Platform::RuntimeException(QStringLiteral("The picture has no colour pixels"));
  std::vector<QRgb> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    Platform::Rgb888ToRgb32(from.constScanLine(y), row.data(), w);
    f(row.data(), w, y);
    Platform::Rgb32ToRgb888(row.data(), img.scanLine(y), w);
  }
}

// Runs f(row, width, y) on every row from top to bottom: in place for a 32-bit picture; for a 24-bit
// picture through a 32-bit copy of the row, written back afterwards. While the undo history holds the
// picture's pixels, each row is first copied from the pixels as they were into the new plane.
template <typename F>
void ForEachRow(Platform::Picture& pic, F&& f) {
  QImage before;
  QImage& img = pic.ImageToRewrite(before);
  RewriteRows(img, before, f);
}

// Runs f(pixels, n) over every pixel of a filter that works on each pixel alone, row by row, and rowDone()
// for each row finished: in place for a 32-bit picture; for a 24-bit picture through a 32-bit copy of
// each row, top to bottom. While the undo history holds the picture's pixels, each row is copied from the
// pixels as they were in runs of kRun pixels, each worked on while it is in the nearest cache: about a
// quarter less time than copying the whole row first. A large 32-bit picture's rows are shared between
// threads (see Platform::Parallel): f is then called on several threads at once, each time on pixels of
// its own, while rowDone is called on the calling thread only, as many times as there are rows.
template <typename F, typename R>
void ForEachRun(Platform::Picture& pic, F&& f, R&& rowDone) {
  constexpr int kRun = 1024;
  // Rows of about this many pixels are worked on between two looks at the progress.
  constexpr int kChunkPixels = 1 << 16;
  QImage before;
  QImage& img = pic.ImageToRewrite(before);
  if (img.format() != QImage::Format_RGB32) {
    RewriteRows(img, before, [&](QRgb* row, int w, int) {
      f(row, w);
      rowDone();
    });
    return;
  }
  const int w = img.width(), h = img.height();
  // The rows by address, taken once here: scanLine() on several threads at once would race on the
  // image's own bookkeeping.
  uchar* const bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  const uchar* const fromBits = before.isNull() ? nullptr : before.constBits();
  const qsizetype fromStride = before.bytesPerLine();
  Platform::Parallel::ForShares(
      h, Platform::Parallel::ThreadsFor(int64_t(w) * h, h), std::max(1, kChunkPixels / std::max(1, w)),
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
          if (!fromBits) {
            f(row, w);
            continue;
          }
          const QRgb* from = reinterpret_cast<const QRgb*>(fromBits + y * fromStride);
          for (int x = 0; x < w; x += kRun) {
            const int n = std::min(kRun, w - x);
            std::memcpy(row + x, from + x, size_t(n) * 4);
            f(row + x, n);
          }
        }
      },
      [&](int rows) {
        for (int i = 0; i < rows; ++i) rowDone();
      });
}
template <typename F>
void ForEachRun(Platform::Picture& pic, F&& f) {
  ForEachRun(pic, f, [] {});
}

// The grey average of a pixel: the sum of its components divided by 3, the remainder dropped.
inline int GreyAverage(QRgb p) { return (int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255)) / 3; }

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline QRgb Pack(int r, int g, int b) { return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b); }

// The offset for a distance d from a grey average: f x d made a whole number, as the table of the 511
// offsets holds it (computed in place of a lookup so that the loops stay vector code).
inline int Offset(double f, int d) { return int(f * double(d)); }

// Saturation by amount %, ready to be applied to rows.
class SaturationRows {
 public:
  explicit SaturationRows(int32_t amount);
  void Apply(QRgb* row, int w) const;

 private:
  double f_;
  // Within -100..100 % every offset is at most 255 levels: the offsets for distances 0..255, the sign
  // going with the side of the average and the sign of the amount.
  bool bytes_;
  bool negative_;
  alignas(64) uint8_t offsets_[256];
};
// One row of sharpening against the same row of the blurred picture, with f = amount / 100.
void SharpenRow(QRgb* px, const QRgb* blurred, int w, double f);

// Starts a filter's progress and ends it however the filter is left.
class ProgressJob {
 public:
  ProgressJob(Progress* p, int32_t w, int32_t h) : p_(p) {
    if (p_) p_->Start(w, h);
  }
  ~ProgressJob() {
    if (p_) p_->End();
  }
  ProgressJob(const ProgressJob&) = delete;
  ProgressJob& operator=(const ProgressJob&) = delete;
  void Row(int32_t units) {
    if (p_) p_->Check(units);
  }

 private:
  Progress* p_;
};

}  // namespace EffectFilters
