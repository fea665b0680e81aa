/*
 * Draws a tool palette (two columns of eight tool cells cut from an icon sheet, three fill-mode
 * buttons for the shape tools, and a shape sample for the shape tool) and turns pointer moves and
 * presses into hover highlights, help tags and tool or fill changes. Mouse_Tool and Mouse_Fill
 * hold the hovered cell or button (-1 for none) and pick the hover backdrop, while xCurrentTool
 * and xFillMode pick the selected backdrop. Painting recomputes Fill_icons_Open and Mouse_shape_y,
 * and the press handler reads both, so hit-testing of the fill buttons and the shape sample
 * follows the last paint. In the partial colour mode only the pencil and the rectangle respond and
 * the fill buttons are hidden.
 */
#include "palettes/classTOOLS.h"

#include "app/BundleResources.h"
#include "app/modOptions.h"
#include "core/EditingState.h"
#include "effects/modColorSplash.h"
#include "mainwindow/winMAIN.h"
#include "palettes/modSHAPES.h"
#include "palettes/winShapes.h"
#include "platform/Environment.h"
#include "platform/RuntimeError.h"

using Platform::Picture;
using Platform::PicturePtr;

namespace {
constexpr int kCell = 32;
// Tool cells are kCell high but kPitch apart, leaving a 3-pixel gap between rows.
constexpr int kPitch = 35;
// Icon sheet indexes of the two backdrops.
constexpr int32_t kSelected = 9;
constexpr int32_t kHover = 18;

// Ids without a case, such as 9 or -1, give "<undefined>".
QString Tool_Text(int32_t id) {
  switch (id) {
    case 1: return QStringLiteral("Freehand Selection");
    case 2: return QStringLiteral("Freehand Drawing");
    case 3: return QStringLiteral("Eraser Tool");
    case 4: return QStringLiteral("Flood Fill Tool");
    case 5: return QStringLiteral("Line Tool");
    case 6: return QStringLiteral("Rectangle Tool");
    case 7: return QStringLiteral("Rounded Rectangle");
    case 8: return QStringLiteral("Text Tool");
    case 10: return QStringLiteral("Rectangular Selection Tool");
    case 11: return QStringLiteral("PaintBrush Tool");
    case 12: return QStringLiteral("Color Matcher Tool");
    case 13: return QStringLiteral("SprayCan");
    case 14: return QStringLiteral("Bezier Curve Tool");
    case 15: return QStringLiteral("Circle/Ellipse Tool");
    case 16: return QStringLiteral("Polygon Tool");
    case 17: return QStringLiteral("Predefined Shapes");
    default: return QStringLiteral("<undefined>");
  }
}

// Any value outside 1 to 3, including -1, gives an empty text.
QString Fill_Text(int32_t button) {
  switch (button) {
    case 1: return QStringLiteral("Draw outlined shape");
    case 2: return QStringLiteral("Draw solid shape, no outline");
    case 3: return QStringLiteral("Draw outlined solid shape");
    default: return QString();
  }
}

bool Partial_Colour_Mode() { return modColorSplash::ColorSplash_Mode != 0; }

// The top-left corner of icon sheet cell i: tools 1 to 8 and the selected backdrop (9) in the left
// column, tools 10 to 17 and the hover backdrop (18) in the right one, on a 33-pixel grid.
QPoint Sheet_Cell(int32_t i) {
  // For example, i = 12 gives column 1 and row 2, so the cell starts at (34, 67).
  const int column = i <= 9 ? 0 : 1, row = i <= 9 ? i - 1 : i - 10;
  return QPoint(1 + 33 * column, 1 + 33 * row);
}
}  // namespace

classTOOLS::classTOOLS(QWidget* parent, const QString& name) : Platform::Canvas(parent, name) {
  Paint = [this](Platform::Graphics& g) { Tools_Paint(g); };
  Platform::Canvas::MouseDown = [this](int x, int y) { return Tools_MouseDown(x, y); };
  MouseMove = [this](int x, int y) { Tools_MouseMove(x, y); };
  MouseExit = [this] { Tools_MouseExit(); };
  setFocusPolicy(Qt::NoFocus);
}

void classTOOLS::Open() {
  if (On.Open) On.Open();
}

int32_t classTOOLS::Get_tool_X(int32_t id) { return id <= 9 ? 3 : 38; }
// Ids up to 9 sit in the left column at x = 3, the rest at x = 38; for example, id 12 gets y = 3 +
// 35 * 2 = 73.
int32_t classTOOLS::Get_tool_Y(int32_t id) { return id <= 9 ? 3 + kPitch * (id - 1) : 3 + kPitch * (id - 10); }
// The buttons start at 290, 324 and 358, below the last tool cell, which starts at 248.
int32_t classTOOLS::Get_Fill_Y(int32_t button) { return 248 + 32 + 10 + 34 * (button - 1); }

