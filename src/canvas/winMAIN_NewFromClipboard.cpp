// A new document made from the clipboard's picture.
#include <QImage>
#include <utility>

#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "mainwindow/winMAIN.h"
#include "platform/ClipboardPicture.h"
#include "platform/Environment.h"

using namespace modMAIN;

void winMAIN::image_New_from_clipboard() {
  // Without the memory for the clipboard's picture nothing is asked and nothing changes.
  QImage clip;
  if (!Had_Memory([&clip] { clip = Platform::ClipboardPicture::Read(); })) {
    Out_Of_Memory_Message();
    return;
  }
  if (clip.isNull()) {
    Platform::Environment::Beep();
    return;
  }
  // A picture too large to hold is refused before anything is asked.
  if (!Platform::Picture::SizeAllowed(clip.width(), clip.height())) {
    Out_Of_Memory_Message();
    return;
  }
  if (msgNeedtoSave(false) == -1) return;
  // The new document, its resize to the clipboard picture's size and the picture drawn into it are one
  // command: without the memory for any of it the user is told once, and the document is back as it was,
  // a selection or a text floating on.
  Edit_Had_Memory([this, &clip] {
    if (!New_Document()) return;
    Reset_Everything();
    drag_Picture = Platform::Picture::FromImage(clip);
    drag_Picture->Transparent = 0;
    Resize_Image(QStringLiteral("I"), drag_Picture->Width(), drag_Picture->Height());
    active_DRAG = false;
    // Unless the new picture took the clipboard's size (the user has been told why), nothing more.
    const PicturePtr picture = std::exchange(drag_Picture, nullptr);
    if (!work_area || work_area->Width() != picture->Width() || work_area->Height() != picture->Height()) return;
    work_area->Graphics().DrawPicture(picture, 0, 0);
    Draw_Complete();
    drawing_TOOL_SET(-1);
  });
  Update_Display();
}
