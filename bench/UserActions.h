#pragma once
// What the benchmarks of the main window do as a user does: a picture saved as a JPEG file and opened
// from it in a window of 1440 x 960, menu items chosen, the canvas repainted.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/MenuBar1.h"
#include "core/PictureFiles.h"
#include "mainwindow/winMAIN.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"

namespace UserActions {

inline winMAIN* Main() { return winMAIN::instance(); }

inline void Repaint() { Main()->Screen_Canvas->repaint(); }

// The picture saved once, under the name, as a JPEG file of the quality a camera gives.
inline Platform::FolderItemPtr JpegFile(const Platform::PicturePtr& picture, const QString& name) {
  static QTemporaryDir dir;
  const QString path = dir.path() + QLatin1Char('/') + name + QStringLiteral(".jpg");
  if (!QFile::exists(path)) picture->Image().save(path, "JPG", 92);
  return Platform::FolderItem::FromPath(path);
}

// Opens the file as the user does, in the window of 1440 x 960, after the document before it has been
// let go unmodified. False when it did not open.
inline bool OpenInWindow(const Platform::FolderItemPtr& file) {
  winMAIN* w = Main();
  w->Reset_Everything();
  w->SetWindowModified(false);
  if (w->size() != QSize(1440, 960)) {
    w->resize(1440, 960);
    QCoreApplication::processEvents();
  }
  return modMAIN::Open_File(file);
}

inline void Choose(const char* item) {
  MenuBar1::instance()->Enable_Menu_Items();
  MenuBar1::instance()->Item(QString::fromLatin1(item))->trigger();
}

}  // namespace UserActions
