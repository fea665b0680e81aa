#include <QGuiApplication>
#include <QPaintEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <limits>

#include "app/BundleResources.h"
#include "app/MenuBar1.h"
#include "app/modOptions.h"
#include "app/modProgress.h"
#include "core/ColorMaps.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/FolderItem.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace modProgress;
using Platform::Environment;

namespace {

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Collects the region that the widgets it filters paint.
struct PaintedRegion : QObject {
  QRegion region;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// Records what the bar shows: its value whenever it shows, and the value each of its paints draws.
struct BarShowings : QObject {
  QList<int> shownAt, paintedAt;
  bool eventFilter(QObject* watched, QEvent* e) override {
    const int value = static_cast<Platform::ProgressBar*>(watched)->value();
    if (e->type() == QEvent::Show) shownAt << value;
    if (e->type() == QEvent::Paint) paintedAt << value;
    return false;
  }
};

// The window's area under the bar as the screen shows it: the window's screen contents, read without
// forcing a paint or running the events waiting.
QImage BarOnScreen() {
  winMAIN* w = winMAIN::instance();
  const QImage window = QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
  return Rgb(window.copy(QRect(w->pb_BARBER->mapTo(w, QPoint(0, 0)), w->pb_BARBER->size())));
}

// The same area once the whole bar is painted afresh at its value, as on screen (painted into the same
// surface, so that anti-aliased edges agree to the bit).
QImage BarRepaintedWhole() {
  winMAIN::instance()->pb_BARBER->repaint();
  return BarOnScreen();
}

// Empty when the two pictures agree; else the first pixel that differs.
QString Difference(const QImage& shown, const QImage& want) {
  if (shown.size() != want.size()) return QStringLiteral("sizes differ");
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (shown.pixel(x, y) != want.pixel(x, y))
        return QStringLiteral("pixel (%1, %2) is %3, should be %4")
            .arg(x)
            .arg(y)
            .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(want.pixel(x, y), 8, 16, QLatin1Char('0'));
  return {};
}

}  // namespace

class ProgressTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void aJobOfTwoHundredThousandShowsTwentySteps() {
    winMAIN* w = winMAIN::instance();
    Progress_Start(500, 400);
    QVERIFY(w->pb_BARBER->isVisible());
    QVERIFY(modMAIN::Barber_Pole);
    // The painting canvas shows the program's hourglass.
    QCOMPARE(w->Screen_Canvas->cursor().pixmap().toImage(), Resources::Hourglass()->pixmap().toImage());
    QCOMPARE(w->pb_BARBER->maximum(), 200000);
    QCOMPARE(w->pb_BARBER->value(), 0);
    for (int row = 1; row <= 400; ++row) {
      Progress_Check(500);
      // The bar moves every 20 rows of 500, with a beep.
      QCOMPARE(Environment::BeepCount(), row / 20);
      QCOMPARE(w->pb_BARBER->value(), (row / 20) * 10000);
    }
    QCOMPARE(Environment::BeepCount(), 20);
    Progress_End();
    QVERIFY(w->pb_BARBER->isHidden());
    // The busy state lasts until the cursor is set back.
    QVERIFY(modMAIN::Barber_Pole);
    w->Set_Paint_Cursor(false);
    QVERIFY(!modMAIN::Barber_Pole);
  }

