#include "platform/TiledPlane.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "platform/LargeBlocks.h"
#include "platform/Picture.h"
#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"

namespace Platform {

namespace {

// Copies n bytes; a whole 32-bit tile row is a fixed size that the compiler copies inline.
inline void CopyBytes(uchar* d, const uchar* s, size_t n) {
  if (n == TiledPlane::kTile * 4) std::memcpy(d, s, TiledPlane::kTile * 4);
  else std::memcpy(d, s, n);
}

inline bool SameBytes(const uchar* a, const uchar* b, size_t n) {
  if (n == TiledPlane::kTile * 4) return std::memcmp(a, b, TiledPlane::kTile * 4) == 0;
  return std::memcmp(a, b, n) == 0;
}

OutOfMemoryException NoMemory() { return OutOfMemoryException(QStringLiteral("Not enough memory to copy the picture")); }

// The memory of copied tiles: slabs of 2 MB cut into slots of a whole tile's size at 32 or at 24 bits, in
// small pages (a few tiles copied after a stroke touch only their own pages). A slot given back is used
// again by the next tile of its size, so that a history dropping states as it makes new ones writes into
// memory it already has: fresh memory is cleared by the system page by page when first touched, which
// costs more than the copy. Slabs left empty are kept for tiles to come up to a limit (KeepTileMemory),
// then given back.
class TilePool {
 public:
  static constexpr size_t kSlab = LargeBlocks::kPage;

  static TilePool& Instance() {
    static TilePool* pool = new TilePool;  // never destroyed: tiles may be given back at exit
    return *pool;
  }

  // A slot of `size` bytes, given back when the handle goes; nullptr when the memory cannot be had.
  std::shared_ptr<const void> Take(size_t size) {
    void* slot = nullptr;
    for (;;) {
      {
        const std::lock_guard<std::mutex> hold(lock_);
        std::vector<void*>& free = free_[size];
        if (!free.empty()) {
          slot = free.back();
          free.pop_back();
          freeBytes_ -= size;
          ++slabs_[SlabOf(slot)].used;
          break;
        }
      }
      // A new slab is asked for without the lock: short of memory, the asking frees what is kept, the
      // pool's own empty slabs among it.
      if (!AddSlab(size)) return nullptr;
    }
    try {
      return std::shared_ptr<const void>(slot, [](const void* s) { Instance().Give(const_cast<void*>(s)); });
    } catch (const std::bad_alloc&) {
      Give(slot);
      return nullptr;
    }
  }

  size_t Held() {
    const std::lock_guard<std::mutex> hold(lock_);
    return slabs_.size() * kSlab;
  }

  // Keeps free slots of at least `bytes` from now on (a history that copies whole planes of this size
  // frees one as it makes the next).
  void KeepAtLeast(size_t bytes) {
    const std::lock_guard<std::mutex> hold(lock_);
    keep_ = std::max(keep_, bytes);
  }

  // Frees every empty slab now; those freed later are kept up to the limit as before.
  void LetGo() {
    std::vector<void*> stale;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      const size_t keep = keep_;
      keep_ = 0;
      try {
        Trim(stale);
      } catch (const std::bad_alloc&) {
        // No memory to list them: those listed go.
      }
      keep_ = keep;
    }
    for (void* s : stale) LargeBlocks::FreePages(s, kSlab);
  }

  // Frees the empty slabs beyond `bytes` of free slots.
  void Keep(size_t bytes) {
    std::vector<void*> stale;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      keep_ = bytes;
      Trim(stale);
    }
    for (void* s : stale) LargeBlocks::FreePages(s, kSlab);
  }

 private:
  struct Slab {
    size_t slot = 0;
    size_t used = 0;
  };

