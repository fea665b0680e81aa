// The gradient editor window: opening, the style and centre controls, the replace colour and the
// commands, driven through the modal host as a user does.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "gradients/modGRADIENT.h"
#include "gradients/winGradient.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "EditorHelpers.h"
#include "GradientHelpers.h"

using namespace GradientHelpers;
using namespace EditorHelpers;

namespace {

// The built-in gradient's stops as Stops() writes them, position then colour. The tests that
// compare against it before their first edit rely on the fixture having put this gradient in
// place.
const QString kSpectrum =
    QStringLiteral("0:FF0000,16:F900FC,33:0000FE,50:1EFFF0,67:1FFF0A,83:FFFF00,100:FF0000");

// The colour in the middle of the replace-colour well as it shows on screen.
Platform::Color WellColour(winGradient* w) {
  // Grabbing renders the widget as it is painted, so the colour checked is the one on screen and
  // not the value held in Gradient_Replace_Color.
  const QImage shot = w->Canvas1->grab().toImage();
  return Platform::FromQRgb(shot.pixel(10, 10));
}

}  // namespace

// Each test opens the editor through Edit and reads widget state inside the drive function into
// locals captured by reference. It compares them only after Edit returns, once the answer has been
// applied to the global gradient state.
class EditorTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void opensTitledWithTheGradientsName() {
    QCOMPARE(Stops(), kSpectrum);
    QString title;
    bool positionOn = true, labelShown = true;
    int index = 0;
    Edit(
        [&](winGradient* w) {
          title = w->windowTitle();
          // At opening no stop is selected. The position control is therefore disabled, its label
          // is hidden and stop_index holds -1.
          positionOn = w->sb_position->isEnabled();
          labelShown = w->lblPosition->isVisible();
          index = w->stop_index;
        },
        QStringLiteral("OK"));
    QCOMPARE(title, QStringLiteral("Spectrum"));
    QVERIFY(!positionOn);
    QVERIFY(!labelShown);
    QCOMPARE(index, -1);

