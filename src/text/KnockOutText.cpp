/*
 * Turns a drawn text picture (scratch) into the floating picture and its mask, pixel by pixel:
 * each scratch pixel sets a mask level and a floating pixel of either the box colour or white.
 * Pictures of different sizes throw before anything is written. rowsDone hears of each finished
 * row.
 */
#include "text/KnockOutText.h"

#include <vector>

#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"

namespace StyledTextDrawing {

void Knock_Out_Text(const Platform::Picture& scratch, Platform::Picture& floating, Platform::Color box,
                    const std::function<void(int32_t)>& rowsDone) {
  const int w = floating.Width(), h = floating.Height();
  if (scratch.Width() != w || scratch.Height() != h)
    throw Platform::RuntimeException(QStringLiteral("The knock-out needs pictures of one size"));
  const Platform::PicturePtr mask = floating.Mask();
  const QImage& plane = scratch.Image();
  const QImage in = Platform::Converted(plane, QImage::Format_RGB32);
  QImage& out = floating.Image();
  QImage& m = mask->Image();
  const bool outIs32 = out.format() == QImage::Format_RGB32;
  const QRgb boxPixel = Platform::ToQRgb(box);
  constexpr QRgb kWhite = 0xFFFFFFFFu;
  // A floating picture of another layout gets its rows through a row of its own.
  std::vector<QRgb> spare(outIs32 ? 0 : size_t(w));
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    uchar* mrow = m.scanLine(y);
    QRgb* d = outIs32 ? reinterpret_cast<QRgb*>(out.scanLine(y)) : spare.data();
    // Without branches, so that the compiler can work on several pixels at a time.
    for (int x = 0; x < w; ++x) {
      const QRgb p = s[x];
      const uint r = (p >> 16) & 255u, g = (p >> 8) & 255u, b = p & 255u;
      // Grey pixels invert their level: r at most 32 gives 255, r at least 224 gives 0, and r 100
      // gives 155.
      const uint greyLevel = r <= 32 ? 255u : (r >= 224 ? 0u : 255u - r);
      // Coloured pixels use weights 11:16:5 out of 32: r 64, g 0, b 0 gives 704 / 32 = 22.
      const uint ownGrey = (r * 11 + g * 16 + b * 5) / 32;
      const bool grey = r == g && g == b;
      const uint level = grey ? greyLevel : ownGrey;
      mrow[x] = uchar(level);
      // Only a grey pixel of level 0 takes the box colour; every other pixel is white.
      d[x] = grey && level == 0 ? boxPixel : kWhite;
    }
    if (!outIs32)
      for (int x = 0; x < w; ++x) floating.SetPixel(x, y, Platform::FromQRgb(d[x]));
    // Reports w, the pixels done in this row.
    if (rowsDone) rowsDone(w);
  }
}

}  // namespace StyledTextDrawing
