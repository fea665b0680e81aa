#pragma once
// A colour plane kept as square tiles, each shared by reference count with the other planes that hold
// the same pixels at the same place. The undo history keeps its pictures this way: a new state copies
// only the tiles in which it differs from the state it was made from. A plane's pixels never change once
// made.
//
// A state may also hold tiles of the working picture's own pixels without a copy: the working picture
// lends them (TileLender) and, before it writes over a lent tile, moves the tile's pixels into memory of
// their own, which every plane holding the tile reads from then on.
#include <QImage>
#include <QRect>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/Types.h"

namespace Platform {

class TiledPlane;
using TiledPlanePtr = std::shared_ptr<const TiledPlane>;

// The pixels of one tile as every plane holding the tile reads them: its first row and the distance in
// bytes from one row to the next. Only a lender moves them (to an equal copy).
struct TileCell {
  const uchar* bytes = nullptr;
  size_t stride = 0;
  int bpp = 4;  // bytes per pixel: 4 (32-bit words) or 3 (red, green and blue bytes)
  std::shared_ptr<const void> owner;  // keeps the bytes alive
};

// The tiles of a picture's own plane (RGB32 or RGB888) that planes hold without a copy.
class TileLender {
 public:
  // For the plane's pixels, which `block` keeps alive as long as a tile is lent.
  TileLender(const QImage& image, std::shared_ptr<const void> block);
  TileLender(const TileLender&) = delete;
  TileLender& operator=(const TileLender&) = delete;

  // True while the image is the plane it lends from (the same pixels, size and layout).
  bool Serves(const QImage& image) const;
  // The tiles meeting the area (the whole plane when null) that are still held by a plane.
  size_t LentIn(const QRect& area) const;
  size_t Tiles() const { return lent_.size(); }
  // Moves every lent tile meeting the area into memory of its own: afterwards the owner may write there.
  // Throws OutOfMemoryException; the tiles moved before the failure stay moved (they read the same).
  void Reclaim(const QRect& area);

 private:
  friend class TiledPlane;
  // The tile's cell while a plane holds it, else a new cell over the plane's pixels, lent from now on.
  std::shared_ptr<TileCell> Lend(int column, int row);
  const uchar* TilePixels(int column, int row) const;

  int w_, h_, bpp_, columns_;
  const uchar* bits_;
  size_t stride_;
  std::shared_ptr<const void> block_;
  std::vector<std::weak_ptr<TileCell>> lent_;  // row by row
};

class TiledPlane {
 public:
  // The side of a tile in pixels; the tiles of the last column and row are cut to the picture.
  static constexpr int kTile = 64;

  // The plane of a 32-bit image (RGB32) kept at the depth (32: the 32-bit words as they are; 24: red,
  // green and blue bytes). Tiles equal to the tiles of `like` at the same place are shared with it when
  // `like` has the same size and depth; given `changed`, the image is known to differ from `like` only
  // inside that area, and the tiles outside it are shared without being looked at. Given a lender of
  // the image's own pixels, the tiles it still lends are taken as they are and every tile that may have
  // changed is lent by it, neither compared nor copied: they keep the image's layout whatever the depth (a 24-bit plane may hold
  // tiles of 32-bit words; it reads as 24 bits). Throws OutOfMemoryException.
  static TiledPlanePtr FromImage(const QImage& image, int depth, const TiledPlane* like = nullptr,
                                 const QRect* changed = nullptr, TileLender* lender = nullptr);
  // The plane of an image at the depth's format (RGB32 or RGB888) without copying a pixel: the tiles are
  // its own pixels, which the plane keeps as they are now (writing into the image afterwards gives the
  // writer a copy of its own).
  static TiledPlanePtr Over(const QImage& image);

  int Width() const { return w_; }
  int Height() const { return h_; }
  int Depth() const { return depth_; }
  QImage::Format Format() const { return depth_ == 24 ? QImage::Format_RGB888 : QImage::Format_RGB32; }

  // The colour (red, green, blue) of a pixel inside the plane.
  Color Pixel(int x, int y) const;
  // Copies the plane into an image of its size, RGB32 or RGB888, converting between them: the whole
  // plane, or the area alone.
  void CopyInto(QImage& dst) const;
  void CopyInto(QImage& dst, const QRect& area) const;
  // Row y as 32-bit pixels (opaque for a 24-bit plane).
  void ReadRow(int y, QRgb* out) const;
  // The bytes of the tiles not yet in `seen`, which takes them in: shared tiles count once.
  size_t TileBytes(std::unordered_set<const void*>& seen) const;
  // The tiles in which the two planes may differ (those not shared between them), as areas of the
  // picture; the whole picture when their sizes or depths differ.
  std::vector<QRect> Differences(const TiledPlane& other) const;

  // The memory that copied tiles take (in use, and kept free for tiles to come), in bytes.
  static size_t TileMemory();
  // Frees the memory kept for tiles to come beyond `bytes`.
  static void KeepTileMemory(size_t bytes);
  // Frees the memory kept for tiles to come now (memory runs short); the limit stays for later.
  static void LetGoOfFreeTiles();

 private:
  TiledPlane(int w, int h, int depth);
  int Columns() const { return (w_ + kTile - 1) / kTile; }
  int Rows() const { return (h_ + kTile - 1) / kTile; }
  int TileWidth(int column) const;
  int TileHeight(int row) const;
  QRect TileRect(int column, int row) const { return QRect(column * kTile, row * kTile, TileWidth(column), TileHeight(row)); }

  const TileCell& Cell(int column, int row) const { return *tiles_[size_t(row) * size_t(Columns()) + size_t(column)]; }

  int w_, h_, depth_, bpp_;  // bpp_: the bytes per pixel of the tiles it copies
  std::vector<std::shared_ptr<TileCell>> tiles_;  // row by row
};

}  // namespace Platform