  static uintptr_t SlabOf(const void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlab - 1); }

  bool AddSlab(size_t size) {
    if (AllocationRefused(qint64(kSlab))) return false;
    uchar* slab = static_cast<uchar*>(LargeBlocks::FreshPages(kSlab, false));
    if (!slab) return false;
    const std::lock_guard<std::mutex> hold(lock_);
    try {
      slabs_[SlabOf(slab)] = Slab{size, 0};
      std::vector<void*>& free = free_[size];
      for (size_t at = (kSlab / size - 1) * size;; at -= size) {
        free.push_back(slab + at);  // the slab's first slot is taken first
        if (at == 0) break;
      }
    } catch (const std::bad_alloc&) {
      slabs_.erase(SlabOf(slab));
      LargeBlocks::FreePages(slab, kSlab);
      return false;
    }
    freeBytes_ += kSlab / size * size;
    return true;
  }

  void Give(void* slot) {
    std::vector<void*> stale;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      Slab& slab = slabs_[SlabOf(slot)];
      --slab.used;
      free_[slab.slot].push_back(slot);
      freeBytes_ += slab.slot;
      if (slab.used == 0 && freeBytes_ > keep_ + kSlab) Trim(stale);
    }
    for (void* s : stale) LargeBlocks::FreePages(s, kSlab);
  }

  // Takes empty slabs out while more than keep_ bytes are free; the caller frees them.
  void Trim(std::vector<void*>& stale) {
    if (freeBytes_ <= keep_) return;
    std::unordered_set<uintptr_t> going;
    for (const auto& [at, slab] : slabs_) {
      if (freeBytes_ <= keep_) break;
      if (slab.used != 0) continue;
      going.insert(at);
      freeBytes_ -= kSlab / slab.slot * slab.slot;
    }
    if (going.empty()) return;
    for (auto& [size, free] : free_) std::erase_if(free, [&](void* s) { return going.count(SlabOf(s)) != 0; });
    for (const uintptr_t at : going) {
      slabs_.erase(at);
      stale.push_back(reinterpret_cast<void*>(at));
    }
  }

  std::mutex lock_;
  std::unordered_map<uintptr_t, Slab> slabs_;            // by address
  std::unordered_map<size_t, std::vector<void*>> free_;  // free slots by size
  size_t freeBytes_ = 0;
  size_t keep_ = 0;
};

}  // namespace

// ---- Lending ----

TileLender::TileLender(const QImage& image, std::shared_ptr<const void> block)
    : w_(image.width()),
      h_(image.height()),
      bpp_(image.format() == QImage::Format_RGB888 ? 3 : 4),
      columns_((image.width() + TiledPlane::kTile - 1) / TiledPlane::kTile),
      bits_(image.constBits()),
      stride_(size_t(image.bytesPerLine())),
      block_(std::move(block)) {
  lent_.resize(size_t(columns_) * size_t((h_ + TiledPlane::kTile - 1) / TiledPlane::kTile));
}

bool TileLender::Serves(const QImage& image) const {
  return image.constBits() == bits_ && image.width() == w_ && image.height() == h_ &&
         size_t(image.bytesPerLine()) == stride_ && (image.format() == QImage::Format_RGB888 ? 3 : 4) == bpp_;
}

const uchar* TileLender::TilePixels(int column, int row) const {
  return bits_ + size_t(row) * TiledPlane::kTile * stride_ + size_t(column) * TiledPlane::kTile * size_t(bpp_);
}

std::shared_ptr<TileCell> TileLender::Lend(int column, int row) {
  std::weak_ptr<TileCell>& lent = lent_[size_t(row) * size_t(columns_) + size_t(column)];
  if (std::shared_ptr<TileCell> cell = lent.lock()) return cell;
  auto cell = std::make_shared<TileCell>(TileCell{TilePixels(column, row), stride_, bpp_, block_});
  lent = cell;
  return cell;
}

namespace {
// The tiles (column and row ranges) meeting the area inside a plane of w x h.
struct TileSpan {
  int c0, c1, r0, r1;
};
TileSpan SpanOf(const QRect& wanted, int w, int h) {
  const QRect area = wanted.intersected(QRect(0, 0, w, h));
  if (area.isEmpty()) return {0, -1, 0, -1};
  constexpr int T = TiledPlane::kTile;
  return {area.left() / T, area.right() / T, area.top() / T, area.bottom() / T};
}
}  // namespace

size_t TileLender::LentIn(const QRect& area) const {
  const TileSpan s = SpanOf(area, w_, h_);
  size_t n = 0;
  for (int r = s.r0; r <= s.r1; ++r)
    for (int c = s.c0; c <= s.c1; ++c)
      if (!lent_[size_t(r) * size_t(columns_) + size_t(c)].expired()) ++n;
  return n;
}

