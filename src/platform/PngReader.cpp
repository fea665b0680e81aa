#include "platform/PngReader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <array>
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

// A zlib stream given in pieces (the data of IDAT chunks), inflated a stretch of output at a time and
// never further than the stretches asked for need.
class Inflater {
 public:
  explicit Inflater(std::vector<std::pair<const uchar*, size_t>> input) : input_(std::move(input)) {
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

  // Inflates up to `size` bytes into out; returns how many it made.
  size_t Run(uchar* out, size_t size) {
    // zlib counts in 32 bits: input and output are handed over in pieces of at most 1 GB.
    constexpr size_t kPiece = size_t(1) << 30;
    size_t done = 0;
    while (state_ == State::More && done < size) {
      while (z_.avail_in == 0 && piece_ < input_.size()) {
        auto& [at, left] = input_[piece_];
        z_.next_in = const_cast<Bytef*>(at);
        z_.avail_in = uInt(std::min(kPiece, left));
        at += z_.avail_in;
        left -= z_.avail_in;
        if (left == 0) ++piece_;
      }
      z_.next_out = out + done;
      z_.avail_out = uInt(std::min(kPiece, size - done));
      const uInt asked = z_.avail_out;
      const int result = inflate(&z_, Z_NO_FLUSH);
      done += asked - z_.avail_out;
      if (result == Z_STREAM_END) state_ = State::Ended;
      // Nothing more to read and nothing more made.
      else if (result == Z_BUF_ERROR && z_.avail_in == 0 && piece_ == input_.size()) state_ = State::Cut;
      else if (result != Z_OK && result != Z_BUF_ERROR) state_ = State::Fault;
    }
    return done;
  }

  std::vector<std::pair<const uchar*, size_t>> input_;  // what is left of each piece
  size_t piece_ = 0;
  z_stream z_{};
  bool started_ = false;
  State state_;
};

bool Decode(const uchar* file, qint64 size, QImage& image) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(file, kSignature, 8) != 0) return false;
  int bpp = 0;
  std::vector<std::pair<const uchar*, size_t>> idat;
  bool idatEnded = false, ended = false;
  for (qint64 at = 8; !ended;) {
    if (size - at < 12) return false;
    const quint32 length = Get32(file + at);
    if (length > 0x7FFFFFFFu || size - at - 12 < qint64(length)) return false;
    const uchar* type = file + at + 4;
    const uchar* body = type + 4;
    if (libdeflate_crc32(0, type, 4 + size_t(length)) != Get32(body + length)) return false;
    const bool first = at == 8;
    at += 12 + qint64(length);
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (!first || length != 13) return false;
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
      if (idatEnded) return false;
      idat.emplace_back(body, size_t(length));
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else {
      // Any other chunk may say something Qt's reader takes into the picture: Qt reads the file.
      return false;
    }
    if (!idat.empty() && std::memcmp(type, "IDAT", 4) != 0) idatEnded = true;
  }
  if (bpp == 0 || idat.empty()) return false;

  // The zlib stream, joined from the IDAT chunks where there are several.
  std::vector<uchar> joined;
  const uchar* stream = idat[0].first;
  size_t streamSize = idat[0].second;
  if (idat.size() > 1) {
    size_t total = 0;
    for (const auto& [p, n] : idat) total += n;
    joined.reserve(total);
    for (const auto& [p, n] : idat) joined.insert(joined.end(), p, p + n);
    stream = joined.data();
    streamSize = joined.size();
  }
  const size_t rawSize = (size_t(image.width()) * size_t(bpp) + 1) * size_t(image.height());
  LargeBuffer raw(rawSize);
  Decompressor decompressor;
  if (!decompressor.d) return false;
  size_t produced = 0;
  const libdeflate_result inflated =
      libdeflate_zlib_decompress(decompressor.d, stream, streamSize, raw.Data(), rawSize, &produced);
  if (inflated == LIBDEFLATE_INSUFFICIENT_SPACE) {
    // The stream holds more than the rows: they are taken from its start, and the rest, which may
    // inflate to gigabytes, is left unread, as Qt's reader makes the picture from the first rows too.
    if (!Inflater({{stream, streamSize}}).Next(raw.Data(), rawSize)) return false;
  } else if (inflated != LIBDEFLATE_SUCCESS || produced != rawSize) {
    return false;
  }
  return bpp == 3 ? UndoRows<3>(raw.Data(), image) : UndoRows<4>(raw.Data(), image);
}

}  // namespace

