// The painting tools' strokes when their memory cannot be had: the stroke ends, the user is told "Out of
// Memory" once, and the document is as the stroke's press found it; no failure reaches the Error window,
// from a stroke or from any other event.
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <new>

#include "app/modOptions.h"
#include "canvas/CanvasDriver.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/UndoHistory.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/ModalHost.h"
#include "platform/RuntimeError.h"
#include "platform/Timer.h"
#include "support/Fixture.h"
#include "support/MemoryShortage.h"
#include "support/Selections.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace Canvas;
using MemoryShortage::Document;
using MemoryShortage::TimesTold;

namespace {

// Pictures of 2^20 pixels or more lend their pixels to the history after a whole-picture command: the
// first stroke after it must move them out of its way, into memory of the working picture's own.
constexpr int kSide = 1024;
// The allocations refused: pictures, planes, large buffers and the history's tile memory.
constexpr qint64 kLarge = 20000;

// What the polygon and the curve keep between their strokes.
struct ToolProgress {
  bool polygon = false;
  size_t vertices = 0;
  int32_t curve = 0;
  static ToolProgress Now() { return {modOptions::active_POLYGON, modOptions::PolyPoints.size(), Curve_Cnt}; }
  bool operator==(const ToolProgress&) const = default;
};

// Answers "Out of Memory" with Ok, however often it shows; the test counts the times.
void AnswerOutOfMemory() {
  Platform::ModalHost::ClearScript();
  for (int i = 0; i < 6; ++i) Fixture::ExpectMessageBox(MemoryShortage::kOutOfMemory, QStringLiteral("Ok"));
}

// A shortage of memory that escapes a handler other than the canvas's: a held timer's tick throws
// std::bad_alloc. The user is told "Out of Memory" once.
void EscapeAShortage(winMAIN* win) {
  AnswerOutOfMemory();
  Platform::Timer timer(win, QStringLiteral("failing"));
  QObject::connect(&timer, &QTimer::timeout, [] { throw std::bad_alloc(); });
  timer.start(50);
  QVERIFY(timer.Tick());
  QCOMPARE(TimesTold(), 1);
  Platform::ModalHost::ClearScript();
}

}  // namespace

class StrokeShortageTests : public FixtureTest {
  Q_OBJECT

 private slots:
  void aStrokeShortOfMemoryEnds_data() {
    QTest::addColumn<int>("tool");
    // "" a plain stroke; "vertex" a polygon with one vertex placed, then a press, drag and release that
    // place the next; "close" the same polygon closed by a right click; "bend" a curve whose line the
    // first stroke drew, bent by the second; "lift" a selection lifted by the grabber's press and moved;
    // "spray" ticks of the spray can's timer before and after a drag step.
    QTest::addColumn<QString>("kind");
    // The undo steps that the stroke adds when it has its memory.
    QTest::addColumn<int>("steps");
    QTest::newRow("pencil") << int(TOOL_PENCIL) << "" << 1;
    QTest::newRow("brush") << int(TOOL_BRUSH) << "" << 1;
    QTest::newRow("eraser") << int(TOOL_ERASER) << "" << 1;
    QTest::newRow("spray can and its ticks") << int(TOOL_SPRAYCAN) << "spray" << 1;
    QTest::newRow("flood fill") << int(TOOL_FLOOD) << "" << 1;
    QTest::newRow("line") << int(TOOL_LINE) << "" << 1;
    QTest::newRow("rectangle") << int(TOOL_RECT) << "" << 1;
    QTest::newRow("round rectangle") << int(TOOL_ROUNDRECT) << "" << 1;
    QTest::newRow("oval") << int(TOOL_OVAL) << "" << 1;
    QTest::newRow("shape") << int(TOOL_SHAPE) << "" << 1;
    QTest::newRow("curve, its line") << int(TOOL_CURVE) << "" << 0;
    QTest::newRow("curve, its bend") << int(TOOL_CURVE) << "bend" << 1;
    QTest::newRow("polygon, a vertex") << int(TOOL_POLYGON) << "vertex" << 0;
    QTest::newRow("polygon, closed") << int(TOOL_POLYGON) << "close" << 1;
    QTest::newRow("grabber, lifting and moving") << int(TOOL_GRABBER) << "lift" << 0;
    QTest::newRow("free-hand selection") << int(TOOL_SUPERLASSO) << "" << 0;
  }

