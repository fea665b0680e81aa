#pragma once
// Memory refused to the program's pictures, large buffers and history states around a step, as the tests
// of commands short of memory use it.
#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/EditingState.h"
#include "effects/modColorSplash.h"
#include "mainwindow/winMAIN.h"
#include "palettes/classTOOLS.h"
#include "platform/FolderItem.h"
#include "platform/ModalHost.h"
#include "platform/Picture.h"
#include "support/Fixture.h"

namespace MemoryShortage {

// What the user is told when a command cannot get its memory.
inline const QString kOutOfMemory = QStringLiteral("Out of Memory^Insufficient memory to create a new picture");

// From now on, allocations of at least minBytes fail once `allowed` of them have been made (on whichever
// thread asks: the PNG writer's threads ask for their bands' memory together). `refused` tells whether
// any was refused.
inline std::shared_ptr<std::atomic<bool>> ShortOfMemoryAfter(int allowed, qint64 minBytes) {
  auto made = std::make_shared<std::atomic<int>>(0);
  auto refused = std::make_shared<std::atomic<bool>>(false);
  Platform::SetAllocationRefusal([=](qint64 bytes) {
    if (bytes < minBytes || (*made)++ < allowed) return false;
    *refused = true;
    return true;
  });
  return refused;
}

// Runs `step` with allocations of at least minBytes refused after `allowed` of them, expecting "Out of
// Memory" after whatever the caller scripted for the step to ask first. False when the step needed no
// refused allocation and so showed no message.
inline bool RefusedAfter(int allowed, qint64 minBytes, const std::function<void()>& step) {
  ShortOfMemoryAfter(allowed, minBytes);
  Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
  step();
  Platform::SetAllocationRefusal(nullptr);
  if (Platform::ModalHost::Pending() == 0) return true;
  Platform::ModalHost::ClearScript();
  return false;
}

// From now on only the nth allocation of at least minBytes (counting from 0) fails; every other one is
// made, before it and after it. `reached` tells whether the nth was asked for.
inline std::shared_ptr<std::atomic<bool>> OnlyRefused(int nth, qint64 minBytes) {
  auto made = std::make_shared<std::atomic<int>>(0);
  auto reached = std::make_shared<std::atomic<bool>>(false);
  Platform::SetAllocationRefusal([=](qint64 bytes) {
    if (bytes < minBytes || (*made)++ != nth) return false;
    *reached = true;
    return true;
  });
  return reached;
}

// Runs `step` with every allocation made, counting those of at least minBytes that it asks for.
inline int AskedFor(qint64 minBytes, const std::function<void()>& step) {
  auto asked = std::make_shared<std::atomic<int>>(0);
  Platform::SetAllocationRefusal([=](qint64 bytes) {
    if (bytes >= minBytes) ++*asked;
    return false;
  });
  step();
  Platform::SetAllocationRefusal(nullptr);
  return *asked;
}

// What a step did when one allocation alone was refused.
struct OneRefusal {
  bool reached = false;  // the step asked for the refused allocation
  bool told = false;     // and the user was told "Out of Memory"
};

// Runs `step` with only the nth allocation of at least minBytes refused, prepared for "Out of Memory"
// after whatever the caller scripted for the step to ask first. A step that gets by without the refused
// allocation may go on without telling the user.
inline OneRefusal RefusedAlone(int nth, qint64 minBytes, const std::function<void()>& step) {
  const auto reached = OnlyRefused(nth, minBytes);
  Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
  step();
  Platform::SetAllocationRefusal(nullptr);
  OneRefusal result;
  result.reached = *reached;
  result.told = Platform::ModalHost::Pending() == 0;
  if (!result.told) Platform::ModalHost::ClearScript();
  return result;
}

// A picture's pixels, read without taking its plane for writing (nor making a history state kept as
// tiles into a plain picture).
inline QImage Pixels(const Platform::Picture& pic) {
  QImage img(pic.Width(), pic.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pic.Height(); ++y) pic.ReadRow(y, reinterpret_cast<QRgb*>(img.scanLine(y)));
  return img;
}

// Everything a command may change that a memory shortage must leave as it was: the picture (as shown), the
// history and the place in it, the modified mark, the selection, floating or not, with its picture, the
// tool in use and the one the tool palette lights, the document's depth, "white is transparent", its file
// and the title that names it.
struct Document {
  QImage work;
  std::vector<QImage> history;
  int32_t index = 0;
  bool modified = false;
  bool lasso = false, freehand = false, floating = false;
  QRect area;
  QPoint drop;
  QImage lifted;
  int32_t tool = 0, lit = 0;
  int32_t depth = 32;
  bool transparent = false;
  QString file, title;

