#include "platform/PngReader.h"

#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Picture.h"
#include "platform/RuntimeError.h"
#include "platform/VectorCode.h"

namespace Platform::PngReader {

namespace {

quint32 Get32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
void Put32(uchar* p, quint32 v) {
  p[0] = uchar(v >> 24);
  p[1] = uchar(v >> 16);
  p[2] = uchar(v >> 8);
  p[3] = uchar(v);
}

// ---- Filters undone, one row at a time: cur from the filtered bytes and the row above (zeros above the
// first row). Sub, Average and Paeth take the pixel to the left as undone already, a pixel at a time.

PIXMURA_VECTOR_CLONES
void UndoUp(const uchar* __restrict raw, const uchar* __restrict prev, uchar* __restrict cur, size_t n) {
  for (size_t i = 0; i < n; ++i) cur[i] = uchar(raw[i] + prev[i]);
}

#if defined(__SSE2__)
// One pixel's bytes in the low lanes of a register, assembled in general registers (a short copy
// through memory would stall on every pixel).
template <int Bpp>
inline __m128i LoadPixel(const uchar* p) {
  uint32_t v;
  if constexpr (Bpp == 4) std::memcpy(&v, p, 4);
  else v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  return _mm_cvtsi32_si128(int(v));
}
template <int Bpp>
inline void StorePixel(uchar* p, __m128i v) {
  const uint32_t u = uint32_t(_mm_cvtsi128_si32(v));
  if constexpr (Bpp == 4) {
    std::memcpy(p, &u, 4);
  } else {
    p[0] = uchar(u);
    p[1] = uchar(u >> 8);
    p[2] = uchar(u >> 16);
  }
}

template <int Bpp>
void UndoSub(const uchar* raw, uchar* cur, size_t n) {
  __m128i a = _mm_setzero_si128();
  for (size_t i = 0; i < n; i += Bpp) {
    a = _mm_add_epi8(LoadPixel<Bpp>(raw + i), a);
    StorePixel<Bpp>(cur + i, a);
  }
}

template <int Bpp>
void UndoAverage(const uchar* raw, const uchar* prev, uchar* cur, size_t n) {
  __m128i a = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  for (size_t i = 0; i < n; i += Bpp) {
    const __m128i b = LoadPixel<Bpp>(prev + i);
    // floor((a + b) / 2): the rounded-up mean less the bit lost.
    const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    a = _mm_add_epi8(LoadPixel<Bpp>(raw + i), mean);
    StorePixel<Bpp>(cur + i, a);
  }
}

template <int Bpp>
void UndoPaeth(const uchar* raw, const uchar* prev, uchar* cur, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;  // left and above-left, as 16-bit lanes
  for (size_t i = 0; i < n; i += Bpp) {
    const __m128i b = _mm_unpacklo_epi8(LoadPixel<Bpp>(prev + i), zero);
    const __m128i x = _mm_unpacklo_epi8(LoadPixel<Bpp>(raw + i), zero);
    // pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|.
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i sum = _mm_add_epi16(bc, ac);
    const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
    const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
    const __m128i pc = _mm_max_epi16(sum, _mm_sub_epi16(zero, sum));
    // a where pa is the least, else b where pb is no more than pc, else c.
    const __m128i useA = _mm_and_si128(_mm_cmpgt_epi16(_mm_add_epi16(pb, _mm_set1_epi16(1)), pa),
                                       _mm_cmpgt_epi16(_mm_add_epi16(pc, _mm_set1_epi16(1)), pa));
    const __m128i useB = _mm_cmpgt_epi16(_mm_add_epi16(pc, _mm_set1_epi16(1)), pb);
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
    const __m128i pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bOrC));
    const __m128i value = _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xFF));
    StorePixel<Bpp>(cur + i, _mm_packus_epi16(value, zero));
    a = value;
    c = b;
  }
}
#else
template <int Bpp>
void UndoSub(const uchar* raw, uchar* cur, size_t n) {
  for (size_t i = 0; i < n; ++i) cur[i] = uchar(raw[i] + (i >= Bpp ? cur[i - Bpp] : 0));
}
template <int Bpp>
void UndoAverage(const uchar* raw, const uchar* prev, uchar* cur, size_t n) {
  for (size_t i = 0; i < n; ++i) cur[i] = uchar(raw[i] + (((i >= Bpp ? cur[i - Bpp] : 0) + prev[i]) >> 1));
}
template <int Bpp>
void UndoPaeth(const uchar* raw, const uchar* prev, uchar* cur, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= Bpp ? cur[i - Bpp] : 0, b = prev[i], c = i >= Bpp ? prev[i - Bpp] : 0;
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    cur[i] = uchar(raw[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
  }
}
#endif

// Undoes one row's filter; false for a filter that does not exist.
template <int Bpp>
bool UndoFilter(uchar filter, const uchar* raw, const uchar* prev, uchar* cur, size_t n) {
  switch (filter) {
    case 0:
      std::memcpy(cur, raw, n);
      return true;
    case 1:
      UndoSub<Bpp>(raw, cur, n);
      return true;
    case 2:
      UndoUp(raw, prev, cur, n);
      return true;
    case 3:
      UndoAverage<Bpp>(raw, prev, cur, n);
      return true;
    case 4:
      UndoPaeth<Bpp>(raw, prev, cur, n);
      return true;
    default:
      return false;
  }
}

// RGBA bytes to non-premultiplied ARGB32 pixels.
PIXMURA_VECTOR_CLONES
void RgbaToArgb32(const uchar* __restrict s, QRgb* __restrict d, int w) {
  for (int x = 0; x < w; ++x)
    d[x] = quint32(s[4 * x + 3]) << 24 | quint32(s[4 * x]) << 16 | quint32(s[4 * x + 1]) << 8 | s[4 * x + 2];
}

// The rows undone into the image: an RGB888 image takes them as they are, row y undone against the
// image's row y - 1; an ARGB32 image takes them from a pair of rows kept aside.
template <int Bpp>
bool UndoRows(const uchar* data, QImage& image) {
  const int w = image.width(), h = image.height();
  const size_t rowBytes = size_t(w) * Bpp;
  const bool direct = image.format() == QImage::Format_RGB888;
  std::vector<uchar> rows(direct ? rowBytes : 3 * rowBytes, 0);
  const uchar* prev = rows.data();  // zeros above the first row
  uchar* aside[2] = {direct ? nullptr : rows.data() + rowBytes, direct ? nullptr : rows.data() + 2 * rowBytes};
  for (int y = 0; y < h; ++y) {
    const uchar* line = data + size_t(y) * (rowBytes + 1);
    uchar* cur = direct ? image.scanLine(y) : aside[y % 2];
    if (!UndoFilter<Bpp>(line[0], line + 1, prev, cur, rowBytes)) return false;
    if (!direct) RgbaToArgb32(cur, reinterpret_cast<QRgb*>(image.scanLine(y)), w);
    prev = cur;
  }
  return true;
}

struct Decompressor {
  Decompressor() : d(libdeflate_alloc_decompressor()) {}
  ~Decompressor() { libdeflate_free_decompressor(d); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  libdeflate_decompressor* d;
};

// ---- The file's bytes, read where they lie.

// The bytes of a PNG file: an open file's, or a buffer's data. A file is read a stretch at a time through
// a window of its own, never mapped nor read whole, so that a walk over gigabytes of chunks costs what
// reading them costs and no more memory than a small file; the bytes of many small chunks, read one
// chunk after another, come from the window too. The file is read where it lies (its descriptor's
// position is left alone) and only through the descriptor it was opened with, which outlives this.
// Every read is checked against the size: a file that has not got the bytes asked for (one cut short
// since, say) gives none.
class FileBytes {
 public:
  static constexpr size_t kStretch = 256 * 1024;

  explicit FileBytes(QByteArray data) : data_(std::move(data)), size_(data_.size()) {}
  FileBytes(int fd, qint64 size) : fd_(fd), size_(size) {}
  qint64 Size() const { return size_; }
  // The bytes where they lie in memory; null for a file.
  const uchar* Memory() const { return fd_ >= 0 ? nullptr : reinterpret_cast<const uchar*>(data_.constData()); }

  // The n bytes from `at`, n no more than a stretch; null when they cannot be had. Good until the next call.
  const uchar* At(qint64 at, size_t n) {
    if (n > kStretch || !Within(at, n)) return nullptr;
    if (fd_ < 0) return Memory() + at;
    if (at < windowAt_ || at + qint64(n) > windowAt_ + qint64(windowSize_)) {
      if (!window_) {
        windowRoom_ = size_t(std::min(qint64(kStretch), size_));
        window_ = std::make_unique_for_overwrite<uchar[]>(windowRoom_);
      }
      const size_t want = size_t(std::min(qint64(windowRoom_), size_ - at));
      windowAt_ = at;
      windowSize_ = ReadFile(at, want, window_.get()) ? want : 0;
      if (windowSize_ < n) return nullptr;
    }
    return window_.get() + (at - windowAt_);
  }

  // Copies the n bytes from `at` into out, however many; false when they cannot be had. A buffer's
  // straight from its data; a file's up to a stretch through the window (which it may move), more
  // straight from the file.
  bool Read(qint64 at, size_t n, uchar* out) {
    if (!Within(at, n)) return false;
    if (fd_ < 0) {
      std::memcpy(out, Memory() + at, n);
      return true;
    }
    if (n > kStretch) return ReadFile(at, n, out);
    const uchar* bytes = n > 0 ? At(at, n) : out;
    if (!bytes) return false;
    std::memcpy(out, bytes, n);
    return true;
  }

  // True when the CRC of the chunk at `at`, of `length` bytes of data, is the one it carries.
  bool CrcRight(qint64 at, quint32 length) {
    quint32 crc = 0;
    for (quint64 done = 0, total = 4 + quint64(length); done < total;) {
      const size_t n = size_t(std::min(quint64(kStretch), total - done));
      const uchar* bytes = At(at + 4 + qint64(done), n);
      if (!bytes) return false;
      crc = libdeflate_crc32(crc, bytes, n);
      done += n;
    }
    const uchar* carried = At(at + 8 + qint64(length), 4);
    return carried && Get32(carried) == crc;
  }

 private:
  bool Within(qint64 at, size_t n) const { return at >= 0 && at <= size_ && quint64(size_ - at) >= n; }

  bool ReadFile(qint64 at, size_t n, uchar* out) {
    while (n > 0) {
      const ssize_t got = pread(fd_, out, n, off_t(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      at += got;
      n -= size_t(got);
    }
    return true;
  }

  QByteArray data_;
  int fd_ = -1;
  qint64 size_;
  std::unique_ptr<uchar[]> window_;  // the stretch of the file read last: where it starts, how long it is
  size_t windowRoom_ = 0;
  qint64 windowAt_ = 0;
  size_t windowSize_ = 0;
};

// The bytes that the device reads: a buffer's data, or the file an open QFile reads (through its own
// descriptor, never opened again by name); null for anything else.
std::unique_ptr<FileBytes> BytesOf(QIODevice* source) {
  if (auto* buffer = qobject_cast<QBuffer*>(source)) return std::make_unique<FileBytes>(buffer->data());
  auto* file = qobject_cast<QFile*>(source);
  if (!file || !file->isOpen() || file->handle() < 0) return nullptr;
  return std::make_unique<FileBytes>(file->handle(), file->size());
}

// A run of IDAT chunks that follow one another in the file, from the chunk at `first` to `end`, each
// found whole already: how many there are, and the bytes of their data together.
struct IdatRun {
  qint64 first = -1, end = -1;
  quint64 chunks = 0, bytes = 0;
};

// The stream of the rows is inflated in one piece with libdeflate, as far as it is little more than the
// rows (about the most a stream of them takes, barring data after them): where it lies when the run is
// one chunk of a buffer, else joined from the chunks. Where that does not settle it (the stream goes on
// past the rows, or past the bytes joined), the rows are inflated from the chunks where they lie, and
// the stream no further than they need.
quint64 JoinBound(quint64 rows) { return rows + rows / 16 + 65536; }

// The first `size` bytes of the run's stream in one piece: where they lie when the run is one chunk of a
// buffer, else copied together into `joined`. Null when the chunks cannot be read as they were found.
const uchar* StreamStart(FileBytes& bytes, const IdatRun& run, quint64 size, std::unique_ptr<LargeBuffer>& joined) {
  if (run.chunks == 1 && bytes.Memory()) return bytes.Memory() + run.first + 8;
  joined = std::make_unique<LargeBuffer>(size_t(size));
  uchar* to = joined->Data();
  for (qint64 at = run.first; size > 0 && at < run.end;) {
    const uchar* head = bytes.At(at, 4);
    if (!head) return nullptr;
    const quint32 length = Get32(head);
    const quint64 take = std::min(quint64(length), size);
    if (!bytes.Read(at + 8, size_t(take), to)) return nullptr;
    to += take;
    size -= take;
    at += 12 + qint64(length);
  }
  return size == 0 ? joined->Data() : nullptr;
}

// What inflating the start of the stream in one piece tells of the rows.
enum class Start {
  Whole,  // the stream holds the rows and ends there, its checksum right: they are in place
  On,     // the rows are to be inflated from the chunks: the stream goes on past them, or past its start
  Fault,  // the stream ends before the rows, or fails (its checksum wrong, or cut short)
};
Start InflateStart(FileBytes& bytes, const IdatRun& run, uchar* rows, size_t size) {
  const quint64 start = std::min(run.bytes, JoinBound(size));
  std::unique_ptr<LargeBuffer> joined;
  const uchar* stream = StreamStart(bytes, run, start, joined);
  Decompressor decompressor;
  if (!stream || !decompressor.d) return Start::Fault;
  size_t produced = 0;
  switch (libdeflate_zlib_decompress(decompressor.d, stream, size_t(start), rows, size, &produced)) {
    case LIBDEFLATE_SUCCESS:
      return produced == size ? Start::Whole : Start::Fault;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return Start::On;
    default:
      // At fault where the whole stream was there to see; else perhaps only cut where the joining ended.
      return start == run.bytes ? Start::Fault : Start::On;
  }
}

// A zlib stream in the data of a run of IDAT chunks, inflated from the chunks where they lie, a stretch
// of output at a time and never further than the stretches asked for need. The data zlib has been given
// may lie in the file's window: nothing else reads through the file's bytes while it inflates.
class Inflater {
 public:
  Inflater(FileBytes& bytes, const IdatRun& run) : bytes_(bytes), at_(run.first), end_(run.end) {
    started_ = inflateInit(&z_) == Z_OK;
    state_ = started_ ? State::More : State::Fault;
  }
  ~Inflater() {
    if (started_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Writes the next `size` bytes of the stream into out; false when the stream ends or fails before them.
  bool Next(uchar* out, size_t size) { return Run(out, size) == size; }

  // After the bytes given out so far: true when the stream ends there whole (its checksum right) or
  // makes more; false when it fails there or its data runs out.
  bool EndsOrGoesOn() {
    uchar byte;
    return Run(&byte, 1) == 1 || state_ == State::Ended;
  }

  // True when the stream fails (its checksum included) or its data runs out before it ends, within
  // `limit` bytes after those given out so far (which are dropped). False when it ends whole there, or
  // goes on beyond.
  bool FaultWithin(size_t limit) {
    std::vector<uchar> scratch(16384);
    for (size_t seen = 0; state_ == State::More && seen <= limit;) seen += Run(scratch.data(), scratch.size());
    return state_ == State::Cut || state_ == State::Fault;
  }

  // The Adler-32 checksum of every byte given out so far.
  quint32 Adler() const { return quint32(z_.adler); }

 private:
  enum class State { More, Ended, Cut, Fault };

  // Hands zlib the next stretch of data, past any empty chunks. Data that cannot be read ends the run.
  void Feed() {
    while (left_ == 0 && at_ < end_) {
      const uchar* head = bytes_.At(at_, 4);
      if (!head) {
        at_ = end_;
        return;
      }
      left_ = Get32(head);
      dataAt_ = at_ + 8;
      at_ += 12 + qint64(left_);
    }
    if (left_ == 0) return;
    const size_t n = std::min(left_, FileBytes::kStretch);
    const uchar* data = bytes_.At(dataAt_, n);
    if (!data) {
      left_ = 0;
      at_ = end_;
      return;
    }
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = uInt(n);
    dataAt_ += qint64(n);
    left_ -= n;
  }

  // Inflates up to `size` bytes into out; returns how many it made.
  size_t Run(uchar* out, size_t size) {
    // zlib counts in 32 bits: the output is asked for in pieces of at most 1 GB.
    constexpr size_t kPiece = size_t(1) << 30;
    size_t done = 0;
    while (state_ == State::More && done < size) {
      if (z_.avail_in == 0) Feed();
      z_.next_out = out + done;
      z_.avail_out = uInt(std::min(kPiece, size - done));
      const uInt asked = z_.avail_out;
      const int result = inflate(&z_, Z_NO_FLUSH);
      done += asked - z_.avail_out;
      if (result == Z_STREAM_END) state_ = State::Ended;
      // Nothing more to read and nothing more made.
      else if (result == Z_BUF_ERROR && z_.avail_in == 0 && left_ == 0 && at_ >= end_) state_ = State::Cut;
      else if (result != Z_OK && result != Z_BUF_ERROR) state_ = State::Fault;
    }
    return done;
  }

  FileBytes& bytes_;
  qint64 at_, end_;   // the next chunk, and the run's end
  qint64 dataAt_ = 0;  // what is left of the chunk's data not yet handed to zlib
  size_t left_ = 0;
  z_stream z_{};
  bool started_ = false;
  State state_;
};

bool Decode(FileBytes& bytes, QImage& image) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const qint64 size = bytes.Size();
  const uchar* signature = bytes.At(0, 8);
  if (!signature || std::memcmp(signature, kSignature, 8) != 0) return false;
  int bpp = 0;
  IdatRun run;
  bool ended = false;
  for (qint64 at = 8; !ended;) {
    const uchar* head = bytes.At(at, 8);
    if (!head || size - at < 12) return false;
    const quint32 length = Get32(head);
    if (length > 0x7FFFFFFFu || size - at - 12 < qint64(length)) return false;
    char type[4];
    std::memcpy(type, head + 4, 4);
    if (!bytes.CrcRight(at, length)) return false;
    const bool first = at == 8;
    const qint64 next = at + 12 + qint64(length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      const uchar* body = length == 13 ? bytes.At(at + 8, 13) : nullptr;
      if (!first || !body) return false;
      const quint32 w = Get32(body), h = Get32(body + 4);
      const uchar depth = body[8], colour = body[9];
      if (w != quint32(image.width()) || h != quint32(image.height()) || depth != 8) return false;
      if (body[10] != 0 || body[11] != 0 || body[12] != 0) return false;  // deflate, filters, no interlace
      if (colour == 2 && image.format() == QImage::Format_RGB888) bpp = 3;
      else if (colour == 6 && image.format() == QImage::Format_ARGB32) bpp = 4;
      else return false;
    } else if (first) {
      return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // One run of IDAT chunks, with nothing between them.
      if (run.first >= 0 && run.end != at) return false;
      if (run.first < 0) run.first = at;
      run.end = next;
      ++run.chunks;
      run.bytes += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else {
      // Any other chunk may say something Qt's reader takes into the picture: Qt reads the file.
      return false;
    }
    at = next;
  }
  if (bpp == 0 || run.chunks == 0) return false;

  const size_t rawSize = (size_t(image.width()) * size_t(bpp) + 1) * size_t(image.height());
  LargeBuffer raw(rawSize);
  const Start start = InflateStart(bytes, run, raw.Data(), rawSize);
  if (start == Start::Fault) return false;
  if (start == Start::On) {
    // The stream holds more than the rows, or is long: they are taken from its start, and the rest,
    // which may inflate to gigabytes, is left unread, as Qt's reader makes the picture from the first
    // rows too. As with a stream inflated in one piece, the rows are taken when the stream ends whole
    // after them or goes on; not when it fails right there or is cut short.
    Inflater inflater(bytes, run);
    if (!inflater.Next(raw.Data(), rawSize) || !inflater.EndsOrGoesOn()) return false;
  }
  return bpp == 3 ? UndoRows<3>(raw.Data(), image) : UndoRows<4>(raw.Data(), image);
}

}  // namespace

bool DecodeInto(QIODevice* source, QImage& image) {
  if (image.isNull()) return false;
  try {
    const std::unique_ptr<FileBytes> bytes = BytesOf(source);
    return bytes && Decode(*bytes, image);
  } catch (const std::exception&) {
    // Not enough memory here: Qt's reader has its own way with the file.
    return false;
  }
}

namespace {

// ---- The file as Qt's reader is given it, its data inflating to the rows and no further.

// Bits a pixel for the header's colour type and bit depth; 0 for a pair a PNG file cannot have.
int BitsPerPixel(int colour, int depth) {
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
  switch (colour) {
    case 0:  // grey
      return depth;
    case 3:  // palette
      return depth <= 8 ? depth : 0;
    case 2:  // RGB
    case 4:  // grey and alpha
    case 6:  // RGBA
      return depth < 8 ? 0 : depth * (colour == 2 ? 3 : colour == 4 ? 2 : 4);
    default:
      return 0;
  }
}

// The bytes of w x h pixels as filtered rows, each led by its filter byte; none for an empty picture.
quint64 FilteredSize(quint64 w, quint64 h, int bitsPerPixel) {
  return w == 0 || h == 0 ? 0 : h * (1 + (w * quint64(bitsPerPixel) + 7) / 8);
}

// The bytes the zlib stream of a w x h picture inflates to. An interlaced picture comes in the seven
// passes of Adam7, pass p holding the pixels (x0 + i dx, y0 + j dy), each pass filtered as a picture of
// its own; a pass without pixels has no rows at all.
quint64 RowsSize(quint64 w, quint64 h, int bitsPerPixel, bool interlaced) {
  if (!interlaced) return FilteredSize(w, h, bitsPerPixel);
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  quint64 total = 0;
  for (const auto& [x0, y0, dx, dy] : kPasses)
    total += FilteredSize(w > quint64(x0) ? (w - x0 + dx - 1) / dx : 0, h > quint64(y0) ? (h - y0 + dy - 1) / dy : 0,
                          bitsPerPixel);
  return total;
}

// The bytes of IDAT chunks that hold `rows` bytes as a zlib stream of stored (uncompressed) blocks of
// at most 64 KB, 16 blocks to a chunk: each chunk's length, type and CRC, the stream's header and
// checksum, each block's header and the rows.
constexpr quint64 kStoredBlock = 65535, kBlocksPerChunk = 16;
quint64 StoredSize(quint64 rows) {
  const quint64 blocks = (rows + kStoredBlock - 1) / kStoredBlock;
  const quint64 chunks = (blocks + kBlocksPerChunk - 1) / kBlocksPerChunk;
  return 12 * chunks + 2 + 4 + 5 * blocks + rows;
}

// Writes those chunks from the start of out, each block's bytes written by fill(at, n), which returns
// false when it has no more, and the stream's checksum from adler(). False when fill ran out.
template <typename Fill, typename Adler>
bool WriteStored(uchar* out, quint64 rows, Fill fill, Adler adler) {
  uchar* p = out;
  quint64 left = rows;
  for (quint64 c = 0; left > 0; ++c) {
    uchar* const chunk = p;
    p += 8;
    if (c == 0) {
      *p++ = 0x78;  // deflate with a 32 KB window
      *p++ = 0x01;  // no dictionary; the check bits
    }
    for (quint64 b = 0; b < kBlocksPerChunk && left > 0; ++b) {
      const quint32 n = quint32(std::min(kStoredBlock, left));
      left -= n;
      // Stored: the last block's flag, then the length and its complement, low byte first.
      const uchar header[5] = {uchar(left == 0), uchar(n), uchar(n >> 8), uchar(~n), uchar(~n >> 8)};
      std::memcpy(p, header, 5);
      if (!fill(p + 5, n)) return false;
      p += 5 + n;
    }
    if (left == 0) {
      Put32(p, adler());
      p += 4;
    }
    Put32(chunk, quint32(p - chunk - 8));
    std::memcpy(chunk + 4, "IDAT", 4);
    Put32(p, libdeflate_crc32(0, chunk + 4, size_t(p - chunk - 4)));
    p += 4;
  }
  return true;
}

// The IDAT chunks of stored blocks for the rows, which the zlib stream in the run's data holds from its
// start. Null when the stream ends or fails before them, or soon after them (see below).
std::unique_ptr<LargeBuffer> StoredChunks(FileBytes& file, const IdatRun& run, quint64 rows) {
  auto out = std::make_unique<LargeBuffer>(size_t(StoredSize(rows)));
  // In one piece (see JoinBound): the rows are inflated into the end of the chunks' memory, just before
  // the checksum and the last CRC, and then moved forward into their blocks, first to last. Every
  // header comes before the rows' end, so each block's place starts no later than its bytes and ends no
  // later than the next block's bytes start: nothing is overwritten before it has been moved.
  uchar* const rowsAt = out->Data() + out->Size() - 8 - rows;
  const Start start = InflateStart(file, run, rowsAt, size_t(rows));
  if (start == Start::Fault) return nullptr;
  if (start == Start::Whole) {
    const quint32 adler = libdeflate_adler32(1, rowsAt, size_t(rows));
    const uchar* from = rowsAt;
    WriteStored(
        out->Data(), rows,
        [&from](uchar* at, size_t n) {
          std::memmove(at, from, n);
          from += n;
          return true;
        },
        [adler] { return adler; });
    return out;
  }
  // Inflated into the blocks a block at a time.
  Inflater inflater(file, run);
  if (!WriteStored(
          out->Data(), rows, [&inflater](uchar* at, size_t n) { return inflater.Next(at, n); },
          [&inflater] { return inflater.Adler(); }))
    return nullptr;
  // A stream cut short or at fault soon after the rows (its checksum wrong, say) is left to Qt's reader,
  // which inflates no further than the fault and fails on it or not as it always has. Only a fault
  // farther on goes unseen, and the file opens from its rows, as Qt's reader opens it.
  if (inflater.FaultWithin(64 * 1024)) return nullptr;
  return out;
}

// Reads as the file with its IDAT chunks replaced: the file's bytes before them, the new chunks, and
// the file's bytes after them, read where they lie.
class RowsOnlyFile : public QIODevice {
 public:
  RowsOnlyFile(std::unique_ptr<FileBytes> bytes, const IdatRun& run, std::unique_ptr<LargeBuffer> chunks)
      : bytes_(std::move(bytes)), chunks_(std::move(chunks)), run_(run) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return run_.first + qint64(chunks_->Size()) + (bytes_->Size() - run_.end); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // Each piece as its size and where its bytes are: in the file from an offset, or in memory.
    const struct {
      qint64 size, from;
      const uchar* memory;
    } pieces[3] = {{run_.first, 0, nullptr},
                   {qint64(chunks_->Size()), 0, chunks_->Data()},
                   {bytes_->Size() - run_.end, run_.end, nullptr}};
    qint64 at = pos(), done = 0;
    for (const auto& piece : pieces) {
      if (done == maxSize) break;
      if (at >= piece.size) {
        at -= piece.size;
        continue;
      }
      const qint64 take = std::min(piece.size - at, maxSize - done);
      uchar* to = reinterpret_cast<uchar*>(data) + done;
      if (piece.memory) std::memcpy(to, piece.memory + at, size_t(take));
      else if (!bytes_->Read(piece.from + at, size_t(take), to)) return done > 0 ? done : -1;
      done += take;
      at = 0;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::unique_ptr<FileBytes> bytes_;
  std::unique_ptr<LargeBuffer> chunks_;
  IdatRun run_;
};

// The rows-only file of the PNG file's bytes, or null (see RowsOnly).
std::unique_ptr<QIODevice> MakeRowsOnly(std::unique_ptr<FileBytes> bytes) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const qint64 size = bytes->Size();
  const uchar* signature = bytes->At(0, 8);
  if (!signature || std::memcmp(signature, kSignature, 8) != 0) return nullptr;
  quint64 rows = 0;
  // The first run of IDAT chunks. Libpng reads the picture's data from that run alone: an IDAT chunk
  // after any other chunk is never inflated.
  IdatRun run;
  for (qint64 at = 8; run.end < 0;) {
    // The chunks end (the file ends, or is cut in the middle of a chunk): the run, if any, ends here.
    const uchar* head = size - at >= 12 ? bytes->At(at, 8) : nullptr;
    const quint32 length = head ? Get32(head) : 0;
    if (!head || length > 0x7FFFFFFFu || size - at - 12 < qint64(length)) {
      run.end = at;
      break;
    }
    char type[4];
    std::memcpy(type, head + 4, 4);
    if (at == 8) {
      // The header: the picture's size within the program's bound, and a colour type and depth that exist.
      const uchar* body = length == 13 ? bytes->At(at + 8, 13) : nullptr;
      if (std::memcmp(type, "IHDR", 4) != 0 || !body) return nullptr;
      const quint32 w = Get32(body), h = Get32(body + 4);
      const int bits = BitsPerPixel(body[9], body[8]);
      if (!Picture::SizeAllowed(w, h) || bits == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1) return nullptr;
      rows = RowsSize(w, h, bits, body[12] == 1);
      if (!bytes->CrcRight(at, length)) return nullptr;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // A damaged chunk is Qt's reader's to report.
      if (!bytes->CrcRight(at, length)) return nullptr;
      if (run.first < 0) run.first = at;
      ++run.chunks;
      run.bytes += length;
    } else if (run.first >= 0) {
      run.end = at;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return nullptr;
    }
    if (run.end < 0) at += 12 + qint64(length);
  }
  if (run.first < 0) return nullptr;
  std::unique_ptr<LargeBuffer> chunks = StoredChunks(*bytes, run, rows);
  if (!chunks) return nullptr;
  return std::make_unique<RowsOnlyFile>(std::move(bytes), run, std::move(chunks));
}

}  // namespace

std::unique_ptr<QIODevice> RowsOnly(QIODevice* source) {
  try {
    if (std::unique_ptr<FileBytes> bytes = BytesOf(source)) return MakeRowsOnly(std::move(bytes));
  } catch (const std::exception&) {
    // Not enough memory for the rows: Qt's reader reads the file as it is, a row at a time.
  }
  return nullptr;
}

}  // namespace Platform::PngReader
