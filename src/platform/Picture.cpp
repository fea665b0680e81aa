#include "platform/Picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegion>
#include <QThread>

#include <malloc.h>
#include <sys/mman.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/AddressSpace.h"
#include "platform/Graphics.h"
#include "platform/LargeBlocks.h"
#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"

namespace Platform {

bool Picture::SizeAllowed(qint64 w, qint64 h) { return w > 0 && h > 0 && w * h <= kMaxPixels && w <= 1 << 20 && h <= 1 << 20; }

namespace {

// The blocks of pixels made here, by address. A picture whose plane lies in one of them can lend its
// tiles to the undo history without a copy: the history keeps the block alive with them.
struct Registry {
  std::mutex lock;
  std::unordered_map<const void*, std::weak_ptr<uchar>> blocks;
};
Registry& Blocks() {
  static Registry* registry = new Registry;  // never destroyed: blocks may be freed at exit
  return *registry;
}

// Large blocks get memory in 2-megabyte pages, and the ones freed last are used again (LargeBlocks):
// touching fresh memory page by page is what costs most when a whole picture is copied into a new one.
std::shared_ptr<uchar> MakeBlock(size_t bytes, bool large, bool* zeroed) {
  if (zeroed) *zeroed = false;
  void* data = large ? LargeBlocks::Take(bytes, zeroed) : std::malloc(std::max<size_t>(bytes, 1));
  if (!data) return nullptr;
  const auto release = [large](uchar* p) {
    {
      Registry& r = Blocks();
      const std::lock_guard<std::mutex> hold(r.lock);
      r.blocks.erase(p);
    }
    if (large) LargeBlocks::Give(p);
    else std::free(p);
  };
  try {
    std::shared_ptr<uchar> block(static_cast<uchar*>(data), release);
    Registry& r = Blocks();
    const std::lock_guard<std::mutex> hold(r.lock);
    r.blocks[data] = block;
    return block;
  } catch (const std::bad_alloc&) {
    return nullptr;  // the block, if made, was released on the way out
  }
}

// The block that the image's pixels are, while nothing else shares them; nullptr otherwise.
std::shared_ptr<const void> BlockOf(const QImage& image) {
  if (image.isNull() || !image.isDetached()) return nullptr;
  Registry& r = Blocks();
  const std::lock_guard<std::mutex> hold(r.lock);
  const auto it = r.blocks.find(image.constBits());
  return it == r.blocks.end() ? nullptr : it->second.lock();
}

// Pictures of at least this many pixels take their memory from LargeBlocks.
constexpr qint64 kLargePixels = 1 << 20;

// The free memory of the heap that a new document leaves to the program.
constexpr size_t kHeapKept = size_t(32) << 20;

// The bytes of a row of an image of that width and format, as QImage lays it out.
qsizetype RowBytes(int w, QImage::Format format) {
  return ((qsizetype(w) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32) * 4;
}

QImage AllocateOwn(int w, int h, QImage::Format format, bool* zeroed) {
  const qsizetype bpl = RowBytes(w, format);
  std::shared_ptr<uchar> block = MakeBlock(size_t(bpl) * size_t(h), qint64(w) * h >= kLargePixels, zeroed);
  if (!block) return QImage();
  auto* hold = new (std::nothrow) std::shared_ptr<uchar>(std::move(block));
  if (!hold) return QImage();
  QImage img(hold->get(), w, h, bpl, format, [](void* info) { delete static_cast<std::shared_ptr<uchar>*>(info); }, hold);
  if (img.isNull()) delete hold;
  return img;
}

void* AllocateHuge(size_t bytes) { return LargeBlocks::Take(bytes); }
void FreeBuffer(void* p) { LargeBlocks::Give(p); }

}  // namespace

namespace {
std::function<bool(qint64)>& Refusal() {
  static std::function<bool(qint64)> refuse;
  return refuse;
}
}  // namespace

namespace {

// Lets the background begin on the blocks asked for later once the events waiting now have been
// handled, the repaint that shows the command's picture among them: posted below the priority of a
// widget's update request, it comes after the one the command asked for.
class BeginAfterEvents : public QObject {
 public:
  static void Post() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
      LargeBlocks::BeginPrepared();
      return;
    }
    static BeginAfterEvents* poster = new BeginAfterEvents;  // lives with the program
    QCoreApplication::postEvent(poster, new QEvent(Type()), Qt::LowEventPriority - 1);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    LargeBlocks::BeginPrepared();
    return true;
  }

