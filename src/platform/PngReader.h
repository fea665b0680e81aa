#pragma once
// A fast reader for the plainest PNG files, which this program writes itself: 8-bit RGB or RGBA, not
// interlaced, with no chunks but IHDR, IDAT and IEND. It decodes with libdeflate and gives the pixels
// Qt's reader gives such a file; every other file (and any fault found in one) is left to Qt's reader.
// And the file as Qt's reader is to be given it, so that its data is inflated no further than the rows.
#include <QIODevice>
#include <QImage>
#include <QString>
#include <memory>

namespace Platform::PngReader {

// Decodes the PNG file that the device reads (an open file, read through its own descriptor and never
// opened again, or a buffer) into the image, which has the file's size and the format of the picture
// the program keeps of it: RGB888 for an RGB file (the 24-bit plane), ARGB32 (as Qt's reader gives it)
// for RGBA.
// True when every pixel was written; false, with the image's pixels undefined, for a file this reader
// does not take or one it finds at fault. A zlib stream that holds more than the rows gives the rows
// from its start, as with Qt's reader, and the rest is not inflated. The file is read where it lies, a
// stretch at a time: IDAT data past the rows is read to check its chunks' CRCs, and is neither gathered
// (beyond a little more than the rows' size) nor inflated.
bool DecodeInto(QIODevice* source, QImage& image);

// Qt's reader inflates the whole zlib stream of a PNG file before it gives the picture made of the rows
// at the stream's start, and the stream may go on for gigabytes after them. For the PNG file that the
// device (an open file or a buffer, as for DecodeInto) reads, this gives a device, open for reading,
// that reads as the same file, through the source's descriptor for as long as the source is open,
// with its IDAT chunks replaced by chunks that hold the rows the header asks for, stored uncompressed;
// every other chunk is kept as it is, in its place. Null when the file is to be read as it is: no PNG
// file, a header, IDAT chunk or stream at fault, a stream that ends before the rows or is cut short or
// at fault within 64 KB after them (Qt's reader stops there too, and fails on it or not as it always
// has), or no memory for the rows (about the picture's size) or for the start of the stream joined from
// its chunks (a little more than the rows' size at most; the rest is inflated where it lies, as far as
// the rows need).
std::unique_ptr<QIODevice> RowsOnly(QIODevice* source);

}  // namespace Platform::PngReader
