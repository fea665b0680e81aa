#pragma once
// A picture: a colour plane with an optional mask, a depth tag, the "white is transparent" flag and a
// drawing state that persists between drawing calls.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TiledPlane.h"
#include "platform/Types.h"

namespace Platform {

class Graphics;
class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// What a graphics context remembers between calls.
struct DrawState {
  Color foreColor = 0;
  int penWidth = 1;
  int penHeight = 1;
  bool antiAlias = false;  // false: the old renderer, plain drawing without anti-aliasing
  QString textFont = QStringLiteral("System");
  double textSize = 0;  // 0: the default size (12 pixels)
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Who follows what changes in a picture's pixels: each reader takes the changes made since it last took
// them, without disturbing the others. Kept: the record that puts the working picture back when a command
// fails.
enum class ChangeReader { Screen, History, Kept, Count };

class Picture : public std::enable_shared_from_this<Picture> {
  struct Private {};

 public:
  // Pictures larger than this many pixels are refused before any allocation is tried.
  static constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;

  // A new picture of w x h at the given depth (24 or 32), filled with opaque white. Throws
  // OutOfMemoryException when the size is not positive, too large, or the memory cannot be had.
  static PicturePtr Create(int w, int h, int depth = 32);
  // The same without the white: for a caller that writes every pixel itself. Its pixels start undefined.
  static PicturePtr CreateUnfilled(int w, int h, int depth = 32);
  // A picture holding a copy of the image: its colour plane becomes RGB32 (RGB888 at depth 24); an alpha
  // channel becomes the mask. Throws OutOfMemoryException for a null image.
  static PicturePtr FromImage(const QImage& image, int depth = 32);
  // A picture whose colour plane is the tiled plane (shared, never copied); at the plane's depth.
  static PicturePtr FromTiles(TiledPlanePtr plane);
  // True when a picture of w x h can be asked for at all (positive and within kMaxPixels).
  static bool SizeAllowed(qint64 w, qint64 h);

  Picture(Private, QImage image, int depth, bool isMask);

  int Width() const { return tiles_ ? tiles_->Width() : image_.width(); }
  int Height() const { return tiles_ ? tiles_->Height() : image_.height(); }
  int Depth() const { return depth_; }
  bool IsMask() const { return isMask_; }

  // The colour plane: RGB32 for depth 32, RGB888 for depth 24, Grayscale8 for a mask. A tiled picture
  // is given a plane of its own first and is a plain picture from then on. Whoever takes the plane for
  // writing may change any pixel at any time: until Settle, every reader sees the whole picture changed.
  // Tiles of the plane that the undo history holds without a copy are first moved to memory of their
  // own, which may throw OutOfMemoryException (the picture stays as it was then); so for every writer.
  QImage& Image();
  // The colour plane for a change of the pixels inside the area alone, which readers see as changed.
  QImage& ImageFor(const QRect& area);
  // The plane for a change of every pixel computed from its value before (a filter): the picture's own
  // plane, changed in place, with `before` null; or, while the undo history holds the picture's pixels,
  // a new plane with the pixels as they were in `before`, to be read as the new rows are written.
  QImage& ImageToRewrite(QImage& before);
  // The plane for writing every pixel inside the area without reading what was there (a fill).
  QImage& ImageToOverwrite(const QRect& area);
  // Lends the tiles of the picture's own plane to the undo history (made on first request); nullptr when
  // the plane cannot be lent: not in memory of the program's own, or shared with another image.
  TileLender* Lender();
  const QImage& Image() const {
    Flatten();
    return image_;
  }
  // The tiles of a picture kept as tiles, or nullptr.
  const TiledPlanePtr& Tiles() const { return tiles_; }
  // Row y of the colour plane as 32-bit pixels (w of them), without making a tiled picture plain.
  void ReadRow(int y, QRgb* out) const;

  // The mask, made on request fully opaque (black). A mask has no mask of its own (returns nullptr).
  bool HasMask() const { return mask_ != nullptr; }
  PicturePtr Mask();
  PicturePtr MaskIfAny() const { return mask_; }
  void RemoveMask() { mask_.reset(); }
  // A new mask of the picture's size, fully opaque, that is not the picture's until SetMask makes it so.
  PicturePtr NewMask() const;
  // Makes the mask (from NewMask of a picture of this size) the picture's own; nullptr removes it.
  void SetMask(PicturePtr mask);
  // Gives the picture a mask with every pixel opaque; a mask known to be so already is left as it is.
  void MakeMaskOpaque();
  // True when the picture has a mask that is known to let every pixel through.
  bool MaskOpaque() const;

  // ---- What changed ----
  // Records that the pixels inside the area (the part inside the picture) may have changed.
  void NoteChanged(const QRect& area);
  // The area changed since the reader last took its changes, now taken: the whole picture while the
  // plane is out for writing (Image()), and for a picture that the reader has never seen.
  QRect TakeChanged(ChangeReader reader);
  // The same, left for the reader to take.
  QRect Changed(ChangeReader reader) const;
  // The whole plane was handed out for writing, and nothing tells when those writes end.
  bool WritesPending() const { return writesPending_; }
  // Those writes are over: readers see the whole picture changed once more, then changes are followed
  // by their areas again.
  void Settle();
  // Grows with every change of the pixels (and with every handing out of the plane for writing).
  quint64 Generation() const { return generation_; }