    // Without a path the gradient is untitled, so the window title falls back to "untitled".
    modGRADIENT::Gradient_Path.reset();
    Edit([&](winGradient* w) { title = w->windowTitle(); }, QStringLiteral("OK"));
    QCOMPARE(title, QStringLiteral("untitled"));
  }

  void okWithoutChangesKeepsTheGradient() {
    // A stop marked selected by an earlier showing loses the mark; the stops are not sorted on opening.
    SetStops(QStringLiteral("60:00FF00,10:0000FF"));
    // Each flag is set to the opposite of what OK must leave, so every check after Edit shows that
    // OK changed that flag.
    modGRADIENT::Gradient[0]->gSelected = true;
    modGRADIENT::Gradient_Changed = true;
    modMAIN::Dialog_Cancel = true;
    Edit([](winGradient*) {}, QStringLiteral("OK"));
    QCOMPARE(modMAIN::Dialog_Cancel, false);
    // The stops at 60 and 10 stay in their written order, which shows that opening the editor does
    // not sort them.
    QCOMPARE(Stops(), QStringLiteral("60:00FF00,10:0000FF"));
    QVERIFY(!modGRADIENT::Gradient[0]->gSelected);
    QVERIFY(!modGRADIENT::Gradient_Changed);
  }

  void returnIsOkAndEscapeIsCancel() {
    // With an empty answer the host presses no button. The key itself must close the dialog, so
    // Return acts as the default OK.
    Edit([](winGradient* w) { QTest::keyClick(w, Qt::Key_Return); }, QString());
    QCOMPARE(modMAIN::Dialog_Cancel, false);
    Edit(
        [](winGradient* w) {
          // The reversal is made and then Escape cancels it. The check against kSpectrum below
          // shows that Cancel undid it.
          w->pbREVERSE->click();
          QTest::keyClick(w, Qt::Key_Escape);
        },
        QString());
    QCOMPARE(modMAIN::Dialog_Cancel, true);
    QCOMPARE(Stops(), kSpectrum);
  }

  // The strip takes no clicks, yet shows the gradient in its colours: the built-in gradient's stop at
  // 50 % lies on column 200 of the 400-pixel strip and its stop at 67 % on column 268 (0.67 x 400), each
  // drawn last in the stop's own colour. The style preview is different: outside the radial style it is
  // not in use and shows greyed; in the radial style it shows its colours, red at the centre (the stop at
  // 0 % at distance 0).
  void theStripShowsItsColoursTheUnusedPreviewIsGreyed() {
    QCOMPARE(Stops(), kSpectrum);
    // Style 0 is not radial, so the preview starts unused. Clicking rb[2] below switches to the
    // radial style.
    modGRADIENT::Gradient_style = 0;
    modGRADIENT::gradient_cx = 50;
    modGRADIENT::gradient_cy = 50;
    QImage strip, stripRadial, previewUnused, previewRadial;
    bool stripEnabled = true;
    Edit(
        [&](winGradient* w) {
          stripEnabled = w->canvasGradient->isEnabled();
          // Converting to RGB32 makes pixel() comparable whatever format grab produced. Masking
          // with 0xFFFFFF then drops the alpha byte.
          strip = w->canvasGradient->grab().toImage().convertToFormat(QImage::Format_RGB32);
          previewUnused = w->CanvasRadial->grab().toImage().convertToFormat(QImage::Format_RGB32);
          QTest::mouseClick(w->rb[2], Qt::LeftButton);
          stripRadial = w->canvasGradient->grab().toImage().convertToFormat(QImage::Format_RGB32);
          previewRadial = w->CanvasRadial->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        QStringLiteral("OK"));
    QVERIFY(!stripEnabled);
    // The strip is checked after both grabs, so the radial style must not change what the strip
    // draws.
    for (const QImage& shot : {strip, stripRadial}) {
      QCOMPARE(shot.size(), QSize(400, 40));
      // Rows 2, 20 and 37 lie near the top, the middle and the bottom of the 40-pixel strip. Each
      // stop is therefore drawn across the full height.
      for (int y : {2, 20, 37}) {
        QCOMPARE(shot.pixel(200, y) & 0xFFFFFFu, 0x1EFFF0u);
        QCOMPARE(shot.pixel(268, y) & 0xFFFFFFu, 0x1FFF0Au);
      }
    }
    // The unused preview: its middle column would be the 50 % stop's colour; greyed, no colour is left.
    const QRgb unused = previewUnused.pixel(50, 50);
    QVERIFY(unused != qRgb(0x1E, 0xFF, 0xF0));
    // Spread is the highest channel minus the lowest. A grey such as 0x808080 gives 0, while the
    // 50 % stop's colour 1E,FF,F0 gives 0xFF-0x1E = 225. A limit of 12 therefore accepts only
    // near-greys.
    const int spread = std::max({qRed(unused), qGreen(unused), qBlue(unused)}) -
                       std::min({qRed(unused), qGreen(unused), qBlue(unused)});
    QVERIFY2(spread <= 12, qPrintable(QString::number(unused, 16)));
    // With the centre at 50,50 the preview's pixel (50,50) is at distance 0, where the 0 % stop is
    // red.
    QCOMPARE(previewRadial.pixel(50, 50) & 0xFFFFFFu, 0xFF0000u);
  }

  void theWellStartsWithTheForegroundColourAtEveryOpening() {
    // With this option on, a press on the well asks through the colour picker, which the fixture
    // answers. An invalid QColor answer is a cancelled question.
    modOptions::option_ColorPicker = true;
    // Draw_Color[1] is the foreground colour that the well must show at each opening.
    modMAIN::Draw_Color[1] = 0x123456;
    Platform::Color shown = 0, afterCancelledQuestion = 0;
    Edit(
        [&](winGradient* w) {
          shown = WellColour(w);
          // A cancelled question keeps the colour; an answer replaces it.
          Fixture::ExpectColorPicker(QColor(), QColor(0x12, 0x34, 0x56));
          Press(w->Canvas1, 10, 10);
          // Read between the two questions, so the colour after the cancelled one is kept apart
          // from the colour after the answered one.
          afterCancelledQuestion = modGRADIENT::Gradient_Replace_Color;
          Fixture::ExpectColorPicker(QColor(0, 255, 0), QColor(0x12, 0x34, 0x56));
          Press(w->Canvas1, 10, 10);
        },
        QStringLiteral("OK"));
    QCOMPARE(shown, Platform::Color(0x123456));
    QCOMPARE(afterCancelledQuestion, Platform::Color(0x123456));
    QCOMPARE(modGRADIENT::Gradient_Replace_Color, Platform::Color(0x00FF00));
    // The replace colour is not part of the gradient.
    QVERIFY(!modGRADIENT::Gradient_Changed);

    // The last showing ended with 0x00FF00 in Gradient_Replace_Color. Opening again puts the
    // foreground back, as the check after it shows.
    Edit([&](winGradient* w) { shown = WellColour(w); }, QStringLiteral("OK"));
    QCOMPARE(shown, Platform::Color(0x123456));
    QCOMPARE(modGRADIENT::Gradient_Replace_Color, Platform::Color(0x123456));
  }

  // New makes a stop at 0 % in the foreground colour and one at 100 % in white. When the
  // foreground is white, the stop at 100 % is black instead. The style is kept and the centre
  // returns to 50,50.
  void newMakesATwoStopGradient_data() {
    QTest::addColumn<uint>("replace");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("stops");
    QTest::newRow("black") << 0x000000u << 0 << QStringLiteral("0:000000,100:FFFFFF");
    QTest::newRow("white") << 0xFFFFFFu << 1 << QStringLiteral("0:FFFFFF,100:000000");
    QTest::newRow("red, radial") << 0xFF0000u << 2 << QStringLiteral("0:FF0000,100:FFFFFF");
  }
  void newMakesATwoStopGradient() {
    QFETCH(uint, replace);
    QFETCH(int, style);
    QFETCH(QString, stops);
    modGRADIENT::Gradient_style = style;
    // An off-centre start, so the later checks show that New resets the centre in both the globals
    // and the scroll bars.
    modGRADIENT::gradient_cx = 10;
    modGRADIENT::gradient_cy = 90;
    modMAIN::Draw_Color[1] = replace;
    QString title;
    int sbx = 0, sby = 0;
    Edit(
        [&](winGradient* w) {
          w->pbNEW->click();
          title = w->windowTitle();
          sbx = w->sb_radial_x->value();
          sby = w->sb_radial_y->value();
        },
        QStringLiteral("OK"));
    QCOMPARE(Stops(), stops);
    QCOMPARE(modGRADIENT::Gradient_style, style);
    QCOMPARE(modGRADIENT::gradient_cx, 50);
    QCOMPARE(modGRADIENT::gradient_cy, 50);
    QCOMPARE(sbx, 50);
    QCOMPARE(sby, 50);
    QCOMPARE(title, QStringLiteral("untitled"));
    // New leaves the gradient untitled with no path, and marks it changed.
    QVERIFY(!modGRADIENT::Gradient_Path);
    QVERIFY(modGRADIENT::Gradient_Changed);
  }

  void reverseMirrorsThePositions() {
    QString once;
    Edit(
        [&](winGradient* w) {
          // Reversing maps p to 100 - p, so 16 becomes 84 and 83 becomes 17. The stops are then
          // put in ascending order. A second reversal gives back every position, since 100 - (100
          // - p) = p.
          w->pbREVERSE->click();
          once = Stops();
          w->pbREVERSE->click();
        },
        QStringLiteral("OK"));
    // 100 - p for each stop, then in ascending order.
    QCOMPARE(once, QStringLiteral("0:FF0000,17:FFFF00,33:1FFF0A,50:1EFFF0,67:0000FE,84:F900FC,100:FF0000"));
    QCOMPARE(Stops(), kSpectrum);
    // The gradient stays marked changed even though two reversals bring back the same stops.
    QVERIFY(modGRADIENT::Gradient_Changed);
  }

  void theStyleButtonsAndTheCentreControls() {
    bool changedByCurrent = true;
    bool centreOnAtStart = true, centreOnRadial = false, centreOnVertical = true;
    Qt::CursorShape radialCursor = Qt::PointingHandCursor, verticalCursor = Qt::ArrowCursor;
    Edit(
        [&](winGradient* w) {
          // The fixture starts in style 0, where the centre controls are off.
          centreOnAtStart = w->sb_radial_x->isEnabled();
          // Clicking the button of the style already in use does not mark the gradient changed.
          QTest::mouseClick(w->rb[0], Qt::LeftButton);
          changedByCurrent = modGRADIENT::Gradient_Changed;
          QTest::mouseClick(w->rb[2], Qt::LeftButton);
          centreOnRadial = w->sb_radial_x->isEnabled() && w->sb_radial_y->isEnabled() &&
                           w->CanvasRadial->isEnabled() && w->pbcenter->isEnabled();
          radialCursor = w->CanvasRadial->cursor().shape();
          QCOMPARE(modGRADIENT::Gradient_style, 2);
          QVERIFY(modGRADIENT::Gradient_Changed);
          QTest::mouseClick(w->rb[1], Qt::LeftButton);
          centreOnVertical = w->sb_radial_x->isEnabled() || w->sb_radial_y->isEnabled() ||
                             w->CanvasRadial->isEnabled() || w->pbcenter->isEnabled();
          verticalCursor = w->CanvasRadial->cursor().shape();
        },
        QStringLiteral("OK"));
    QVERIFY(!centreOnAtStart);
    QVERIFY(!changedByCurrent);
    QVERIFY(centreOnRadial);
    QVERIFY(radialCursor != Qt::PointingHandCursor);
    QVERIFY(!centreOnVertical);
    QCOMPARE(verticalCursor, Qt::PointingHandCursor);
    QCOMPARE(modGRADIENT::Gradient_style, 1);
  }

  void theCentreByDragScrollBarsAndCenter() {
    modGRADIENT::Gradient_style = 2;
    modGRADIENT::gradient_cx = 50;
    modGRADIENT::gradient_cy = 50;
    bool changedByCenter = false;
    int dragX = 0, dragY = 0;
    Edit(
        [&](winGradient* w) {
          // Opening the editor alone does not mark the gradient changed.
          QVERIFY(!modGRADIENT::Gradient_Changed);
          w->pbcenter->click();
          changedByCenter = modGRADIENT::Gradient_Changed;
          // A drag to the left of the preview: the centre follows below 0 while the button is held.
          Press(w->CanvasRadial, 30, 40);
          // While the button is held, gradient_cx follows the pointer unclamped. A drag to x = -20
          // gives -20, and y = 75 gives 75.
          Drag(w->CanvasRadial, -20, 75);
          dragX = modGRADIENT::gradient_cx;
          dragY = modGRADIENT::gradient_cy;
          // On release the value goes through the scroll bars, whose 0..100 range turns -20 into 0
          // and leaves 75 as it is.
          Release(w->CanvasRadial, -20, 75);
        },
        QStringLiteral("OK"));
    QVERIFY(changedByCenter);
    QCOMPARE(dragX, -20);
    QCOMPARE(dragY, 75);
    // On release the scroll bars take the place, kept within 0..100.
    QCOMPARE(modGRADIENT::gradient_cx, 0);
    QCOMPARE(modGRADIENT::gradient_cy, 75);
  }

  // Cancel gives back the gradient as it was at opening, whatever happened in between.
  void cancelRestoresTheOpeningState_data() {
    // The row named "edits" switches to the radial style, presses Center and clicks on the stop
    // canvas in one showing.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("untitled");
    QTest::newRow("reverse") << "reverse" << false;
    QTest::newRow("new") << "new" << false;
    QTest::newRow("style, centre and a stop") << "edits" << false;
    QTest::newRow("untitled, new") << "new" << true;
    QTest::newRow("untitled, edits") << "edits" << true;
  }
  void cancelRestoresTheOpeningState() {
    QFETCH(QString, action);
    QFETCH(bool, untitled);
    // Edits confirmed with OK in an earlier showing are kept too.
    Edit([](winGradient* w) { w->pbREVERSE->click(); }, QStringLiteral("OK"));
    // In the untitled rows the path is dropped before opening, and Cancel must leave it dropped as
    // well.
    if (untitled) modGRADIENT::Gradient_Path.reset();
    const QString stops = Stops();
    const auto path = modGRADIENT::Gradient_Path;
    // A centre away from 50,50 lets the restore show, even after Center has been pressed in the
    // edits row.
    modGRADIENT::gradient_cx = 20;
    modGRADIENT::gradient_cy = 30;
    Edit(
        [&](winGradient* w) {
          if (action == QLatin1String("reverse")) w->pbREVERSE->click();
          if (action == QLatin1String("new")) w->pbNEW->click();
          if (action == QLatin1String("edits")) {
            QTest::mouseClick(w->rb[2], Qt::LeftButton);
            w->pbcenter->click();
            // A click at column 84 of the stop canvas, with the default y of 10.
            Click(w->canvasSTOPS, 84);
          }
        },
        QStringLiteral("Cancel"));
    QCOMPARE(modMAIN::Dialog_Cancel, true);
    QCOMPARE(Stops(), stops);
    // The style returns to 0 even though the edits row switched to radial.
    QCOMPARE(modGRADIENT::Gradient_style, 0);
    QCOMPARE(modGRADIENT::gradient_cx, 20);
    QCOMPARE(modGRADIENT::gradient_cy, 30);
    QCOMPARE(modGRADIENT::Gradient_Path, path);
    // Cancel also leaves no stop marked selected, whatever the click on the stop canvas did.
    for (const auto& stop : modGRADIENT::Gradient) QVERIFY(!stop->gSelected);
  }

  void saveOrLoadThenCancelKeepsThatGradient() {
    // Save under a new name, then more edits, then Cancel: the saved gradient stays, under its name.
    Edit(
        [](winGradient* w) {
          w->pbNEW->click();
          // The files dialog is queued before Save is clicked, so the modal host finds it when
          // saving opens that dialog.
          Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [](QDialog* d) {
            auto* c = qobject_cast<QDialog*>(d);
            auto* field = c->findChild<QLineEdit*>(QStringLiteral("inpGname"));
            field->setText(QStringLiteral("Mine"));
          }, QStringLiteral("OK"));
          w->pbSAVE->click();
          QCOMPARE(w->windowTitle(), QStringLiteral("Mine"));
          w->pbREVERSE->click();
        },
        QStringLiteral("Cancel"));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Mine"));
    // After the save, Cancel undoes only the later reversal, so the saved stops remain. The
    // gradient is not marked changed because it matches its file.
    QCOMPARE(Stops(), QStringLiteral("0:000000,100:FFFFFF"));
    QVERIFY(!modGRADIENT::Gradient_Changed);

    // Load "Spectrum", then Cancel: the loaded gradient stays.
    Edit(
        [](winGradient* w) {
          Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [](QDialog* d) {
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("inpGname"));
            field->setReadOnly(false);
            field->setText(QStringLiteral("Spectrum"));
          }, QStringLiteral("OK"));
          // Loading through the files dialog changes the gradient and its title. Cancel afterwards
          // keeps the loaded gradient instead of the state at opening.
          w->pbLOAD->click();
          QCOMPARE(w->windowTitle(), QStringLiteral("Spectrum"));
        },
        QStringLiteral("Cancel"));
    QCOMPARE(modGRADIENT::Get_Gradient_Name(), QStringLiteral("Spectrum"));
    QCOMPARE(Stops(), kSpectrum);
  }

  void aLoadedStyleOutsideTheButtonsSwitchesNoneOn() {
    // The header line is style, centre x and centre y, followed by one position:&hRRGGBB stop per
    // line. Style 7 is none of the three style buttons.
    WriteSetting(QStringLiteral("Odd.Gradient"), "7,50,50\n0:&h000000\n100:&hFFFFFF\n");
    bool anyOn = true, centreOn = true;
    Edit(
        [&](winGradient* w) {
          Fixture::ExpectDialog(QStringLiteral("winGradientFiles"), [](QDialog* d) {
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("inpGname"));
            field->setReadOnly(false);
            field->setText(QStringLiteral("Odd"));
          }, QStringLiteral("OK"));
          w->pbLOAD->click();
          // No style button is checked for style 7, and the centre controls stay off.
          anyOn = w->rb[0]->isChecked() || w->rb[1]->isChecked() || w->rb[2]->isChecked();
          centreOn = w->pbcenter->isEnabled();
        },
        QStringLiteral("OK"));
    QVERIFY(!anyOn);
    QVERIFY(!centreOn);
    // The unknown style is kept as loaded rather than being replaced by a button's style.
    QCOMPARE(modGRADIENT::Gradient_style, 7);
    QCOMPARE(Stops(), QStringLiteral("0:000000,100:FFFFFF"));
  }
};

PIXMURA_TEST_CLASS(EditorTests)
#include "EditorTests.moc"
