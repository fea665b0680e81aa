// The commit of a finished operation and the stepping through the undo history.
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/UndoHistory.h"
#include "effects/modColorSplash.h"
#include "mainwindow/winMAIN.h"

using namespace modMAIN;

void winMAIN::Draw_Complete() { Commit_Work_Area(); }

void winMAIN::Commit_Drawing() {
  Curve_Cnt = 0;
  Move_to_Image();
  SetWindowModified(true);
  // The redisplay repaints the surround when the canvas changed size.
  Update_Display();
}

void winMAIN::Manage_Undo_Stack(int32_t step) {
  // Ending a floating selection drops it and commits the drop; then the working picture is made from the
  // state at the new index. When any of it cannot get its memory, all of it is undone: the picture on
  // show, the index, the history, the selection (floating or not, changed or not) and the modified mark
  // are as they were, and the user is told once.
  const bool stepped = Edit_Had_Memory([this, step] {
    Reset_Everything();
    active_DRAG = false;
    active_SHAPE = false;
    // A drop committed by the reset above makes the newest state the one on show; the index stays inside
    // the history whatever the step.
    Current_Picture = std::clamp(Current_Picture + step, 0, pic_Stack.Ubound());
    Move_to_WorkArea();
  });
  if (!stepped) return;
  Revert_to_Last_Draw_Tool(false);
  active_SHAPE = false;
  // The pen follows the tool the step came back to.
  Pensize_GET();
  // Arriving back at the colour picture ends the partial colour mode.
  if (modColorSplash::ColorSplash_Mode > 0 && Current_Picture == modColorSplash::ColorSplash_Pointer) {
    modColorSplash::Switch_ColorSplash_Mode(0);
  }
  Update_Display();
}
