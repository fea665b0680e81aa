// The picture commands when the memory for a picture cannot be had: "Out of Memory", and the picture,
// the history and the modified mark as they were, whichever allocation fails.
#include <QTest>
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
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "platform/FolderItem.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace modMAIN;

namespace {

const QString kOutOfMemory = QStringLiteral("Out of Memory^Insufficient memory to create a new picture");

// Every pixel of the bands that Bands paints.
QRgb Band(int x, int y) { return 0xFF000000u | Platform::ToQRgb(Platform::RGB(x, y, (x * y) % 256)); }

// A history state's pixels, read without making a state kept as tiles into a plain picture.
QImage Pixels(const Platform::Picture& pic) {
  QImage img(pic.Width(), pic.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pic.Height(); ++y) pic.ReadRow(y, reinterpret_cast<QRgb*>(img.scanLine(y)));
  return img.convertToFormat(QImage::Format_RGB32);
}

// From now on, allocations of at least minBytes fail once `allowed` of them have been made.
void ShortOfMemoryAfter(int allowed, qint64 minBytes) {
  auto made = std::make_shared<int>(0);
  Platform::SetAllocationRefusal([=](qint64 bytes) { return bytes >= minBytes && (*made)++ >= allowed; });
}

// Runs `step` with allocations of 20,000 bytes or more refused after `allowed` of them, expecting "Out
// of Memory". False when the step needed no refused allocation and so showed no message.
bool RefusedAfter(int allowed, const std::function<void()>& step) {
  ShortOfMemoryAfter(allowed, 20000);
  Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
  step();
  Platform::SetAllocationRefusal(nullptr);
  if (Platform::ModalHost::Pending() == 0) return true;
  Platform::ModalHost::ClearScript();
  return false;
}

// Read without taking the plane for writing, so that the history keeps holding its pixels.
QImage Shown() { return std::as_const(*work_area).Image().convertToFormat(QImage::Format_RGB32); }

// A document of 200 x 150 pixels in bands of colour, unmodified, committed as a change of the whole
// picture: the history holds the working picture's own pixels, which a command writing over them must
// first move out of its way.
void Bands(int32_t depth = 32) {
  Fixture::NewDocument(200, 150, 0xFFFFFF);
  Working_Color_Depth = depth;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) work_area->SetPixel(x, y, Platform::RGB(x, y, (x * y) % 256));
  Move_to_Image();
  winMAIN::instance()->SetWindowModified(false);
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