bool DecodeInto(const QString& path, QImage& image) {
  if (image.isNull()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  if (!mapped) return false;
  try {
    const bool done = Decode(mapped, size, image);
    file.unmap(const_cast<uchar*>(mapped));
    return done;
  } catch (const std::exception&) {
    // Not enough memory here: Qt's reader has its own way with the file.
    file.unmap(const_cast<uchar*>(mapped));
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

// The IDAT chunks of stored blocks for the rows, which the zlib stream in the IDAT chunks' data holds
// from its start. Null when the stream ends or fails before them, or soon after them (see below).
std::unique_ptr<LargeBuffer> StoredChunks(const std::vector<std::pair<const uchar*, size_t>>& idat, quint64 rows) {
  auto out = std::make_unique<LargeBuffer>(size_t(StoredSize(rows)));
  // Fast, where the stream is in one piece or joins into little more than the rows (about the most a
  // stream of the rows takes, barring data after them): the rows are inflated into the end of the
  // chunks' memory, just before the checksum and the last CRC, and then moved forward into their
  // blocks, first to last. Every header comes before the rows' end, so each block's place starts no
  // later than its bytes and ends no later than the next block's bytes start: nothing is overwritten
  // before it has been moved.
  size_t streamSize = 0;
  for (const auto& [p, n] : idat) streamSize += n;
  if (idat.size() == 1 || streamSize <= rows + rows / 16 + 65536) {
    std::unique_ptr<LargeBuffer> joined;
    const uchar* stream = idat[0].first;
    if (idat.size() > 1) {
      joined = std::make_unique<LargeBuffer>(streamSize);
      uchar* at = joined->Data();
      for (const auto& [p, n] : idat) at = std::copy(p, p + n, at);
      stream = joined->Data();
    }
    uchar* const rowsAt = out->Data() + out->Size() - 8 - rows;
    Decompressor decompressor;
    if (!decompressor.d) return nullptr;
    const libdeflate_result inflated =
        libdeflate_zlib_decompress(decompressor.d, stream, streamSize, rowsAt, size_t(rows), nullptr);
    if (inflated == LIBDEFLATE_SUCCESS) {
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
    // Only a stream that holds more than the rows is read on, as below; any other is at fault.
    if (inflated != LIBDEFLATE_INSUFFICIENT_SPACE) return nullptr;
  }
  // Inflated into the blocks a block at a time.
  Inflater inflater(idat);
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
// the file's bytes after them. It keeps what the bytes live in: the file, mapped, or the buffer's data.
class RowsOnlyFile : public QIODevice {
 public:
  RowsOnlyFile(std::unique_ptr<QFile> file, QByteArray data) : file_(std::move(file)), data_(std::move(data)) {}
  void Join(const uchar* before, size_t beforeSize, std::unique_ptr<LargeBuffer> chunks, const uchar* after,
            size_t afterSize) {
    chunks_ = std::move(chunks);
    pieces_ = {{{before, beforeSize}, {chunks_->Data(), chunks_->Size()}, {after, afterSize}}};
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return qint64(pieces_[0].second + pieces_[1].second + pieces_[2].second); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    size_t at = size_t(pos()), done = 0;
    for (const auto& [bytes, n] : pieces_) {
      if (at >= n) {
        at -= n;
        continue;
      }
      const size_t take = std::min(n - at, size_t(maxSize) - done);
      std::memcpy(data + done, bytes + at, take);
      done += take;
      at = 0;
      if (done == size_t(maxSize)) break;
    }
    return qint64(done);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::unique_ptr<QFile> file_;
  QByteArray data_;
  std::unique_ptr<LargeBuffer> chunks_;
  std::array<std::pair<const uchar*, size_t>, 3> pieces_{};
};

// The rows-only file of the PNG file's bytes, or null (see RowsOnly).
bool MakeRowsOnly(RowsOnlyFile& device, const uchar* file, qint64 size) {
  static const uchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(file, kSignature, 8) != 0) return false;
  quint64 rows = 0;
  // The first run of IDAT chunks: where it starts and ends, and its data. Libpng reads the picture's
  // data from that run alone: an IDAT chunk after any other chunk is never inflated.
  qint64 runStart = -1, runEnd = -1;
  std::vector<std::pair<const uchar*, size_t>> idat;
  for (qint64 at = 8; runEnd < 0;) {
    // The chunks end (the file ends, or is cut in the middle of a chunk): the run, if any, ends here.
    const quint32 length = size - at >= 12 ? Get32(file + at) : 0;
    if (size - at < 12 || length > 0x7FFFFFFFu || size - at - 12 < qint64(length)) {
      runEnd = at;
      break;
    }
    const uchar* type = file + at + 4;
    const uchar* body = type + 4;
    const bool crcRight = libdeflate_crc32(0, type, 4 + size_t(length)) == Get32(body + length);
    if (at == 8) {
      // The header: the picture's size within the program's bound, and a colour type and depth that exist.
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || !crcRight) return false;
      const quint32 w = Get32(body), h = Get32(body + 4);
      const int bits = BitsPerPixel(body[9], body[8]);
      if (!Picture::SizeAllowed(w, h) || bits == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1) return false;
      rows = RowsSize(w, h, bits, body[12] == 1);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // A damaged chunk is Qt's reader's to report.
      if (!crcRight) return false;
      if (runStart < 0) runStart = at;
      idat.emplace_back(body, size_t(length));
    } else if (runStart >= 0) {
      runEnd = at;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return false;
    }
    if (runEnd < 0) at += 12 + qint64(length);
  }
  if (runStart < 0) return false;
  std::unique_ptr<LargeBuffer> chunks = StoredChunks(idat, rows);
  if (!chunks) return false;
  device.Join(file, size_t(runStart), std::move(chunks), file + runEnd, size_t(size - runEnd));
  return true;
}

}  // namespace

std::unique_ptr<QIODevice> RowsOnly(QIODevice* source) {
  std::unique_ptr<QFile> file;
  QByteArray data;
  const uchar* bytes = nullptr;
  qint64 size = 0;
  if (auto* buffer = qobject_cast<QBuffer*>(source)) {
    data = buffer->data();
    bytes = reinterpret_cast<const uchar*>(data.constData());
    size = data.size();
  } else if (auto* named = qobject_cast<QFile*>(source)) {
    file = std::make_unique<QFile>(named->fileName());
    if (!file->open(QIODevice::ReadOnly)) return nullptr;
    size = file->size();
    bytes = size > 0 ? file->map(0, size) : nullptr;
  }
  if (!bytes) return nullptr;
  auto device = std::make_unique<RowsOnlyFile>(std::move(file), std::move(data));
  try {
    if (MakeRowsOnly(*device, bytes, size)) return device;
  } catch (const std::exception&) {
    // Not enough memory for the rows: Qt's reader reads the file as it is, a row at a time.
  }
  return nullptr;
}

}  // namespace Platform::PngReader
