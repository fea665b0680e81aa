// A quick stroke through the X server: the press, the moves and the release reach the program together,
// as when they come within one frame, and each move counts. The test starts its own X server and runs
// itself again on it; there the events go through the X server to the real window.
#include <QGuiApplication>
#include <cstring>
#include <xcb/xcb.h>

#include "CanvasDriver.h"
#include "support/OwnXServer.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace Canvas;

namespace {

// Sends a pointer event of the core protocol to the window, at a point of the painting canvas.
void Send(xcb_connection_t* c, xcb_window_t window, uint8_t type, QPoint canvasPoint, uint8_t button, uint16_t state) {
  const QPoint at = Widget()->mapTo(Widget()->window(), canvasPoint);
  char bytes[32];
  std::memset(bytes, 0, sizeof bytes);
  auto* e = reinterpret_cast<xcb_button_press_event_t*>(bytes);
  e->response_type = type;
  e->detail = button;
  e->event = window;
  e->event_x = int16_t(at.x());
  e->event_y = int16_t(at.y());
  const QPoint global = Widget()->mapToGlobal(canvasPoint);
  e->root_x = int16_t(global.x());
  e->root_y = int16_t(global.y());
  e->state = state;
  e->same_screen = 1;
  e->time = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, 0, bytes);
}

}  // namespace

class XStrokeTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // The pencil's stroke (5,5) to (5,9) to (11,9) to (11,3), with all its events waiting at once: every
  // segment is drawn, not one line from the press to the last move.
  void aQuickStrokeLosesNoMove() {
    if (!OwnXServer::OnX11()) {
      QByteArray output;
      QVERIFY2(OwnXServer::Run(QStringLiteral("XStrokeTests"), QStringLiteral("aQuickStrokeLosesNoMove"), &output),
               output.constData());
      return;
    }
    Start(40, 30, TOOL_PENCIL);
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main(), Fixture::kEventLimitMs));
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t* c = x11->connection();
    const auto window = xcb_window_t(Main()->winId());
    const QList<QPoint> points{{5, 5}, {5, 9}, {11, 9}, {11, 3}};
    // Nothing is handled until every event has come back from the server: the round trip of the last
    // request returns only after the server has sent them all.
    Send(c, window, XCB_BUTTON_PRESS, points.front(), 1, 0);
    for (qsizetype i = 1; i < points.size(); ++i) Send(c, window, XCB_MOTION_NOTIFY, points[i], 0, XCB_BUTTON_MASK_1);
    Send(c, window, XCB_BUTTON_RELEASE, points.back(), 1, XCB_BUTTON_MASK_1);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // On a busy machine the toolkit's reader thread may hand over the events later than the round trip:
    // the release's undo step is what the wait is for.
    QTRY_COMPARE_WITH_TIMEOUT(pic_Stack.size(), size_t(2), Fixture::kEventLimitMs);
    int count = 0;
    const QRect drawn = Bounds_Not(work_area, 0xFFFFFF, &count);
    QCOMPARE(drawn, QRect(QPoint(5, 3), QPoint(11, 9)));
    QCOMPARE(count, 17);
    for (int y = 5; y <= 9; ++y) QCOMPARE(work_area->Pixel(5, y) & 0xFFFFFFu, 0x000000u);
    for (int x = 5; x <= 11; ++x) QCOMPARE(work_area->Pixel(x, 9) & 0xFFFFFFu, 0x000000u);
    for (int y = 3; y <= 9; ++y) QCOMPARE(work_area->Pixel(11, y) & 0xFFFFFFu, 0x000000u);
  }
};

PIXMURA_TEST_CLASS(XStrokeTests)
#include "XStrokeTests.moc"
