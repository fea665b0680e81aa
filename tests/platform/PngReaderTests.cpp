// The program's reader of plain PNG files (8-bit RGB and RGBA, not interlaced, no other chunks) against
// Qt's reader of the same bytes: files made here with every filter type on the rows, and the files the
// reader leaves to Qt (other chunks, every colour type and bit depth, interlacing, a damaged checksum,
// missing data), which Qt's reader is given with their rows alone and must open as they did. The file
// so given, byte by byte. Rows spread over IDAT chunks however the chunks split them. And a file whose
// data goes on far beyond its rows opens without inflating the rest, whichever reader takes it, and
// one with a great deal of IDAT data after its rows, or a million empty IDAT chunks, opens in memory
// the size of the picture and a buffer.
#include <dlfcn.h>
#include <malloc.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>
#include <functional>
#include <span>

#include "core/EditingState.h"
#include "core/PictureFiles.h"
#include "platform/FolderItem.h"
#include "platform/PictureIO.h"
#include "platform/PngReader.h"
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

namespace {
// The bytes that operator new holds in this program, counted while a test watches them: what it holds
// beyond what it held when the watch began, and the peak of that. Each form below counts and hands the
// work to the one it stands in front of (the sanitizer's or the standard library's), so that nothing
// else changes.
std::atomic<bool> watchingNew{false};
std::atomic<qint64> heldByNew{0}, peakByNew{0};
void* Held(void* p) {
  if (p && watchingNew) {
    const qint64 now = heldByNew += qint64(malloc_usable_size(p));
    for (qint64 peak = peakByNew; now > peak && !peakByNew.compare_exchange_weak(peak, now);) {
    }
  }
  return p;
}
void Released(void* p) {
  if (p && watchingNew) heldByNew -= qint64(malloc_usable_size(p));
}
template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

void* operator new(std::size_t n) {
  static const auto next = Next<void* (*)(std::size_t)>("_Znwm");
  return Held(next(n));
}
void* operator new[](std::size_t n) {
  static const auto next = Next<void* (*)(std::size_t)>("_Znam");
  return Held(next(n));
}
void operator delete(void* p) noexcept {
  static const auto next = Next<void (*)(void*)>("_ZdlPv");
  Released(p);
  next(p);
}
void operator delete[](void* p) noexcept {
  static const auto next = Next<void (*)(void*)>("_ZdaPv");
  Released(p);
  next(p);
}
void operator delete(void* p, std::size_t n) noexcept {
  static const auto next = Next<void (*)(void*, std::size_t)>("_ZdlPvm");
  Released(p);
  next(p, n);
}
void operator delete[](void* p, std::size_t n) noexcept {
  static const auto next = Next<void (*)(void*, std::size_t)>("_ZdaPvm");
  Released(p);
  next(p, n);
}

namespace {
// The reads at a place in a file of one file (its device and inode), counted while a test watches it:
// every such read in this program is this one, which counts it and hands the work to the C library's.
std::atomic<bool> watchingReads{false};
dev_t watchedDevice = 0;
ino_t watchedInode = 0;
std::atomic<qint64> readCalls{0}, readBytes{0};
ssize_t Counted(int fd, ssize_t got) {
  struct stat st {};
  if (watchingReads && ::fstat(fd, &st) == 0 && st.st_dev == watchedDevice && st.st_ino == watchedInode) {
    ++readCalls;
    if (got > 0) readBytes += got;
  }
  return got;
}
}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t n, off_t at) {
  static const auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pread"));
  return Counted(fd, next(fd, buffer, n, at));
}
extern "C" ssize_t pread64(int fd, void* buffer, size_t n, off64_t at) {
  static const auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(dlsym(RTLD_NEXT, "pread64"));
  return Counted(fd, next(fd, buffer, n, at));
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

// A PNG file's kind: its colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA), bit depth and
// interlacing.
struct Kind {
  int colour = 2;
  int depth = 8;
  bool interlaced = false;
};
int ChannelsOf(int colour) { return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1; }

// A PNG file of the kind, of the zlib stream split over IDAT chunks of the given size (two halves when
// none is given), with the chunks `before` between IHDR and the first IDAT and `after` between the last
// IDAT and IEND.
QByteArray PngOf(int w, int h, Kind kind, const QByteArray& stream, const QByteArray& before = {},
                 const QByteArray& after = {}, qsizetype idatSize = 0) {
  QByteArray file("\x89PNG\r\n\x1A\n", 8);
  QByteArray ihdr;
  Put32(ihdr, quint32(w));
  Put32(ihdr, quint32(h));
  ihdr.append(char(kind.depth)).append(char(kind.colour)).append(char(0)).append(char(0)).append(char(kind.interlaced));
  file.append(Chunk("IHDR", ihdr));
  file.append(before);
  const qsizetype piece = idatSize > 0 ? idatSize : (stream.size() + 1) / 2;
  for (qsizetype at = 0; at < stream.size(); at += piece) file.append(Chunk("IDAT", stream.mid(at, piece)));
  file.append(after);
  file.append(Chunk("IEND", {}));
  return file;
}

// The zlib stream of the bytes at the compression level (0: stored blocks only).
QByteArray Compressed(const QByteArray& data, int level = 6) {
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), 0);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()), level);
  out.truncate(qsizetype(size));
  return out;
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
  const Kind kind{bpp == 3 ? 2 : 6, 8, interlace != 0};
  if (excess > 0) return PngOf(w, h, kind, Stream(data, excess, true), extra);
  return PngOf(w, h, kind, Compressed(data), extra);
}

// ---- Files of every colour type and bit depth, interlaced or not, for the files left to Qt's reader.

// Sample c of pixel (x, y): a number of `depth` bits.
using Samples = std::function<int(int x, int y, int c)>;

// The picture's rows packed as the kind packs them (samples of 16 bits high byte first, samples of
// fewer than 8 bits from the high bits of each byte, each row ending on a byte), filtered in turn with
// the filters. Interlaced, the rows of each of the seven passes of Adam7 in turn, each pass filtered
// from its own first row; a pass without pixels has no rows.
QByteArray Rows(int w, int h, Kind kind, const Samples& sample, const QList<int>& filters) {
  static const int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const int kWhole[1][4] = {{0, 0, 1, 1}};
  const int channels = ChannelsOf(kind.colour), bits = channels * kind.depth;
  QByteArray out;
  const auto passes = kind.interlaced ? std::span<const int[4]>(kAdam7) : std::span<const int[4]>(kWhole);
  for (const auto& [x0, y0, dx, dy] : passes) {
    std::vector<QByteArray> rows;
    for (int y = y0; y < h; y += dy) {
      QByteArray row;
      int filled = 0;  // bits of the last byte in use
      for (int x = x0; x < w; x += dx)
        for (int c = 0; c < channels; ++c) {
          const int v = sample(x, y, c);
          if (kind.depth == 16) {
            row.append(char(uchar(v >> 8))).append(char(uchar(v)));
          } else if (kind.depth == 8) {
            row.append(char(uchar(v)));
          } else {
            if (filled == 0) row.append(char(0));
            row.back() = char(uchar(row.back()) | v << (8 - filled - kind.depth));
            filled = (filled + kind.depth) % 8;
          }
        }
      if (!row.isEmpty()) rows.push_back(row);
    }
    if (!rows.empty()) out.append(Filtered(rows, std::max(1, bits / 8), filters));
  }
  return out;
}

