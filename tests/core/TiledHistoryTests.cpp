// The undo history keeps its states as shared tiles: every state, every Undo and every Redo must give
// the very picture that a full copy of the working picture at each commit gives.
#include <unistd.h>

#include <QFile>
#include <QTest>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "core/UndoHistory.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "platform/FolderItem.h"
#include "platform/LargeBlocks.h"
#include "platform/TiledPlane.h"
#include "support/Fixture.h"
#include "support/MemoryShortage.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;
using Platform::Color;
using Platform::PicturePtr;

namespace {

constexpr int T = Platform::TiledPlane::kTile;

// Byte for byte: the sizes, depths and every row of the two colour planes (read without changing how
// either picture keeps them).
QString Mismatch(const PicturePtr& got, const PicturePtr& want) {
  if (got->Width() != want->Width() || got->Height() != want->Height())
    return QStringLiteral("size %1x%2, wanted %3x%4").arg(got->Width()).arg(got->Height()).arg(want->Width()).arg(want->Height());
  if (got->Depth() != want->Depth()) return QStringLiteral("depth %1, wanted %2").arg(got->Depth()).arg(want->Depth());
  std::vector<QRgb> a(size_t(got->Width())), b(a.size());
  for (int y = 0; y < got->Height(); ++y) {
    got->ReadRow(y, a.data());
    want->ReadRow(y, b.data());
    for (int x = 0; x < got->Width(); ++x)
      if (a[size_t(x)] != b[size_t(x)])
        return QStringLiteral("pixel (%1,%2): %3, wanted %4").arg(x).arg(y).arg(a[size_t(x)], 8, 16).arg(b[size_t(x)], 8, 16);
  }
  return QString();
}

// The working picture after a rebuild from a full copy: the copy widened to 32 bits.
PicturePtr Rebuilt(const PicturePtr& copy) { return copy->CopyAtDepth(32); }

using Edit = std::function<void(int step)>;

// Commits `steps` edits through the main window and keeps, beside the history, a full copy of the
// working picture at the working depth after each one, as the history held them before it had tiles.
std::vector<PicturePtr> CommitAll(int steps, const Edit& edit) {
  std::vector<PicturePtr> copies{pic_Stack[0]->CopyAtDepth(Working_Color_Depth)};
  for (int i = 1; i <= steps; ++i) {
    edit(i);
    winMAIN::instance()->Draw_Complete();
    copies.push_back(work_area->CopyAtDepth(Working_Color_Depth));
  }
  return copies;
}

// Checks the last eleven copies against the history, then ten undos and ten redos against the copies.
void CheckHistory(const std::vector<PicturePtr>& copies) {
  const size_t first = copies.size() - size_t(pic_Stack.size());
  QCOMPARE(pic_Stack.size(), size_t(std::min<size_t>(copies.size(), 11)));
  for (size_t i = 0; i < pic_Stack.size(); ++i)
    QVERIFY2(Mismatch(pic_Stack[qsizetype(i)], copies[first + i]).isEmpty(),
             qPrintable(QStringLiteral("state %1: ").arg(i) + Mismatch(pic_Stack[qsizetype(i)], copies[first + i])));
  winMAIN* w = winMAIN::instance();
  while (Current_Picture > 0) {
    w->Manage_Undo_Stack(-1);
    const QString m = Mismatch(work_area, Rebuilt(copies[first + size_t(Current_Picture)]));
    QVERIFY2(m.isEmpty(), qPrintable(QStringLiteral("undo to %1: ").arg(Current_Picture) + m));
  }
  QCOMPARE(Current_Picture, 0);
  while (Current_Picture < pic_Stack.Ubound()) {
    w->Manage_Undo_Stack(1);
    const QString m = Mismatch(work_area, Rebuilt(copies[first + size_t(Current_Picture)]));
    QVERIFY2(m.isEmpty(), qPrintable(QStringLiteral("redo to %1: ").arg(Current_Picture) + m));
  }
}

// ---- Whole-picture commands, whose new states hold the working picture's own pixels ----

enum Command { Reverse, FlipAcross, Turn, Clear };
constexpr QRgb kBack = 0xFF336699;

// What the menu gives for the command (the flip and the turn as the Flip / Rotate sheet's answers run
// them), and the same worked out by hand on the picture before it.
void Give(Command c) {
  switch (c) {
    case Reverse: QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors"))); break;
    case FlipAcross: image_Flip(true); break;
    case Turn: image_Rotate(90); break;
    case Clear:
      Draw_Color[2] = kBack & 0xFFFFFFu;
      QVERIFY(MenuDriving::Choose(QStringLiteral("menu_ClearImage")));
      break;
  }
}
QImage Applied(Command c, const QImage& before) {
  QImage img(c == Turn ? before.height() : before.width(), c == Turn ? before.width() : before.height(),
             QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      switch (c) {
        case Reverse: img.setPixel(x, y, before.pixel(x, y) ^ 0x00FFFFFFu); break;
        case FlipAcross: img.setPixel(x, y, before.pixel(before.width() - 1 - x, y)); break;
        // A quarter turn clockwise: the left column becomes the top row.
        case Turn: img.setPixel(x, y, before.pixel(y, before.height() - 1 - x)); break;
        case Clear: img.setPixel(x, y, kBack); break;
      }
    }
  return img;
}

// The picture's pixels, read without taking its plane for writing.
QImage Read(const PicturePtr& pic) {
  QImage img(pic->Width(), pic->Height(), QImage::Format_RGB32);
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x) img.setPixel(x, y, 0xFF000000u | pic->Pixel(x, y));
  return img;
}