 private:
  static QEvent::Type Type() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
  }
};

}  // namespace

void PreparePlane(int w, int h) {
  if (qint64(w) * h < kLargePixels) return;
  LargeBlocks::PrepareLater(size_t(w) * size_t(h) * 4);
  // The new picture's mask, made fully opaque: all zero bytes.
  LargeBlocks::PrepareLater(size_t(RowBytes(w, QImage::Format_Grayscale8)) * size_t(h), true);
  BeginAfterEvents::Post();
}

void KeepMemoryFor(int w, int h) {
  const size_t plane = size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4;
  const bool large = qint64(w) * h >= kLargePixels;
  LargeBlocks::KeepFor(large ? plane : 0, large ? size_t(RowBytes(w, QImage::Format_Grayscale8)) * size_t(h) : 0);
  TiledPlane::KeepTileMemory(plane);
  // The heap's free memory goes back to the system too when there is much of it. A document's worth of
  // small blocks (the history's records of its tiles) stays for the next document: pages given back
  // and made again would cost each of its first commits more than they hold.
  if (mallinfo2().fordblks > kHeapKept) malloc_trim(0);
  PreparePlane(w, h);
}

void SetAllocationRefusal(std::function<bool(qint64 bytes)> refuse) { Refusal() = std::move(refuse); }

namespace {

// The reserve is kept from allocations of at least this many bytes: the pictures of the program's own
// controls (palettes, cursors, brush tips) are part of what it is kept for.
constexpr qint64 kReservedFrom = qint64(1) << 20;

// Whether `bytes` more leave the reserve under a limit on the program's memory; when they would not, what
// the program keeps for pictures to come goes first (the blocks and tiles kept, the heap's free pages at
// its top), and they are asked again.
bool LeavesReserve(qint64 bytes) {
  if (bytes < kReservedFrom || AddressSpace::LeavesReserve(bytes)) return true;
  LargeBlocks::LetGoOfKept();
  TiledPlane::LetGoOfFreeTiles();
  malloc_trim(0);
  return AddressSpace::LeavesReserve(bytes);
}

}  // namespace

bool AllocationRefused(qint64 bytes) { return (Refusal() && Refusal()(bytes)) || !LeavesReserve(bytes); }

void MakeSureOf(qint64 bytes) {
  if (AllocationRefused(bytes)) throw OutOfMemoryException(QStringLiteral("Not enough memory for %1 bytes").arg(bytes));
}

qint64 ImageBytes(int w, int h, QImage::Format format) {
  return qint64(RowBytes(std::max(w, 0), format)) * std::max(h, 0);
}