void TileLender::Reclaim(const QRect& area) {
  constexpr int T = TiledPlane::kTile;
  const TileSpan s = SpanOf(area, w_, h_);
  const size_t slot = size_t(T) * T * size_t(bpp_);
  const size_t lent = LentIn(area);
  if (lent == 0) return;
  // The memory for the copies is asked for as one: without it nothing moves.
  if (AllocationRefused(qint64(lent * slot))) throw NoMemory();
  for (int r = s.r0; r <= s.r1; ++r)
    for (int c = s.c0; c <= s.c1; ++c) {
      std::weak_ptr<TileCell>& lent = lent_[size_t(r) * size_t(columns_) + size_t(c)];
      const std::shared_ptr<TileCell> cell = lent.lock();
      if (!cell) continue;
      std::shared_ptr<const void> copy = TilePool::Instance().Take(slot);
      if (!copy) throw NoMemory();
      const int tw = std::min(T, w_ - c * T), th = std::min(T, h_ - r * T);
      const size_t rowBytes = size_t(tw) * size_t(bpp_);
      uchar* to = static_cast<uchar*>(const_cast<void*>(copy.get()));
      const uchar* from = TilePixels(c, r);
      for (int y = 0; y < th; ++y) CopyBytes(to + size_t(y) * rowBytes, from + size_t(y) * stride_, rowBytes);
      cell->bytes = to;
      cell->stride = rowBytes;
      cell->owner = std::move(copy);
      lent.reset();
    }
}

// ---- Planes ----

TiledPlane::TiledPlane(int w, int h, int depth) : w_(w), h_(h), depth_(depth == 24 ? 24 : 32), bpp_(depth_ / 8) {
  tiles_.resize(size_t(Columns()) * size_t(Rows()));
}

int TiledPlane::TileWidth(int column) const { return std::min(kTile, w_ - column * kTile); }
int TiledPlane::TileHeight(int row) const { return std::min(kTile, h_ - row * kTile); }


TiledPlanePtr TiledPlane::Over(const QImage& image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_RGB888)
    return FromImage(image, 32);
  std::shared_ptr<TiledPlane> plane(new TiledPlane(image.width(), image.height(),
                                                   image.format() == QImage::Format_RGB888 ? 24 : 32));
  // The plane holds its own reference to the image's pixels: a writer of the image detaches from it.
  const auto pixels = std::make_shared<const QImage>(image);
  const uchar* bits = pixels->constBits();
  const size_t stride = size_t(pixels->bytesPerLine());
  // The cells in one allocation, each held through it.
  const std::shared_ptr<TileCell[]> cells(new TileCell[plane->tiles_.size()]);
  for (int ty = 0; ty < plane->Rows(); ++ty)
    for (int c = 0; c < plane->Columns(); ++c) {
      const size_t at = size_t(ty) * size_t(plane->Columns()) + size_t(c);
      const uchar* first = bits + size_t(ty) * kTile * stride + size_t(c) * kTile * size_t(plane->bpp_);
      cells[at] = TileCell{first, stride, plane->bpp_, pixels};
      plane->tiles_[at] = std::shared_ptr<TileCell>(cells, &cells[at]);
    }
  return plane;
}

namespace {

// Row segment `seg` (n pixels, 4 or 3 bytes each) in the layout of `bpp` bytes a pixel: itself, or
// converted into the scratch row.
const uchar* InLayout(const uchar* seg, int segBpp, int bpp, int n, uchar* scratch) {
  if (segBpp == bpp) return seg;
  if (segBpp == 4) Rgb32ToRgb888(reinterpret_cast<const QRgb*>(seg), scratch, n);
  else Rgb888ToRgb32(seg, reinterpret_cast<QRgb*>(scratch), n);
  return scratch;
}

}  // namespace