  // Undo and Redo, each allocation of at least 20,000 bytes (a sixth of the picture's memory) failing in
  // turn until the step is made: "Out of Memory", and the picture on show, the index, the working
  // picture's mask, the modified mark and the history stay as they were. After each refusal the next
  // step, an edit or a save, with the memory, acts on the picture on show.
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
  }
  void undoAndRedoShortOfMemory() {
    QFETCH(QString, change);
    QFETCH(int, step);
    QFETCH(bool, transparent);
    QFETCH(int, depth);
    QFETCH(QString, via);
    winMAIN* win = winMAIN::instance();
    // The bands, and the picture the change makes of them.
    QImage bands(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) bands.setPixel(x, y, Band(x, y));
    QImage changed;
    if (change == QLatin1String("invert") || change == QLatin1String("opened")) {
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
      if (change == QLatin1String("opened")) {
        winMAIN::instance()->SetWindowModified(false);
        Open_File(Platform::FolderItem::FromPath(opened));
        QVERIFY(pic_Stack.size() == 1 && pic_Stack[0]->HasMask());
      } else {
        Bands(depth);
      }
      Save_as_Transparent = transparent;
      set_workarea_mask();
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
    const QImage from = step < 0 ? changed : bands, to = step < 0 ? bands : changed;
    int failures = 0;
    for (int allowed = 0; allowed < 40; ++allowed) {
      const QString where = QStringLiteral("allocation %1").arg(allowed);
      start();
      QVERIFY2(Shown() == from, qPrintable(where));
      const int32_t index = Current_Picture;
      const size_t states = pic_Stack.size();
      const bool modified = img_changed;
      std::vector<QImage> history;
      for (const PicturePtr& p : pic_Stack) history.push_back(Pixels(*p));
      if (!RefusedAfter(allowed, stepOnce)) {
        // With the memory it needs, the step is made.
        QCOMPARE(Current_Picture, index + step);
        QVERIFY(Shown() == to);
        QCOMPARE(img_changed, modified);
        break;
      }
      ++failures;
      QVERIFY2(Current_Picture == index, qPrintable(where));
      QVERIFY2(Shown() == from, qPrintable(where));
      QVERIFY2(img_changed == modified, qPrintable(where));
      QVERIFY2(work_area->HasMask() == !transparent && (transparent || work_area->MaskOpaque()), qPrintable(where));
      QVERIFY2(pic_Stack.size() == states, qPrintable(where));
      for (size_t i = 0; i < states; ++i) QVERIFY2(Pixels(*pic_Stack[i]) == history[i], qPrintable(where));
      switch (allowed % 3) {
        case 0:  // the step again
          stepOnce();
          QVERIFY2(Current_Picture == index + step, qPrintable(where));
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
        default: {  // a save writes the picture on show
          const QString path = Fixture::Home() + QStringLiteral("/saved.png");
          QVERIFY2(Save_image_File(Platform::FolderItem::FromPath(path)), qPrintable(where));
          QVERIFY2(QImage(path).convertToFormat(QImage::Format_RGB32) == from, qPrintable(where));
          QVERIFY2(Current_Picture == index, qPrintable(where));
          break;
        }
      }
    }
    // A working picture of another size is a new picture: the step cannot be made without memory. (A step
    // between states of one size may refill the working picture in its own memory.)
    if (change == QLatin1String("turn")) QVERIFY(failures >= 1);
  }

  // Undo while a moved selection floats, each allocation failing in turn: the drop, its commit or the
  // step itself. The user is told once, and the index names the picture on show (or the selection
  // floats on over it, as it did); the next Undo, with the memory, steps back from there.
  void undoWhileASelectionFloatsShortOfMemory() {
    int failures = 0;
    for (int allowed = 0; allowed < 40; ++allowed) {
      const QString where = QStringLiteral("allocation %1").arg(allowed);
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
      const QImage lifted = Shown();
      if (!RefusedAfter(allowed, [&] { MenuDriving::Choose(QStringLiteral("menu_UnDo")); })) {
        // With the memory: the drop is a state of its own, and the undo steps back over it to the bands.
        QCOMPARE(Current_Picture, index);
        QCOMPARE(pic_Stack.size(), size_t(index) + 2);
        QVERIFY(Shown() == Pixels(*pic_Stack[index]));
        QCOMPARE(Shown().pixel(30, 20), Band(30, 20));
        QCOMPARE(Shown().pixel(150, 100), Band(150, 100));
        break;
      }
      ++failures;
      if (active_DRAG) {
        QVERIFY2(Current_Picture == index && Shown() == lifted && drag_Picture, qPrintable(where));
      } else {
        QVERIFY2(Current_Picture >= index && Current_Picture <= index + 1, qPrintable(where));
        QVERIFY2(Shown() == Pixels(*pic_Stack[Current_Picture]), qPrintable(where));
      }
      const int32_t then = Current_Picture;
      const bool floating = active_DRAG;
      QVERIFY2(MenuDriving::Choose(QStringLiteral("menu_UnDo")), qPrintable(where));
      QVERIFY2(Current_Picture == (floating ? then : then - 1), qPrintable(where));
      QVERIFY2(Shown() == Pixels(*pic_Stack[Current_Picture]), qPrintable(where));
    }
    QVERIFY(failures >= 1);
  }
};

PIXMURA_TEST_CLASS(CoreMemoryShortageTests)
#include "MemoryShortageTests.moc"