QImage AllocateImage(int w, int h, QImage::Format format, bool* zeroed) {
  if (zeroed) *zeroed = false;
  if (!Picture::SizeAllowed(w, h))
    throw OutOfMemoryException(QStringLiteral("A picture of %1 x %2 pixels cannot be made").arg(w).arg(h));
  const qint64 bytes = (qint64(w) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4 * h;
  QImage img = AllocationRefused(bytes) ? QImage() : AllocateOwn(w, h, format, zeroed);
  if (img.isNull())
    throw OutOfMemoryException(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(w).arg(h));
  return img;
}

LargeBuffer::LargeBuffer(size_t bytes) : size_(bytes) {
  if (!AllocationRefused(qint64(bytes))) data_ = static_cast<uchar*>(AllocateHuge(std::max<size_t>(bytes, 1)));
  if (!data_) throw OutOfMemoryException(QStringLiteral("Not enough memory for %1 bytes").arg(bytes));
}

LargeBuffer::~LargeBuffer() { FreeBuffer(data_); }

static QImage::Format FormatForDepth(int depth) {
  return depth == 24 ? QImage::Format_RGB888 : QImage::Format_RGB32;
}

Picture::Picture(Private, QImage image, int depth, bool isMask)
    : image_(std::move(image)), depth_(depth), isMask_(isMask) {}

PicturePtr Picture::CreateUnfilled(int w, int h, int depth) {
  if (depth != 24) depth = 32;
  return std::make_shared<Picture>(Private{}, AllocateImage(w, h, FormatForDepth(depth)), depth, false);
}

PicturePtr Picture::Create(int w, int h, int depth) {
  PicturePtr pic = CreateUnfilled(w, h, depth);
  pic->image_.fill(0xFFFFFFFFu);
  return pic;
}

PicturePtr Picture::FromTiles(TiledPlanePtr plane) {
  if (!plane) throw OutOfMemoryException(QStringLiteral("The picture could not be made"));
  const int depth = plane->Depth();
  auto pic = std::make_shared<Picture>(Private{}, QImage(), depth, false);
  pic->tiles_ = std::move(plane);
  return pic;
}

void Picture::Flatten() const {
  if (!tiles_) return;
  QImage img = AllocateImage(tiles_->Width(), tiles_->Height(), tiles_->Format());
  tiles_->CopyInto(img);
  image_ = std::move(img);
  tiles_.reset();
}

QImage& Picture::Image() {
  Flatten();
  Reclaim(Whole());
  WritesUnknown();
  return image_;
}

QImage& Picture::ImageFor(const QRect& area) {
  Flatten();
  Reclaim(area);
  NoteChanged(area);
  return image_;
}

QImage& Picture::ImageToRewrite(QImage& before) {
  Flatten();
  before = QImage();
  // Most of the plane lent: the new pixels go to a new plane, which spares the copy of the old ones.
  if (lender_ && lender_->Serves(image_) && image_.isDetached() && lender_->LentIn(Whole()) * 2 > lender_->Tiles()) {
    QImage fresh = AllocateImage(image_.width(), image_.height(), image_.format());
    before = std::move(image_);
    image_ = std::move(fresh);
    lender_.reset();
  } else {
    Reclaim(Whole());
  }
  WritesUnknown();
  return image_;
}

QImage& Picture::ImageToOverwrite(const QRect& area) {
  Flatten();
  Reclaim(area, !area.contains(Whole()));
  NoteChanged(area);
  return image_;
}

TileLender* Picture::Lender() {
  if (tiles_ || isMask_) return nullptr;
  if (lender_ && lender_->Serves(image_) && image_.isDetached()) return lender_.get();
  lender_.reset();
  if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_RGB888) return nullptr;
  std::shared_ptr<const void> block = BlockOf(image_);
  if (!block) return nullptr;
  lender_ = std::make_unique<TileLender>(image_, std::move(block));
  return lender_.get();
}

void Picture::Reclaim(const QRect& area, bool keepPixels) {
  if (!lender_) return;
  if (!lender_->Serves(image_)) {
    // The plane was replaced: the lent pixels are the history's alone.
    lender_.reset();
    return;
  }
  const size_t lent = lender_->LentIn(area);
  if (lent == 0) return;
  if (!image_.isDetached()) {
    // Another image shares the plane and may write into it later: every lent tile moves out now.
    lender_->Reclaim(Whole());
    lender_.reset();
    return;
  }
  if (lent * 2 > lender_->Tiles() || !keepPixels) MoveToNewPlane(keepPixels);
  else lender_->Reclaim(area);
}

void Picture::MoveToNewPlane(bool keepPixels) {
  QImage fresh = AllocateImage(image_.width(), image_.height(), image_.format());
  if (keepPixels) {
    if (fresh.bytesPerLine() == image_.bytesPerLine()) {
      std::memcpy(fresh.bits(), image_.constBits(), size_t(image_.sizeInBytes()));
    } else {
      const size_t row = std::min<size_t>(size_t(fresh.bytesPerLine()), size_t(image_.bytesPerLine()));
      for (int y = 0; y < image_.height(); ++y) std::memcpy(fresh.scanLine(y), image_.constScanLine(y), row);
    }
  }
  image_ = std::move(fresh);
  lender_.reset();
}

void Picture::ReadRow(int y, QRgb* out) const {
  if (y < 0 || y >= Height()) return;
  if (tiles_) {
    tiles_->ReadRow(y, out);
    return;
  }
  switch (image_.format()) {
    case QImage::Format_RGB32:
      std::memcpy(out, image_.constScanLine(y), size_t(Width()) * 4);
      break;
    case QImage::Format_RGB888:
      Rgb888ToRgb32(image_.constScanLine(y), out, Width());
      break;
    default:
      for (int x = 0; x < Width(); ++x) out[x] = ToQRgb(Pixel(x, y));
  }
}