void classTOOLS::Current_Tool(int32_t tool) {
  xCurrentTool = tool;
  switch (tool) {
    // These tools are not recorded as the last drawing tool; every other tool is.
    case 3: case 8: case 10: case 12: case 18: case 99: break;
    default:
      if (tool != modMAIN::Last_DrawTool) modMAIN::Last_DrawTool = tool;
  }
  Invalidate(true);
}

PicturePtr classTOOLS::Get_ToolIcon(int32_t index) const {
  PicturePtr icon = Picture::Create(kCell, kCell);
  // An index of 0 or less gives a blank 32 by 32 picture.
  if (index > 0) {
    const QPoint cell = Sheet_Cell(index);
    icon->Graphics().DrawPicture(Resources::pixmura_tools(), 0, 0, kCell, kCell, cell.x(), cell.y(), kCell, kCell);
  }
  icon->Transparent = 1;
  return icon;
}

PicturePtr classTOOLS::Get_FillIcon(int32_t index) const {
  PicturePtr icon = Picture::Create(w, kCell);
  Platform::Graphics g = icon->Graphics();
  // Index 1 draws an outline, 2 a filled box and 3 both; higher indexes are backdrops.
  if (index == 2 || index == 3) {
    g.SetForeColor(0xD0544B);
    g.FillRect(5, 5, w - 10, 22);
  }
  if (index == 1 || index == 3) {
    g.SetForeColor(0x274EAC);
    g.SetPenWidth(2);
    g.SetPenHeight(2);
    g.DrawRect(5, 5, w - 10, 22);
    g.SetPenWidth(1);
    g.SetPenHeight(1);
  }
  if (index > 3) {
    // A backdrop stretched to the button's width: its left and right halves at the ends, its middle
    // repeated in between.
    const PicturePtr sheet = Resources::pixmura_tools();
    const QPoint cell = Sheet_Cell(index);
    g.DrawPicture(sheet, 0, 0, 16, kCell, cell.x(), cell.y(), 16, kCell);
    g.DrawPicture(sheet, w - 16, 0, 16, kCell, cell.x() + 16, cell.y(), 16, kCell);
    // Each middle tile is taken from 8 pixels into the cell and overlaps its neighbours and the
    // end pieces.
    for (int x = 16; x <= w - 16; x += 16) g.DrawPicture(sheet, x, 0, 16, kCell, cell.x() + 8, cell.y(), 16, kCell);
  }
  icon->Transparent = 1;
  return icon;
}

void classTOOLS::Tools_Paint(Platform::Graphics& g) {
  Platform::Deref(Resources::pixmura_tools(), "the tool palette's icon sheet");
  // Far below the palette, so no press reaches the shape sample unless the shape tool draws it
  // below.
  Mouse_shape_y = 99999;
  modMAIN::RenderMode(g, true);
  // With no fill buttons shown, the shape sample goes under the last tool cell: 248 + 30 = 278.
  int32_t last_top = Get_tool_Y(17);
  for (int32_t first : {1, 10})
    for (int32_t id = first; id < first + 8; ++id) {
      int32_t backdrop = 0;
      // The grabber has no cell of its own and highlights cell 10.
      if (id == xCurrentTool || (id == 10 && xCurrentTool == modMAIN::TOOL_GRABBER)) backdrop = kSelected;
      else if (id == Mouse_Tool) backdrop = kHover;
      const int x = Get_tool_X(id), y = Get_tool_Y(id);
      if (backdrop) g.DrawPicture(Get_ToolIcon(backdrop), x, y);
      g.DrawPicture(Get_ToolIcon(id), x, y);
    }
  if (!Partial_Colour_Mode()) {
    // Only tools 6, 7, 15, 16 and 17 show the fill buttons.
    Fill_icons_Open = xCurrentTool == 6 || xCurrentTool == 7 || xCurrentTool == 15 || xCurrentTool == 16 ||
                      xCurrentTool == 17;
    if (Fill_icons_Open)
      for (int32_t i = 1; i <= 3; ++i) {
        int32_t backdrop = 0;
        if (i == xFillMode) backdrop = kSelected;
        else if (i == Mouse_Fill) backdrop = kHover;
        last_top = Get_Fill_Y(i);
        if (backdrop) g.DrawPicture(Get_FillIcon(backdrop), 3, last_top);
        g.DrawPicture(Get_FillIcon(i), 3, last_top);
      }
  }
  if (xCurrentTool == modMAIN::TOOL_SHAPE) {
    Mouse_shape_y = last_top + 20;
    modSHAPES::Sample_Shape(g, 3, last_top + 30, modSHAPES::Current_Shape);
  }
}

