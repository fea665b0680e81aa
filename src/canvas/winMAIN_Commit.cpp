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
  // Ending a floating selection drops it and commits the drop. When that cannot get its memory the user
  // is told once and the step is not made: a selection that could not be drawn floats on, a drop that
  // could not be committed has gone back to the state on show.
  const uint64_t told = Out_Of_Memory_Told();
  if (!Had_Memory([this] { Reset_Everything(); })) {
    Out_Of_Memory_Message();
    Update_Display();
    return;
  }
  if (Out_Of_Memory_Told() != told) return;
  active_DRAG = false;
  active_SHAPE = false;
  Revert_to_Last_Draw_Tool(false);
  active_SHAPE = false;
  // A drop committed by the reset above makes the newest state the one on show; the index stays inside
  // the history whatever the step.
  const int32_t shown = Current_Picture;
  Current_Picture = std::clamp(Current_Picture + step, 0, pic_Stack.Ubound());
  // The working picture is made from the state at the new index before anything else changes. When the
  // memory for it cannot be had, the rebuild has left the working picture as it was: the index goes back
  // to the state on show and the user is told.
  if (!Had_Memory(Move_to_WorkArea)) {
    Current_Picture = shown;
    Out_Of_Memory_Message();
    Update_Display();
    return;
  }
  // Arriving back at the colour picture ends the partial colour mode.
  if (modColorSplash::ColorSplash_Mode > 0 && Current_Picture == modColorSplash::ColorSplash_Pointer) {
    modColorSplash::Switch_ColorSplash_Mode(0);
  }
  Update_Display();
}
