// The picture commands when the memory for a picture cannot be had: "Out of Memory", and the picture,
// the history and the modified mark as they were, whichever allocation fails.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>

#include "app/modOptions.h"
#include "core/ColorMaps.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "core/UndoHistory.h"
#include "effects/DozerIvidEffectsLibrary.h"
#include "effects/modFRAME.h"
#include "effects/winEffects.h"
#include "geometry/winCANVAS_SIZE.h"
#include "geometry/winFlipRotate.h"
#include "geometry/winimage_RESIZE.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "palettes/classTOOLS.h"
#include "platform/FolderItem.h"
#include "platform/PngExportDialog.h"
#include "support/Fixture.h"
#include "support/MemoryShortage.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;

namespace {

using MemoryShortage::Document;
using MemoryShortage::kOutOfMemory;
using MemoryShortage::Pixels;
using MemoryShortage::TimesTold;

// Every pixel of the bands that Bands paints.
QRgb Band(int x, int y) { return 0xFF000000u | Platform::ToQRgb(Platform::RGB(x, y, (x * y) % 256)); }

// Runs `step` with allocations of 20,000 bytes or more refused after `allowed` of them, expecting "Out
// of Memory". False when the step needed no refused allocation and so showed no message.
bool RefusedAfter(int allowed, const std::function<void()>& step) {
  return MemoryShortage::RefusedAfter(allowed, 20000, step);
}

// The same with the nth allocation of 20,000 bytes or more refused alone (memory again after it) or with
// every one after it: whether the user was told "Out of Memory". `reached`: whether the nth was asked for.
bool Refused(bool alone, int nth, const std::function<void()>& step, bool& reached) {
  reached = true;
  if (!alone) return RefusedAfter(nth, step);
  const MemoryShortage::OneRefusal refusal = MemoryShortage::RefusedAlone(nth, 20000, step);
  reached = refusal.reached;
  return refusal.told;
}

// Read without taking the plane for writing, so that the history keeps holding its pixels.
QImage Shown() { return std::as_const(*work_area).Image().convertToFormat(QImage::Format_RGB32); }

// A document of 200 x 150 pixels (or of the size given) in bands of colour, unmodified, committed as a
// change of the whole picture: the history holds the working picture's own pixels, which a command
// writing over them must first move out of its way (a picture of a million pixels or more lends them
// to the history).
void Bands(int32_t depth = 32, QSize size = QSize(200, 150)) {
  Fixture::NewDocument(size.width(), size.height(), 0xFFFFFF);
  Working_Color_Depth = depth;
  QImage& plane = work_area->Image();
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) reinterpret_cast<QRgb*>(plane.scanLine(y))[x] = Band(x, y);
  Move_to_Image();
  winMAIN::instance()->SetWindowModified(false);
}

// What the user sees: the working picture with the floating selection over it, drawn as it lies.
QImage Seen() {
  QImage seen = Shown();
  if (active_DRAG && drag_Picture) {
    const QImage floating = std::as_const(*drag_Picture).Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < floating.height(); ++y)
      for (int x = 0; x < floating.width(); ++x)
        if (seen.rect().contains(img_DRAG_DROP.x + x, img_DRAG_DROP.y + y))
          seen.setPixel(img_DRAG_DROP.x + x, img_DRAG_DROP.y + y, floating.pixel(x, y));
  }
  return seen;
}

// (20, 10)-(119, 89) selected, lifted and floating at (70, 50).
void LiftAndMove() {
  Fixture::Select(20, 10, 120, 90);
  image_COPY(true, false);
  active_DRAG = true;
  img_lasso->set_Top_Left(Point_of(70, 50));
  img_lasso->set_Bot_Right(Point_of(170, 130));
  img_DRAG_DROP = Point_of(70, 50);
}

// The picture with the area's colours reversed.
QImage Reversed(QImage picture, const QRect& area) {
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) picture.setPixel(x, y, picture.pixel(x, y) ^ 0xFFFFFFu);
  return picture;
}

// Answers whatever a step that lets go of a floating selection shows: "Out of Memory" with Ok, the
// question about unsaved changes with `save`, the open dialog with cancel, the pattern sheet's warning
// with Yes, the partial colour mode's notes with Ok, and any other window by `drive`.
Platform::ModalHandler Answering(const QString& save, const std::function<void(QDialog*)>& drive) {
  return [=](Platform::ModalRequest& r) -> QVariant {
    using Platform::ModalKind;
    if (r.kind == ModalKind::MessageBox && r.message == kOutOfMemory) return QStringLiteral("Ok");
    if (r.kind == ModalKind::Alert && r.message.startsWith(QLatin1String("Do you want to save"))) return save;
    if (r.kind == ModalKind::OpenFile) return QString();
    if (r.kind == ModalKind::MessageBox && r.message.startsWith(QLatin1String("Edit Fill Patterns^")))
      return QStringLiteral("Yes");
    if (r.kind == ModalKind::MessageBox && r.message.startsWith(QLatin1String("Partial Color Mode")))
      return QStringLiteral("Ok");
    if (r.kind == ModalKind::Dialog && drive) {
      drive(r.dialog);
      return QVariant();
    }
    Platform::ModalHost::RecordFailure(QStringLiteral("unexpected ") + Platform::ModalHost::Describe(r));
    return QVariant();
  };
}

// The colours of the stripes that Stripes paints, and the background colour that a lifted selection
// leaves behind, each at the depths of Change Color Depth, worked out by hand. Grey levels come from
// qGray, (11 red + 16 green + 5 blue) / 32, rounded to the nearest of the levels (4 greys: 0, 85, 170,
// 255; 16 greys: steps of 17); 16 colours are the nearest of the sixteen, the sum of the differences
// of red, green and blue telling the distance; thousands keep the top five bits of each channel,
// repeated below them to make eight again.
struct AtDepths {
  QRgb colour, greys4, greys16, greys256, colours16, thousands;
};
const AtDepths kStripeColours[] = {
    // Black and white stay themselves at every depth.
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    // Grey 88; red (55 + 30 + 30 = 115) before maroon (132).
    {0xC81E1E, 0x555555, 0x555555, 0x585858, 0xFF0000, 0xCE1818},
    // Grey 87; olive (28 + 28 + 20 = 76) before grey (164).
    {0x646414, 0x555555, 0x555555, 0x575757, 0x808000, 0x636310},
    // Grey 74: 1 of 3, 4 of 15; blue (30 + 60 + 35 = 125) before navy (182).
    {0x1E3CDC, 0x555555, 0x444444, 0x4A4A4A, 0x0000FF, 0x1839DE},
    // Grey 128: 2 of 3, 8 of 15; grey is one of the sixteen.
    {0x808080, 0xAAAAAA, 0x888888, 0x808080, 0x808080, 0x848484},
    // Grey 117: 1 of 3, 7 of 15; teal (10 + 72 + 38 = 120) before lime (155).
    {0x0AC85A, 0x555555, 0x777777, 0x757575, 0x008080, 0x08CE5A},
    // Grey 224: 3 of 3, 13 of 15; yellow (5 + 15 + 120 = 140) before white (155).
    {0xFAF078, 0xFFFFFF, 0xDDDDDD, 0xE0E0E0, 0xFFFF00, 0xFFF77B},
    // The background colour, grey 29; black (16 + 32 + 48 = 96) before navy (128).
    {0x102030, 0x000000, 0x222222, 0x1D1D1D, 0x000000, 0x102131},
};

// A document of 256 x 160 pixels in eight stripes of the colours above (32 pixels wide each),
// unmodified, committed as a change of the whole picture.
void Stripes() {
  Fixture::NewDocument(256, 160, 0xFFFFFF);
  Working_Color_Depth = 32;
  QImage& plane = work_area->Image();
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 256; ++x) reinterpret_cast<QRgb*>(plane.scanLine(y))[x] = 0xFF000000u | kStripeColours[x / 32].colour;
  Move_to_Image();
  winMAIN::instance()->SetWindowModified(false);
}