  // Each step paints the bar once, at once (within the check): the value set and the repaint make one
  // painting, not two. Checks between steps paint nothing.
  void eachStepPaintsTheBarOnce() {
    winMAIN* w = winMAIN::instance();
    struct Paints : QObject {
      int count = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
      }
    } paints;
    Progress_Start(500, 400);
    QCoreApplication::processEvents();
    w->pb_BARBER->installEventFilter(&paints);
    for (int row = 1; row <= 400; ++row) {
      const int before = paints.count;
      Progress_Check(500);
      QCOMPARE(paints.count - before, row % 20 == 0 ? 1 : 0);
    }
    w->pb_BARBER->removeEventFilter(&paints);
    Progress_End();
    w->Set_Paint_Cursor(false);
  }

  // The bar looks exactly as the toolkit's own progress bar without text, placed where it stands in the
  // window: empty, after the first step, half way, one step before the end and full, in a narrow and a
  // wide bar, filling from the left and, in a right-to-left layout, from the right.
  void theBarLooksAsTheToolkitsOwn_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("rightToLeft");
    for (const int width : {100, 610})
      for (const int value : {0, 10000, 100000, 190000, 200000})
        for (const bool rightToLeft : {false, true})
          QTest::addRow("%d wide at %d%s", width, value, rightToLeft ? ", right to left" : "")
              << width << value << rightToLeft;
  }
  void theBarLooksAsTheToolkitsOwn() {
    QFETCH(int, width);
    QFETCH(int, value);
    QFETCH(bool, rightToLeft);
    winMAIN* w = winMAIN::instance();
    Platform::ProgressBar* bar = w->pb_BARBER;
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const QRect place(bar->x(), bar->y(), width, bar->height());
    bar->setLayoutDirection(direction);
    bar->setGeometry(place);
    bar->setMaximum(200000);
    bar->setValue(value);
    bar->show();
    QProgressBar toolkits(w->statusbar);
    toolkits.setLayoutDirection(direction);
    toolkits.setGeometry(place);
    toolkits.setRange(0, 200000);
    toolkits.setValue(value);
    toolkits.setTextVisible(false);
    toolkits.show();
    QCoreApplication::processEvents();
    const QString difference = Difference(Rgb(bar->grab().toImage()), Rgb(toolkits.grab().toImage()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }

  // Each step shows on screen within the check exactly as the whole bar painted afresh at its value, and
  // paints no more than a narrow strip of the bar: at most twice the twentieth the bar moves, and up to
  // half the bar's height on each side for the ends of the filled part.
  void eachStepShowsAsTheWholeBarPaintedAfresh_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
  }
  void eachStepShowsAsTheWholeBarPaintedAfresh() {
    QFETCH(bool, rightToLeft);
    winMAIN* w = winMAIN::instance();
    Platform::ProgressBar* bar = w->pb_BARBER;
    bar->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    PaintedRegion paints;
    // A window wide enough for the bar to take about 600 pixels, as in a window of a large screen.
    w->resize(w->width() + 500, w->height());
    Progress_Start(500, 400);
    QCoreApplication::processEvents();
    QVERIFY(bar->isVisible());
    // A bar wide enough for a twentieth to be much narrower than the bar.
    QVERIFY2(bar->width() >= 300, qPrintable(QString::number(bar->width())));
    const QImage shownAtStart = BarOnScreen();
    QCOMPARE(Difference(shownAtStart, BarRepaintedWhole()), QString());
    bar->installEventFilter(&paints);
    for (int step = 1; step <= 20; ++step) {
      paints.region = QRegion();
      for (int row = 0; row < 20; ++row) Progress_Check(500);
      QCOMPARE(bar->value(), step * 10000);
      const QRect painted = paints.region.boundingRect();
      const QImage shown = BarOnScreen();
      const QString difference = Difference(shown, BarRepaintedWhole());
      QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
      QCOMPARE(painted.height(), bar->height());
      QVERIFY2(painted.width() <= 2 * (bar->width() + 19) / 20 + bar->height(),
               qPrintable(QStringLiteral("step %1 painted %2 of %3 pixels").arg(step).arg(painted.width()).arg(bar->width())));
    }
    bar->removeEventFilter(&paints);
    Progress_End();
    w->Set_Paint_Cursor(false);
  }

  // The start paints the empty bar with the busy state's status bar: the first step, straight after it
  // with no events run between, still paints only its strip.
  void theFirstStepAfterTheStartPaintsItsStripOnly() {
    winMAIN* w = winMAIN::instance();
    Platform::ProgressBar* bar = w->pb_BARBER;
    PaintedRegion paints;
    w->resize(w->width() + 500, w->height());
    bar->installEventFilter(&paints);
    Progress_Start(500, 400);
    paints.region = QRegion();
    for (int row = 0; row < 20; ++row) Progress_Check(500);
    bar->removeEventFilter(&paints);
    QCOMPARE(bar->value(), 10000);
    QVERIFY2(bar->width() >= 300, qPrintable(QString::number(bar->width())));
    QVERIFY2(paints.region.boundingRect().width() <= 2 * (bar->width() + 19) / 20 + bar->height(),
             qPrintable(QString::number(paints.region.boundingRect().width())));
    Progress_End();
    w->Set_Paint_Cursor(false);
  }

  // In the status bar the bar paints what lies beneath it itself: on screen, at its start and half way,
  // it shows what the toolkit's bar shows standing at the same place on the status bar.
  void inTheStatusBarItShowsAsTheToolkitsBarOnIt() {
    winMAIN* w = winMAIN::instance();
    Platform::ProgressBar* bar = w->pb_BARBER;
    Progress_Start(500, 400);
    QCoreApplication::processEvents();
    for (int half = 0; half < 2; ++half) {
      if (half == 1)
        for (int row = 0; row < 200; ++row) Progress_Check(500);
      const QImage ours = BarOnScreen();
      QProgressBar toolkits(w->statusbar);
      toolkits.setGeometry(bar->geometry());
      toolkits.setRange(0, bar->maximum());
      toolkits.setValue(bar->value());
      toolkits.setTextVisible(false);
      // Out of the busy state for the comparison, the status bar's repaint leaves our bar hidden.
      modMAIN::Barber_Pole = false;
      bar->hide();
      toolkits.show();
      QCoreApplication::processEvents();
      const QString difference = Difference(ours, BarOnScreen());
      QVERIFY2(difference.isEmpty(), qPrintable(difference));
      toolkits.hide();
      modMAIN::Barber_Pole = true;
      bar->show();
      QCoreApplication::processEvents();
    }
    Progress_End();
    w->Set_Paint_Cursor(false);
  }

  // Every long command is a job of its own: run twice in a row from the menu, in the same window, the
  // second shows its bar empty as the first did, and paints it through the same twenty steps.
  void theNextJobStartsWithAnEmptyBar() {
    winMAIN* w = winMAIN::instance();
    Fixture::NewDocument(500, 400, 0x808080);
    BarShowings showings;
    w->pb_BARBER->installEventFilter(&showings);
    QList<int> steps;
    for (int step = 0; step <= 20; ++step) steps << step * 10000;
    for (int job = 1; job <= 2; ++job) {
      showings.shownAt.clear();
      showings.paintedAt.clear();
      MenuBar1::instance()->Enable_Menu_Items();
      QAction* sepia = MenuBar1::instance()->Item(QStringLiteral("menu_Sepia"));
      QVERIFY(sepia && sepia->isEnabled());
      sepia->trigger();
      QCOMPARE(showings.shownAt, QList<int>{0});
      QCOMPARE(showings.paintedAt, steps);
      QCOMPARE(Environment::BeepCount(), 20 * job);
      QVERIFY(w->pb_BARBER->isHidden());
      QVERIFY(!modMAIN::Barber_Pole);
    }
    w->pb_BARBER->removeEventFilter(&showings);
  }

  void aSmallerJobShowsNothing() {
    winMAIN* w = winMAIN::instance();
    Progress_Start(499, 400);
    QVERIFY(!pb_flag);
    QVERIFY(w->pb_BARBER->isHidden());
    QVERIFY(!modMAIN::Barber_Pole);
    for (int row = 0; row < 400; ++row) Progress_Check(499);
    QCOMPARE(Environment::BeepCount(), 0);
    Progress_End();
    QVERIFY(w->pb_BARBER->isHidden());
  }

  void oneCheckMovesOneStepAtMost() {
    winMAIN* w = winMAIN::instance();
    Progress_Start(int64_t(300000));
    Progress_Check(300000);
    QCOMPARE(w->pb_BARBER->value(), 15000);
    QCOMPARE(Environment::BeepCount(), 1);
    // Later checks catch up one step each.
    Progress_Check(0);
    Progress_Check(0);
    QCOMPARE(w->pb_BARBER->value(), 45000);
    QCOMPARE(Environment::BeepCount(), 3);
    Progress_End();
    w->Set_Paint_Cursor(false);
  }

  void endWithoutAJobChangesNothing() {
    winMAIN* w = winMAIN::instance();
    Progress_End();
    QVERIFY(w->pb_BARBER->isHidden());
    QVERIFY(!modMAIN::Barber_Pole);
    QCOMPARE(Environment::BeepCount(), 0);
  }

  // The picture loops report as their operations do: per row (the quarter turn, the mask of a transparent
  // save) or per column (sepia, the half and three-quarter turns, the free rotation). A check moves the
  // bar one step at most, so a picture of 20000 x 10 shows 20 steps when reported per column and 10 per
  // row; one of 10 x 20000 the other way round.
  void pictureLoopsReportPerRowOrPerColumn_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("steps");
    QTest::newRow("sepia, per column") << "sepia" << 20000 << 10 << 20;
    QTest::newRow("half turn, per column") << "180" << 20000 << 10 << 20;
    QTest::newRow("three-quarter turn, per column") << "270" << 20000 << 10 << 20;
    QTest::newRow("free rotation, per column") << "free" << 20000 << 10 << 20;
    QTest::newRow("quarter turn, per row") << "90" << 20000 << 10 << 10;
    QTest::newRow("transparent save, per row: wide") << "save" << 20000 << 10 << 10;
    QTest::newRow("transparent save, per row: tall") << "save" << 10 << 20000 << 20;
  }
  void pictureLoopsReportPerRowOrPerColumn() {
    QFETCH(QString, operation);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, steps);
    Fixture::NewDocument(width, height, 0x808080);
    if (operation == QLatin1String("sepia")) {
      modMAIN::image_Convert_Sepia();
    } else if (operation == QLatin1String("save")) {
      modMAIN::Save_as_Transparent = true;
      QVERIFY(modMAIN::Save_image_File(Platform::FolderItem::FromPath(Fixture::Home() + QStringLiteral("/wide.png"))));
    } else {
      modOptions::last_free_degree = QStringLiteral("0");
      modMAIN::image_Rotate(operation == QLatin1String("free") ? 0 : operation.toInt());
    }
    QCOMPARE(Environment::BeepCount(), steps);
    QCOMPARE(winMAIN::instance()->pb_BARBER->value(), steps * 10000);
    QVERIFY(winMAIN::instance()->pb_BARBER->isHidden());
    QVERIFY(!modMAIN::Barber_Pole);
  }

  // A width x height beyond 32 bits is counted in full.
  void hugeTotalsDoNotOverflow() {
    winMAIN* w = winMAIN::instance();
    Progress_Start(100000, 100000);
    QVERIFY(pb_flag);
    QCOMPARE(pb_int, int64_t(500000000));
    QVERIFY(w->pb_BARBER->maximum() > 0);
    for (int i = 0; i < 100000; ++i) Progress_Check(100000);
    QCOMPARE(Environment::BeepCount(), 20);
    QCOMPARE(w->pb_BARBER->value(), w->pb_BARBER->maximum());
    Progress_End();
    w->Set_Paint_Cursor(false);
  }
};
PIXMURA_TEST_CLASS(ProgressTests)

#include "ProgressTests.moc"