  // Each stroke after Reverse Colors, with every large allocation refused from the nth on, then with the
  // nth refused alone. Whichever fails, the stroke ends: no failure escapes (the fixture would fail the
  // test), "Out of Memory" is said once, the document, the tool and the tool's progress are as the press
  // found them, and the stroke's later events change nothing. With the memory the stroke is done.
  void aStrokeShortOfMemoryEnds() {
    QFETCH(int, tool);
    QFETCH(QString, kind);
    QFETCH(int, steps);
    winMAIN* win = Main();
    const auto begin = [&] {
      MemoryShortage::LetGoOfLastRun();
      // No polygon or curve of the last run goes on.
      win->Turn_Polygon_OFF();
      Curve_Cnt = 0;
      Start(kSide, kSide, tool == TOOL_GRABBER ? TOOL_LASSO : tool);
      // Neither colour is the black or white of the reversed picture.
      win->classCOLORS1->Set_Color(1, 0x3060C0);
      win->classCOLORS1->Set_Color(2, 0x102030);
      Draw_Color[1] = 0x3060C0;
      Draw_Color[2] = 0x102030;
      size_SPRAYCAN = 2;
      Pensize_SET(8, TOOL_BRUSH);
      // The whole picture changes: its history state holds the working picture's own pixels.
      QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
      if (kind == QLatin1String("vertex") || kind == QLatin1String("close")) {
        Stroke({{20, 20}});
        Stroke({{150, 30}, {160, 90}});
        QVERIFY(modOptions::active_POLYGON && modOptions::PolyPoints.size() == 2);
      } else if (kind == QLatin1String("bend")) {
        Stroke({{20, 150}, {200, 150}});
        QVERIFY(Curve_Cnt == 2);
      } else if (kind == QLatin1String("lift")) {
        Fixture::Select(40, 40, 240, 190);
        win->drawing_TOOL_SET(TOOL_GRABBER);
        QVERIFY(drawing_TOOL == TOOL_GRABBER && !active_DRAG);
      }
    };
    // The stroke, as the user makes it.
    const auto stroke = [&] {
      if (kind == QLatin1String("close")) {
        Stroke({{120, 200}}, Qt::RightButton);
      } else if (kind == QLatin1String("spray")) {
        Press({100, 100});
        Platform::Environment::OverrideMouse(true);
        QVERIFY(win->timer_SPRAYCAN->Tick());
        DragTo({130, 110});
        QVERIFY(win->timer_SPRAYCAN->Tick());
        QVERIFY(win->timer_SPRAYCAN->Tick());
        Release({130, 110});
        Platform::Environment::OverrideMouse(std::nullopt);
      } else if (kind == QLatin1String("vertex")) {
        Stroke({{200, 40}, {220, 60}, {240, 80}});
      } else if (kind == QLatin1String("lift")) {
        Stroke({{100, 100}, {130, 120}, {170, 150}});
      } else if (tool == TOOL_FLOOD) {
        Stroke({{100, 100}});
      } else {
        Stroke({{60, 50}, {120, 90}, {220, 170}, {300, 140}});
      }
    };
    for (const bool alone : {false, true}) {
      int refusals = 0;
      bool done = false;
      for (int n = 0; n < 40 && !done; ++n) {
        const QString where = QStringLiteral("allocation %1%2").arg(n).arg(alone ? QStringLiteral(" alone") : QString());
        begin();
        const Document before = Document::Now();
        const ToolProgress progress = ToolProgress::Now();
        const int32_t last = Last_DrawTool;
        AnswerOutOfMemory();
        // Alone: whether the nth was asked for.
        const auto reached = alone ? MemoryShortage::OnlyRefused(n, kLarge) : MemoryShortage::ShortOfMemoryAfter(n, kLarge);
        stroke();
        Platform::SetAllocationRefusal(nullptr);
        const int told = TimesTold();
        Platform::ModalHost::ClearScript();
        QVERIFY2(told <= 1, qPrintable(where + QStringLiteral(": told %1 times").arg(told)));
        if (told == 0) {
          // The stroke had its memory: it is done.
          QVERIFY2(Current_Picture == before.index + steps && pic_Stack.size() == size_t(before.index + steps + 1),
                   qPrintable(where + QStringLiteral(": at state %1 of %2").arg(Current_Picture).arg(before.index)));
          QVERIFY2(!before.Difference(Document::Now()).isEmpty(), qPrintable(where + QStringLiteral(": nothing done")));
          if (kind == QLatin1String("lift")) QVERIFY2(active_DRAG && drag_Picture, qPrintable(where));
          if (tool == TOOL_SUPERLASSO) QVERIFY2(active_LASSO && active_SUPERLASSO, qPrintable(where));
          done = alone ? !*reached : true;
          continue;
        }
        ++refusals;
        const QString changed = before.Difference(Document::Now());
        QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
        QVERIFY2(ToolProgress::Now() == progress, qPrintable(where + QStringLiteral(": the tool's progress")));
        QVERIFY2(Last_DrawTool == last, qPrintable(where));
        QVERIFY2(!active_ERASER && !work_lasso, qPrintable(where + QStringLiteral(": the stroke goes on")));
        // The next stroke, with the memory, is done.
        AnswerOutOfMemory();
        stroke();
        QVERIFY2(TimesTold() == 0, qPrintable(where + QStringLiteral(", again")));
        Platform::ModalHost::ClearScript();
        QVERIFY2(Current_Picture == before.index + steps, qPrintable(where + QStringLiteral(", again")));
      }
      QVERIFY2(done, alone ? "alone" : "in turn");
      QVERIFY2(refusals >= 1, alone ? "alone" : "in turn");
    }
  }