QString Compare(const QImage& got, const QImage& want, const QString& what) {
  if (got.size() != want.size())
    return what + QStringLiteral(": %1 x %2, wanted %3 x %4").arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y))
        return what + QStringLiteral(": (%1,%2) %3, wanted %4").arg(x).arg(y).arg(got.pixel(x, y), 8, 16).arg(want.pixel(x, y), 8, 16);
  return QString();
}

// A document of 150 x 100 (tiles cut at both ends) at the depth whose pixels are their markers, committed
// as the first change after the blank state: the working picture's pixels are held by the history.
QImage Marked_Document(int depth) {
  Fixture::NewDocument(150, 100, 0xFFFFFF);
  Working_Color_Depth = depth;
  pic_Stack[0] = pic_Stack[0]->CopyAtDepth(depth);
  Move_to_WorkArea();
  Fixture::PaintMarkers(work_area);
  winMAIN::instance()->Draw_Complete();
  return Read(work_area);
}

// A small change: a green box across the border of the first two tiles and the last pixel.
void Stroke() {
  Platform::Graphics g = work_area->Graphics();
  g.SetForeColor(0x00FF00);
  g.FillRect(60, 3, 8, 2);
  work_area->SetPixel(work_area->Width() - 1, work_area->Height() - 1, 0x00FF00);
}
QImage Stroked(QImage img) {
  for (int y = 3; y < 5; ++y)
    for (int x = 60; x < 68; ++x) img.setPixel(x, y, 0xFF00FF00u);
  img.setPixel(img.width() - 1, img.height() - 1, 0xFF00FF00u);
  return img;
}

// The process's resident memory in MB.
double ResidentMB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / double(1 << 20) : 0;
}

// Holds the background work of the large blocks while it lives: the test does that work itself, in the
// pauses a user takes between commands.
struct BackgroundHeld {
  BackgroundHeld() { Platform::LargeBlocks::HoldBackground(true); }
  ~BackgroundHeld() { Platform::LargeBlocks::HoldBackground(false); }
  BackgroundHeld(const BackgroundHeld&) = delete;
  BackgroundHeld& operator=(const BackgroundHeld&) = delete;
};

// Saves the image as a PNG file and opens it through File > Open, in the place of an unmodified document.
bool OpenSaved(const QImage& image) {
  const QString path = Fixture::Home() + QStringLiteral("/large.png");
  if (!image.save(path)) return false;
  winMAIN::instance()->SetWindowModified(false);
  return Open_File(Platform::FolderItem::FromPath(path));
}