  static Document Now() {
    using namespace modMAIN;
    Document d;
    // Read without taking the plane for writing, so that the history keeps holding its pixels.
    d.work = std::as_const(*work_area).Image().convertToFormat(QImage::Format_RGB32);
    for (const PicturePtr& p : pic_Stack) d.history.push_back(Pixels(*p));
    d.index = Current_Picture;
    d.modified = img_changed;
    d.lasso = active_LASSO;
    d.freehand = active_SUPERLASSO;
    d.floating = active_DRAG;
    if (active_LASSO && img_lasso)
      d.area = QRect(QPoint(img_lasso->Top_Left().x, img_lasso->Top_Left().y),
                     QPoint(img_lasso->Bot_Right().x - 1, img_lasso->Bot_Right().y - 1));
    if (active_DRAG) {
      d.drop = QPoint(img_DRAG_DROP.x, img_DRAG_DROP.y);
      if (drag_Picture) d.lifted = std::as_const(*drag_Picture).Image().convertToFormat(QImage::Format_RGB32);
    }
    d.tool = drawing_TOOL;
    d.lit = winMAIN::instance()->classTOOLS1->Current_Tool();
    d.depth = Working_Color_Depth;
    d.transparent = Save_as_Transparent;
    if (image_FolderObject) d.file = image_FolderObject->AbsolutePath();
    d.title = winMAIN::instance()->windowTitle();
    return d;
  }
  // Empty when the two are alike; else what differs.
  QString Difference(const Document& o) const {
    if (work != o.work) return QStringLiteral("the working picture");
    if (history.size() != o.history.size())
      return QStringLiteral("the number of states, %1 for %2").arg(o.history.size()).arg(history.size());
    for (size_t i = 0; i < history.size(); ++i)
      if (history[i] != o.history[i]) return QStringLiteral("state %1").arg(i);
    if (index != o.index) return QStringLiteral("the index, %1 for %2").arg(o.index).arg(index);
    if (modified != o.modified) return QStringLiteral("the modified mark");
    if (lasso != o.lasso || freehand != o.freehand) return QStringLiteral("whether there is a selection");
    if (floating != o.floating) return QStringLiteral("whether the selection floats");
    if (area != o.area) return QStringLiteral("the selected area");
    if (drop != o.drop) return QStringLiteral("where the selection floats");
    if (lifted != o.lifted) return QStringLiteral("the floating picture");
    if (tool != o.tool || lit != o.lit)
      return QStringLiteral("the tool, %1 (lit %2) for %3 (lit %4)").arg(o.tool).arg(o.lit).arg(tool).arg(lit);
    if (depth != o.depth) return QStringLiteral("the depth, %1 for %2").arg(o.depth).arg(depth);
    if (transparent != o.transparent) return QStringLiteral("whether white is transparent");
    if (file != o.file) return QStringLiteral("the file, \"%1\" for \"%2\"").arg(o.file, file);
    if (title != o.title) return QStringLiteral("the title, \"%1\" for \"%2\"").arg(o.title, title);
    return QString();
  }
};

// Ends whatever the last run left: a selection, floating or not, goes with its document unsaved, and
// the partial colour mode is switched off (its message answered).
inline void LetGoOfLastRun() {
  using namespace modMAIN;
  active_DRAG = false;
  drag_Picture.reset();
  Set_Active_Lasso(false);
  Set_Active_SuperLasso(false);
  if (modColorSplash::ColorSplash_Mode > 0) {
    Fixture::ExpectMessageBox(QStringLiteral("Partial Color Mode: OFF^Resume drawing as normal"), QStringLiteral("Ok"));
    modColorSplash::Switch_ColorSplash_Mode(0);
  }
}

// How often the user was told "Out of Memory" among the windows shown since the script was last cleared.
inline int TimesTold() {
  int told = 0;
  for (const Platform::ModalRequest& r : Platform::ModalHost::History())
    told += r.kind == Platform::ModalKind::MessageBox && r.message == kOutOfMemory;
  return told;
}

}  // namespace MemoryShortage
