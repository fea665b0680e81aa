#include "palettes/modBRUSHES.h"

#include "app/BundleResources.h"
#include "app/ProgramIdentity.h"
#include "app/modOptions.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/Messages.h"
#include "core/PictureFiles.h"
#include "mainwindow/winMAIN.h"
#include "platform/RuntimeError.h"
#include "palettes/classPATTERNS.h"
#include "platform/PictureIO.h"
#include "platform/RegularFiles.h"

namespace modBRUSHES {

namespace {
// Writes the built-in sheet to the file, replacing it only once the whole file is written. Answers why
// it could not be written; empty when it was.
QString Write_Installed_Sheet(const Platform::FolderItemPtr& file) {
  const Platform::PicturePtr builtIn = Resources::pixmura_brushes();
  if (!builtIn) return QStringLiteral("The built-in fill patterns are missing.");
  try {
    const Platform::WriteResult r =
        Platform::PictureIO::Write(Platform::PictureIO::ImageToWrite(*builtIn), file->ShellPath(), "png");
    return r.ok ? QString() : (r.error.isEmpty() ? QStringLiteral("The file could not be written.") : r.error);
  } catch (const Platform::OutOfMemoryException&) {
    // Without the memory the sheet is written at a later start; the built-in one serves meanwhile.
    return QStringLiteral("Not enough memory to write the fill patterns.");
  }
}
}  // namespace

void Manage_User_Brushes() {
  const Platform::FolderItemPtr file = modOptions::Get_Folder_Brushes();
  if (!file->Exists()) Write_Installed_Sheet(file);
  // Read at every start: a device or a pipe is never opened, and neither a file of gigabytes nor a
  // header that claims a huge picture gets that memory.
  QByteArray bytes;
  Platform::PicturePtr sheet;
  if (Platform::ReadRegularFile(file->ShellPath(), kMaxSheetBytes, bytes).isEmpty())
    sheet = Platform::PictureIO::ReadData(bytes, kMaxSheetPixels).picture;
  // A settings folder that cannot hold the sheet must not leave the pattern fills without one.
  modMAIN::user_brushes = sheet ? sheet : Resources::pixmura_brushes();
}

void Edit_User_Brushes() {
  const QString question =
      QStringLiteral(
          "Edit Fill Patterns^This allows you to customize the available fill patterns.^This must be done with "
          "extreme care.^^1) DO NOT CHANGE the SIZE of the IMAGE^2) Keep ALL pattern drawing INSIDE the RED "
          "squares^3) Draw Patterns ONLY in BLACK and WHITE^^Failure to follow these rules will cause "
          "unpredictable results^^You will need to RESTART ") +
      PGM_Name + QStringLiteral(" for any changes to take effect.^^Do you wish to continue?");
  if (modMAIN::myMsgBox(question, 52, QStringLiteral("Edit Fill Patterns")) != modMAIN::MSG_YES) return;
  winMAIN* w = winMAIN::instance();
  // A floating selection is dropped into the old document first, then the sheet is opened as the
  // document (saved back in place); a cancelled opening goes on all the same. Without the memory for the
  // drop or the opening the old document stays as it was, its selection with it, and nothing else
  // changes.
  if (!modMAIN::Edit_Had_Memory([w] {
        w->Reset_Everything();
        modMAIN::Open_File(modOptions::Get_Folder_Brushes());
      }))
    return;
  w->C_INVALIDATE();
  w->Reset_Everything();
  w->Set_Zoom(4);
  modMAIN::show_GRID = true;
  modMAIN::size_PENCIL = 1;
  w->Update_Statusbar();
  w->C_INVALIDATE();
}

void revert_to_installed_brushes() {
  const QString question = QStringLiteral(
                               "Revert User Patterns^This will set the fill patterns back to those that^were "
                               "originally installed with ") +
                           PGM_Name + QStringLiteral("^^Are you sure this is what you want to do?");
  if (modMAIN::myMsgBox(question, 36, QStringLiteral("Reset Fill Patterns")) != modMAIN::MSG_YES) return;
  // The new sheet replaces the old file in one step, so a failed write leaves the old sheet whole. Without
  // the memory to write it the user is told so and the old sheet stays.
  QString error;
  if (!modMAIN::Had_Memory([&error] { error = Write_Installed_Sheet(modOptions::Get_Folder_Brushes()); })) {
    modMAIN::Out_Of_Memory_Message();
    return;
  }
  if (!error.isEmpty()) {
    modMAIN::myMsgBox(QStringLiteral("!The fill patterns could not be reset.^") + error);
    return;
  }
  Manage_User_Brushes();
  // The palette shows the sheet's patterns once it has the memory to draw them.
  if (classPATTERNS* palette = winMAIN::instance()->classPATTERNS1) modMAIN::Had_Memory([palette] { palette->Reset(); });
}

}  // namespace modBRUSHES