// The large memory the program has from the system: blocks handed out or kept, and those let go that
// the background has yet to free.
size_t LargeMemory() { return Platform::LargeBlocks::HeldBytes() + Platform::LargeBlocks::ReleasingBytes(); }

}  // namespace

Q_DECLARE_METATYPE(Command)

class TiledHistoryTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Twelve commits of small edits, the history at either depth, on pictures whose size is and is not a
  // multiple of the tile.
  void smallEditsGiveTheFullCopies_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QList<QPoint>>("pixels");  // edit i paints pixels[i % size], in a colour of its own
    const QList<QPoint> corners = {QPoint(T - 1, T - 1), QPoint(T, T), QPoint(0, 0), QPoint(T - 1, 0), QPoint(0, T)};
    const QList<QPoint> border = {QPoint(T - 1, 10), QPoint(T, 10), QPoint(10, T - 1), QPoint(10, T)};
    QTest::newRow("a tile's corners") << 2 * T << 2 * T << 32 << corners;
    QTest::newRow("both sides of a border") << 3 * T << 2 * T << 32 << border;
    QTest::newRow("not a multiple of the tile") << 2 * T + 5 << T + 3 << 32 << QList<QPoint>{QPoint(2 * T + 4, T + 2), QPoint(2 * T, T), QPoint(2 * T + 4, 0)};
    QTest::newRow("24-bit states") << 2 * T + 5 << T + 3 << 24 << (corners + border);
    QTest::newRow("smaller than a tile") << 5 << 3 << 32 << QList<QPoint>{QPoint(4, 2), QPoint(0, 0)};
    QTest::newRow("one pixel") << 1 << 1 << 24 << QList<QPoint>{QPoint(0, 0)};
  }
  void smallEditsGiveTheFullCopies() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, depth);
    QFETCH(QList<QPoint>, pixels);
    Fixture::NewDocument(w, h, 0x336699);
    Working_Color_Depth = depth;
    pic_Stack[0] = pic_Stack[0]->CopyAtDepth(depth);
    Move_to_WorkArea();
    const auto copies = CommitAll(12, [&](int i) {
      const QPoint p = pixels[(i - 1) % pixels.size()];
      work_area->SetPixel(p.x(), p.y(), Platform::RGB(i * 20, 255 - i, i));
    });
    CheckHistory(copies);
  }

  // A whole-picture change, a change of depth and a change of size between small edits.
  void depthAndSizeChangesInsideTheHistory() {
    Fixture::NewDocument(T + 7, T - 3, 0xFFFFFF);
    const auto copies = CommitAll(12, [&](int i) {
      if (i == 3) {
        Working_Color_Depth = 24;  // as the colour-depth change leaves it
      } else if (i == 6) {
        // A larger canvas: a new working picture, white outside the old one.
        PicturePtr bigger = Platform::Picture::Create(work_area->Width() + 70, work_area->Height() + 2, 32);
        for (int y = 0; y < work_area->Height(); ++y)
          for (int x = 0; x < work_area->Width(); ++x) bigger->SetPixel(x, y, work_area->Pixel(x, y));
        work_area = bigger;
      } else if (i == 8) {
        Working_Color_Depth = 32;
        work_area->Image().fill(0xFF102030u);
      }
      work_area->SetPixel(i * 5, i, Platform::RGB(i, 2 * i, 3 * i));
    });
    // The history holds the states after edits 2 to 12; the one after edit 3 is the first at 24 bits.
    QCOMPARE(pic_Stack[0]->Depth(), 32);
    QCOMPARE(pic_Stack[1]->Depth(), 24);
    CheckHistory(copies);
  }

  // Ten one-pixel edits of a 640 x 480 picture: the history holds little more than one picture.
  void smallEditsShareTheirTiles() {
    Fixture::NewDocument(640, 480, 0xFFFFFF);
    for (int i = 1; i <= 10; ++i) {
      work_area->SetPixel(i * 37, i * 29, 0x000000);
      winMAIN::instance()->Draw_Complete();
    }
    QCOMPARE(pic_Stack.size(), size_t(11));
    const size_t full = size_t(640) * 480 * 4;
    QVERIFY2(History_Bytes() <= full * 3 / 2, qPrintable(QString::number(History_Bytes())));
    QVERIFY(History_Bytes() >= full);
    // A whole-picture change shares nothing.
    work_area->Image().fill(0xFF000000u);
    winMAIN::instance()->Draw_Complete();
    QVERIFY(History_Bytes() >= 2 * full);
  }

  // The mask that saving gives a state stays with it when the next commit keeps the state as tiles,
  // and making the mask of a state kept as tiles leaves it so.
  void theStateKeepsItsMask() {
    Fixture::NewDocument(T + 1, 3, 0xFFFFFF);
    pic_Stack[0]->SetPixel(0, 0, 0x123456);
    Move_to_WorkArea();
    Add_Mask(pic_Stack[0], true);
    const QImage mask = pic_Stack[0]->MaskIfAny()->Image().copy();
    QCOMPARE(mask.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(mask.pixelColor(1, 0), QColor(255, 255, 255));
    work_area->SetPixel(1, 1, 0x654321);
    winMAIN::instance()->Draw_Complete();
    QVERIFY(pic_Stack[0]->Tiles());
    QCOMPARE(pic_Stack[0]->MaskIfAny()->Image(), mask);
    QCOMPARE(pic_Stack[0]->Pixel(0, 0), Color(0x123456));
    QVERIFY(!pic_Stack[1]->HasMask());

    Add_Mask(pic_Stack[1], true);
    QVERIFY(pic_Stack[1]->Tiles());
    QCOMPARE(pic_Stack[1]->MaskIfAny()->Image().pixelColor(1, 1), QColor(0, 0, 0));
    QCOMPARE(pic_Stack[1]->MaskIfAny()->Image().pixelColor(2, 1), QColor(255, 255, 255));
  }

  // A small change after a whole-picture command writes where the command's state lies: the state keeps
  // the command's pixels, and Undo and Redo give back exactly the pictures before and after each.
  void aChangeAfterAWholePictureCommandLeavesItsState_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("depth");
    const std::pair<const char*, Command> commands[] = {
        {"Reverse Colors", Reverse}, {"flip", FlipAcross}, {"quarter turn", Turn}, {"Clear Image", Clear}};
    for (const auto& [name, command] : commands)
      for (int depth : {32, 24}) QTest::addRow("%s, %d bits", name, depth) << command << depth;
  }
  void aChangeAfterAWholePictureCommandLeavesItsState() {
    QFETCH(Command, command);
    QFETCH(int, depth);
    const QImage marked = Marked_Document(depth);
    const QImage after = Applied(command, marked);
    Give(command);
    QCOMPARE(pic_Stack.size(), size_t(3));
    QString problem = Compare(Read(work_area), after, QStringLiteral("after the command"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Stroke();
    winMAIN::instance()->Draw_Complete();
    QCOMPARE(pic_Stack.size(), size_t(4));
    QCOMPARE(pic_Stack[2]->Depth(), depth);
    problem = Compare(Read(pic_Stack[2]), after, QStringLiteral("the command's state after the change"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = Compare(Read(pic_Stack[1]), marked, QStringLiteral("the state before the command"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    winMAIN* w = winMAIN::instance();
    const QImage steps[] = {marked, after, Stroked(after)};
    for (int at : {1, 0}) {
      w->Manage_Undo_Stack(-1);
      problem = Compare(Read(work_area), steps[at], QStringLiteral("Undo to %1").arg(at));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    for (int at : {1, 2}) {
      w->Manage_Undo_Stack(1);
      problem = Compare(Read(work_area), steps[at], QStringLiteral("Redo to %1").arg(at));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
  }

  // Whole-picture commands one after another: each state holds its command's pixels, Undo goes back
  // through all of them and Redo forward again, every picture exactly as worked out by hand.
  void wholePictureCommandsInARow_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("32 bits") << 32;
    QTest::newRow("24 bits") << 24;
  }
  void wholePictureCommandsInARow() {
    QFETCH(int, depth);
    QList<QImage> states{Marked_Document(depth)};
    for (Command c : {Reverse, FlipAcross, Turn, Reverse, Clear, Turn}) {
      states << Applied(c, states.back());
      Give(c);
      const QString problem = Compare(Read(work_area), states.back(), QStringLiteral("command %1").arg(states.size() - 1));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QCOMPARE(pic_Stack.size(), size_t(states.size() + 1));
    for (qsizetype i = 0; i < states.size(); ++i) {
      const QString problem = Compare(Read(pic_Stack[i + 1]), states[i], QStringLiteral("state %1").arg(i));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    winMAIN* w = winMAIN::instance();
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
      w->Manage_Undo_Stack(-1);
      const QString problem = Compare(Read(work_area), states[i], QStringLiteral("back at %1").arg(i));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    for (qsizetype i = 1; i < states.size(); ++i) {
      w->Manage_Undo_Stack(1);
      const QString problem = Compare(Read(work_area), states[i], QStringLiteral("forward at %1").arg(i));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
  }

  // Undo and Redo from the Edit menu, twice, across a whole-picture command and a small change after it
  // on a picture large enough to lend its pixels to the history (1100 x 1000). The command's state holds
  // the working picture's own pixels: the first Undo across it moves the working picture to a plane of
  // its own, one picture's memory. Every other step refills the working picture where it is and asks for
  // none. Each picture as worked out by hand.
  void stepsRefillTheWorkingPicture_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("depth");
    QTest::newRow("Reverse Colors, 32 bits") << Reverse << 32;
    QTest::newRow("Reverse Colors, 24 bits") << Reverse << 24;
    QTest::newRow("Clear Image, 32 bits") << Clear << 32;
  }
  void stepsRefillTheWorkingPicture() {
    QFETCH(Command, command);
    QFETCH(int, depth);
    constexpr int W = 1100, H = 1000;
    Fixture::NewDocument(W, H, 0xFFFFFF);
    Working_Color_Depth = depth;
    Fixture::PaintMarkers(work_area);
    winMAIN::instance()->Draw_Complete();
    const QImage marked = Read(work_area);
    Give(command);
    Stroke();
    winMAIN::instance()->Draw_Complete();
    QCOMPARE(pic_Stack.size(), size_t(4));
    const QImage states[] = {marked, Applied(command, marked), Stroked(Applied(command, marked))};
    struct Step {
      const char* item;
      int to;        // the state on show after it (1 to 3; 0 is the blank picture)
      int pictures;  // the memory of a working picture it asks for
    };
    const Step steps[] = {{"menu_UnDo", 2, 0}, {"menu_UnDo", 1, 1}, {"menu_ReDo", 2, 0}, {"menu_ReDo", 3, 0},
                          {"menu_UnDo", 2, 0}, {"menu_UnDo", 1, 0}, {"menu_ReDo", 2, 0}, {"menu_ReDo", 3, 0}};
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& step = steps[i];
      const int asked = MemoryShortage::AskedFor(qint64(W) * H * 4, [&] { QVERIFY(MenuDriving::Choose(QLatin1String(step.item))); });
      const QString what = QStringLiteral("step %1, %2 to state %3").arg(i + 1).arg(QLatin1String(step.item)).arg(step.to);
      QVERIFY2(Current_Picture == step.to, qPrintable(what));
      QVERIFY2(asked == step.pictures, qPrintable(what + QStringLiteral(": asked for %1 pictures").arg(asked)));
      const QString problem = Compare(Read(work_area), states[step.to - 1], what);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
  }

  // Remove Red Eye changes a few pixels of the whole picture: its state holds the working picture's own
  // pixels all the same (every tile lent, none compared), and the state, a change after it, Undo and Redo
  // give the pixels worked out by hand. Red (200, 30, 40): limit 200 x 0.5133 = 102, weighted blue
  // 40 x 0.1933 = 7, new red (30 + 7) / 1.0267 = 36; (41, 20, 10): limit 21, weighted blue 1, new red 20.
  // (40, 0, 0) is not red enough, (100, 52, 0) too green (52 > 51), grey (128, 128, 128) too.
  void redEyeStatesHoldTheirPixels_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("32 bits") << 32;
    QTest::newRow("24 bits") << 24;
  }
  void redEyeStatesHoldTheirPixels() {
    QFETCH(int, depth);
    Fixture::NewDocument(150, 100, 0x808080);
    Working_Color_Depth = depth;
    pic_Stack[0] = pic_Stack[0]->CopyAtDepth(depth);
    Move_to_WorkArea();
    struct Spot {
      QPoint at;
      Color before, after;
    };
    const Spot spots[] = {{{0, 0}, 0xC81E28, 0x241E28},      {{T - 1, 0}, 0x29140A, 0x14140A},
                          {{T, 0}, 0x280000, 0x280000},      {{T, T}, 0x643400, 0x643400},
                          {{149, 99}, 0xC81E28, 0x241E28}};
    for (const Spot& s : spots) work_area->SetPixel(s.at.x(), s.at.y(), s.before);
    winMAIN* w = winMAIN::instance();
    w->Draw_Complete();
    QVERIFY(MenuDriving::Choose(QStringLiteral("menu_REDEYE")));
    QCOMPARE(pic_Stack.size(), size_t(3));
    // Every tile of the new state is its own, the unchanged ones too.
    const std::vector<QRect> differ = pic_Stack[2]->Tiles()->Differences(*pic_Stack[1]->Tiles());
    int tiles = 0;
    for (const QRect& r : differ) tiles += r.width() / T + (r.width() % T ? 1 : 0);
    QCOMPARE(tiles, 3 * 2);
    const auto check = [&](const PicturePtr& pic, bool removed, const QString& what) {
      for (const Spot& s : spots)
        QVERIFY2(pic->Pixel(s.at.x(), s.at.y()) == (removed ? s.after : s.before),
                 qPrintable(what + QStringLiteral(" at (%1,%2): %3").arg(s.at.x()).arg(s.at.y()).arg(pic->Pixel(s.at.x(), s.at.y()), 6, 16)));
      QCOMPARE(pic->Pixel(30, 30), Color(0x808080));
    };
    check(work_area, true, QStringLiteral("after Remove Red Eye"));
    check(pic_Stack[2], true, QStringLiteral("its state"));
    Stroke();
    w->Draw_Complete();
    check(pic_Stack[2], true, QStringLiteral("its state after a change"));
    QCOMPARE(pic_Stack[3]->Pixel(60, 3), Color(0x00FF00));
    w->Manage_Undo_Stack(-1);
    check(work_area, true, QStringLiteral("Undo of the change"));
    QCOMPARE(work_area->Pixel(60, 3), Color(0x808080));
    w->Manage_Undo_Stack(-1);
    check(work_area, false, QStringLiteral("Undo of Remove Red Eye"));
    w->Manage_Undo_Stack(1);
    check(work_area, true, QStringLiteral("Redo of Remove Red Eye"));
    w->Manage_Undo_Stack(1);
    QCOMPARE(work_area->Pixel(60, 3), Color(0x00FF00));
  }

  // A filter of each pixel alone over a picture whose pixels the history holds works from them in runs
  // of a row: on a picture of 2,500 pixels a row (runs of 1,024, 1,024 and 452) every pixel of Reverse
  // Colors and of Undo is the hand-worked one.
  void aWholePictureFilterReachesEveryRunOfARow() {
    constexpr int W = 2500, H = 3;
    Fixture::NewDocument(W, H, 0xFFFFFF);
    const auto marker = [](int x, int y) { return Platform::RGB(x & 255, x >> 8, 10 + y); };
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) work_area->SetPixel(x, y, marker(x, y));
    winMAIN::instance()->Draw_Complete();
    QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (work_area->Pixel(x, y) != (marker(x, y) ^ 0xFFFFFF))
          QFAIL(qPrintable(QStringLiteral("(%1,%2): %3").arg(x).arg(y).arg(work_area->Pixel(x, y), 6, 16)));
    winMAIN::instance()->Manage_Undo_Stack(-1);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (work_area->Pixel(x, y) != marker(x, y))
          QFAIL(qPrintable(QStringLiteral("Undo (%1,%2): %3").arg(x).arg(y).arg(work_area->Pixel(x, y), 6, 16)));
  }

  // From the first whole-picture command after File > Open to the ones after the history is full, no
  // command makes large memory or gives any back to the system itself: what it takes was made ready in
  // the pause before it (the user's time to choose it, in which the background works), and the plane
  // that the full history lets go serves the next command. On 1100 x 1000 pixels a plane takes 6 MB and
  // a mask 2 MB (pages of 2 MB); the photo as opened, at 24 bits, 4 MB. A quarter turn takes a plane and
  // a cleared mask of the turned size; Reverse Colors, a plane (the first one writes into the working
  // picture's own, which no state holds yet). Once the history lets go a plane (the twelfth command
  // drops the first command's state; the eleventh drops the photo's), no plane is made again.
  void commandsAfterOpeningRunOnMemoryMadeReady_data() {
    QTest::addColumn<Command>("command");
    // The MB made in the pause after opening and after each of thirteen commands.
    QTest::addColumn<QList<int>>("made");
    QTest::newRow("turn") << Turn << QList<int>{8, 2, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 2, 2};
    QTest::newRow("Reverse Colors") << Reverse << QList<int>{8, 0, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 0, 0};
  }
  void commandsAfterOpeningRunOnMemoryMadeReady() {
    QFETCH(Command, command);
    QFETCH(QList<int>, made);
    QImage image(1100, 1000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    Platform::LargeBlocks::KeepFor(0);
    const BackgroundHeld background;
    QVERIFY(OpenSaved(image));
    // The MB made in the pause after command `step` (0: after opening).
    const auto pause = [](int step) {
      const size_t bytes = Platform::LargeBlocks::RunBackground();
      return QStringLiteral("after command %1: %2 MB made").arg(step).arg(double(bytes) / (1 << 20));
    };
    const auto wanted = [&](int step) { return QStringLiteral("after command %1: %2 MB made").arg(step).arg(made[step]); };
    QCOMPARE(pause(0), wanted(0));
    for (int i = 1; i <= kHistoryLimit + 2; ++i) {
      const size_t before = LargeMemory();
      Give(command);
      QVERIFY2(LargeMemory() == before, qPrintable(QStringLiteral("command %1: %2 MB of large memory, %3 MB before")
                                                       .arg(i)
                                                       .arg(double(LargeMemory()) / (1 << 20))
                                                       .arg(double(before) / (1 << 20))));
      QCOMPARE(pause(i), wanted(i));
    }
    QCOMPARE(pic_Stack.size(), size_t(kHistoryLimit));
    // Thirteen times the command: once more than twelve, which give the picture back.
    QCOMPARE(Compare(Read(work_area), Applied(command, image), QStringLiteral("after the commands")), QString());
  }

  // The background begins on the memory for the next command only once the command's picture is on
  // screen: when the canvas paints it, nothing has been let begin; once the events waiting then are
  // handled, the plane is (1100 x 1000 x 4 bytes in pages of 2 MB: 6 MB; the mask stays kept).
  void theNextPlaneIsMadeReadyOnceTheCommandIsOnScreen() {
    QImage image(1100, 1000, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    Platform::LargeBlocks::KeepFor(0);
    const BackgroundHeld background;
    QVERIFY(OpenSaved(image));
    winMAIN::instance()->show();
    QVERIFY(QTest::qWaitForWindowExposed(winMAIN::instance(), Fixture::kEventLimitMs));
    // The pauses after opening and after a first command.
    QCoreApplication::processEvents();
    Platform::LargeBlocks::RunBackground();
    Give(Reverse);
    QCoreApplication::processEvents();
    Platform::LargeBlocks::RunBackground();

    struct AtPaint : QObject {
      size_t later = 0;
      int paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && paints++ == 0) later = Platform::LargeBlocks::LaterBytes();
        return false;
      }
    } atPaint;
    winMAIN::instance()->Screen_Canvas->installEventFilter(&atPaint);
    Give(Reverse);
    QCOMPARE(Platform::LargeBlocks::LaterBytes(), size_t(6) << 20);
    QTRY_VERIFY_WITH_TIMEOUT(atPaint.paints > 0, Fixture::kEventLimitMs);
    winMAIN::instance()->Screen_Canvas->removeEventFilter(&atPaint);
    QCOMPARE(atPaint.later, size_t(6) << 20);
    QCoreApplication::processEvents();
    QCOMPARE(Platform::LargeBlocks::LaterBytes(), size_t(0));
    QCOMPARE(Platform::LargeBlocks::RunBackground(), size_t(6) << 20);
  }

  // When File > New or Open puts a small picture in the place of a large one whose history held many
  // whole-picture states, or File > Close ends the document, the large blocks and the history's tiles
  // kept for the large picture go: the program holds no more of them than before the large picture was
  // made, and the process's resident memory falls back to within 50 MB of what it was (the blocks are
  // mapped on their own and unmapped when they go; the large picture's history held 288 MB).
  void aSmallDocumentLetsTheLargePicturesMemoryGo_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("File > New") << "new";
    QTest::newRow("File > Open") << "open";
    QTest::newRow("File > Close") << "close";
  }
  void aSmallDocumentLetsTheLargePicturesMemoryGo() {
    QFETCH(QString, way);
    QImage small(640, 480, QImage::Format_RGB32);
    small.fill(0xFF808080u);
    const QString path = Fixture::Home() + QStringLiteral("/small.png");
    QVERIFY(small.save(path));
    modOptions::option_Width = 640;
    modOptions::option_Height = 480;
    const size_t before = Platform::LargeBlocks::HeldBytes();
    const double residentBefore = ResidentMB();
    // 3000 x 2000 pixels take their memory in large blocks.
    constexpr size_t kPicture = size_t(3000) * 2000 * 4;
    Fixture::NewDocument(3000, 2000, 0xFFFFFF);
    for (int i = 0; i < 12; ++i) QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
    QCOMPARE(pic_Stack.size(), size_t(kHistoryLimit));
    // The history's states hold pictures of their own.
    QVERIFY(Platform::LargeBlocks::HeldBytes() >= before + kHistoryLimit * kPicture);
    QVERIFY(ResidentMB() >= residentBefore + double(kHistoryLimit * kPicture >> 20));
    winMAIN::instance()->SetWindowModified(false);
    if (way == QLatin1String("open")) QVERIFY(Open_File(Platform::FolderItem::FromPath(path)));
    else if (way == QLatin1String("new")) QVERIFY(MenuDriving::Choose(QStringLiteral("menu_New")));
    else QVERIFY(MenuDriving::Choose(QStringLiteral("menu_CLOSE")));
    if (way == QLatin1String("close")) QVERIFY(!work_area && pic_Stack.size() == 0);
    else QCOMPARE(QSize(work_area->Width(), work_area->Height()), QSize(640, 480));
    QCOMPARE(Platform::LargeBlocks::KeptBytes(), size_t(0));
    QCOMPARE(Platform::LargeBlocks::HeldBytes(), before);
    // Tiles copied for the small picture's history need at most a slab of 2 MB beside one picture.
    QVERIFY2(Platform::TiledPlane::TileMemory() <= size_t(640) * 480 * 4 + Platform::LargeBlocks::kPage,
             qPrintable(QString::number(Platform::TiledPlane::TileMemory())));
    const double resident = ResidentMB();
    QVERIFY2(resident <= residentBefore + 50,
             qPrintable(QStringLiteral("%1 MB resident, %2 MB before").arg(resident).arg(residentBefore)));
  }
};
PIXMURA_TEST_CLASS(TiledHistoryTests)

#include "TiledHistoryTests.moc"