TiledPlanePtr TiledPlane::FromImage(const QImage& source, int depth, const TiledPlane* like, const QRect* changed,
                                    TileLender* lender) {
  QImage converted;
  const QImage* image = &source;
  if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_RGB888) {
    converted = Converted(source, QImage::Format_RGB32);
    image = &converted;
  }
  std::shared_ptr<TiledPlane> plane(new TiledPlane(image->width(), image->height(), depth));
  if (lender && (image != &source || !lender->Serves(*image))) lender = nullptr;
  // Lent tiles need no memory of their own.
  const qint64 planeBytes = qint64(image->width()) * image->height() * (depth == 24 ? 3 : 4);
  if (!lender) {
    if (AllocationRefused(planeBytes)) throw NoMemory();
    TilePool::Instance().KeepAtLeast(size_t(planeBytes));
  }
  const bool share = like && like->w_ == plane->w_ && like->h_ == plane->h_ && like->depth_ == plane->depth_;
  // Only the tiles that meet the changed area need a look; the others are the same as like's.
  QRect look(0, 0, plane->w_, plane->h_);
  if (share && changed) look = changed->intersected(look);
  const int bpp = plane->bpp_, columns = plane->Columns();
  const int c0 = look.isEmpty() ? 0 : look.left() / kTile, c1 = look.isEmpty() ? -1 : look.right() / kTile;
  const int srcBpp = image->format() == QImage::Format_RGB32 ? 4 : 3;
  const size_t slot = size_t(kTile) * kTile * size_t(bpp);
  std::vector<uchar> scratch(size_t(kTile) * 4);
  // Per column of the row of tiles: the tile being copied, and the tile settled (lent) before or while
  // its rows are looked at.
  std::vector<std::shared_ptr<const void>> fresh(static_cast<size_t>(columns));
  std::vector<std::shared_ptr<TileCell>> settled(static_cast<size_t>(columns));
  // Row r of tile (c, ty) of the image, in the layout of the copies.
  const auto copyRow = [&](int c, int ty, int r) {
    const int tw = plane->TileWidth(c);
    const uchar* seg = image->constScanLine(ty * kTile + r) + size_t(c) * kTile * size_t(srcBpp);
    uchar* to = static_cast<uchar*>(const_cast<void*>(fresh[size_t(c)].get())) + size_t(tw) * size_t(bpp) * size_t(r);
    CopyBytes(to, InLayout(seg, srcBpp, bpp, tw, scratch.data()), size_t(tw) * size_t(bpp));
  };
  try {
    for (int ty = 0; ty * kTile < plane->h_; ++ty) {
      const int th = plane->TileHeight(ty);
      for (auto& t : fresh) t.reset();
      const bool looked = !look.isEmpty() && ty * kTile <= look.bottom() && ty * kTile + th > look.top();
      for (int c = 0; c < columns; ++c) {
        const size_t at = size_t(ty) * size_t(columns) + size_t(c);
        settled[size_t(c)].reset();
        // A tile still lent is the image's pixels there, unwritten since. A tile that may have changed
        // is lent as it is: a lent tile costs no memory, and comparing it with like's would read both.
        if (lender && (!lender->lent_[at].expired() || (looked && c >= c0 && c <= c1)))
          settled[size_t(c)] = lender->Lend(c, ty);
      }
      for (int r = 0; looked && r < th; ++r) {
        const uchar* row = image->constScanLine(ty * kTile + r);
        for (int c = c0; c <= c1; ++c) {
          if (settled[size_t(c)]) continue;
          if (!fresh[size_t(c)]) {
            if (share) {
              // Equal so far to like's tile, whatever the layout of each.
              const TileCell& theirs = like->Cell(c, ty);
              const int tw = plane->TileWidth(c);
              const uchar* seg = InLayout(row + size_t(c) * kTile * size_t(srcBpp), srcBpp, theirs.bpp, tw, scratch.data());
              if (SameBytes(theirs.bytes + size_t(r) * theirs.stride, seg, size_t(tw) * size_t(theirs.bpp))) continue;
            }
            fresh[size_t(c)] = TilePool::Instance().Take(slot);
            if (!fresh[size_t(c)]) throw NoMemory();
            // The rows above were equal to like's, and so to the image's.
            for (int above = 0; above < r; ++above) copyRow(c, ty, above);
          }
          copyRow(c, ty, r);
        }
      }
      for (int c = 0; c < columns; ++c) {
        const size_t at = size_t(ty) * size_t(columns) + size_t(c);
        if (settled[size_t(c)]) {
          plane->tiles_[at] = std::move(settled[size_t(c)]);
        } else if (fresh[size_t(c)]) {
          const size_t stride = size_t(plane->TileWidth(c)) * size_t(bpp);
          const uchar* first = static_cast<const uchar*>(fresh[size_t(c)].get());
          plane->tiles_[at] = std::make_shared<TileCell>(TileCell{first, stride, bpp, std::move(fresh[size_t(c)])});
        } else {
          plane->tiles_[at] = like->tiles_[at];  // equal to like's (every tile is looked at without one)
        }
      }
    }
  } catch (const std::bad_alloc&) {
    throw NoMemory();
  }
  return plane;
}

