// Resizing the picture or the selection, the canvas size, and cut, copy, delete and crop.
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/Messages.h"
#include "core/PictureOps.h"
#include "core/UndoHistory.h"
#include "effects/modColorSplash.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"
#include "text/Text2Placement.h"

namespace modMAIN {

namespace {

using Platform::OutOfMemoryException;

int32_t Depth() { return Working_Color_Depth == 24 ? 24 : 32; }

// Sizes of 0 or below are refused with a beep: there is no such picture.
bool Size_Refused(int32_t width, int32_t height) {
  if (width > 0 && height > 0) return false;
  Platform::Environment::Beep();
  return true;
}

// Clears "white is transparent" for the life of a canvas change and sets it again afterwards, however
// the change ends.
class TransparencyOff {
 public:
  TransparencyOff() : was_(Save_as_Transparent) {
    if (!was_) return;
    Save_as_Transparent = false;
    set_workarea_mask();
  }
  ~TransparencyOff() {
    if (!was_) return;
    Save_as_Transparent = true;
    set_workarea_mask();
  }
  TransparencyOff(const TransparencyOff&) = delete;
  TransparencyOff& operator=(const TransparencyOff&) = delete;

 private:
  bool was_;
};

// Makes the picture that build makes the working picture, commits it and ends everything in progress, a
// floating selection dropped into the new picture as an undo step of its own. The two go together:
// without the memory for the drop, the new picture is not kept either.
void Commit_And_End_All(const std::function<PicturePtr()>& build) {
  winMAIN* win = winMAIN::instance();
  win->Drop_Had_Memory([&] {
    if (Commit_New_Work_Area(build)) win->Reset_Everything();
  });
  win->Update_Display();
}

// Gives the working picture the content that build makes (its size being the new canvas size), commits
// it and ends everything in progress.
void Change_Canvas(const std::function<PicturePtr()>& build) {
  const TransparencyOff transparency;
  Commit_And_End_All(build);
}

// The clipboard's picture: the colour plane with the mask as alpha (opaque where there is no mask).
void Put_On_Clipboard(const PicturePtr& picture) {
  QImage image = Platform::Converted(std::as_const(*picture).Image(), QImage::Format_ARGB32);
  if (PicturePtr mask = picture->MaskIfAny()) {
    for (int y = 0; y < image.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      const uchar* m = mask->Image().constScanLine(y);
      for (int x = 0; x < image.width(); ++x) row[x] = (row[x] & 0xFFFFFFu) | (QRgb(255 - m[x]) << 24);
    }
  }
  QGuiApplication::clipboard()->setImage(image);
}

// The floating picture that the last copy made and the corner it was copied from: while that picture
// still floats there, it stands for the area under it.
std::weak_ptr<Platform::Picture> copied_Picture;
point_record copied_From;

bool Floating_In_Place() {
  return drag_Picture && copied_Picture.lock() == drag_Picture && img_lasso && img_lasso->Top_Left() == copied_From;
}

// Cut and Delete of a floating selection act on what floats, once: it goes (onto the clipboard first for
// a cut) without being dropped, and while it still lies where it was copied from, the area under it
// becomes the background colour as it would for a selection that never floated. One undo step.
void Remove_Floating(bool to_clipboard) {
  winMAIN* win = winMAIN::instance();
  if (to_clipboard && drag_Picture) Put_On_Clipboard(drag_Picture);
  if (Floating_In_Place()) {
    if (active_SUPERLASSO) Lasso_Area_Put(Super_Lasso_mask[1]);
    else Lasso_Area_Erase();
  }
  active_DRAG = false;
  drag_Picture.reset();
  win->Turn_Lasso_OFF();
  win->Draw_Complete();
}

// The single-line text's box holds no picture to cut or delete: Cut and Delete end its placement as every
// command that ends it does, which draws the text where its box lies, closes its window and commits.
bool Ended_Text_Placement() {
  if (!active_TEXT2) return false;
  winMAIN::instance()->Turn_Lasso_OFF();
  return true;
}

}  // namespace

namespace {
uint64_t g_out_of_memory_told = 0;
// While a command runs under Edit_Had_Memory: how often the user had been told when it began. Its work
// may go on after a part of it told the user; the user is told once all the same.
std::optional<uint64_t> g_told_before_edit;
}  // namespace

void Out_Of_Memory_Message() {
  ++g_out_of_memory_told;
  if (g_told_before_edit && g_out_of_memory_told > *g_told_before_edit + 1) return;
  myMsgBox(QStringLiteral("Out of Memory^Insufficient memory to create a new picture"), 0, QString());
}

uint64_t Out_Of_Memory_Told() { return g_out_of_memory_told; }

bool Had_Memory(const std::function<void()>& work) {
  try {
    work();
  } catch (const OutOfMemoryException&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

namespace {

// The document as a command found it: its file, the history, the place in it, the modified mark, the
// working picture with its depth and transparency, the selection, floating or not, and a text being
// placed with the tool that places it and its window.
class KeptDocument {
 public:
  KeptDocument() {
    if (img_lasso) {
      lasso_tl_ = img_lasso->Top_Left();
      lasso_br_ = img_lasso->Bot_Right();
    }
    if (drag_Picture) floating_transparent_ = drag_Picture->Transparent;
  }
  void Restore() const {
    winMAIN* win = winMAIN::instance();
    image_FolderObject = file_;
    // The working picture's mask follows the transparency.
    Working_Color_Depth = depth_;
    Save_as_Transparent = transparent_;
    pic_Stack = history_;
    Current_Picture = index_;
    modColorSplash::ColorSplash_Pointer = splash_pointer_;
    // When the kept pixels cannot be put back, the working picture at least shows the state on show,
    // which is what the next commit records.
    if (!work_.Restore() && !Had_Memory(Restore_Work_Area)) Work_Area_Reading_State();
    img_lasso = lasso_;
    if (img_lasso) {
      img_lasso->set_Top_Left(lasso_tl_);
      img_lasso->set_Bot_Right(lasso_br_);
    }
    Super_Lasso_mask = freehand_masks_;
    Set_Active_SuperLasso(freehand_);
    Set_Active_Lasso(lasso_on_);
    active_SHAPE = shape_;
    active_DRAG = floating_;
    drag_Picture = drag_;
    if (drag_Picture) drag_Picture->Transparent = floating_transparent_;
    img_DRAG_DROP = drop_;
    copied_Picture = copied_;
    copied_From = copied_from_;
    active_TEXTMODE = text_mode_;
    active_TEXT2 = line_text_;
    Dragging_Text = dragging_text_;
    Dragging_Text_Mode = text_kind_;
    win->Tool_Back(tool_);
    Last_DrawTool = last_tool_;
    // A single-line text still being placed has its window again; without the memory for the window's
    // controls the text floats on without it, and the tool change or Escape that ends it is still there.
    if (text_window_ && active_TEXT2 && !TEXT2_Window_Open()) Had_Memory(Show_TEXT2_Window);
    win->update_title();
    win->SetWindowModified(modified_);
  }

 private:
  const FolderItemPtr file_ = image_FolderObject;
  const int32_t depth_ = Working_Color_Depth;
  const bool transparent_ = Save_as_Transparent;
  const Array<PicturePtr> history_ = pic_Stack;
  const int32_t index_ = Current_Picture;
  const int32_t splash_pointer_ = modColorSplash::ColorSplash_Pointer;
  const bool modified_ = img_changed;
  const KeptWorkArea work_;
  const std::shared_ptr<classRECTANGLE> lasso_ = img_lasso;
  point_record lasso_tl_{}, lasso_br_{};
  const Array<PicturePtr> freehand_masks_ = Super_Lasso_mask;
  const bool lasso_on_ = active_LASSO, freehand_ = active_SUPERLASSO, shape_ = active_SHAPE, floating_ = active_DRAG;
  const PicturePtr drag_ = drag_Picture;
  int floating_transparent_ = 0;
  const point_record drop_ = img_DRAG_DROP;
  const std::weak_ptr<Platform::Picture> copied_ = copied_Picture;
  const point_record copied_from_ = copied_From;
  const bool text_mode_ = active_TEXTMODE, line_text_ = active_TEXT2, dragging_text_ = Dragging_Text;
  const int32_t text_kind_ = Dragging_Text_Mode;
  const int32_t tool_ = drawing_TOOL, last_tool_ = Last_DrawTool;
  const bool text_window_ = TEXT2_Window_Open();
};

}  // namespace

namespace {

// While it stands, the user is told at most once of the shortages of the work it spans: only the
// outermost one counts.
class Telling {
 public:
  explicit Telling(uint64_t told) : outer_(!g_told_before_edit) {
    if (outer_) g_told_before_edit = told;
  }
  ~Telling() {
    if (outer_) g_told_before_edit.reset();
  }
  Telling(const Telling&) = delete;
  Telling& operator=(const Telling&) = delete;

 private:
  bool outer_;
};

}  // namespace

bool Edit_Had_Memory(const std::function<void()>& edit) {
  winMAIN* win = winMAIN::instance();
  const uint64_t told = Out_Of_Memory_Told();
  const Telling telling(told);
  std::optional<KeptDocument> kept;
  bool had = Had_Memory([&] { kept.emplace(); });
  if (had) {
    try {
      had = Had_Memory(edit) && Out_Of_Memory_Told() == told;
    } catch (...) {
      kept->Restore();
      throw;
    }
    if (had) return true;
    kept->Restore();
  }
  if (Out_Of_Memory_Told() == told) Out_Of_Memory_Message();
  win->Update_Display();
  return false;
}

namespace {

// The document as the press of the stroke under way found it, with what the tools keep between their
// strokes: the polygon's vertices so far and the curve's points.
class KeptStroke {
 public:
  void Restore() const {
    document_.Restore();
    modOptions::active_POLYGON = polygon_;
    modOptions::PolyPoints.assign(vertices_.begin(), vertices_.end());
    Curve_Cnt = curve_count_;
    std::copy(curve_.begin(), curve_.end(), img_Curve.begin());
    // What the stroke had under way ends with it: the free-hand selection's path and the eraser's outline.
    work_lasso.reset();
    active_ERASER = false;
    winMAIN::instance()->Set_Paint_Cursor(false);
  }

 private:
  const KeptDocument document_;
  const bool polygon_ = modOptions::active_POLYGON;
  const Array<point_record> vertices_ = modOptions::PolyPoints;
  const int32_t curve_count_ = Curve_Cnt;
  const Array<point_record> curve_ = img_Curve;
};

// The record of the stroke under way; none between strokes and after a stroke ended short of memory.
std::optional<KeptStroke> g_stroke;
// The stroke ended short of memory: its later events do nothing until the next press.
bool g_stroke_short = false;
// The window whose canvas the stroke began on: a stroke of a window that has closed is over.
QPointer<winMAIN> g_stroke_window;

void Forget_Stroke_Of_Closed_Window() {
  if (g_stroke_window) return;
  g_stroke.reset();
  g_stroke_short = false;
}

// Puts the document back as the stroke's press found it and ends the stroke.
void Put_Back_Stroke() {
  g_stroke_short = true;
  if (!g_stroke) return;
  // The record goes however the putting back ends.
  const struct LetGo {
    ~LetGo() { g_stroke.reset(); }
  } let_go;
  g_stroke->Restore();
}

}  // namespace

bool Stroke_Had_Memory(StrokePart part, const std::function<void()>& work) {
  winMAIN* win = winMAIN::instance();
  Forget_Stroke_Of_Closed_Window();
  if (part == StrokePart::Press) {
    g_stroke.reset();
    g_stroke_short = false;
    g_stroke_window = win;
  } else if (g_stroke_short) {
    return false;
  }
  const uint64_t told = Out_Of_Memory_Told();
  const Telling telling(told);
  bool had = part != StrokePart::Press || Had_Memory([] { g_stroke.emplace(); });
  if (had) {
    try {
      had = Had_Memory(work) && Out_Of_Memory_Told() == told;
    } catch (...) {
      Put_Back_Stroke();
      throw;
    }
  }
  if (had) {
    if (part == StrokePart::Release) g_stroke.reset();
    return true;
  }
  Put_Back_Stroke();
  if (Out_Of_Memory_Told() == told) Out_Of_Memory_Message();
  win->Update_Display();
  return false;
}

void Stroke_Ended() { g_stroke.reset(); }

void Shortage_Escaped(uint64_t told) {
  // A stroke under way goes back to its press: the canvas's events and the spray can's ticks change the
  // document only within strokes. The commands put back what they changed themselves.
  Forget_Stroke_Of_Closed_Window();
  if (g_stroke) {
    Put_Back_Stroke();
    winMAIN::instance()->Update_Display();
  }
  if (Out_Of_Memory_Told() == told) Out_Of_Memory_Message();
}

namespace {
// Whether the history still has the state it had before a commit was tried.
struct HistoryMark {
  int32_t index = Current_Picture;
  PicturePtr state = Current_Picture >= 0 && Current_Picture <= pic_Stack.Ubound() ? pic_Stack[Current_Picture] : nullptr;
  bool Unchanged() const { return Current_Picture == index && index <= pic_Stack.Ubound() && pic_Stack[index] == state; }
};
}  // namespace

bool Commit_Work_Area() {
  winMAIN* win = winMAIN::instance();
  const HistoryMark mark;
  if (Had_Memory([win] { win->Commit_Drawing(); })) return true;
  if (mark.Unchanged()) Had_Memory(Restore_Work_Area);
  Out_Of_Memory_Message();
  win->Update_Display();
  return !mark.Unchanged();
}

bool Commit_New_Work_Area(const std::function<PicturePtr()>& build) {
  winMAIN* win = winMAIN::instance();
  const PicturePtr old = work_area;
  const HistoryMark mark;
  if (Had_Memory([&] {
        Replace_Work_Area(build());
        win->Commit_Drawing();
      }))
    return true;
  // The undo step is copied before the history changes: unless it got in, the working picture goes
  // back to the old one.
  if (mark.Unchanged()) work_area = old;
  Out_Of_Memory_Message();
  win->Update_Display();
  return !mark.Unchanged();
}

void Resize_Image(const QString& mode, int32_t width, int32_t height) {
  winMAIN* win = winMAIN::instance();
  if (Size_Refused(width, height)) return;
  if (Platform::StrEq(mode, QStringLiteral("I"))) {
    const PicturePtr work = Platform::Checked(work_area, "work_area");
    if (width == work->Width() && height == work->Height()) return;
    // Ends the selection; a floating one is dropped into the scaled picture with an undo step of its own.
    Commit_And_End_All([&] {
      return PictureOps::Scale(*work, QRect(0, 0, work->Width(), work->Height()), width, height, 32);
    });
    return;
  }

  classRECTANGLE& r = Platform::Deref(img_lasso, "img_lasso");
  if (width == r.Width() && height == r.Height()) return;
  // An empty selection has nothing to scale.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const point_record tl = r.Top_Left();
  const PicturePtr source = active_DRAG ? drag_Picture : work_area;
  if (!source) return;
  const QRect area = active_DRAG ? QRect(0, 0, r.Width(), r.Height()) : QRect(tl.x, tl.y, r.Width(), r.Height());
  // The scaled selection floats in place of the old one, or is drawn and committed: without the memory
  // for any of it, the selection and the picture stay as they were.
  if (!Edit_Had_Memory([&] {
        PicturePtr scaled = PictureOps::Scale(*source, area, width, height, Depth());
        r.set_Top_Left(tl);
        r.set_Bot_Right(Point_of(tl.x + width, tl.y + height));
        Platform::Graphics sg = scaled->Graphics();
        RenderMode(sg, true);
        if (active_DRAG) {
          // The new floating picture has no mask and shows white as it is.
          drag_Picture = scaled;
        } else {
          // Nothing is erased first: when the selection shrinks, the rest of the old area keeps its pixels.
          Platform::Graphics g = work_area->Graphics();
          RenderMode(g, true);
          g.DrawPicture(scaled, tl.x, tl.y);
          win->Draw_Complete();
        }
      }))
    return;
  win->Update_Display();
}

void Resize_Canvas(int32_t width, int32_t height) {
  if (Size_Refused(width, height)) return;
  const PicturePtr work = Platform::Checked(work_area, "work_area");
  if (width == work->Width() && height == work->Height()) return;
  Change_Canvas([&] { return PictureOps::CanvasResized(*work, width, height, 32); });
}

void image_COPY(bool erase, bool to_clipboard) {
  const bool freehand = active_SUPERLASSO;
  drag_Picture = Lasso_Area_Get(freehand ? false : erase);
  // An empty selection holds no picture.
  if (!drag_Picture) return;
  copied_Picture = drag_Picture;
  copied_From = Platform::Deref(img_lasso, "img_lasso").Top_Left();
  drag_Picture->RemoveMask();
  if (!freehand) {
    drag_Picture->Transparent = modOptions::option_Draw_Opaque;
  } else {
    PictureOps::CopyToMask(*Platform::Checked(Super_Lasso_mask[0], "Super_Lasso_mask"), *drag_Picture);
    // The background patch has the selection's shape as its mask: only the shape is filled.
    if (erase) Lasso_Area_Put(Platform::Checked(Super_Lasso_mask[1], "Super_Lasso_mask"));
    to_clipboard = false;
  }
  if (to_clipboard) Put_On_Clipboard(drag_Picture);
}

void image_CUT(bool keep) {
  if (!active_LASSO || active_SUPERLASSO) return;
  if (!keep && Ended_Text_Placement()) return;
  winMAIN* win = winMAIN::instance();
  if (active_DRAG && !keep) {
    Remove_Floating(true);
    return;
  }
  const bool erase = !Platform::Environment::OptionKey();
  image_COPY(erase, true);
  if (!keep) {
    win->Turn_Lasso_OFF();
    win->Draw_Complete();
    drag_Picture.reset();
  }
}

void image_DELETE() {
  if (Ended_Text_Placement()) return;
  winMAIN* win = winMAIN::instance();
  if (active_DRAG) {
    Remove_Floating(false);
    return;
  }
  image_COPY(true, false);
  win->Turn_Lasso_OFF();
  win->Draw_Complete();
}

void image_CROP() {
  winMAIN* win = winMAIN::instance();
  const PicturePtr work = Platform::Checked(work_area, "work_area");
  // The cropped picture is made first; the document changes only once it exists.
  PicturePtr cropped;
  if (!Had_Memory([&] { cropped = Lasso_Area_Get(false); })) {
    Out_Of_Memory_Message();
    return;
  }
  if (!cropped) return;
  if (cropped->Width() == work->Width() && cropped->Height() == work->Height()) {
    Platform::Graphics g = work->Graphics();
    g.DrawPicture(cropped, 0, 0);
  } else {
    Change_Canvas([&] { return cropped->Depth() == 32 ? cropped : cropped->CopyAtDepth(32); });
    if (work_area == work) return;  // the new picture could not be made: nothing changed
  }
  win->Turn_Lasso_OFF();
  win->Draw_Complete();
  win->Update_Statusbar();
  win->Revert_to_Last_Draw_Tool(false);
}

}  // namespace modMAIN