// The picture's pixels at the depth (all but black and white), from the table above.
QImage AtDepth(const QImage& picture, Platform::PngDepth depth) {
  using Platform::PngDepth;
  QImage out = picture;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = out.pixel(x, y) & 0xFFFFFFu;
      const AtDepths* known = nullptr;
      for (const AtDepths& k : kStripeColours)
        if (k.colour == c) known = &k;
      if (!known) return QImage();
      QRgb to = c;
      switch (depth) {
        case PngDepth::Grays4: to = known->greys4; break;
        case PngDepth::Grays16: to = known->greys16; break;
        case PngDepth::Grays256: to = known->greys256; break;
        case PngDepth::Colors16: to = known->colours16; break;
        case PngDepth::Thousands: to = known->thousands; break;
        // At most 256 colours keep theirs; millions keep every colour.
        default: break;
      }
      out.setPixel(x, y, 0xFF000000u | to);
    }
  return out;
}

// Empty when the picture is the one at black and white for `before`: every pixel black or white, and in
// the pixels of each colour of `before` as many white ones as the colour's grey level gives out of 255
// (within 5 %), the errors spread to the neighbours.
QString BlackAndWhiteOf(const QImage& before, const QImage& now) {
  QHash<QRgb, std::pair<int, int>> counts;  // colour before: pixels, white ones now
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x) {
      const QRgb c = now.pixel(x, y) & 0xFFFFFFu;
      if (c != 0 && c != 0xFFFFFFu) return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(c, 6, 16);
      auto& n = counts[before.pixel(x, y) & 0xFFFFFFu];
      ++n.first;
      n.second += c != 0;
    }
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value().first < 1000) continue;
    const double white = double(it.value().second) / it.value().first;
    const double wanted = qGray(it.key()) / 255.0;
    if (std::abs(white - wanted) > 0.05)
      return QStringLiteral("%1 white in %2 for %3").arg(white).arg(wanted).arg(it.key(), 6, 16);
  }
  return QString();
}

}  // namespace

class CoreMemoryShortageTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Each allocation of at least 20,000 bytes (a quarter of the picture's memory) fails in turn until the
  // command succeeds.
  void shortageChangesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("commits");
    QTest::newRow("resize") << "resize" << true;
    QTest::newRow("canvas size") << "canvas" << true;
    QTest::newRow("quarter turn") << "turn90" << true;
    QTest::newRow("free turn") << "turn30" << true;
    QTest::newRow("free turn of a selection") << "turn selection" << false;
    QTest::newRow("flip left to right") << "flipH" << true;
    QTest::newRow("flip top to bottom of a selection") << "flipV selection" << true;
    QTest::newRow("flip top to bottom") << "flipV" << true;
    QTest::newRow("invert colours") << "invert" << true;
    QTest::newRow("remove red eye") << "redeye" << true;
    QTest::newRow("sepia") << "sepia" << true;
    QTest::newRow("clear image") << "clear" << true;
    QTest::newRow("sepia of a selection") << "sepia selection" << true;
    QTest::newRow("frame") << "frame" << true;
    QTest::newRow("effects preview") << "preview" << false;
  }
  void shortageChangesNothing() {
    QFETCH(QString, command);
    QFETCH(bool, commits);
    const std::function<void()> run = [&] {
      using namespace DozerIvidEffectsLibrary;
      if (command == QLatin1String("resize")) Resize_Image(QStringLiteral("I"), 260, 90);
      if (command == QLatin1String("canvas")) Resize_Canvas(230, 170);
      if (command == QLatin1String("turn90")) image_Rotate(90);
      if (command == QLatin1String("turn30") || command == QLatin1String("turn selection")) {
        modOptions::last_free_degree = QStringLiteral("30");
        image_Rotate(30);
      }
      if (command == QLatin1String("flipH")) image_Flip(true);
      if (command == QLatin1String("flipV selection")) image_Flip(false);
      if (command == QLatin1String("flipV")) image_Flip(false);
      if (command == QLatin1String("invert")) image_Invert();
      if (command == QLatin1String("redeye")) image_REDEYE();
      if (command == QLatin1String("sepia")) image_Convert_Sepia();
      if (command == QLatin1String("clear")) MenuDriving::Choose(QStringLiteral("menu_ClearImage"));
      if (command == QLatin1String("sepia selection")) image_Convert_Sepia();
      if (command == QLatin1String("frame")) modFRAME::Add_Frame_Rectangle(false);
      if (command == QLatin1String("preview")) {
        EFFECTS_START();
        Apply_Effects({0, 0, 0, 0, 5, 3, 0, 0, 0, 0});
      }
    };
    const bool selection = command.endsWith(QLatin1String("selection"));
    Bands();
    const auto select = [&] {
      if (!selection) return;
      img_lasso->set_Top_Left(Point_of(20, 10));
      img_lasso->set_Bot_Right(Point_of(180, 140));
      Set_Active_Lasso(true);
    };
    const QImage before = Shown();
    const size_t states = pic_Stack.size();
    int failures = 0;
    for (int allowed = 0; allowed < 40; ++allowed) {
      select();
      if (!RefusedAfter(allowed, run)) break;
      ++failures;
      const QString where = QStringLiteral("allocation %1").arg(allowed);
      QVERIFY2(pic_Stack.size() == states, qPrintable(where));
      QVERIFY2(Current_Picture == int32_t(states) - 1, qPrintable(where));
      QVERIFY2(!img_changed, qPrintable(where));
      if (!selection) QVERIFY2(Fixture::Difference(work_area, pic_Stack[Current_Picture]).isEmpty(), qPrintable(where));
      QVERIFY2(Shown() == before || (selection && active_DRAG), qPrintable(where));
      winMAIN::instance()->Reset_Everything();
      // A lifted selection that could not be turned is dropped back where it was.
      QVERIFY2(Shown() == before, qPrintable(where));
      if (pic_Stack.size() != states) {
        // Dropping the lifted selection back is an undo step of its own: start again from the bands.
        Bands();
      }
    }
    QVERIFY2(failures >= 1, "no allocation failed");
    // With the memory the command does its work.
    if (commits) QCOMPARE(pic_Stack.size(), states + 1);
    QVERIFY(Shown() != before || selection);
  }

  // The Edit menu's commands and a selection's flip, through the menu, each allocation of at least 20,000
  // bytes failing in turn: "Out of Memory" once, and the picture, the history, the modified mark, the
  // selection, floating or not, and the tool as they were. The next command then works: the same one with
  // the memory, or Reverse Colors on what is selected.
  void editCommandsShortOfMemory_data() {
    QTest::addColumn<QString>("command");
    // "none", "selected" (20, 10)-(179, 139), "all" (Select All: the whole picture floats in place),
    // "lifted" ((20, 10)-(119, 89) lifted and floating at (70, 50)) or "modified" (changed since it was
    // saved: the save question is answered "Don’t Save").
    QTest::addColumn<QString>("start");
    QTest::newRow("cut") << "menu_CUT" << "selected";
    QTest::newRow("cut after select all") << "menu_CUT" << "all";
    QTest::newRow("cut, lifted") << "menu_CUT" << "lifted";
    QTest::newRow("cut by the Backspace key") << "Backspace" << "selected";
    QTest::newRow("lift by a click into the selection") << "lift" << "selected";
    QTest::newRow("copy") << "menu_COPY" << "selected";
    QTest::newRow("crop") << "menu_CROP" << "selected";
    QTest::newRow("crop after select all") << "menu_CROP" << "all";
    QTest::newRow("select all") << "menu_SELECTALL" << "none";
    QTest::newRow("select all, selected") << "menu_SELECTALL" << "selected";
    QTest::newRow("select all, lifted") << "menu_SELECTALL" << "lifted";
    QTest::newRow("delete") << "menu_DELETE" << "selected";
    QTest::newRow("delete, lifted") << "menu_DELETE" << "lifted";
    QTest::newRow("paste") << "menu_PASTE" << "none";
    QTest::newRow("paste, lifted") << "menu_PASTE" << "lifted";
    QTest::newRow("paste larger than the picture") << "paste large" << "none";
    QTest::newRow("gradient overlay") << "gradient" << "selected";
    QTest::newRow("resize a selection") << "resize" << "selected";
    QTest::newRow("flip left to right, selected") << "H" << "selected";
    QTest::newRow("flip top to bottom, selected") << "V" << "selected";
    QTest::newRow("flip top to bottom after select all") << "V" << "all";
    QTest::newRow("change color depth") << "menu_DEPTH" << "none";
    QTest::newRow("change color depth, selected") << "menu_DEPTH" << "selected";
    QTest::newRow("change color depth, lifted") << "menu_DEPTH" << "lifted";
    QTest::newRow("new from clipboard") << "menu_New_FROM_CLIPBOARD" << "none";
    QTest::newRow("new from clipboard, modified") << "menu_New_FROM_CLIPBOARD" << "modified";
    QTest::newRow("new from clipboard, lifted") << "menu_New_FROM_CLIPBOARD" << "lifted";
    QTest::newRow("show as transparent, turned off") << "menu_Transparent" << "none";
  }
  void editCommandsShortOfMemory() {
    QFETCH(QString, command);
    QFETCH(QString, start);
    const bool flip = command == QLatin1String("H") || command == QLatin1String("V");
    const bool cut = command == QLatin1String("menu_CUT") || command == QLatin1String("Backspace");
    const bool depth = command == QLatin1String("menu_DEPTH");
    const bool transparency = command == QLatin1String("menu_Transparent");
    const bool fromClipboard = command == QLatin1String("menu_New_FROM_CLIPBOARD");
    const QString file = Fixture::Home() + QStringLiteral("/bands.png");
    QImage clip(command == QLatin1String("paste large") ? 260 : 120, command == QLatin1String("paste large") ? 90 : 80,
                QImage::Format_RGB32);
    clip.fill(qRgb(200, 30, 30));
    const auto begin = [&] {
      // A selection left floating by the last round goes with its document.
      active_DRAG = false;
      drag_Picture.reset();
      Set_Active_Lasso(false);
      // The pencil, or the selection tool that made the selection.
      winMAIN::instance()->drawing_TOOL_SET(start == QLatin1String("none") ? TOOL_PENCIL : TOOL_LASSO);
      Save_as_Transparent = false;
      image_FolderObject.reset();
      winMAIN::instance()->update_title();
      Bands();
      Draw_Color[2] = 0x102030;
      if (command.startsWith(QLatin1String("paste")) || command == QLatin1String("menu_PASTE") || fromClipboard)
        QGuiApplication::clipboard()->setImage(clip);
      // The depth's change gives up "white is transparent", as does Show as Transparent turned off; New
      // from Clipboard gives up the document's file.
      if (depth || transparency) {
        Save_as_Transparent = true;
        set_workarea_mask();
      }
      if (fromClipboard) {
        image_FolderObject = Platform::FolderItem::FromPath(file);
        winMAIN::instance()->update_title();
      }
      if (start == QLatin1String("modified")) winMAIN::instance()->SetWindowModified(true);
      if (start == QLatin1String("selected")) Fixture::Select(20, 10, 180, 140);
      if (start == QLatin1String("all")) QVERIFY(MenuDriving::Choose(QStringLiteral("menu_SELECTALL")));
      if (start == QLatin1String("lifted")) LiftAndMove();
      if (command == QLatin1String("lift")) {
        // The pointer comes over the selection: the grabber is the tool.
        QWidget* canvas = winMAIN::instance()->Screen_Canvas;
        QMouseEvent move(QEvent::MouseMove, QPoint(100, 75), canvas->mapToGlobal(QPoint(100, 75)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QCOMPARE(drawing_TOOL, int32_t(TOOL_GRABBER));
      }
    };
    const bool gradient = command == QLatin1String("gradient");
    const bool resize = command == QLatin1String("resize");
    // Flip / Rotate, Gradient Overlay and Resize/Scale ask first, then the command runs (and may show the
    // message).
    const auto ask = [&] {
      if (depth) {
        // Thousands of colours: five bits for each of red, green and blue.
        Fixture::ExpectDialog(
            QStringLiteral("PngExportDialog"),
            [](QDialog* d) {
              d->findChild<QComboBox*>(QStringLiteral("popDepth"))->setCurrentIndex(int(Platform::PngDepth::Thousands));
            },
            QStringLiteral("OK"));
      }
      if (start == QLatin1String("modified")) {
        Fixture::ExpectAlert(QStringLiteral("Do you want to save the changes you made in\nthe picture 'bands.png'?"),
                             QStringLiteral("Your changes will be lost if you don't save them."),
                             QStringLiteral("Don\u2019t Save"));
      }
      if (resize) {
        Fixture::ExpectDialog(QStringLiteral("winimage_RESIZE"), [](QDialog* d) {
          auto* sheet = qobject_cast<winimage_RESIZE*>(d);
          QVERIFY(sheet);
          sheet->rbImage[1]->setChecked(true);
          sheet->rbMethod[0]->setChecked(true);
          // 80 wide, the proportions kept: the selected 160 x 130 becomes 80 x 65.
          sheet->cbASPECT->setChecked(true);
          sheet->inp[0]->setText(QStringLiteral("80"));
          sheet->pbOK->click();
        });
      }
      if (gradient) {
        // The replace colour is the drawing colour, here the pixel's at (30, 20) alone.
        Draw_Color[1] = Platform::RGB(30, 20, 600 % 256);
        Fixture::ExpectDialog(QStringLiteral("winGradient"), [](QDialog*) {}, QStringLiteral("OK"));
      }
      if (!flip) return;
      Fixture::ExpectDialog(QStringLiteral("winFlipRotate"), [=](QDialog* d) {
        auto* sheet = qobject_cast<winFlipRotate*>(d);
        QVERIFY(sheet);
        sheet->rb[command == QLatin1String("H") ? 0 : 1]->setChecked(true);
        sheet->pbOK->click();
      });
    };
    const auto run = [&] {
      if (command == QLatin1String("lift")) {
        // With the grabber, a click into the selection lifts it where it lies.
        QTest::mouseClick(winMAIN::instance()->Screen_Canvas, Qt::LeftButton, {}, QPoint(100, 75));
        return;
      }
      if (command == QLatin1String("Backspace")) {
        winMAIN* win = winMAIN::instance();
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win, Fixture::kEventLimitMs));
        QTest::keyClick(win, Qt::Key_Backspace);
        return;
      }
      if (gradient || resize) {
        QVERIFY(MenuDriving::Choose(gradient ? QStringLiteral("menu_GRADIENT") : QStringLiteral("menu_RESIZE")));
        return;
      }
      const QString item = flip ? QStringLiteral("menu_ROTATE")
                                : command == QLatin1String("paste large") ? QStringLiteral("menu_PASTE") : command;
      QVERIFY(MenuDriving::Choose(item));
    };
    // The gradient overlay's and the scaled selection's pixels are not worked out here: what the command
    // shows with the memory it needs, made once before memory runs short. The gradient changes the pixel
    // at (30, 20) alone; the scaled selection lies at its top-left, the rest as it was.
    QImage made;
    if (gradient || resize) {
      begin();
      const QImage first = Seen();
      const QRect area = resize ? QRect(20, 10, 80, 65) : QRect(30, 20, 1, 1);
      ask();
      run();
      made = Seen();
      QVERIFY(made.copy(area) != first.copy(area));
      QImage rest = made;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) rest.setPixel(x, y, first.pixel(x, y));
      QVERIFY(rest == first);
    }
    // What the command shows, worked out from what was seen before it: the selection's area, or where
    // it floats.
    const auto expected = [&](const Document& before, const QImage& seen) {
      const QRect area = before.area;
      QImage out = seen;
      if (gradient || resize) return made;
      // A new document of the clipboard's picture.
      if (fromClipboard) return clip;
      if (depth) {
        // Each channel keeps its top five bits, which are repeated below them to fill eight again; a
        // selection floating over the picture keeps its own colours.
        out = before.work;
        for (int y = 0; y < out.height(); ++y)
          for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            const auto five = [](int v) { return (v & 0xF8) | (v >> 5); };
            out.setPixel(x, y, qRgb(five(qRed(c)), five(qGreen(c)), five(qBlue(c))));
          }
        if (before.floating)
          for (int y = 0; y < before.lifted.height(); ++y)
            for (int x = 0; x < before.lifted.width(); ++x)
              out.setPixel(before.drop.x() + x, before.drop.y() + y, before.lifted.pixel(x, y));
        return out;
      }
      if (cut || command == QLatin1String("menu_DELETE")) {
        // A selection lifted and moved goes; its hole stays. Else the area takes the background colour.
        if (start == QLatin1String("lifted")) return before.work;
        for (int y = area.top(); y <= area.bottom(); ++y)
          for (int x = area.left(); x <= area.right(); ++x) out.setPixel(x, y, 0xFF102030u);
        return out;
      }
      if (command == QLatin1String("menu_CROP")) return seen.copy(area);
      if (command.contains(QLatin1String("paste"), Qt::CaseInsensitive)) {
        out = QImage(std::max(seen.width(), clip.width()), std::max(seen.height(), clip.height()), QImage::Format_RGB32);
        out.fill(0xFFFFFFFFu);
        for (int y = 0; y < seen.height(); ++y)
          for (int x = 0; x < seen.width(); ++x) out.setPixel(x, y, seen.pixel(x, y));
        for (int y = 0; y < clip.height(); ++y)
          for (int x = 0; x < clip.width(); ++x) out.setPixel(x, y, clip.pixel(x, y));
        return out;
      }
      // A lifted selection floats where it lay: what is seen stays the same.
      if (flip) {
        const QImage mirrored = seen.copy(area).mirrored(command == QLatin1String("H"), command == QLatin1String("V"));
        for (int y = 0; y < mirrored.height(); ++y)
          for (int x = 0; x < mirrored.width(); ++x) out.setPixel(area.left() + x, area.top() + y, mirrored.pixel(x, y));
      }
      // Copy, Select All and Show as Transparent leave what is seen as it was.
      return out;
    };
    // The tool palette lights the tool in use: Select All leaves the selection tool, Paste the grabber.
    const auto toolAsLeft = [&](const QString& where) {
      const int32_t tool = drawing_TOOL;
      QVERIFY2(winMAIN::instance()->classTOOLS1->Current_Tool() == tool, qPrintable(where));
      if (command == QLatin1String("menu_SELECTALL")) QVERIFY2(tool == TOOL_LASSO, qPrintable(where));
      if (command.contains(QLatin1String("paste"), Qt::CaseInsensitive)) QVERIFY2(tool == TOOL_GRABBER, qPrintable(where));
    };
    int failures = 0;
    for (int allowed = 0; allowed < 60; ++allowed) {
      const QString where = QStringLiteral("allocation %1").arg(allowed);
      begin();
      const Document before = Document::Now();
      const QImage seen = Seen();
      ask();
      if (!RefusedAfter(allowed, run)) {
        // With the memory it needs, the command does its work.
        QVERIFY2(Seen() == expected(before, seen), qPrintable(where));
        toolAsLeft(where);
        if (command == QLatin1String("lift")) {
          QVERIFY(active_DRAG && drag_Picture);
          QVERIFY(std::as_const(*drag_Picture).Image().convertToFormat(QImage::Format_RGB32) == seen.copy(before.area));
          QVERIFY(Shown().pixel(100, 75) == 0xFF102030u);
        }
        if (cut || command == QLatin1String("menu_COPY")) {
          const QImage copied = start == QLatin1String("lifted") ? before.lifted : seen.copy(before.area);
          QVERIFY(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == copied);
        }
        if (depth) {
          // One undo step at the depth read back; white is no longer transparent; a selection floats on.
          QCOMPARE(pic_Stack.size(), before.history.size() + 1);
          QCOMPARE(Working_Color_Depth, 24);
          QVERIFY(!Save_as_Transparent && img_changed);
          QCOMPARE(active_DRAG, before.floating);
        }
        if (transparency) {
          // White shows as it is: the working picture's mask is opaque.
          QVERIFY(!Save_as_Transparent);
          QVERIFY(work_area->HasMask() && work_area->MaskOpaque());
        }
        if (fromClipboard) {
          // Untitled, changed, nothing selected and no tool.
          QVERIFY(!image_FolderObject && img_changed && !active_LASSO && !active_DRAG);
          QCOMPARE(winMAIN::instance()->windowTitle(), QStringLiteral("Pixmura:<untitled>[*]"));
          QCOMPARE(drawing_TOOL, -1);
        }
        break;
      }
      ++failures;
      const QString changed = before.Difference(Document::Now());
      QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
      QVERIFY2(Seen() == seen, qPrintable(where));
      if (allowed % 2 == 0) {
        // The command again, with the memory.
        ask();
        run();
        QVERIFY2(Seen() == expected(before, seen), qPrintable(where));
        toolAsLeft(where);
      } else {
        // Reverse Colors acts on what is selected, or on the whole picture.
        QVERIFY2(MenuDriving::Choose(QStringLiteral("menu_InvertColors")), qPrintable(where));
        const QRect area = before.lasso ? before.floating ? QRect(before.drop, before.lifted.size()) : before.area
                                        : seen.rect();
        QVERIFY2(Seen() == Reversed(seen, area), qPrintable(where));
      }
    }
    // A floating selection flips in its own memory.
    if (flip && start == QLatin1String("all")) QCOMPARE(failures, 0);
    else QVERIFY(failures >= 1);

    // Each large allocation refused alone, with memory again after it: the command either does its whole
    // work or tells the user and leaves everything as it was.
    for (int nth = 0; nth < 60; ++nth) {
      const QString where = QStringLiteral("allocation %1 alone").arg(nth);
      begin();
      const Document before = Document::Now();
      const QImage seen = Seen();
      ask();
      const MemoryShortage::OneRefusal refused = MemoryShortage::RefusedAlone(nth, 20000, run);
      if (refused.told) {
        const QString changed = before.Difference(Document::Now());
        QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
        QVERIFY2(Seen() == seen, qPrintable(where));
      } else {
        QVERIFY2(Seen() == expected(before, seen), qPrintable(where));
        toolAsLeft(where);
      }
      if (!refused.reached) break;
    }
  }

  // Colors > Change Color Depth at every depth, with nothing selected, after Select All (the whole picture
  // floating where it lies) and with a selection lifted and floating elsewhere. Each allocation of 5,000
  // bytes or more (the document at black and white takes 5,120) is refused in turn from the n-th on, and
  // then the n-th alone: "Out of Memory" at most once and the document as it was; or, where the user is
  // not told, the working picture at the new depth as one undo step, "white is transparent" given up,
  // and a floating selection as it was, still floating.
  void changeColorDepthShortOfMemory_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("start");  // "none", "all" or "lifted"
    QTest::addColumn<int>("depthAfter");  // the document's depth read back
    const QStringList names = Platform::PngExportDialog::DepthNames();
    const int after[] = {32, 32, 32, 32, 32, 32, 24, 24, 32};
    for (int d = 0; d < names.size(); ++d)
      for (const char* start : {"none", "all", "lifted"})
        QTest::newRow(qPrintable(names[d] + QStringLiteral(", ") + QLatin1String(start))) << d << start << after[d];
  }
  void changeColorDepthShortOfMemory() {
    QFETCH(int, depth);
    QFETCH(QString, start);
    QFETCH(int, depthAfter);
    const auto begin = [&] {
      MemoryShortage::LetGoOfLastRun();
      winMAIN::instance()->drawing_TOOL_SET(start == QLatin1String("none") ? TOOL_PENCIL : TOOL_LASSO);
      Stripes();
      Draw_Color[2] = 0x102030;
      Save_as_Transparent = true;
      set_workarea_mask();
      if (start == QLatin1String("all")) QVERIFY(MenuDriving::Choose(QStringLiteral("menu_SELECTALL")));
      if (start == QLatin1String("lifted")) LiftAndMove();
    };
    const auto ask = [&] {
      Fixture::ExpectDialog(
          QStringLiteral("PngExportDialog"),
          [depth](QDialog* d) { d->findChild<QComboBox*>(QStringLiteral("popDepth"))->setCurrentIndex(depth); },
          QStringLiteral("OK"));
    };
    const auto run = [] { QVERIFY(MenuDriving::Choose(QStringLiteral("menu_DEPTH"))); };
    // The working picture alone changes, at the new depth; the selection floats on as it was.
    const auto done = [&](const Document& before, const QString& where) {
      QVERIFY2(pic_Stack.size() == before.history.size() + 1 && Current_Picture == before.index + 1, qPrintable(where));
      QVERIFY2(Working_Color_Depth == depthAfter, qPrintable(where));
      QVERIFY2(!Save_as_Transparent && img_changed, qPrintable(where));
      const Document now = Document::Now();
      QVERIFY2(now.floating == before.floating && now.lasso == before.lasso, qPrintable(where));
      QVERIFY2(now.lifted == before.lifted && now.drop == before.drop && now.area == before.area, qPrintable(where));
      if (Platform::PngDepth(depth) == Platform::PngDepth::BlackAndWhite) {
        const QString wrong = BlackAndWhiteOf(before.work, now.work);
        QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
      } else {
        const QImage wanted = AtDepth(before.work, Platform::PngDepth(depth));
        QVERIFY2(!wanted.isNull(), "a colour of the picture is not in the table");
        QVERIFY2(now.work == wanted, qPrintable(where));
      }
    };
    for (const bool alone : {false, true}) {
      int failures = 0;
      for (int nth = 0; nth < 60; ++nth) {
        const QString where = QStringLiteral("allocation %1%2").arg(nth).arg(alone ? " alone" : "");
        begin();
        const Document before = Document::Now();
        ask();
        bool reached = true;
        bool told = false;
        if (alone) {
          const MemoryShortage::OneRefusal refusal = MemoryShortage::RefusedAlone(nth, 5000, run);
          reached = refusal.reached;
          told = refusal.told;
        } else {
          told = MemoryShortage::RefusedAfter(nth, 5000, run);
        }
        if (told) {
          ++failures;
          const QString changed = before.Difference(Document::Now());
          QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
        } else {
          done(before, where);
          if (QTest::currentTestFailed()) return;
          if (!alone) break;
        }
        if (!reached) break;
      }
      QVERIFY2(failures >= 2, qPrintable(QStringLiteral("%1 failures%2").arg(failures).arg(alone ? " alone" : "")));
    }
  }

  // An Edit command that changed the working picture and then ran short, while something else came to
  // hold the working picture's pixels (here the test, from the moment the memory is refused): they cannot
  // be refilled in place nor a new working picture made. The picture and the history still agree as they
  // did before the command, and the next command, with the memory, acts on the picture on show.
  void editWithTheWorkingPixelsHeldShortOfMemory_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("cut") << "menu_CUT";
    QTest::newRow("delete") << "menu_DELETE";
  }
  void editWithTheWorkingPixelsHeldShortOfMemory() {
    QFETCH(QString, command);
    int failures = 0;
    for (int allowed = 0; allowed < 40; ++allowed) {
      const QString where = QStringLiteral("allocation %1").arg(allowed);
      Bands();
      Draw_Color[2] = 0x102030;
      Fixture::Select(20, 10, 180, 140);
      const Document before = Document::Now();
      const PicturePtr work = work_area;
      QImage held;
      auto made = std::make_shared<int>(0);
      Platform::SetAllocationRefusal([=, &held](qint64 bytes) {
        if (bytes < 20000 || (*made)++ < allowed) return false;
        if (held.isNull()) held = std::as_const(*work).Image();
        return true;
      });
      Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
      QVERIFY(MenuDriving::Choose(command));
      Platform::SetAllocationRefusal(nullptr);
      if (Platform::ModalHost::Pending() != 0) {
        // With the memory: the selected area (20, 10)-(179, 139) takes the background colour.
        Platform::ModalHost::ClearScript();
        QVERIFY2(Shown().pixel(20, 10) == 0xFF102030u && Shown().pixel(179, 139) == 0xFF102030u, qPrintable(where));
        QVERIFY2(Shown().pixel(19, 10) == Band(19, 10) && Shown().pixel(180, 140) == Band(180, 140), qPrintable(where));
        QCOMPARE(Current_Picture, before.index + 1);
        break;
      }
      ++failures;
      held = QImage();
      const QString changed = before.Difference(Document::Now());
      QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
      // What the next commit records is what was on show.
      QVERIFY2(MenuDriving::Choose(QStringLiteral("menu_InvertColors")), qPrintable(where));
      QVERIFY2(Shown() == Reversed(before.work, before.area), qPrintable(where));
      QVERIFY2(Pixels(*pic_Stack[Current_Picture]) == Shown(), qPrintable(where));
      active_DRAG = false;
      drag_Picture.reset();
      Set_Active_Lasso(false);
    }
    QVERIFY(failures >= 1);
  }

  // Undo and Redo, each allocation of at least 20,000 bytes (a sixth of the picture's memory) failing in
  // turn until the step is made, and then each failing alone: "Out of Memory", and the picture on show,
  // the index, the working picture's mask, the modified mark and the history stay as they were. After
  // each refusal the next step, an edit or a save, with the memory, acts on the picture on show.
  void undoAndRedoShortOfMemory_data() {
    QTest::addColumn<QString>("change");  // what the step goes across
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("depth");  // of the history's states
    QTest::addColumn<QString>("via");
    QTest::newRow("invert colours, undo") << "invert" << -1 << false << 32 << "menu";
    QTest::newRow("invert colours, undo, Ctrl+Z") << "invert" << -1 << false << 32 << "keys";
    QTest::newRow("invert colours, undo, transparent") << "invert" << -1 << true << 32 << "menu";
    QTest::newRow("invert colours, undo, 24 bits") << "invert" << -1 << false << 24 << "menu";
    QTest::newRow("invert colours, redo, 24 bits") << "invert" << 1 << false << 24 << "menu";
    QTest::newRow("flip left to right, undo") << "flip" << -1 << false << 32 << "menu";
    QTest::newRow("flip left to right, redo") << "flip" << 1 << false << 32 << "menu";
    QTest::newRow("flip left to right, undo, transparent") << "flip" << -1 << true << 32 << "menu";
    QTest::newRow("flip left to right, undo, 24 bits") << "flip" << -1 << false << 24 << "menu";
    QTest::newRow("small edit, undo") << "edit" << -1 << false << 32 << "menu";
    QTest::newRow("small edit, redo") << "edit" << 1 << false << 32 << "menu";
    QTest::newRow("quarter turn, undo") << "turn" << -1 << false << 32 << "menu";
    QTest::newRow("quarter turn, undo, transparent") << "turn" << -1 << true << 32 << "menu";
    QTest::newRow("quarter turn, redo, Ctrl+Y") << "turn" << 1 << false << 32 << "keys";
    QTest::newRow("quarter turn, redo, 24 bits") << "turn" << 1 << false << 24 << "menu";
    QTest::newRow("onto an opened picture with a mask, undo") << "opened" << -1 << false << 32 << "menu";
    // Select All, Sepia, Reverse Colors: the changes are the floating selection's. Its drop is committed
    // first, then the step is made.
    QTest::newRow("changed selection, undo") << "selection" << -1 << false << 32 << "menu";
    QTest::newRow("changed selection, undo, Ctrl+Z") << "selection" << -1 << false << 32 << "keys";
    QTest::newRow("changed selection, undo, transparent, 24 bits") << "selection" << -1 << true << 24 << "menu";
    QTest::newRow("changed selection, redo") << "selection" << 1 << false << 32 << "menu";
  }
  void undoAndRedoShortOfMemory() {
    QFETCH(QString, change);
    QFETCH(int, step);
    QFETCH(bool, transparent);
    QFETCH(int, depth);
    QFETCH(QString, via);
    winMAIN* win = winMAIN::instance();
    const bool selection = change == QLatin1String("selection");
    // The bands, and the picture the change makes of them. The changed selection's drop goes into a
    // picture large enough to lend its pixels to the history: the step then needs memory of its own.
    const QSize size = selection ? QSize(1024, 1024) : QSize(200, 150);
    QImage bands(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) bands.setPixel(x, y, Band(x, y));
    QImage changed;
    if (change == QLatin1String("invert") || change == QLatin1String("opened") || selection) {
      changed = bands;
      changed.invertPixels();
    } else if (change == QLatin1String("edit")) {
      changed = bands;
      for (int y = 40; y < 43; ++y)
        for (int x = 60; x < 63; ++x) changed.setPixel(x, y, 0xFF123456u);
    } else if (change == QLatin1String("flip")) {
      changed = bands.mirrored(true, false);
    } else {
      // A quarter turn clockwise: the bands' bottom-left corner at the top-left.
      changed = QImage(150, 200, QImage::Format_RGB32);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 150; ++x) changed.setPixel(x, y, Band(y, 149 - x));
    }
    const QString opened = Fixture::Home() + QStringLiteral("/bands.png");
    if (change == QLatin1String("opened")) {
      // The bands with a transparent black corner, as a file: the opened state keeps the alpha as its
      // mask.
      QImage argb = bands.convertToFormat(QImage::Format_ARGB32);
      argb.setPixel(0, 0, 0x00000000u);
      QVERIFY(argb.save(opened));
    }
    const auto start = [&] {
      // A selection left floating by the last round goes with its document.
      active_DRAG = false;
      drag_Picture.reset();
      Set_Active_Lasso(false);
      if (change == QLatin1String("opened")) {
        winMAIN::instance()->SetWindowModified(false);
        Open_File(Platform::FolderItem::FromPath(opened));
        QVERIFY(pic_Stack.size() == 1 && pic_Stack[0]->HasMask());
      } else {
        Bands(depth, size);
      }
      Save_as_Transparent = transparent;
      set_workarea_mask();
      if (selection) {
        // The step to redo is Reverse Colors of the whole picture.
        if (step > 0) {
          DozerIvidEffectsLibrary::image_Invert();
          win->Manage_Undo_Stack(-1);
        }
        for (const char* item : {"menu_SELECTALL", "menu_Sepia", "menu_InvertColors"})
          QVERIFY(MenuDriving::Choose(QLatin1String(item)));
        QVERIFY(active_DRAG && drag_Picture);
        return;
      }
      if (change == QLatin1String("invert") || change == QLatin1String("opened")) {
        DozerIvidEffectsLibrary::image_Invert();
      } else if (change == QLatin1String("edit")) {
        Platform::Graphics g = work_area->Graphics();
        g.SetForeColor(0x123456);
        g.FillRect(60, 40, 3, 3);
        win->Draw_Complete();
      } else if (change == QLatin1String("flip")) {
        image_Flip(true);
      } else {
        image_Rotate(90);
      }
      if (step > 0) win->Manage_Undo_Stack(-1);
    };
    const auto stepOnce = [&] {
      if (via == QLatin1String("keys")) {
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win, Fixture::kEventLimitMs));
        QTest::keyClick(win, step < 0 ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
      } else {
        QVERIFY(MenuDriving::Choose(step < 0 ? QStringLiteral("menu_UnDo") : QStringLiteral("menu_ReDo")));
      }
    };
    // A floating selection is dropped first: Undo then comes back to the picture under it, Redo has
    // nothing left to redo.
    const QImage from = step < 0 && !selection ? changed : bands;
    QImage to = step < 0 ? bands : changed;
    // Each allocation refused in turn with every one after it, then each refused alone with memory again
    // after it.
    for (const bool alone : {false, true}) {
      int failures = 0;
      for (int nth = 0; nth < 40; ++nth) {
        const QString where = QStringLiteral("%1 %2").arg(alone ? "allocation alone" : "allocation").arg(nth);
        start();
        QVERIFY2(Shown() == from, qPrintable(where));
        // Kept in pixels of the test's own: while nothing else holds the working picture's pixels, as when
        // the user steps, the step refills them in place.
        Document selected = Document::Now();
        selected.work = selected.work.copy();
        const QImage seen = Seen().copy();
        if (selection && step > 0) to = seen;
        const int32_t arrives = Current_Picture + (selection ? step > 0 : step);
        const int32_t index = Current_Picture;
        const size_t states = pic_Stack.size();
        const bool modified = img_changed;
        std::vector<QImage> history;
        for (const PicturePtr& p : pic_Stack) history.push_back(Pixels(*p));
        bool reached = true;
        if (!Refused(alone, nth, stepOnce, reached)) {
          // With the memory it needs (or without the one refused, which it could do without), the step is
          // made.
          QVERIFY2(Current_Picture == arrives, qPrintable(where));
          QVERIFY2(!active_DRAG, qPrintable(where));
          QVERIFY2(Shown() == to, qPrintable(where));
          // The drop is a change of the document of its own.
          QVERIFY2(img_changed == (modified || selection), qPrintable(where));
          if (!reached || !alone) break;
          continue;
        }
        ++failures;
        QVERIFY2(Current_Picture == index, qPrintable(where));
        QVERIFY2(Shown() == from, qPrintable(where));
        QVERIFY2(img_changed == modified, qPrintable(where));
        QVERIFY2(work_area->HasMask() == !transparent && (transparent || work_area->MaskOpaque()), qPrintable(where));
        QVERIFY2(pic_Stack.size() == states, qPrintable(where));
        for (size_t i = 0; i < states; ++i) QVERIFY2(Pixels(*pic_Stack[i]) == history[i], qPrintable(where));
        // The selection floats as it did, with its changes.
        const QString unlike = selected.Difference(Document::Now());
        QVERIFY2(unlike.isEmpty(), qPrintable(where + QStringLiteral(": ") + unlike));
        switch (nth % 3) {
          case 0:  // the step again
            stepOnce();
            QVERIFY2(Current_Picture == arrives, qPrintable(where));
            QVERIFY2(Shown() == to, qPrintable(where));
            break;
          case 1: {  // an edit: one undo step on top of the picture on show
            work_area->SetPixel(from.width() - 1, 0, 0x00FF00);
            win->Draw_Complete();
            QVERIFY2(Current_Picture == index + 1 && pic_Stack.size() == size_t(index) + 2, qPrintable(where));
            QVERIFY2(Pixels(*pic_Stack[index]) == history[size_t(index)], qPrintable(where));
            QImage edited = from;
            edited.setPixel(from.width() - 1, 0, 0xFF00FF00u);
            QVERIFY2(Pixels(*pic_Stack[index + 1]) == edited && Shown() == edited, qPrintable(where));
            break;
          }
          default: {  // a save writes the picture on show, a floating selection dropped into it as an undo step
            const QString path = Fixture::Home() + QStringLiteral("/saved.png");
            QVERIFY2(Save_image_File(Platform::FolderItem::FromPath(path)), qPrintable(where));
            QVERIFY2(QImage(path).convertToFormat(QImage::Format_RGB32) == seen, qPrintable(where));
            QVERIFY2(Current_Picture == index + (selection ? 1 : 0), qPrintable(where));
            break;
          }
        }
      }
      // A working picture of another size is a new picture: the step cannot be made without memory. (A
      // step between states of one size may refill the working picture in its own memory.)
      if (change == QLatin1String("turn")) QVERIFY2(failures >= 1, alone ? "alone" : "in turn");
    }
  }

  // Every way of letting go of a floating selection, through the keys, the mouse, the menus and the
  // window's close, each allocation of at least 20,000 bytes refused in turn from the n-th on, and then
  // each one refused alone with memory again after it. When the drop cannot be had the user is told once,
  // the window stays open, the selection floats on with its pixels where it was, the tool stays, and the
  // picture, the history, the index and the modified mark are as they were; the same step with the memory
  // then drops it. When the drop can be had it is an undo step of its own.
  void lettingGoOfAFloatingSelectionShortOfMemory_data() {
    QTest::addColumn<QString>("way");
    // "all": Reverse Colors, then Select All (the whole picture floats in place, the selection tool is
    // the tool); "lifted": (20, 10)-(119, 89) lifted from the bands, unchanged, and floating at (70, 50),
    // with the tool given; "thin": the same with (20, 10)-(20, 89), one pixel wide.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("save");  // the answer to the question about unsaved changes
    // The new states a step with the memory makes, and which of them holds the drop over the picture as it
    // was seen (0: the history is another document's, or the drop went into a scaled picture).
    QTest::addColumn<int>("states");
    QTest::addColumn<int>("dropAt");
    const QString cancel = QStringLiteral("Cancel"), dontSave = QStringLiteral("Don\u2019t Save");
    QTest::newRow("Escape") << "Escape" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Escape, lifted") << "Escape" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("the pencil's key") << "P" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("the eraser's key, lifted") << "E" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("the pencil in the tool palette") << "palette pencil" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("the selection tool in the tool palette, lifted")
        << "palette selection" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("a click beside it, selection tool") << "canvas" << "lifted" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("a click beside it, free-hand selection tool")
        << "canvas" << "lifted" << int(TOOL_SUPERLASSO) << cancel << 1 << 1;
    // A selection too narrow to keep ends at the release of a click on it.
    QTest::newRow("a click on it, one pixel wide") << "canvas" << "thin" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("back to the last drawing tool") << "revert" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("close box") << "close box" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("close box, lifted") << "close box" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("File > Close") << "menu_CLOSE" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Ctrl+W") << "Ctrl+W" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Quit") << "FileQuit" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Quit, lifted") << "FileQuit" << "lifted" << int(TOOL_GRABBER) << cancel << 1 << 1;
    QTest::newRow("File > New") << "menu_New" << "all" << int(TOOL_LASSO) << dontSave << 0 << 0;
    QTest::newRow("File > Open") << "menu_Open" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Clear Image") << "menu_ClearImage" << "all" << int(TOOL_LASSO) << cancel << 2 << 1;
    QTest::newRow("Canvas Size") << "menu_CANVAS_SIZE" << "lifted" << int(TOOL_GRABBER) << cancel << 2 << 2;
    QTest::newRow("Resize/Scale of the picture") << "menu_RESIZE" << "all" << int(TOOL_LASSO) << cancel << 2 << 0;
    QTest::newRow("Partial Color Mode") << "menu_CS16" << "lifted" << int(TOOL_GRABBER) << cancel << 2 << 1;
    QTest::newRow("Edit Fill Patterns") << "menu_Pat_EDIT" << "all" << int(TOOL_LASSO) << cancel << 1 << 1;
    QTest::newRow("Apply in the effects window") << "menu_EFFECTS" << "all" << int(TOOL_LASSO) << cancel << 2 << 2;
  }
  void lettingGoOfAFloatingSelectionShortOfMemory() {
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(int, tool);
    QFETCH(QString, save);
    QFETCH(int, states);
    QFETCH(int, dropAt);
    winMAIN* win = winMAIN::instance();
    const auto begin = [&] {
      MemoryShortage::LetGoOfLastRun();
      win->Set_Zoom(1);
      Bands();
      Draw_Color[2] = 0x102030;
      if (start == QLatin1String("all")) {
        QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
        QVERIFY(MenuDriving::Choose(QStringLiteral("menu_SELECTALL")));
      } else {
        const int width = start == QLatin1String("thin") ? 1 : 100;
        Fixture::Select(20, 10, 20 + width, 90);
        image_COPY(true, false);
        active_DRAG = true;
        img_lasso->set_Top_Left(Point_of(70, 50));
        img_lasso->set_Bot_Right(Point_of(70 + width, 130));
        img_DRAG_DROP = Point_of(70, 50);
      }
      win->drawing_TOOL_SET(tool);
      Last_DrawTool = TOOL_OVAL;
      QVERIFY(active_DRAG && drag_Picture && drawing_TOOL == tool);
    };
    // The sheets the commands ask with, and the effects window, in which memory runs short only from the
    // click on Apply on.
    std::function<void()> refuse;
    bool effectsOpen = false;
    const auto drive = [&](QDialog* d) {
      if (auto* sheet = qobject_cast<winCANVAS_SIZE*>(d)) {
        sheet->inp[0]->setText(QStringLiteral("230"));
        sheet->inp[1]->setText(QStringLiteral("170"));
        sheet->pbOK->click();
      } else if (auto* resize = qobject_cast<winimage_RESIZE*>(d)) {
        resize->rbImage[0]->setChecked(true);
        resize->rbMethod[0]->setChecked(true);
        resize->cbASPECT->setChecked(true);
        resize->inp[0]->setText(QStringLiteral("100"));
        resize->pbOK->click();
      } else if (auto* effects = qobject_cast<winEffects*>(d)) {
        refuse();
        effects->pbAPPLY->click();
        effectsOpen = !effects->Closed();
        if (effectsOpen) effects->pbCANCEL->click();
      } else {
        Platform::ModalHost::RecordFailure(QStringLiteral("unexpected dialog ") + d->objectName());
      }
    };
    const bool refusedInDialog = way == QLatin1String("menu_EFFECTS");
    const auto act = [&] {
      if (!refusedInDialog) refuse();
      const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win, Fixture::kEventLimitMs));
        QTest::keyClick(win, k, m);
      };
      const auto cell = [&](int32_t id) {
        QTest::mouseClick(win->classTOOLS1, Qt::LeftButton, {},
                          QPoint(classTOOLS::Get_tool_X(id) + 16, classTOOLS::Get_tool_Y(id) + 16));
      };
      if (way == QLatin1String("Escape")) key(Qt::Key_Escape);
      else if (way == QLatin1String("P")) key(Qt::Key_P);
      else if (way == QLatin1String("E")) key(Qt::Key_E);
      else if (way == QLatin1String("Ctrl+W")) key(Qt::Key_W, Qt::ControlModifier);
      else if (way == QLatin1String("palette pencil")) cell(TOOL_PENCIL);
      else if (way == QLatin1String("palette selection")) cell(TOOL_LASSO);
      // On the thin selection, else beside the floating selection, inside the picture.
      else if (way == QLatin1String("canvas"))
        QTest::mouseClick(win->Screen_Canvas, Qt::LeftButton, {},
                          start == QLatin1String("thin") ? QPoint(70, 60) : QPoint(10, 140));
      else if (way == QLatin1String("revert")) win->Revert_to_Last_Draw_Tool(false);
      else if (way == QLatin1String("close box")) win->windowHandle()->close();
      else if (way == QLatin1String("FileQuit")) MenuDriving::Item(way)->trigger();
      else QVERIFY2(MenuDriving::Choose(way), qPrintable(way));
    };
    // Runs the step with memory refused as `refusal` sets it; how often the user was told.
    const auto run = [&](const std::function<void()>& refusal) {
      refuse = refusal;
      effectsOpen = false;
      Platform::ModalHost::ClearScript();
      for (int i = 0; i < 4; ++i) Fixture::ExpectAny(Answering(save, drive));
      act();
      Platform::SetAllocationRefusal(nullptr);
      const int told = TimesTold();
      Platform::ModalHost::ClearScript();
      return told;
    };
    // With the memory: the drop is made and committed, and the window is still open. A command that goes
    // on after the drop may run short of memory itself (`whole` false): the drop stays, an undo step of its
    // own.
    const auto dropped = [&](const Document& before, const QImage& seen, bool whole, const QString& where) {
      QVERIFY2(!active_DRAG, qPrintable(where));
      QVERIFY2(win->isVisible(), qPrintable(where));
      if (states == 0) return;
      QVERIFY2(whole ? Current_Picture == before.index + states : Current_Picture >= before.index + dropAt,
               qPrintable(where + QStringLiteral(": at state %1 of %2").arg(Current_Picture).arg(before.index)));
      QVERIFY2(pic_Stack.size() == size_t(Current_Picture) + 1, qPrintable(where));
      if (dropAt > 0) QVERIFY2(Pixels(*pic_Stack[before.index + dropAt]).copy(seen.rect()) == seen, qPrintable(where));
      QVERIFY2(img_changed, qPrintable(where));
    };
    for (const bool alone : {false, true}) {
      int refusals = 0;
      bool done = false;
      for (int n = 0; n < 60 && !done; ++n) {
        const QString where = QStringLiteral("allocation %1%2").arg(n).arg(alone ? QStringLiteral(" alone") : QString());
        begin();
        const Document before = Document::Now();
        const QImage seen = Seen();
        const int32_t last = Last_DrawTool;
        std::shared_ptr<std::atomic<bool>> reached;
        const int told = run([&] {
          if (alone) reached = MemoryShortage::OnlyRefused(n, 20000);
          else MemoryShortage::ShortOfMemoryAfter(n, 20000);
        });
        if (!active_DRAG) {
          // The drop found its memory (what came after it may have told the user of its own shortage).
          dropped(before, seen, told == 0, where);
          done = alone ? !*reached : told == 0;
          continue;
        }
        ++refusals;
        QVERIFY2(told == 1, qPrintable(where + QStringLiteral(": told %1 times").arg(told)));
        QVERIFY2(win->isVisible(), qPrintable(where));
        const QString changed = before.Difference(Document::Now());
        QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
        QVERIFY2(Seen() == seen, qPrintable(where));
        QVERIFY2(drawing_TOOL == tool && win->classTOOLS1->Current_Tool() == tool && Last_DrawTool == last,
                 qPrintable(where + QStringLiteral(": tool %1").arg(drawing_TOOL)));
        if (refusedInDialog) QVERIFY2(effectsOpen, qPrintable(where));
        // The same step with the memory drops it.
        QVERIFY2(run([] {}) == 0, qPrintable(where));
        dropped(before, seen, true, where + QStringLiteral(", again"));
      }
      QVERIFY(done);
      QVERIFY(refusals >= 1);
    }
  }

  // Undo while a moved selection floats, each allocation failing in turn, then each failing alone: the
  // drop, its commit or the step itself. The user is told once, and the selection floats on over the
  // picture as it did; the next Undo, with the memory, drops it and steps back over the drop.
  void undoWhileASelectionFloatsShortOfMemory() {
    for (const bool alone : {false, true}) {
      int failures = 0;
      for (int nth = 0; nth < 40; ++nth) {
        const QString where = QStringLiteral("%1 %2").arg(alone ? "allocation alone" : "allocation").arg(nth);
        Bands();
        // (10, 10)-(109, 79) lifted, its place left in the background colour, floating at (90, 65) with
        // white drawn as transparent: its drop changes much of the picture.
        modOptions::option_Draw_Opaque = 1;
        img_lasso->set_Top_Left(Point_of(10, 10));
        img_lasso->set_Bot_Right(Point_of(110, 80));
        Set_Active_Lasso(true);
        image_COPY(true, false);
        active_DRAG = true;
        img_lasso->set_Top_Left(Point_of(90, 65));
        img_lasso->set_Bot_Right(Point_of(190, 135));
        img_DRAG_DROP = Point_of(90, 65);
        const int32_t index = Current_Picture;
        // In pixels of the test's own: nothing else holds the working picture's pixels, as when the user
        // chooses Undo.
        const QImage lifted = Shown().copy();
        bool reached = true;
        if (!Refused(alone, nth, [] { MenuDriving::Choose(QStringLiteral("menu_UnDo")); }, reached)) {
          // With the memory: the drop is a state of its own, and the undo steps back over it to the bands.
          QVERIFY2(Current_Picture == index && pic_Stack.size() == size_t(index) + 2, qPrintable(where));
          QVERIFY2(Shown() == Pixels(*pic_Stack[index]), qPrintable(where));
          QVERIFY2(Shown().pixel(30, 20) == Band(30, 20) && Shown().pixel(150, 100) == Band(150, 100),
                   qPrintable(where));
          if (!reached || !alone) break;
          continue;
        }
        ++failures;
        // Whichever part failed, the selection floats on where it was moved, over the picture it was lifted
        // from, and the history is as it was.
        QVERIFY2(active_DRAG && drag_Picture && img_DRAG_DROP == Point_of(90, 65), qPrintable(where));
        QVERIFY2(Current_Picture == index && pic_Stack.size() == size_t(index) + 1 && Shown() == lifted,
                 qPrintable(where));
        QVERIFY2(MenuDriving::Choose(QStringLiteral("menu_UnDo")), qPrintable(where));
        QVERIFY2(Current_Picture == index, qPrintable(where));
        QVERIFY2(Shown() == Pixels(*pic_Stack[Current_Picture]), qPrintable(where));
      }
      QVERIFY2(failures >= 1, alone ? "alone" : "in turn");
    }
  }

  // File > New from Clipboard of another program's picture, offered as a PNG file of 300 x 200: Qt reads
  // it into a picture of 240,000 bytes, whose memory is asked for first, before anything else (the
  // question about the changed document included). Refused (the first allocation of that size, alone),
  // the user is told and the document stays; with the memory the question comes and the picture becomes
  // the new document.
  void newFromAPictureFileOnTheClipboardShortOfMemory() {
    QImage offered(300, 200, QImage::Format_RGB32);
    offered.fill(qRgb(20, 140, 220));
    offered.setPixel(299, 199, qRgb(250, 250, 0));
    QByteArray png;
    QBuffer out(&png);
    QVERIFY(out.open(QIODevice::WriteOnly) && offered.save(&out, "PNG"));
    const auto offer = [&png] {
      auto* data = new QMimeData;
      data->setData(QStringLiteral("image/png"), png);
      QGuiApplication::clipboard()->setMimeData(data);
    };
    offer();
    Bands();
    winMAIN::instance()->SetWindowModified(true);
    const Document before = Document::Now();
    const MemoryShortage::OneRefusal refused = MemoryShortage::RefusedAlone(0, 240000, [] { QVERIFY(MenuDriving::Choose(QStringLiteral("menu_New_FROM_CLIPBOARD"))); });
    QVERIFY(refused.reached && refused.told);
    QCOMPARE(Document::Now().Difference(before), QString());

    offer();
    Fixture::ExpectAlert(QStringLiteral("Do you want to save the changes you made in\nthe picture 'Untitled'?"),
                         QStringLiteral("Your changes will be lost if you don't save them."), QStringLiteral("Don\u2019t Save"));
    QVERIFY(MenuDriving::Choose(QStringLiteral("menu_New_FROM_CLIPBOARD")));
    QCOMPARE(QSize(work_area->Width(), work_area->Height()), QSize(300, 200));
    QCOMPARE(work_area->Pixel(0, 0), Color(0x148CDC));
    QCOMPARE(work_area->Pixel(299, 199), Color(0xFAFA00));
  }
};

PIXMURA_TEST_CLASS(CoreMemoryShortageTests)
#include "MemoryShortageTests.moc"