Color TiledPlane::Pixel(int x, int y) const {
  const TileCell& t = Cell(x / kTile, y / kTile);
  const uchar* p = t.bytes + size_t(y % kTile) * t.stride + size_t(x % kTile) * size_t(t.bpp);
  if (t.bpp == 3) return RGB(p[0], p[1], p[2]);
  QRgb c;
  std::memcpy(&c, p, 4);
  return FromQRgb(c);
}

void TiledPlane::CopyInto(QImage& dst) const { CopyInto(dst, QRect(0, 0, w_, h_)); }

void TiledPlane::CopyInto(QImage& dst, const QRect& wanted) const {
  const QRect area = wanted.intersected(QRect(0, 0, w_, h_));
  if (area.isEmpty()) return;
  const int dstBpp = dst.format() == QImage::Format_RGB32 ? 4 : 3;
  const int c0 = area.left() / kTile, c1 = area.right() / kTile;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int ty = y / kTile, r = y % kTile;
    uchar* row = dst.scanLine(y);
    for (int c = c0; c <= c1; ++c) {
      // The part of this tile's row inside the area, with that of the tiles after it whose rows follow on
      // in memory (tiles lent from one plane): one copy for them all.
      const TileCell& t = Cell(c, ty);
      const int x0 = std::max(area.left(), c * kTile);
      const uchar* src = t.bytes + size_t(r) * t.stride + size_t(x0 - c * kTile) * size_t(t.bpp);
      const TileCell* last = &t;
      while (c < c1) {
        const TileCell& next = Cell(c + 1, ty);
        if (next.bpp != t.bpp || next.stride != t.stride || next.bytes != last->bytes + size_t(kTile) * size_t(t.bpp)) break;
        last = &next;
        ++c;
      }
      const int x1 = std::min(area.right() + 1, c * kTile + TileWidth(c));
      uchar* d = row + size_t(x0) * size_t(dstBpp);
      const int n = x1 - x0;
      if (t.bpp == dstBpp) {
        // Whole 32-bit tile rows are a fixed size that the compiler copies inline.
        if (n == kTile && dstBpp == 4) std::memcpy(d, src, size_t(kTile) * 4);
        else std::memcpy(d, src, size_t(n) * size_t(dstBpp));
      } else if (dstBpp == 4) {
        Rgb888ToRgb32(src, reinterpret_cast<QRgb*>(d), n);
      } else {
        Rgb32ToRgb888(reinterpret_cast<const QRgb*>(src), d, n);
      }
    }
  }
}

void TiledPlane::ReadRow(int y, QRgb* out) const {
  for (int c = 0; c < Columns(); ++c) {
    const int tw = TileWidth(c);
    const TileCell& t = Cell(c, y / kTile);
    const uchar* src = t.bytes + size_t(y % kTile) * t.stride;
    if (t.bpp == 3) Rgb888ToRgb32(src, out + c * kTile, tw);
    else std::memcpy(out + c * kTile, src, size_t(tw) * 4);
  }
}

size_t TiledPlane::TileBytes(std::unordered_set<const void*>& seen) const {
  size_t bytes = 0;
  const int columns = Columns();
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (seen.insert(tiles_[i].get()).second)
      bytes += size_t(TileWidth(int(i % size_t(columns)))) * size_t(TileHeight(int(i / size_t(columns)))) * size_t(tiles_[i]->bpp);
  return bytes;
}

std::vector<QRect> TiledPlane::Differences(const TiledPlane& other) const {
  if (other.w_ != w_ || other.h_ != h_ || other.depth_ != depth_) return {QRect(0, 0, w_, h_)};
  std::vector<QRect> areas;
  for (int ty = 0; ty < Rows(); ++ty)
    for (int c = 0; c < Columns(); ++c) {
      const size_t at = size_t(ty) * size_t(Columns()) + size_t(c);
      if (tiles_[at] == other.tiles_[at]) continue;
      // Tiles side by side in one row make one area.
      const QRect tile = TileRect(c, ty);
      if (!areas.empty() && areas.back().top() == tile.top() && areas.back().right() + 1 == tile.left())
        areas.back().setRight(tile.right());
      else
        areas.push_back(tile);
    }
  return areas;
}

size_t TiledPlane::TileMemory() { return TilePool::Instance().Held(); }

void TiledPlane::KeepTileMemory(size_t bytes) { TilePool::Instance().Keep(bytes); }
void TiledPlane::LetGoOfFreeTiles() { TilePool::Instance().LetGo(); }

}  // namespace Platform
