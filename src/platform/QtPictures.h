#pragma once
// Qt's own operations that make a whole picture (a conversion of its format, a copy), with the memory
// for what they make made sure of first (MakeSureOf): Qt may write into a picture it could not make
// before its caller can look at the result. Each throws OutOfMemoryException when the memory cannot be
// had, or when Qt gives no picture after all.
#include <QImage>
#include <QRect>

namespace Platform {

// The bytes of the whole pictures that image.convertToFormat(format) makes and that live at once: the
// result; the 32-bit picture that Qt goes through between formats it has no direct conversion for (to
// or from 1-bit and indexed pictures); and, for an indexed picture made from one with alpha, the 1-bit
// mask of its transparent pixels. 0 when the image is in that format already (Qt shares it).
qint64 ConversionBytes(const QImage& image, QImage::Format format);

// image.convertToFormat(format, flags) once its memory has been made sure of. Between RGB32 and RGB888
// the program converts into memory of its own (as a picture's plane is made), with the same pixels.
QImage Converted(const QImage& image, QImage::Format format, Qt::ImageConversionFlags flags = Qt::AutoColor);

// image.copy(area) (the part inside the image) once its memory has been made sure of.
QImage Copied(const QImage& image, const QRect& area);

}  // namespace Platform
