#pragma once
// The undo history of whole pictures and the working picture that every tool draws into.
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/EditingState.h"

namespace modMAIN {

// At most this many pictures are kept in the history.
constexpr int kHistoryLimit = 11;

// Appends a copy of the working picture (at the working colour depth) as the newest state, dropping the
// redo states and, at the cap, the oldest state.
void Move_to_Image();
// The memory that the history's pictures hold, each tile shared between states counted once.
size_t History_Bytes();
// Rebuilds the working picture from the state on show.
void Move_to_WorkArea();
// A new working picture made from a history state: a 32-bit copy that draws with the old renderer,
// without a mask when white is to be transparent, else with a fully opaque one. Changes nothing else;
// throws OutOfMemoryException when the memory cannot be had.
PicturePtr Working_Picture_Of(const Platform::Picture& state, bool transparent);
// Takes the working picture back to the state on show: in its own memory when it has the state's size
// (no more memory is needed; whatever holds the working picture sees the state again), else as
// Move_to_WorkArea does.
void Restore_Work_Area();
// The last resort when neither the working picture's own memory nor a new picture can take the state on
// show: the working picture reads the state's own pixels, needing no memory for them, and makes a plane
// of its own at its first change. Its mask follows when it can be had.
void Work_Area_Reading_State();
// The working picture and its pixels as they are now, for putting back when what follows cannot get its
// memory. The pixels are the state on show itself when the working picture is that state, else tiles
// that share with it all they have in common: only what the working picture changed since is copied.
class KeptWorkArea {
 public:
  // Throws OutOfMemoryException when the changed pixels cannot be copied.
  KeptWorkArea();
  ~KeptWorkArea();
  KeptWorkArea(const KeptWorkArea&) = delete;
  KeptWorkArea& operator=(const KeptWorkArea&) = delete;
  // How many records hold the picture.
  static long Holding(const PicturePtr& picture);
  // The kept picture is the working picture again, with the kept pixels: refilled in its own memory where
  // it changed since the record, which needs none when nothing else holds its pixels. False when it could
  // not be refilled.
  bool Restore() const;

 private:
  PicturePtr work_, pixels_;
  quint64 generation_ = 0;
  // Where the picture changed between this record and a later one, which took those changes.
  std::vector<QRect> since_;
};

// ---- A stroke of a painting tool, from its press to its release ----
// The parts of a stroke: its press, a drag step or a tick of the spray can, its release.
enum class StrokePart { Press, Step, Release };
// Runs one part of a stroke. The press first takes a record of the document as it finds it, as
// Edit_Had_Memory does for a command (the working picture, the history and the place in it, the modified
// mark, the selection, floating or not, the tool), with the polygon's vertices and the curve's points;
// the record stands until the release has run. When a part cannot get its memory (it throws for it, or
// it told the user so itself), the document goes back to the record, the stroke ends (its path and the
// eraser's outline with it), the user is told once and false is returned; the stroke's later parts then
// do nothing and return false until the next press. A press that starts no stroke lets the record go
// with Stroke_Ended.
bool Stroke_Had_Memory(StrokePart part, const std::function<void()>& work);
void Stroke_Ended();
// The last line of a memory failure that escaped an event's handler, `told` being Out_Of_Memory_Told()
// as the event began: a stroke under way goes back to its press and ends; the user is told "Out of
// Memory" unless the event already told them.
void Shortage_Escaped(uint64_t told);

// Makes the picture, made by Working_Picture_Of, the working picture.
void Use_Working_Picture(const PicturePtr& picture);
// No mask while the document is transparent; a fully opaque mask otherwise.
void set_workarea_mask();
// A copy of the selected area of the working picture (w x h, right and bottom corners excluded); with
// erase the area is filled with the background colour.
PicturePtr Lasso_Area_Get(bool erase);
// Fills the selected area of the working picture with the background colour.
void Lasso_Area_Erase();
// Draws the picture into the working picture at the selection's top-left, honouring its mask.
void Lasso_Area_Put(const PicturePtr& picture);

}  // namespace modMAIN
