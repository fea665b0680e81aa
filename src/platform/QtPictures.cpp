/*
 * Converts and copies pictures through Qt only after MakeSureOf has accepted the bytes they need.
 * ConversionBytes works out those bytes, counting the 32-bit picture that formats with no direct
 * conversion go through. NotNull turns a null result from Qt into OutOfMemoryException. Between
 * RGB32 and RGB888, Converted skips Qt and converts row by row.
 */
#include "platform/QtPictures.h"

#include "platform/Picture.h"
#include "platform/RuntimeError.h"

namespace Platform {

namespace {

bool OneBitOrIndexed(QImage::Format f) {
  return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

// True when Qt converts between the two formats without a 32-bit picture on the way.
bool Direct(QImage::Format from, QImage::Format to) {
  const bool low = OneBitOrIndexed(from), lowTo = OneBitOrIndexed(to);
  // Both low or both 32-bit and wider: one step, no picture in between.
  if (low == lowTo) return true;
  if (low)
    return to == QImage::Format_RGB32 || to == QImage::Format_ARGB32 || to == QImage::Format_ARGB32_Premultiplied ||
           (from == QImage::Format_Indexed8 && (to == QImage::Format_Grayscale8 || to == QImage::Format_Alpha8));
  // Premultiplied pixels are first made straight again, in a picture of their own.
  return from == QImage::Format_RGB32 || from == QImage::Format_ARGB32;
}

QImage NotNull(QImage image) {
  if (image.isNull()) throw OutOfMemoryException(QStringLiteral("Not enough memory to convert the picture"));
  return image;
}

}  // namespace

qint64 ConversionBytes(const QImage& image, QImage::Format format) {
  if (image.isNull() || image.format() == format) return 0;
  const int w = image.width(), h = image.height();
  qint64 bytes = ImageBytes(w, h, format);
  // Indexed8 to RGB888, for example, is not direct, so it counts the result plus an RGB32 picture
  // of the same size.
  if (!Direct(image.format(), format)) bytes += ImageBytes(w, h, QImage::Format_RGB32);
  if (format == QImage::Format_Indexed8 && image.hasAlphaChannel()) bytes += ImageBytes(w, h, QImage::Format_Mono);
  return bytes;
}

QImage Converted(const QImage& image, QImage::Format format, Qt::ImageConversionFlags flags) {
  // A null image, or one already in the format, is returned shared, matching ConversionBytes' 0.
  if (image.isNull() || image.format() == format) return image;
  const QImage::Format from = image.format();
  if ((from == QImage::Format_RGB32 && format == QImage::Format_RGB888) ||
      (from == QImage::Format_RGB888 && format == QImage::Format_RGB32)) {
    QImage out = AllocateImage(image.width(), image.height(), format);
    for (int y = 0; y < image.height(); ++y) {
      if (from == QImage::Format_RGB32)
        Rgb32ToRgb888(reinterpret_cast<const QRgb*>(image.constScanLine(y)), out.scanLine(y), image.width());
      else
        Rgb888ToRgb32(image.constScanLine(y), reinterpret_cast<QRgb*>(out.scanLine(y)), image.width());
    }
    return out;
  }
  // Asked for before Qt converts, so a refusal throws here rather than after Qt has written.
  MakeSureOf(ConversionBytes(image, format));
  return NotNull(image.convertToFormat(format, flags));
}

QImage Copied(const QImage& image, const QRect& area) {
  const QRect part = area.intersected(image.rect());
  // An area wholly outside the image gives a null picture and asks for no memory.
  if (part.isEmpty()) return QImage();
  MakeSureOf(ImageBytes(part.width(), part.height(), image.format()));
  return NotNull(image.copy(part));
}

}  // namespace Platform