namespace {

// The image's colour plane at the format. Between RGB32 and RGB888 it is made in the program's own
// memory: a large picture's plane then takes its pages as the others do, and gives them back to the kept
// blocks when it goes (a photo opened is such a plane, dropped from the undo history once it fills).
// Other formats are converted by Qt once the memory for what it makes is sure.
QImage ColourPlane(const QImage& image, QImage::Format format) { return Converted(image, format); }

// The mask that the image's alpha gives (255 - alpha: white is transparent). An image of another format
// than ARGB32 is read through Qt a band of rows at a time, so that no 32-bit copy of the whole picture is
// made for it.
QImage MaskFromAlpha(const QImage& image) {
  const int w = image.width(), h = image.height();
  QImage m = AllocateImage(w, h, QImage::Format_Grayscale8);
  constexpr int kBand = 64;
  for (int y0 = 0; y0 < h; y0 += kBand) {
    const int rows = std::min(kBand, h - y0);
    QImage band;
    if (image.format() != QImage::Format_ARGB32) {
      band = image.copy(0, y0, w, rows).convertToFormat(QImage::Format_ARGB32);
      if (band.isNull()) throw OutOfMemoryException(QStringLiteral("Not enough memory to read the transparency"));
    }
    for (int y = y0; y < y0 + rows; ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(band.isNull() ? image.constScanLine(y) : band.constScanLine(y - y0));
      uchar* dst = m.scanLine(y);
      for (int x = 0; x < w; ++x) dst[x] = uchar(255 - qAlpha(src[x]));
    }
  }
  return m;
}

}  // namespace

PicturePtr Picture::FromImage(const QImage& image, int depth) {
  if (image.isNull()) throw OutOfMemoryException(QStringLiteral("The picture could not be made"));
  if (depth != 24) depth = 32;
  QImage colour = ColourPlane(image, FormatForDepth(depth));
  auto pic = std::make_shared<Picture>(Private{}, std::move(colour), depth, false);
  if (image.hasAlphaChannel()) pic->mask_ = std::make_shared<Picture>(Private{}, MaskFromAlpha(image), 8, true);
  return pic;
}

PicturePtr Picture::NewMask() const {
  if (isMask_) return nullptr;
  bool zeroed = false;
  QImage m = AllocateImage(Width(), Height(), QImage::Format_Grayscale8, &zeroed);
  if (!zeroed) m.fill(0);
  return std::make_shared<Picture>(Private{}, std::move(m), 8, true);
}

void Picture::SetMask(PicturePtr mask) {
  if (isMask_ || mask == mask_) return;
  mask_ = std::move(mask);
  // A mask given is not known to be opaque.
  maskOpaqueAt_ = ~quint64(0);
}

PicturePtr Picture::Mask() {
  if (isMask_) return nullptr;
  if (!mask_) {
    mask_ = NewMask();
    maskOpaqueAt_ = mask_->generation_;
  }
  return mask_;
}

bool Picture::MaskOpaque() const {
  return mask_ && !mask_->writesPending_ && mask_->generation_ == maskOpaqueAt_;
}

void Picture::MakeMaskOpaque() {
  if (isMask_ || MaskOpaque()) return;
  if (!mask_) {
    Mask();
    return;
  }
  mask_->image_.fill(0);
  mask_->NoteChanged(mask_->Whole());
  mask_->writesPending_ = false;
  maskOpaqueAt_ = mask_->generation_;
}

void Picture::NoteChanged(const QRect& area) {
  ++generation_;
  const QRect part = area.intersected(Whole());
  if (part.isEmpty()) return;
  for (QRect& r : changed_) r |= part;
}

void Picture::WritesUnknown() {
  ++generation_;
  writesPending_ = true;
}

QRect Picture::Changed(ChangeReader reader) const {
  const int i = int(reader);
  return writesPending_ || fresh_[i] ? Whole() : changed_[i];
}

QRect Picture::TakeChanged(ChangeReader reader) {
  const QRect r = Changed(reader);
  changed_[int(reader)] = QRect();
  fresh_[int(reader)] = false;
  return r;
}

void Picture::Settle() {
  if (!writesPending_) return;
  writesPending_ = false;
  NoteChanged(Whole());
}

Graphics Picture::Graphics() { return Platform::Graphics(shared_from_this()); }

Color Picture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  if (tiles_) return tiles_->Pixel(x, y);
  switch (image_.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] & 0xFFFFFFu;
    case QImage::Format_RGB888: {
      const uchar* p = image_.constScanLine(y) + 3 * x;
      return RGB(p[0], p[1], p[2]);
    }
    case QImage::Format_Grayscale8: {
      const int g = image_.constScanLine(y)[x];
      return RGB(g, g, g);
    }
    default:
      return FromQRgb(image_.pixel(x, y));
  }
}