// A palette of n entries, entry k being red 17k, green 255 - 17k and blue 40k (modulo 256).
QByteArray Palette(int n) {
  QByteArray plte;
  for (int k = 0; k < n; ++k)
    plte.append(char(uchar(17 * k))).append(char(uchar(255 - 17 * k))).append(char(uchar(40 * k)));
  return Chunk("PLTE", plte);
}

// Samples drawn at random (the same for every call with the seed) within the depth; for a palette,
// within its 2^depth entries.
Samples Noise(Kind kind, uint32_t seed) {
  return [kind, seed](int x, int y, int c) {
    uint32_t v = seed ^ uint32_t(x * 7919 + y * 104729 + c * 1299709);
    for (int i = 0; i < 3; ++i) v = v * 1664525u + 1013904223u;
    return int(v >> 8) & ((1 << kind.depth) - 1);
  };
}

// A file of the kind of w x h pixels of noise, its stream followed by `excess` bytes drawn at random when
// asked; a palette file has a PLTE chunk of 2^depth entries.
QByteArray NoisePng(int w, int h, Kind kind, const QByteArray& before = {}, const QByteArray& after = {},
                    qint64 excess = 0, qsizetype idatSize = 0) {
  const QByteArray rows = Rows(w, h, kind, Noise(kind, uint32_t(w * 31 + h)), {4, 3, 1, 0, 2});
  const QByteArray plte = kind.colour == 3 ? Palette(1 << kind.depth) : QByteArray();
  return PngOf(w, h, kind, excess > 0 ? Stream(rows, excess, true) : Compressed(rows), plte + before, after, idatSize);
}

// ---- The picture worked out by hand, and files of it whose IDAT chunks are laid out at will.

// Pixel (x, y) is red 11x, green 15y and blue x + y (each modulo 256); in a palette picture, entry
// x + 2y (modulo 16) of Palette(16), entry k being red 17k, green 255 - 17k and blue 40k (modulo 256).
int HandSample(Kind kind, int x, int y, int c) {
  if (kind.colour == 3) return (x + 2 * y) % 16;
  const int rgb[3] = {x * 11 % 256, y * 15 % 256, (x + y) % 256};
  return rgb[c];
}
// The colour of pixel (x, y) for the colour type (2 RGB, 3 palette).
QRgb HandColour(int colour, int x, int y) {
  const int k = (x + 2 * y) % 16;
  if (colour == 3) return qRgb(17 * k % 256, 255 - 17 * k, 40 * k % 256);
  return qRgb(x * 11 % 256, y * 15 % 256, (x + y) % 256);
}
// Empty when the image is the picture worked out by hand for the colour type; else the first pixel
// that differs.
QString HandDifference(const QImage& image, int colour, int w, int h) {
  if (image.width() != w || image.height() != h)
    return QStringLiteral("%1 x %2 pixels").arg(image.width()).arg(image.height());
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (argb.pixel(x, y) != HandColour(colour, x, y))
        return QStringLiteral("pixel %1,%2: %3, not %4")
            .arg(x)
            .arg(y)
            .arg(argb.pixel(x, y), 8, 16)
            .arg(HandColour(colour, x, y), 8, 16);
  return {};
}

// The bytes as raw deflate blocks stored as they are, of at most 64 KB each, none of them the last.
QByteArray StoredBlocks(const QByteArray& bytes) {
  QByteArray out;
  qsizetype at = 0;
  do {
    const qsizetype n = std::min<qsizetype>(65535, bytes.size() - at);
    out.append(char(0)).append(char(uchar(n))).append(char(uchar(n >> 8)));
    out.append(char(uchar(~n))).append(char(uchar(~n >> 8)));
    out.append(bytes.constData() + at, n);
    at += n;
  } while (at < bytes.size());
  return out;
}

// The end of a zlib stream whose blocks so far made the rows: `excess` zero bytes more in stored blocks,
// an empty last block, and the checksum of it all.
QByteArray ZerosAndEnd(const QByteArray& rows, qint64 excess) {
  QByteArray out;
  uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.constData()), uInt(rows.size()));
  if (excess > 0) {
    const QByteArray zeros(qsizetype(std::min<qint64>(excess, 65535 * 64)), 0);
    const QByteArray blocks = StoredBlocks(zeros);
    const uLong zerosAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    for (qint64 done = 0; done < excess; done += zeros.size()) {
      out.append(blocks);
      adler = adler32_combine(adler, zerosAdler, zeros.size());
    }
  }
  out.append("\x03\x00", 2);  // the last block: fixed codes, empty
  Put32(out, quint32(adler));
  return out;
}

// A PNG file of the hand-worked picture of the kind (w x h, a palette of 16 entries for a palette
// picture) whose IDAT chunks are the given ones, made already.
QByteArray PngWithChunks(int w, int h, Kind kind, const QByteArray& idat) {
  QByteArray file = PngOf(w, h, kind, {}, kind.colour == 3 ? Palette(16) : QByteArray());
  file.insert(file.size() - 12, idat);  // before IEND
  return file;
}

// Writes a PNG file of the hand-worked picture of the kind (w x h, a palette of 16 entries for a palette
// picture) a piece at a time, so that a large one is never whole in memory: the signature and header,
// then the IDAT chunks as they are given, then IEND.
class PngFileWriter {
 public:
  PngFileWriter(const QString& path, int w, int h, Kind kind) : file_(path) {
    ok_ = file_.open(QIODevice::WriteOnly);
    Raw(PngOf(w, h, kind, {}, kind.colour == 3 ? Palette(16) : QByteArray()).chopped(12));  // up to IEND
  }
  // Chunks made already.
  void Raw(const QByteArray& bytes) { ok_ = ok_ && file_.write(bytes) == bytes.size(); }
  // An IDAT chunk of `length` bytes given in pieces by Add.
  void Begin(quint32 length) {
    QByteArray start;
    Put32(start, length);
    Raw(start + "IDAT");
    crc_ = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
  }
  void Add(const QByteArray& bytes) {
    Raw(bytes);
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
  }
  void End() {
    QByteArray crc;
    Put32(crc, quint32(crc_));
    Raw(crc);
  }
  bool Finish() {
    Raw(Chunk("IEND", {}));
    file_.close();
    return ok_;
  }

