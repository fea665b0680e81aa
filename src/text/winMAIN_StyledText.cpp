// Dropping a styled text that floats in one of its transparent modes into the working picture.
#include "app/modOptions.h"
#include "app/modProgress.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/StyledText.h"
#include "text/KnockOutText.h"
#include "text/StyledTextDrawing.h"

using namespace modMAIN;

namespace {
constexpr int32_t kWrap = 9999;

// Mode 1: the letters alone, where the floating picture showed them (it holds the text at (2, 0)). The
// renderer follows the anti-alias setting, as it did for the floating picture.
void Draw_Letters() {
  if (!work_area || !myStyledText) return;
  Platform::Graphics g = work_area->Graphics();
  RenderMode(g, modOptions::option_AntiAlias);
  StyledTextDrawing::DrawStyledText(g, *myStyledText, img_DRAG_DROP.x + 2, img_DRAG_DROP.y, kWrap);
}

// Mode 2: the floating picture becomes a box of the background colour with the letters cut out of it
// through its mask, and is drawn at the drop point. The box is made in a copy, which becomes the floating
// picture once it is drawn: until then the text floats as it did.
void Draw_Knock_Out() {
  if (!work_area || !drag_Picture || !myStyledText) return;
  const Platform::PicturePtr knocked = drag_Picture->Clone();
  const int32_t w = knocked->Width(), h = knocked->Height();
  const Platform::Color box = Draw_Color[2] == 0xFFFFFF ? 0xFEFEFE : Draw_Color[2];
  const Platform::PicturePtr scratch = Platform::Picture::Create(w, h, 32);
  Platform::Graphics sg = scratch->Graphics();
  RenderMode(sg, true);
  StyledTextDrawing::DrawStyledText(sg, *myStyledText, 2, 0, kWrap);
  modProgress::Progress_Scope progress;
  modProgress::Progress_Start(w, h);
  StyledTextDrawing::Knock_Out_Text(*scratch, *knocked, box, modProgress::Per_Column(h));
  modProgress::Progress_End();
  knocked->Transparent = 1;
  Platform::Graphics g = work_area->Graphics();
  g.DrawPicture(knocked, img_DRAG_DROP.x, img_DRAG_DROP.y);
  drag_Picture = knocked;
}
}  // namespace

void winMAIN::Place_Styled_Text() {
  if (Dragging_Text_Mode == 1) Draw_Letters();
  else if (Dragging_Text_Mode == 2) Draw_Knock_Out();
  Draw_Complete();
}