  // A shortage of memory that escapes another handler, of a key's command or of a timer, shows no Error
  // window: the user is told "Out of Memory" once for the event, also when the handler told them itself
  // before it failed.
  void aShortageEscapingAHandlerSaysOutOfMemory_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("toldFirst");  // the handler told the user before it failed
    QTest::newRow("a key's command") << "key" << false;
    QTest::newRow("a key's command that told the user") << "key" << true;
    QTest::newRow("a timer's tick") << "timer" << false;
    QTest::newRow("a timer's tick that told the user") << "timer" << true;
  }
  void aShortageEscapingAHandlerSaysOutOfMemory() {
    QFETCH(QString, event);
    QFETCH(bool, toldFirst);
    winMAIN* win = Main();
    Start(60, 40, TOOL_PENCIL);
    Stroke({{10, 10}, {30, 20}});
    const Document before = Document::Now();
    int ran = 0;
    const auto fail = [&] {
      ++ran;
      if (toldFirst) Out_Of_Memory_Message();
      // The one a picture's allocation throws, and the one of the standard library.
      if (event == QLatin1String("key")) throw Platform::OutOfMemoryException(QStringLiteral("no memory"));
      throw std::bad_alloc();
    };
    AnswerOutOfMemory();
    if (event == QLatin1String("key")) {
      win->Bind_Menu(QStringLiteral("menu_THUMBNAIL"), [&]() -> bool {
        fail();
        return true;
      });
      win->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(win, Fixture::kEventLimitMs));
      QTest::keyClick(win, Qt::Key_T, Qt::ControlModifier);
    } else {
      Platform::Timer timer(win, QStringLiteral("failing"));
      QObject::connect(&timer, &QTimer::timeout, fail);
      timer.start(50);
      QVERIFY(timer.Tick());
    }
    QCOMPARE(ran, 1);
    QCOMPARE(TimesTold(), 1);
    Platform::ModalHost::ClearScript();
    const QString changed = before.Difference(Document::Now());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
  }

  // A shortage that escapes another handler while a stroke is under way ends the stroke as its own
  // would: the document goes back to its press, the user is told once, and its later drags and release
  // do nothing.
  void aShortageEscapingDuringAStrokeEndsIt() {
    winMAIN* win = Main();
    Start(60, 40, TOOL_PENCIL);
    Stroke({{10, 10}, {30, 20}});
    const Document before = Document::Now();
    Press({5, 30});
    DragTo({40, 30});
    QVERIFY(Platform::RGB(0, 0, 0) == (work_area->Pixel(20, 30) & 0xFFFFFFu));
    EscapeAShortage(win);
    if (QTest::currentTestFailed()) return;
    QString changed = before.Difference(Document::Now());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    DragTo({40, 5});
    Release({40, 5});
    changed = before.Difference(Document::Now());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // The next stroke paints and commits.
    Stroke({{5, 35}, {40, 35}});
    QCOMPARE(Current_Picture, before.index + 1);
  }

  // A press that starts no stroke leaves nothing to go back to: a command after it, then a shortage that
  // escapes another handler, and the command's change stays; the user is told once.
  void aShortageEscapingAfterAPressThatStartsNothingKeepsTheEditsSince_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<QPoint>("at");  // on the canvas, the view scrolled 10 pixels to the right
    // Canvas x 55 is picture x 65, beyond the right edge of the 60 pixels.
    QTest::newRow("eyedropper beside the picture") << int(TOOL_EYEDROPPER) << QPoint(55, 5);
    QTest::newRow("flood fill beside the picture") << int(TOOL_FLOOD) << QPoint(55, 5);
    // The Add Text tool places its text from its own window: a press on the picture starts nothing.
    QTest::newRow("Add Text on the picture") << int(TOOL_STYLEDTEXT) << QPoint(20, 20);
  }
  void aShortageEscapingAfterAPressThatStartsNothingKeepsTheEditsSince() {
    QFETCH(int, tool);
    QFETCH(QPoint, at);
    winMAIN* win = Main();
    Start(60, 40, tool);
    offset = Point_of(10, 0);
    win->C_INVALIDATE();
    QVERIFY(Widget()->width() > at.x());
    Stroke({at});
    QCOMPARE(drawing_TOOL, tool);
    QCOMPARE(Current_Picture, 0);
    // Reverse Colors: the white picture becomes black, one undo step after the white one.
    QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
    QCOMPARE(Current_Picture, 1);
    QCOMPARE(pic_Stack.size(), size_t(2));
    QCOMPARE(Bounds_Not(work_area, 0x000000), QRect());
    const Document reversed = Document::Now();
    EscapeAShortage(win);
    if (QTest::currentTestFailed()) return;
    const QString changed = reversed.Difference(Document::Now());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(Bounds_Not(work_area, 0x000000), QRect());
  }
};

PIXMURA_TEST_CLASS(StrokeShortageTests)
#include "StrokeShortageTests.moc"