void Picture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  Flatten();
  Reclaim(QRect(x, y, 1, 1));
  NoteChanged(QRect(x, y, 1, 1));
  switch (image_.format()) {
    case QImage::Format_RGB32:
      reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQRgb(c);
      break;
    case QImage::Format_RGB888: {
      uchar* p = image_.scanLine(y) + 3 * x;
      p[0] = uchar(Red(c));
      p[1] = uchar(Green(c));
      p[2] = uchar(Blue(c));
      break;
    }
    case QImage::Format_Grayscale8:
      image_.scanLine(y)[x] = uchar(qGray(ToQRgb(c)));
      break;
    default:
      image_.setPixel(x, y, ToQRgb(c));
  }
}

QImage Picture::ToARGB(const QRect& wanted) const {
  const QRect area = wanted.intersected(QRect(0, 0, Width(), Height()));
  if (area.isEmpty()) return QImage();
  const QImage& image = Image();
  // Opaque pixels first, made in the program's own memory.
  QImage out = AllocateImage(area.width(), area.height(), QImage::Format_ARGB32_Premultiplied);
  const int x0 = area.left();
  for (int y = 0; y < area.height(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    const int sy = area.top() + y;
    switch (image.format()) {
      case QImage::Format_RGB32: {
        const QRgb* s = reinterpret_cast<const QRgb*>(image.constScanLine(sy)) + x0;
        for (int x = 0; x < area.width(); ++x) d[x] = s[x] | 0xFF000000u;
        break;
      }
      case QImage::Format_RGB888:
        Rgb888ToRgb32(image.constScanLine(sy) + 3 * x0, d, area.width());
        break;
      default:
        for (int x = 0; x < area.width(); ++x) d[x] = ToQRgb(Pixel(x0 + x, sy));
    }
  }
  if (!NeedsAlpha()) return out;
  const bool white = Transparent != 0;
  const QImage* m = mask_ && !MaskOpaque() ? &mask_->image_ : nullptr;
  const int w = out.width(), h = out.height();
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const uchar* mrow = m ? m->constScanLine(y + area.top()) + area.left() : nullptr;
    for (int x = 0; x < w; ++x) {
      int a = mrow ? 255 - mrow[x] : 255;
      if (white && (row[x] & 0xFFFFFFu) == 0xFFFFFFu) a = 0;
      if (a == 255) continue;
      // Premultiplied with rounding, as the blend rounds the share of what lies beneath, so that a colour
      // drawn half-transparent over itself stays that colour.
      const QRgb c = row[x];
      row[x] = qRgba((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255, (qBlue(c) * a + 127) / 255, a);
    }
  }
  return out;
}

// Copies the colour plane of src into dst (same size), converting between RGB32 and RGB888: the whole
// plane, or the area alone.
static void CopyPlane(const QImage& src, QImage& dst, QRect area = QRect());

PicturePtr Picture::Clone() const {
  // Tiles never change: a copy of a tiled picture shares them.
  QImage img;
  if (!tiles_) {
    img = AllocateImage(image_.width(), image_.height(), image_.format());
    CopyPlane(image_, img);
  }
  auto pic = std::make_shared<Picture>(Private{}, std::move(img), depth_, isMask_);
  pic->tiles_ = tiles_;
  if (mask_) {
    pic->mask_ = mask_->Clone();
    if (MaskOpaque()) pic->maskOpaqueAt_ = pic->mask_->generation_;
  }
  pic->Transparent = Transparent;
  pic->state_ = state_;
  return pic;
}

// One row of 24-bit pixels (R, G, B bytes) widened to opaque 32-bit pixels.
static void Rgb888ToRgb32Scalar(const uchar* s, QRgb* d, int w) {
  for (int x = 0; x < w; ++x, s += 3) d[x] = 0xFF000000u | (QRgb(s[0]) << 16) | (QRgb(s[1]) << 8) | s[2];
}

#if defined(__x86_64__)
// Sixteen pixels at a time: three 16-byte loads, each group of four pixels shuffled into place.
__attribute__((target("ssse3"))) static void Rgb888ToRgb32Ssse3(const uchar* s, QRgb* d, int w) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  int x = 0;
  for (; x + 16 <= w; x += 16, s += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    __m128i* out = reinterpret_cast<__m128i*>(d + x);
    _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, order), alpha));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), order), alpha));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), order), alpha));
    _mm_storeu_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), order), alpha));
  }
  Rgb888ToRgb32Scalar(s, d + x, w - x);
}
#endif