bool classTOOLS::Tools_MouseDown(int x, int y) {
  if (!isEnabled()) return false;
  // The press acts on the cell or button under it, also when no move brought the pointer there first (a
  // tap, a synthetic click, a press that comes with its release): a click acts alike however fast.
  const int32_t hovered_tool = Mouse_Tool, hovered_fill = Mouse_Fill;
  const int32_t cell = Tool_At(x, y);
  const bool partial = Partial_Colour_Mode();
  // In the partial colour mode a press off the pencil and rectangle counts as on no cell.
  Mouse_Tool = partial && cell != modMAIN::TOOL_PENCIL && cell != modMAIN::TOOL_RECT ? -1 : cell;
  Mouse_Fill = Fill_icons_Open && !partial ? Fill_At(x, y) : -1;
  const bool hover_moved = Mouse_Tool != hovered_tool || Mouse_Fill != hovered_fill;
  const int32_t previous = xCurrentTool;
  // Unless the old text option is set, the styled text cell selects the other text tool.
  if (!modOptions::option_UseOldText && Mouse_Tool == modMAIN::TOOL_STYLEDTEXT) Mouse_Tool = modMAIN::TOOL_TEXT2;
  // The text tool is refused away from 100% zoom: the hover goes back to the current tool and
  // nothing else changes.
  if (Mouse_Tool == modMAIN::TOOL_TEXT2 && modMAIN::Zoom != 1) {
    Mouse_Tool = previous;
    Platform::Environment::Beep();
    winMAIN::instance()->Set_Status_msg(QStringLiteral("Must be at 100% for Text Tool"));
    return true;
  }
  if (!Partial_Colour_Mode()) winMAIN::instance()->Set_Status_msg(QString());
  bool changed = false;
  if (Mouse_Tool >= 1 && Mouse_Tool != xCurrentTool) {
    const int32_t last = modMAIN::Last_DrawTool;
    Current_Tool(Mouse_Tool);
    changed = true;
    // A false answer from tool_Changed vetoes the change: both the tool and the last drawing tool
    // are restored, and the repaint below shows the old tool again.
    if (On.tool_Changed && !On.tool_Changed()) {
      xCurrentTool = previous;
      modMAIN::Last_DrawTool = last;
    }
  }
  if (Mouse_Fill >= 1 && Mouse_Fill != xFillMode && !Partial_Colour_Mode()) {
    xFillMode = Mouse_Fill;
    changed = true;
    if (On.FillMode_Changed) On.FillMode_Changed(xFillMode);
  }
  // The sample is clickable from 10 pixels above its drawing to 64 below that, and opening the
  // sheet skips the repaint.
  if (y >= Mouse_shape_y && y <= Mouse_shape_y + 64) {
    winShapes::Show_Sheet();
    return true;
  }
  if (changed || hover_moved) Invalidate(true);
  return true;
}

int32_t classTOOLS::Tool_At(int x, int y) {
  for (int32_t first : {1, 10}) {
    const int left = Get_tool_X(first);
    // Edges are inclusive, so a cell is hit over 33 pixels in each direction.
    if (x < left || x > left + kCell) continue;
    for (int32_t id = first; id < first + 8; ++id) {
      const int top = Get_tool_Y(id);
      if (y >= top && y <= top + kCell) return id;
    }
  }
  return -1;
}

int32_t classTOOLS::Fill_At(int x, int y) const {
  for (int32_t i = 1; i <= 3; ++i) {
    const int top = Get_Fill_Y(i);
    if (x >= 3 && x <= 3 + w && y >= top && y <= top + kCell) return i;
  }
  return -1;
}

void classTOOLS::Tools_MouseMove(int x, int y) {
  if (!isEnabled()) return;
  const int32_t c = Tool_At(x, y);
  // In the partial colour mode only the pencil and the rectangle can be chosen.
  if (Partial_Colour_Mode() && c != modMAIN::TOOL_PENCIL && c != modMAIN::TOOL_RECT) return;
  winMAIN* main = winMAIN::instance();
  bool changed = false;
  // Staying on the same cell hides the help tag; a new cell shows its name centred below it.
  if (c == Mouse_Tool) {
    main->Set_myHelpTag(false, 0, 0, QString());
  } else {
    Mouse_Tool = c;
    main->Set_myHelpTag(true, Get_tool_X(c) + 16, Get_tool_Y(c) + 34, Tool_Text(c));
    changed = true;
  }
  // The fill buttons are only tested when the tool hover did not change.
  if (!Partial_Colour_Mode() && !changed && Fill_icons_Open) {
    const int32_t n = Fill_At(x, y);
    if (n == Mouse_Fill) {
      main->Set_myHelpTag(false, 0, 0, QString());
    } else {
      Mouse_Fill = n;
      // Leaving the buttons (n = -1) places the tag under button 3 with an empty text.
      main->Set_myHelpTag(true, 36, Get_Fill_Y(n == -1 ? 3 : n) + 36, Fill_Text(n));
      changed = true;
    }
  }
  if (changed) Invalidate(true);
}

void classTOOLS::Tools_MouseExit() {
  winMAIN::instance()->Set_myHelpTag(false, 0, 0, QString());
  // A repaint is only asked for when a cell or button was highlighted.
  if (Mouse_Tool >= 0 || Mouse_Fill > 0) {
    Mouse_Tool = -1;
    Mouse_Fill = -1;
    Invalidate(true);
  }
}