  // 1: pure white pixels are transparent when the picture is drawn or exported.
  int Transparent = 0;

  DrawState& State() { return state_; }
  const DrawState& State() const { return state_; }
  // A graphics context drawing into this picture, sharing its drawing state.
  Platform::Graphics Graphics();

  // Pixel surface: reads give 0 outside the picture; writes outside it are skipped.
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  // The picture with its mask and transparency flag turned into alpha (premultiplied ARGB).
  QImage ToARGB() const { return ToARGB(QRect(0, 0, Width(), Height())); }
  // The same for one area of the picture.
  QImage ToARGB(const QRect& area) const;
  // True when drawing this picture needs its alpha form (a mask that may hide pixels, or white is
  // transparent).
  bool NeedsAlpha() const { return (mask_ != nullptr && !MaskOpaque()) || Transparent != 0; }

  // A deep copy: colour plane, mask, flag and drawing state.
  PicturePtr Clone() const;
  // A copy of the colour plane alone at another depth (24 or 32), without mask.
  PicturePtr CopyAtDepth(int depth) const;
  // Makes this picture a fresh copy of the source's colour plane without allocating: true when the sizes
  // and depths allow it and nothing else shares this picture's pixels (nor, with keepMask, its mask's).
  // The transparency flag and the drawing state start afresh, as for a new picture; the mask is dropped
  // unless keepMask, in which case its memory stays for the caller to fill. With areas, only the pixels
  // inside them are copied: the caller knows that the two pictures differ nowhere else. Throws
  // OutOfMemoryException only before any pixel has changed (tiles lent to the undo history moving out).
  bool RefillFrom(const Picture& source, bool keepMask = false, const std::vector<QRect>* areas = nullptr);

 private:
  void Flatten() const;
  void WritesUnknown();
  // Before a write into the area: the tiles lent there are moved to memory of their own, or, when they
  // are most of the plane, the picture moves to a new plane (with a copy of its pixels when keepPixels)
  // and leaves the old one to the history.
  void Reclaim(const QRect& area, bool keepPixels = true);
  void MoveToNewPlane(bool keepPixels);
  QRect Whole() const { return QRect(0, 0, Width(), Height()); }

  mutable QImage image_;
  mutable TiledPlanePtr tiles_;  // when set, the colour plane (image_ is then null)
  std::unique_ptr<TileLender> lender_;  // tiles of image_ held by the undo history
  int depth_;
  bool isMask_;
  PicturePtr mask_;
  DrawState state_;
  QRect changed_[int(ChangeReader::Count)];  // for each reader: what changed since it last took it
  bool fresh_[int(ChangeReader::Count)] = {true, true, true};  // the reader has not yet taken any change
  bool writesPending_ = false;
  quint64 generation_ = 0;
  quint64 maskOpaqueAt_ = ~quint64(0);  // the mask's generation when it was last made fully opaque
};

// Allocates an image of the given format, with the program's size check; throws OutOfMemoryException.
// With `zeroed`, memory known to hold only zero bytes is taken where there is some, and *zeroed tells
// whether the image's bytes are all zero.
QImage AllocateImage(int w, int h, QImage::Format format, bool* zeroed = nullptr);

// The memory kept for pictures to come follows the document on show, of w x h: called when a document
// takes the place of another, it frees the kept blocks and tiles that pictures of that size do not use
// (and the heap's free pages when they are many), and has a plane and a mask of that size made ready for
// the first command.
void KeepMemoryFor(int w, int h);
// Has a plane of w x h, and a cleared mask of that size, made ready in the background for the next
// command that writes a whole new picture, unless they are kept already (only for pictures large enough
// to take their own pages). The background begins once the events waiting now have been handled: the
// repaint that shows the picture just made does not share the memory's bandwidth with it.
void PreparePlane(int w, int h);

// Memory shortage on demand, for tests: while a refusal is set, every allocation of a picture, a large
// buffer or a history state of `bytes` for which it answers true fails as the memory would.
void SetAllocationRefusal(std::function<bool(qint64 bytes)> refuse);
// True when the allocation is to fail: a test refused it, or, under a limit on the program's memory, it
// would leave less than the reserve for the rest of the program (AddressSpace), also once what is kept for
// pictures to come has been let go.
bool AllocationRefused(qint64 bytes);
// Makes sure of the memory for `bytes` that Qt's own code is about to ask for on the program's behalf (a
// whole picture made by a conversion, a scale or a copy): throws OutOfMemoryException when it cannot be
// had, as a picture of the program's own would not be (AllocationRefused). Qt may write into a picture it
// could not make, before the caller could look at it; so the memory is made sure of first.
void MakeSureOf(qint64 bytes);
// The bytes of a QImage of w x h in the format, as Qt lays it out.
qint64 ImageBytes(int w, int h, QImage::Format format);

// One row of 32-bit pixels narrowed to R, G, B bytes, and back to opaque 32-bit pixels.
void Rgb32ToRgb888(const QRgb* s, uchar* d, int w);
void Rgb888ToRgb32(const uchar* s, QRgb* d, int w);

// A block of bytes the size of a whole picture's data, got like the memory of large pictures; throws
// OutOfMemoryException when it cannot be had. Its contents start undefined.
class LargeBuffer {
 public:
  explicit LargeBuffer(size_t bytes);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  uchar* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  uchar* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace Platform