// One row of 32-bit pixels narrowed to R, G, B bytes.
static void Rgb32ToRgb888Scalar(const QRgb* s, uchar* d, int w) {
  for (int x = 0; x < w; ++x, d += 3) {
    const QRgb c = s[x];
    d[0] = uchar(c >> 16);
    d[1] = uchar(c >> 8);
    d[2] = uchar(c);
  }
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) static void Rgb32ToRgb888Ssse3(const QRgb* s, uchar* d, int w) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
  int x = 0;
  for (; x + 16 <= w; x += 16, d += 48) {
    const __m128i* in = reinterpret_cast<const __m128i*>(s + x);
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), order);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), order);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), order);
    const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), order);
    __m128i* out = reinterpret_cast<__m128i*>(d);
    _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
  }
  Rgb32ToRgb888Scalar(s + x, d, w - x);
}
#endif

void Rgb32ToRgb888(const QRgb* s, uchar* d, int w) {
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) {
    Rgb32ToRgb888Ssse3(s, d, w);
    return;
  }
#endif
  Rgb32ToRgb888Scalar(s, d, w);
}

void Rgb888ToRgb32(const uchar* s, QRgb* d, int w) {
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) {
    Rgb888ToRgb32Ssse3(s, d, w);
    return;
  }
#endif
  Rgb888ToRgb32Scalar(s, d, w);
}

static void CopyPlane(const QImage& src, QImage& dst, QRect area) {
  if (area.isNull()) area = src.rect();
  const int w = area.width(), x0 = area.left();
  const int sb = src.depth() / 8, db = dst.depth() / 8;
  if (src.format() == dst.format() && src.bytesPerLine() == dst.bytesPerLine() && area == src.rect()) {
    std::memcpy(dst.bits(), src.constBits(), size_t(src.sizeInBytes()));
  } else if (src.format() == dst.format()) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      std::memcpy(dst.scanLine(y) + x0 * db, src.constScanLine(y) + x0 * sb, size_t(w) * size_t(sb));
  } else if (src.format() == QImage::Format_RGB32 && dst.format() == QImage::Format_RGB888) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      Rgb32ToRgb888(reinterpret_cast<const QRgb*>(src.constScanLine(y)) + x0, dst.scanLine(y) + x0 * 3, w);
  } else if (src.format() == QImage::Format_RGB888 && dst.format() == QImage::Format_RGB32) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      Rgb888ToRgb32(src.constScanLine(y) + x0 * 3, reinterpret_cast<QRgb*>(dst.scanLine(y)) + x0, w);
  } else {
    const QImage converted = Converted(Copied(src, area), dst.format());
    for (int y = 0; y < converted.height(); ++y)
      std::memcpy(dst.scanLine(area.top() + y) + x0 * db, converted.constScanLine(y),
                  size_t(std::min<qsizetype>(qsizetype(w) * db, converted.bytesPerLine())));
  }
}

PicturePtr Picture::CopyAtDepth(int depth) const {
  if (depth != 24) depth = 32;
  QImage img = AllocateImage(Width(), Height(), FormatForDepth(depth));
  if (tiles_) tiles_->CopyInto(img);
  else CopyPlane(image_, img);
  return std::make_shared<Picture>(Private{}, std::move(img), depth, false);
}

bool Picture::RefillFrom(const Picture& source, bool keepMask, const std::vector<QRect>* areas) {
  if (isMask_ || tiles_ || source.Width() != Width() || source.Height() != Height() || !image_.isDetached())
    return false;
  // A mask shared with another image cannot be kept for the caller: it would have to make one anew once
  // the pixels had changed, and a refill either changes nothing or needs no memory after the first
  // pixel changes.
  if (keepMask && mask_ && !mask_->image_.isDetached()) return false;
  // Lent tiles where the source goes move out first; the whole plane refilled needs none of its pixels.
  if (lender_) {
    QRegion refilled;
    if (areas)
      for (const QRect& a : *areas) refilled += a;
    if (!areas || (QRegion(Whole()) - refilled).isEmpty()) {
      Reclaim(Whole(), false);
    } else {
      for (const QRect& a : *areas) Reclaim(a);
    }
  }
  if (!areas) {
    if (source.tiles_) source.tiles_->CopyInto(image_);
    else CopyPlane(source.image_, image_);
    NoteChanged(Whole());
    writesPending_ = false;
  } else {
    for (const QRect& wanted : *areas) {
      const QRect area = wanted.intersected(Whole());
      if (area.isEmpty()) continue;
      if (source.tiles_) source.tiles_->CopyInto(image_, area);
      else CopyPlane(source.image_, image_, area);
      NoteChanged(area);
    }
  }
  if (!keepMask) mask_.reset();
  Transparent = 0;
  state_ = DrawState();
  return true;
}

}  // namespace Platform