 private:
  QFile file_;
  bool ok_ = false;
  uLong crc_ = 0;
};

// A field of this process's status in kilobytes (VmRSS: resident now; VmHWM: the peak since the last
// reset); -1 when it cannot be read.
qint64 StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}
// Sets the peak of the resident memory back to what is resident now.
bool ResetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The file's chunks in order, each as its type and body; empty when one is cut short or has a wrong CRC.
std::vector<std::pair<QByteArray, QByteArray>> ChunksOf(const QByteArray& file) {
  std::vector<std::pair<QByteArray, QByteArray>> chunks;
  for (qsizetype at = 8; at < file.size();) {
    if (file.size() - at < 12) return {};
    const auto* p = reinterpret_cast<const uchar*>(file.constData() + at);
    const qsizetype length = qsizetype(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]);
    if (file.size() - at - 12 < length) return {};
    const QByteArray typed = file.mid(at + 4, 4 + length);
    QByteArray crc;
    Put32(crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    if (file.mid(at + 8 + length, 4) != crc) return {};
    chunks.emplace_back(typed.left(4), typed.mid(4));
    at += 12 + length;
  }
  return chunks;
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

    // Every other kind of file is Qt's reader's, given the rows alone: each colour type and bit depth,
    // rows of a part of a byte, interlaced pictures (of every size of pass, and passes without pixels).
    const QByteArray text = Chunk("tEXt", QByteArray("Comment\0made here", 17));
    const struct {
      const char* name;
      Kind kind;
      int w, h;
    } kinds[] = {
        {"grey 1-bit", {0, 1}, 13, 7},          {"grey 2-bit", {0, 2}, 9, 5},
        {"grey 4-bit", {0, 4}, 11, 4},          {"grey 8-bit", {0, 8}, 21, 9},
        {"grey 16-bit", {0, 16}, 17, 6},        {"RGB 16-bit", {2, 16}, 15, 7},
        {"palette 1-bit", {3, 1}, 19, 5},       {"palette 2-bit", {3, 2}, 7, 3},
        {"palette 4-bit", {3, 4}, 25, 8},       {"palette 8-bit", {3, 8}, 30, 11},
        {"grey and alpha", {4, 8}, 14, 9},      {"grey and alpha 16-bit", {4, 16}, 10, 4},
        {"RGBA 16-bit", {6, 16}, 12, 5},        {"RGB, interlaced", {2, 8, true}, 23, 17},
        {"RGBA, interlaced", {6, 8, true}, 19, 12}, {"palette 2-bit, interlaced", {3, 2, true}, 29, 13},
        {"grey 16-bit, interlaced", {0, 16, true}, 10, 10}, {"RGB, interlaced, 1 x 1", {2, 8, true}, 1, 1},
        {"grey 4-bit, interlaced, 3 x 2", {0, 4, true}, 3, 2}, {"RGBA, interlaced, 5 x 3", {6, 8, true}, 5, 3},
        // More than a megabyte of rows.
        {"palette 8-bit, 1100 x 1000", {3, 8}, 1100, 1000},
    };
    for (const auto& [name, kind, w, h] : kinds) {
      QTest::newRow(name) << NoisePng(w, h, kind);
      QTest::newRow(qPrintable(QLatin1String(name) + QStringLiteral(", data after the rows")))
          << NoisePng(w, h, kind, {}, {}, 3000);
    }
    const Kind palette{3, 8}, rgb16{2, 16};
    QTest::newRow("palette, transparency") << NoisePng(20, 7, palette, Chunk("tRNS", QByteArray("\x00\x80\xFF\x10", 4)));
    QTest::newRow("RGB, text chunks before and after, IDAT chunks of 7 bytes")
        << NoisePng(18, 9, {}, text, text, 0, 7);
    QTest::newRow("RGB 16-bit, text chunk after, data after the rows, IDAT chunks of 100 bytes")
        << NoisePng(18, 9, rgb16, {}, text, 2000, 100);
    QTest::newRow("palette, an empty IDAT chunk among them")
        << PngOf(16, 8, palette, {},
                 Palette(256) + Chunk("IDAT", {}) +
                     Chunk("IDAT", Compressed(Rows(16, 8, palette, Noise(palette, 5), {1}))));
    // A second run of IDAT chunks after another chunk: never inflated.
    QTest::newRow("palette, IDAT chunks after another chunk after the data")
        << NoisePng(16, 8, palette, {}, text + Chunk("IDAT", Compressed(QByteArray(200, 'x'))));
    // Stored blocks, one byte of the rows changed (the second pixel of the second row): the stream's
    // checksum no longer holds.
    const QByteArray rows = Rows(12, 6, palette, Noise(palette, 9), {0});
    QByteArray stored = Compressed(rows, 0);
    stored[2 + 5 + 13 + 2] = char(stored[2 + 5 + 13 + 2] ^ 0x11);
    QTest::newRow("palette, a byte of the stored rows changed") << PngOf(12, 6, palette, stored, Palette(256));
    QTest::newRow("palette, a byte of the stored rows changed, the checksum in an IDAT chunk of its own")
        << PngOf(12, 6, palette, stored, Palette(256), {}, stored.size() - 4);
    // Faults: a damaged IDAT checksum, a fault in the stream, a stream that ends before the rows, one
    // whose rows are whole but that never ends, a missing palette, the file cut short.
    QByteArray damaged = NoisePng(16, 8, palette);
    damaged[damaged.size() - 14] = char(damaged[damaged.size() - 14] ^ 0x40);  // in the last IDAT's CRC
    QTest::newRow("palette, damaged IDAT checksum") << damaged;
    QByteArray faulty = Compressed(rows);
    faulty[2] = char(0xFF);  // the first block's header: a block type that does not exist
    QTest::newRow("palette, a fault in the stream") << PngOf(12, 6, palette, faulty, Palette(256));
    QTest::newRow("palette, the stream ends before the rows")
        << PngOf(12, 6, palette, Compressed(rows.left(rows.size() - 7)), Palette(256));
    const QByteArray unended = Stream(rows).chopped(6);  // no last block and no checksum
    QTest::newRow("palette, the rows whole and the stream not ended") << PngOf(12, 6, palette, unended, Palette(256));
    QTest::newRow("palette, data after the rows and the stream not ended")
        << PngOf(12, 6, palette, Stream(rows, 30000, true).chopped(6), Palette(256));
    QTest::newRow("palette, no palette") << PngOf(12, 6, palette, Compressed(rows));
    const QByteArray file = NoisePng(16, 8, palette, {}, text);
    QTest::newRow("palette, the file ends after the data") << file.chopped(12 + text.size());
    QTest::newRow("palette, the file ends in a chunk after the data") << file.chopped(12 + 5);
    QTest::newRow("palette, the file ends in the data") << file.chopped(12 + text.size() + 10);
  }
  void rowsOnlyFile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("rows");  // the rows the file's stream holds (none: the file is read as it is)
    QTest::addColumn<int>("rowBytes");     // the size of the rows the header asks for, worked out by hand
    const QByteArray text = Chunk("tEXt", QByteArray("Comment\0made here", 17));
    const Kind rgb{2, 8}, palette{3, 8}, palette1{3, 1}, grey16{0, 16}, rgba16{6, 16};
    const Kind rgbInterlaced{2, 8, true}, palette4Interlaced{3, 4, true};
    const auto add = [](const char* name, int w, int h, Kind kind, int rowBytes, const QByteArray& before = {},
                        const QByteArray& after = {}, qint64 excess = 0, qsizetype idatSize = 0) {
      const QByteArray rows = Rows(w, h, kind, Noise(kind, 3), {4, 3, 1, 0, 2});
      const QByteArray plte = kind.colour == 3 ? Palette(1 << kind.depth) : QByteArray();
      const QByteArray stream = excess > 0 ? Stream(rows, excess, true) : Compressed(rows);
      QTest::newRow(name) << PngOf(w, h, kind, stream, plte + before, after, idatSize) << rows << rowBytes;
    };
    // 4 rows of a filter byte and 10 pixels of 3 bytes.
    add("RGB, text chunks before and after", 10, 4, rgb, 4 * 31, text, text);
    // Passes of 1 x 1, 1 x 1, none (no row 4), 1 x 1, 3 x 1, 2 x 2 and 5 x 1 pixels of 3 bytes.
    add("RGB, interlaced, 5 x 3", 5, 3, rgbInterlaced, 4 + 4 + 0 + 4 + 10 + 2 * 7 + 16);
    // Passes of 3 x 3, 3 x 3, 6 x 2, 6 x 5, 12 x 4, 11 x 9 and 23 x 8 pixels of half a byte.
    add("palette 4-bit, interlaced, 23 x 17", 23, 17, palette4Interlaced,
        3 * 3 + 3 * 3 + 2 * 4 + 5 * 4 + 4 * 7 + 9 * 7 + 8 * 13);
    add("grey 16-bit, data after the rows, IDAT chunks of 50 bytes", 7, 3, grey16, 3 * 15, {}, {}, 5000, 50);
    // 13 pixels of a bit: two bytes a row.
    add("palette 1-bit, 13 x 2", 13, 2, palette1, 2 * 3);
    add("RGBA 16-bit, 1 x 1", 1, 1, rgba16, 9);
    // Passes of 1 x 1, none (no column 4), none (no row 4), 1 x 1, none (no row 2), 1 x 1 and 3 x 1
    // pixels of half a byte.
    add("grey 4-bit, interlaced, 3 x 2", 3, 2, {0, 4, true}, 2 + 0 + 0 + 2 + 0 + 2 + 3);
    // 17 stored blocks of 64 KB: two IDAT chunks.
    add("palette, 1100 x 1000", 1100, 1000, palette, 1000 * 1101);
    add("palette, 1100 x 1000, data after the rows", 1100, 1000, palette, 1000 * 1101, {}, text, 100000, 8192);
    add("palette, 1100 x 1000, data after the rows, more than the rows", 1100, 1000, palette, 1000 * 1101, {}, text,
        300000, 8192);

    // Read as they are. 8 rows of a filter byte and 16 pixels of a byte: 136 bytes.
    const QByteArray file = NoisePng(16, 8, palette, {}, text);
    QTest::newRow("not a PNG file") << QByteArray("\xFF\xD8\xFF\xE0 and so on", 14) << QByteArray() << 0;
    QByteArray header = file;
    header[20] = char(header[20] ^ 1);  // the height, under the header's CRC
    QTest::newRow("damaged header") << header << QByteArray() << 0;
    QTest::newRow("no IDAT chunk") << PngOf(16, 8, palette, {}, Palette(256)) << QByteArray() << 136;
    QByteArray idat = file;
    idat[8 + 25 + 12 + 3 * 256 + 12] = char(idat[8 + 25 + 12 + 3 * 256 + 12] ^ 1);  // the first IDAT's data
    QTest::newRow("damaged IDAT chunk") << idat << QByteArray() << 136;
    const QByteArray rows = Rows(16, 8, palette, Noise(palette, 3), {1});
    QTest::newRow("the stream ends before the rows")
        << PngOf(16, 8, palette, Compressed(rows.chopped(1)), Palette(256)) << QByteArray() << 136;
    QTest::newRow("the rows whole and the stream not ended")
        << PngOf(16, 8, palette, Stream(rows).chopped(6), Palette(256)) << QByteArray() << 136;
    QByteArray checksum = Compressed(rows);
    checksum[checksum.size() - 1] = char(checksum[checksum.size() - 1] ^ 1);
    QTest::newRow("the stream's checksum wrong")
        << PngOf(16, 8, palette, checksum, Palette(256)) << QByteArray() << 136;
    QTest::newRow("the stream cut soon after the rows")
        << PngOf(16, 8, palette, Stream(rows, 30000, true).chopped(6), Palette(256)) << QByteArray() << 136;
    // Nothing is allocated for it (beyond what any file may be given).
    QTest::newRow("too many pixels for the program")
        << PngOf(20000, 20001, palette, Compressed(rows), Palette(256)) << QByteArray() << 0;
  }
  // The file Qt's reader is given: the chunks before and after the IDAT chunks as they were, and IDAT
  // chunks whose stream inflates to the rows and ends there. Nothing larger than the rows is allocated.
  void rowsOnlyFile() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, rows);
    QFETCH(int, rowBytes);
    if (!rows.isEmpty()) QCOMPARE(rows.size(), rowBytes);
    QBuffer source;
    source.setData(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    qint64 largest = 0;
    Platform::SetAllocationRefusal([&largest](qint64 bytes) {
      largest = std::max(largest, bytes);
      return false;
    });
    const std::unique_ptr<QIODevice> device = PngReader::RowsOnly(&source);
    Platform::SetAllocationRefusal(nullptr);
    // The rows with their blocks' headers and the chunks' (about a hundredth more), or the file's data
    // joined where it is little more than the rows.
    QVERIFY2(largest <= rowBytes + rowBytes / 16 + 65536 + 64, qPrintable(QString::number(largest)));
    if (rows.isEmpty()) {
      QVERIFY(!device);
      return;
    }
    QVERIFY(device && device->isOpen());
    const QByteArray copy = device->readAll();
    const auto before = ChunksOf(file), after = ChunksOf(copy);
    QVERIFY(!before.empty() && !after.empty());
    QCOMPARE(copy.left(8), file.left(8));
    // Both as [chunks before] [IDAT chunks] [chunks after].
    const auto split = [](const std::vector<std::pair<QByteArray, QByteArray>>& chunks) {
      const auto first = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.first == "IDAT"; });
      const auto end = std::find_if(first, chunks.end(), [](const auto& c) { return c.first != "IDAT"; });
      QByteArray stream;
      for (auto i = first; i != end; ++i) stream += i->second;
      return std::tuple(std::vector(chunks.begin(), first), stream, std::vector(end, chunks.end()));
    };
    const auto [oldBefore, oldStream, oldAfter] = split(before);
    const auto [newBefore, newStream, newAfter] = split(after);
    QVERIFY(oldBefore == newBefore);
    QVERIFY(oldAfter == newAfter);
    // A whole zlib stream (its checksum right) of the rows and nothing more.
    QByteArray inflated(rows.size() + 1, 0);
    uLongf size = uLongf(inflated.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                        reinterpret_cast<const Bytef*>(newStream.constData()), uLong(newStream.size())),
             Z_OK);
    QCOMPARE(qsizetype(size), rows.size());
    QVERIFY(inflated.left(rows.size()) == rows);
  }

  // Without memory for the rows the file is read as it is, and the shortage goes no further.
  void readsAsItIsWithoutMemoryForTheRows() {
    QBuffer source;
    source.setData(NoisePng(30, 11, {3, 8}));
    QVERIFY(source.open(QIODevice::ReadOnly));
    Platform::SetAllocationRefusal([](qint64) { return true; });
    const bool without = bool(PngReader::RowsOnly(&source));
    Platform::SetAllocationRefusal(nullptr);
    QVERIFY(!without);
    QVERIFY(PngReader::RowsOnly(&source));
  }

  // Rows spread over IDAT chunks however the chunks split them: the zlib stream cut in two at every
  // byte (an empty chunk at either end included) as far as a few bytes past the rows; with stored rows
  // that is also before and after each filter byte and at each row's end; a byte a chunk with an empty
  // chunk after each, as far. With data after the rows, or the rows' stream padded with empty blocks
  // past what is joined in one piece, the stream is inflated from the chunks where they lie. Both
  // readers give the picture worked out by hand: the program's own (RGB) and Qt's, given the rows-only
  // file.
  void readsWhereverTheChunksSplit_data() {
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("stored");  // the rows stored as they are in the stream, else compressed
    QTest::addColumn<int>("excess");   // zero bytes in stored blocks after the rows
    QTest::addColumn<int>("padding");  // empty stored blocks (5 bytes each) between the halves of the rows
    const auto name = [](int colour, bool stored) {
      return QStringLiteral("%1, %2").arg(colour == 2 ? QStringLiteral("RGB") : QStringLiteral("palette"),
                                          stored ? QStringLiteral("stored") : QStringLiteral("compressed"));
    };
    for (int colour : {2, 3})
      for (bool stored : {true, false}) {
        QTest::newRow(qPrintable(name(colour, stored))) << colour << stored << 0 << 0;
        QTest::newRow(qPrintable(name(colour, stored) + QStringLiteral(", data after the rows")))
            << colour << stored << 70000 << 0;
      }
    QTest::newRow("RGB, compressed, 70 KB of empty blocks amid the rows") << 2 << false << 0 << 14000;
    QTest::newRow("palette, stored, 70 KB of empty blocks amid the rows, data after them") << 3 << true << 70000 << 14000;
  }
  void readsWhereverTheChunksSplit() {
    QFETCH(int, colour);
    QFETCH(bool, stored);
    QFETCH(int, excess);
    QFETCH(int, padding);
    // 5 rows of a filter byte and 7 pixels (3 bytes RGB, 1 palette), every filter in turn.
    constexpr int w = 7, h = 5;
    const Kind kind{colour, 8};
    const QByteArray rows = Rows(w, h, kind, [&](int x, int y, int c) { return HandSample(kind, x, y, c); }, {0, 1, 2, 3, 4});
    QCOMPARE(rows.size(), h * (1 + w * ChannelsOf(colour)));
    // The stream: its header, the rows' first half, the padding, the second half, the excess, the end.
    const qsizetype half = rows.size() / 2;
    const auto part = [&](const QByteArray& bytes) { return stored ? StoredBlocks(bytes) : Deflated_Part(bytes); };
    QByteArray stream = QByteArray("\x78\x01", 2) + part(rows.left(half));
    const qsizetype firstEnd = stream.size();
    stream += QByteArray("\x00\x00\x00\xFF\xFF", 5).repeated(padding);
    const qsizetype secondStart = stream.size();
    stream += part(rows.mid(half));
    const qsizetype rowsEnd = stream.size();
    stream += ZerosAndEnd(rows, excess);
    // Stored, each half of the rows comes after its block's header (5 bytes), the first after the
    // stream's header (2).
    if (stored) QVERIFY(stream.mid(7, half) == rows.left(half) && stream.mid(secondStart + 5, rows.size() - half) == rows.mid(half));
    // The bytes of the rows' halves and a few around them.
    const auto cutHere = [&](qsizetype k) { return k <= firstEnd + 8 || (k >= secondStart - 8 && k <= rowsEnd + 8); };

    const bool own = colour != 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("split.png"));
    const auto check = [&](const QByteArray& idat, const QString& layout) {
      const QByteArray file = PngWithChunks(w, h, kind, idat);
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return QStringLiteral("not written");
      out.close();
      QImage image(w, h, QImage::Format_RGB888);
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("not opened");
      if (PngReader::DecodeInto(&in, image) != own) return layout + QStringLiteral(": the own reader takes it or not");
      if (own && !HandDifference(image, colour, w, h).isEmpty())
        return layout + QStringLiteral(", own reader: ") + HandDifference(image, colour, w, h);
      QBuffer source;
      source.setData(file);
      source.open(QIODevice::ReadOnly);
      const std::unique_ptr<QIODevice> device = PngReader::RowsOnly(&source);
      if (!device) return layout + QStringLiteral(": no rows-only file");
      QImage qt;
      if (!QImageReader(device.get(), "png").read(&qt)) return layout + QStringLiteral(": Qt's reader fails");
      const QString difference = HandDifference(qt, colour, w, h);
      return difference.isEmpty() ? difference : layout + QStringLiteral(", Qt's reader: ") + difference;
    };
    for (qsizetype k = 0; k <= stream.size(); ++k) {
      if (!cutHere(k)) continue;
      const QString failed = check(Chunk("IDAT", stream.left(k)) + Chunk("IDAT", stream.mid(k)), QStringLiteral("cut at %1").arg(k));
      if (!failed.isEmpty()) QFAIL(qPrintable(failed));
    }
    QByteArray bytewise, between;
    for (qsizetype k = 0; k < stream.size(); ++k) {
      if (!cutHere(k)) {
        between += stream[k];
        continue;
      }
      if (!between.isEmpty()) bytewise += Chunk("IDAT", between);
      between.clear();
      bytewise += Chunk("IDAT", stream.mid(k, 1)) + Chunk("IDAT", {});
    }
    if (!between.isEmpty()) bytewise += Chunk("IDAT", between);
    const QString failed = check(bytewise, QStringLiteral("a byte a chunk"));
    if (!failed.isEmpty()) QFAIL(qPrintable(failed));
  }

  // Chunks longer than the reader's window (256 KiB), from memory (a brush sheet, say) and from a file:
  // a text chunk of 300,000 bytes, which Qt's reader asks for in one read, and IDAT chunks of 300,000
  // bytes, the first of them longer than the window and the start of the stream joined from it longer
  // too. The picture worked out by hand comes from the rows alone: the 4 MB of zeros after them in the
  // stream are not inflated.
  void readsChunksLongerThanTheWindow_data() {
    QTest::addColumn<int>("colour");     // 2 RGB, 3 palette
    QTest::addColumn<bool>("fromFile");  // else from memory
    QTest::addColumn<int>("textBytes");  // a text chunk of that many bytes before the data (0: none)
    QTest::addColumn<int>("idatSize");
    for (int colour : {2, 3})
      for (bool fromFile : {false, true}) {
        const auto name = [&](const char* chunks) {
          return QStringLiteral("%1, %2, %3")
              .arg(colour == 2 ? QStringLiteral("RGB") : QStringLiteral("palette"), QLatin1String(chunks),
                   fromFile ? QStringLiteral("from a file") : QStringLiteral("in memory"));
        };
        QTest::newRow(qPrintable(name("text chunk of 300,000 bytes"))) << colour << fromFile << 300000 << 8192;
        QTest::newRow(qPrintable(name("IDAT chunks of 300,000 bytes"))) << colour << fromFile << 0 << 300000;
      }
  }
  void readsChunksLongerThanTheWindow() {
    QFETCH(int, colour);
    QFETCH(bool, fromFile);
    QFETCH(int, textBytes);
    QFETCH(int, idatSize);
    // 300 rows of a filter byte and 300 pixels of 3 bytes (RGB); 450 rows of a filter byte and 600
    // pixels of a byte (palette): some 270 KB of rows, every filter in turn.
    const int w = colour == 2 ? 300 : 600, h = colour == 2 ? 300 : 450;
    const Kind kind{colour, 8};
    const QByteArray rows = Rows(w, h, kind, [&](int x, int y, int c) { return HandSample(kind, x, y, c); }, {0, 1, 2, 3, 4});
    QCOMPARE(rows.size(), colour == 2 ? 300 * 901 : 450 * 601);
    const QByteArray stream = QByteArray("\x78\x01", 2) + StoredBlocks(rows) + ZerosAndEnd(rows, 4 << 20);
    QByteArray before = colour == 3 ? Palette(16) : QByteArray();
    if (textBytes > 0) before += Chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(textBytes - 8, 'x'));
    const QByteArray file = PngOf(w, h, kind, stream, before, {}, idatSize);

    DecodedPicture decoded;
    QTemporaryDir dir;
    inflatedBytes = 0;
    if (fromFile) {
      const QString path = dir.filePath(QStringLiteral("long.png"));
      QFile out(path);
      QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
      out.close();
      decoded = PictureIO::Read(path, QStringLiteral("png"));
    } else {
      decoded = PictureIO::ReadData(file, qint64(w) * h);
    }
    QVERIFY(decoded.picture);
    const QString difference = HandDifference(decoded.picture->ToARGB(), colour, w, h);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY2(inflatedBytes < rows.size() + (1 << 20), qPrintable(QString::number(inflatedBytes.load())));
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
    // Bits a pixel of the file: below 24 as Qt's image has them (palette, grey), else 24 or 32.
    QCOMPARE(ours.fileDepth, qt.depth() < 24 ? qt.depth() : alpha ? 32 : 24);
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
// is not inflated: File > Open inflates no more bytes than the rows hold, whether the program's own
// reader takes the file (plain RGB and RGBA) or Qt's reader does (any other chunk, palette, grey,
// 16 bits, interlacing).
class ExcessDataTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void opensWithoutInflatingTheRest_data() {
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("interlaced");
    QTest::addColumn<bool>("text");  // a text chunk before the data
    QTest::addColumn<int>("idatSize");
    QTest::addColumn<int>("rowBytes");  // the bytes of the rows, worked out by hand
    // 17 rows of a filter byte and 23 pixels of 3 bytes (RGB), 4 (RGBA), 6 (RGB 16-bit) or 1 (grey and
    // palette).
    QTest::newRow("RGB, one IDAT chunk") << 2 << 8 << false << false << 0 << 17 * 70;
    QTest::newRow("RGBA, one IDAT chunk") << 6 << 8 << false << false << 0 << 17 * 93;
    QTest::newRow("RGB, IDAT chunks of 4 KB") << 2 << 8 << false << false << 4096 << 17 * 70;
    QTest::newRow("RGBA, IDAT chunks of 4 KB") << 6 << 8 << false << false << 4096 << 17 * 93;
    QTest::newRow("RGB, text chunk") << 2 << 8 << false << true << 0 << 17 * 70;
    QTest::newRow("RGBA, text chunk, IDAT chunks of 4 KB") << 6 << 8 << false << true << 4096 << 17 * 93;
    QTest::newRow("palette") << 3 << 8 << false << false << 0 << 17 * 24;
    QTest::newRow("grey") << 0 << 8 << false << false << 4096 << 17 * 24;
    QTest::newRow("RGB 16-bit") << 2 << 16 << false << false << 0 << 17 * 139;
    // The passes: 3 x 3, 3 x 3, 6 x 2, 6 x 5, 12 x 4, 11 x 9 and 23 x 8 pixels.
    QTest::newRow("RGB, interlaced") << 2 << 8 << true << false << 0
                                     << 3 * 10 + 3 * 10 + 2 * 19 + 5 * 19 + 4 * 37 + 9 * 34 + 8 * 70;
    QTest::newRow("palette 4-bit, interlaced, IDAT chunks of 4 KB")
        << 3 << 4 << true << false << 4096 << 3 * 3 + 3 * 3 + 2 * 4 + 5 * 4 + 4 * 7 + 9 * 7 + 8 * 13;
  }
  void opensWithoutInflatingTheRest() {
    QFETCH(int, colour);
    QFETCH(int, depth);
    QFETCH(bool, interlaced);
    QFETCH(bool, text);
    QFETCH(int, idatSize);
    QFETCH(int, rowBytes);
    // 23 x 17 pixels, (x, y) being red 11x, green 15y, blue x + y and alpha 40x + 7y (each modulo 256;
    // at 16 bits each of them 257 times as much); grey 11x + 15y (modulo 256); palette entry x + 2y
    // (modulo 16), entry k being red 17k, green 255 - 17k and blue 40k (modulo 256). The rows are
    // filtered in turn with none, up and Paeth; then come 256 MB of zeros, some 250 KB of stream.
    constexpr int w = 23, h = 17;
    constexpr qint64 kExcess = qint64(256) << 20;
    const auto pixel = [](int x, int y) {
      return std::array<int, 4>{x * 11 % 256, y * 15 % 256, (x + y) % 256, (40 * x + 7 * y) % 256};
    };
    const Kind kind{colour, depth, interlaced};
    const auto sample = [&](int x, int y, int c) {
      if (colour == 3) return (x + 2 * y) % 16;
      if (colour == 0) return (11 * x + 15 * y) % 256;
      return pixel(x, y)[size_t(c)] * (depth == 16 ? 257 : 1);
    };
    const QByteArray rows = Rows(w, h, kind, sample, {0, 2, 4});
    QCOMPARE(rows.size(), rowBytes);
    const QByteArray before = (colour == 3 ? Palette(16) : QByteArray()) +
                              (text ? Chunk("tEXt", QByteArray("Comment\0made here", 17)) : QByteArray());
    const QString path =
        Fixture::WriteFile(QStringLiteral("bomb.png"), PngOf(w, h, kind, Stream(rows, kExcess), before, {}, idatSize));

    Fixture::ExpectOpenFile(path);
    inflatedBytes = 0;
    QVERIFY(modMAIN::Open_File());
    const qint64 inflated = inflatedBytes;
    // Opening may inflate the rows more than once, and a little of its own besides (the program's own
    // pictures), but nothing near the excess.
    QVERIFY2(inflated >= rowBytes && inflated < rowBytes + (qint64(1) << 20),
             qPrintable(QStringLiteral("%1 bytes inflated for %2 of rows").arg(inflated).arg(rowBytes)));

    // The document's picture, as the file gave it.
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    const PicturePtr picture = modMAIN::pic_Stack[0];
    QCOMPARE(picture->Width(), w);
    QCOMPARE(picture->Height(), h);
    const bool alpha = colour == 6;
    QCOMPARE(picture->HasMask(), alpha);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto [r, g, b, a] = pixel(x, y);
        const int k = (x + 2 * y) % 16, v = (11 * x + 15 * y) % 256;
        const Color want = colour == 3   ? Color((17 * k) % 256 << 16 | (255 - 17 * k) << 8 | (40 * k) % 256)
                           : colour == 0 ? Color(v << 16 | v << 8 | v)
                                         : Color(r << 16 | g << 8 | b);
        if (picture->Pixel(x, y) != want)
          QFAIL(qPrintable(QStringLiteral("colour at %1,%2: %3, not %4")
                               .arg(x)
                               .arg(y)
                               .arg(picture->Pixel(x, y), 6, 16)
                               .arg(want, 6, 16)));
        // The mask: white where transparent, black where opaque.
        const int level = 255 - a;
        if (alpha && picture->MaskIfAny()->Pixel(x, y) != Color(level << 16 | level << 8 | level))
          QFAIL(qPrintable(QStringLiteral("mask at %1,%2: %3").arg(x).arg(y).arg(picture->MaskIfAny()->Pixel(x, y), 6, 16)));
      }
  }

  // A file whose IDAT chunks hold 64 MB after the rows, or a million empty IDAT chunks among the rows'
  // data and after it, opens through File > Open as the picture worked out by hand, in memory the size
  // of the picture and a buffer: through operator new no more than a megabyte held at any time, no
  // picture-sized block above a megabyte, and the program's resident memory (any of the file's pages
  // it maps counted) growing by less than 40 MB. Walking the million chunks costs processor time in
  // proportion to them, a few tens of milliseconds in a plain build: a second is the bound.
  void opensInBoundedMemory_data() {
    QTest::addColumn<int>("colour");       // 2 RGB (the program's own reader), 3 palette (Qt's)
    QTest::addColumn<int>("idatSize");     // the bytes of the chunks after the rows' (0: all in one chunk)
    QTest::addColumn<int>("emptyChunks");  // empty IDAT chunks, half among the rows' data, half after it
    QTest::addColumn<int>("excessMb");     // stored zeros after the rows
    QTest::newRow("RGB, 64 MB after the rows, IDAT chunks of 8 KB") << 2 << 8192 << 0 << 64;
    QTest::newRow("palette, 64 MB after the rows, IDAT chunks of 8 KB") << 3 << 8192 << 0 << 64;
    QTest::newRow("RGB, 64 MB after the rows, one IDAT chunk") << 2 << 0 << 0 << 64;
    QTest::newRow("palette, 64 MB after the rows, one IDAT chunk") << 3 << 0 << 0 << 64;
    QTest::newRow("RGB, a million empty IDAT chunks") << 2 << 8192 << 1000000 << 0;
    QTest::newRow("palette, a million empty IDAT chunks") << 3 << 8192 << 1000000 << 0;
  }
  void opensInBoundedMemory() {
    QFETCH(int, colour);
    QFETCH(int, idatSize);
    QFETCH(int, emptyChunks);
    QFETCH(int, excessMb);
    // 17 rows of a filter byte and 23 pixels of 3 bytes (RGB) or 1 (palette).
    constexpr int w = 23, h = 17;
    const Kind kind{colour, 8};
    const QByteArray rows = Rows(w, h, kind, [&](int x, int y, int c) { return HandSample(kind, x, y, c); }, {0, 2, 4});
    QCOMPARE(rows.size(), colour == 2 ? 17 * 70 : 17 * 24);
    // The rows' stream, then the excess as stored blocks of zeros, a block to a chunk (in one chunk,
    // blocks of 64 KB), then an empty last block and the checksum.
    const QString path = Fixture::Home() + QStringLiteral("/excess.png");
    {
      const QByteArray head = QByteArray("\x78\x01", 2) + Deflated_Part(rows);
      const QByteArray zeros(idatSize > 0 ? idatSize - 5 : 65535, 0);
      const QByteArray block = StoredBlocks(zeros);
      const qint64 blocks = ((qint64(excessMb) << 20) + zeros.size() - 1) / zeros.size();
      uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.constData()), uInt(rows.size()));
      const uLong zerosAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
      for (qint64 b = 0; b < blocks; ++b) adler = adler32_combine(adler, zerosAdler, zeros.size());
      QByteArray tail("\x03\x00", 2);  // the last block: fixed codes, empty
      Put32(tail, quint32(adler));

      PngFileWriter file(path, w, h, kind);
      if (idatSize == 0) {
        file.Begin(quint32(head.size() + blocks * block.size() + tail.size()));
        file.Add(head);
        for (qint64 b = 0; b < blocks; ++b) file.Add(block);
        file.Add(tail);
        file.End();
      } else {
        const QByteArray empty = Chunk("IDAT", {}), blockChunk = Chunk("IDAT", block);
        file.Raw(Chunk("IDAT", head.left(head.size() / 2)));
        file.Raw(empty.repeated(emptyChunks / 2));
        file.Raw(Chunk("IDAT", head.mid(head.size() / 2)));
        file.Raw(empty.repeated(emptyChunks - emptyChunks / 2));
        for (qint64 b = 0; b < blocks; ++b) file.Raw(blockChunk);
        file.Raw(Chunk("IDAT", tail));
      }
      QVERIFY(file.Finish());
    }

    Fixture::ExpectOpenFile(path);
    qint64 largest = 0;
    Platform::SetAllocationRefusal([&largest](qint64 bytes) {
      largest = std::max(largest, bytes);
      return false;
    });
    inflatedBytes = 0;
    QVERIFY(ResetPeakResident());
    const qint64 residentBefore = StatusKb("VmRSS");
    heldByNew = 0;
    peakByNew = 0;
    watchingNew = true;
    const qint64 cpuBefore = Fixture::CpuMs();
    const bool opened = modMAIN::Open_File();
    const qint64 cpu = Fixture::CpuMs() - cpuBefore;
    watchingNew = false;
    const qint64 residentGrowth = (StatusKb("VmHWM") - residentBefore) << 10;
    Platform::SetAllocationRefusal(nullptr);
    QVERIFY(opened);

    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    const QString difference = HandDifference(modMAIN::pic_Stack[0]->ToARGB(), colour, w, h);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const auto report = [&] {
      return QStringLiteral("%1 bytes held through operator new, %2 in one block, resident memory grew by %3, "
                            "%4 ms, %5 bytes inflated")
          .arg(peakByNew.load())
          .arg(largest)
          .arg(residentGrowth)
          .arg(cpu)
          .arg(inflatedBytes.load());
    };
    QVERIFY2(peakByNew <= (1 << 20), qPrintable(report()));
    QVERIFY2(largest <= (1 << 20), qPrintable(report()));
    QVERIFY2(residentGrowth < (40 << 20), qPrintable(report()));
    QVERIFY2(cpu < 1000, qPrintable(report()));
    QVERIFY2(inflatedBytes < rows.size() + (1 << 20), qPrintable(report()));
  }

  // A file whose IDAT data comes a byte to a chunk (stored, some hundreds of thousands of chunks) opens
  // through File > Open as the picture worked out by hand, and its chunks are read as the file is read,
  // in long stretches: the whole file read at most four times over, in reads of 64 KB on average or
  // more, whichever reader takes it.
  void aRunOfTinyChunksIsReadInLongStretches_data() {
    QTest::addColumn<int>("colour");  // 2 RGB (the program's own reader), 3 palette (Qt's)
    QTest::addColumn<int>("chunks");  // the stream's bytes: a header of 2, 5 for each stored block of up
                                      // to 65535 bytes of rows, the rows, an empty last block of 2 and
                                      // the checksum of 4
    // 400 rows of a filter byte and 300 pixels of 3 bytes (RGB) or 1 (palette).
    QTest::newRow("RGB") << 2 << 2 + 5 * 6 + 400 * 901 + 2 + 4;
    QTest::newRow("palette") << 3 << 2 + 5 * 2 + 400 * 301 + 2 + 4;
  }
  void aRunOfTinyChunksIsReadInLongStretches() {
    QFETCH(int, colour);
    QFETCH(int, chunks);
    constexpr int w = 300, h = 400;
    const Kind kind{colour, 8};
    const QByteArray rows = Rows(w, h, kind, [&](int x, int y, int c) { return HandSample(kind, x, y, c); }, {0, 1, 2, 3, 4});
    const QByteArray stream = QByteArray("\x78\x01", 2) + StoredBlocks(rows) + ZerosAndEnd(rows, 0);
    QCOMPARE(stream.size(), chunks);
    const QByteArray file = PngOf(w, h, kind, stream, colour == 3 ? Palette(16) : QByteArray(), {}, 1);
    QCOMPARE(file.size(), 8 + 25 + (colour == 3 ? 12 + 48 : 0) + 13 * chunks + 12);
    const QString path = Fixture::WriteFile(QStringLiteral("tiny.png"), file);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    watchedDevice = st.st_dev;
    watchedInode = st.st_ino;

    Fixture::ExpectOpenFile(path);
    readCalls = 0;
    readBytes = 0;
    watchingReads = true;
    const bool opened = modMAIN::Open_File();
    watchingReads = false;
    QVERIFY(opened);
    QCOMPARE(modMAIN::pic_Stack.size(), size_t(1));
    const QString difference = HandDifference(modMAIN::pic_Stack[0]->ToARGB(), colour, w, h);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QString report = QStringLiteral("%1 reads of %2 bytes in all, for a file of %3 bytes")
                               .arg(readCalls.load())
                               .arg(readBytes.load())
                               .arg(file.size());
    QVERIFY2(readBytes <= 4 * file.size(), qPrintable(report));
    QVERIFY2(readCalls <= 4 * file.size() / 65536 + 16, qPrintable(report));
  }
};
PIXMURA_TEST_CLASS(ExcessDataTests)

#include "PngReaderTests.moc"
