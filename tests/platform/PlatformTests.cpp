/*
 * Checks the platform layer with five QtTest classes: number parsing and formatting, pictures
 * (creation, pixel access, masks, depth copies, refills), drawing through Graphics and ScaledView,
 * running outside programs through Shell, and scripted modal dialogs through ModalHost. Each
 * `_data` slot adds rows that the slot of the same name reads with QFETCH, one run per row.
 * ModalHostTests derives from FixtureTest, so its scripted expectations go through Fixture. Each
 * class is followed by PIXMURA_TEST_CLASS.
 */
#include <QPainter>
#include <QTest>

#include "platform/Array.h"
#include "platform/Graphics.h"
#include "platform/ModalHost.h"
#include "platform/Numbers.h"
#include "platform/Picture.h"
#include "platform/ScaledView.h"
#include "platform/RuntimeError.h"
#include "platform/Shell.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

using namespace Platform;

class NumberTests : public QObject {
  Q_OBJECT
 private slots:
  // The rows show how Val reads a leading number: it skips blanks in front, takes one sign and one
  // point, and stops at the first character that cannot go on. With "&h" it reads hex digits
  // instead, so "&h1Fz" gives 31. Text with no number in front gives 0.
  void val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "42" << 42.0;
    QTest::newRow("blanks in front") << "   7" << 7.0;
    QTest::newRow("sign") << "-12" << -12.0;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("point first") << ".25" << 0.25;
    QTest::newRow("stops at letter") << "12abc" << 12.0;
    QTest::newRow("stops at second point") << "1.2.3" << 1.2;
    QTest::newRow("stops at comma") << "640,480" << 640.0;
    // "1e3" gives 1 because the exponent is never read.
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("hex") << "&hFF" << 255.0;
    QTest::newRow("hex lower") << "&hff00" << 65280.0;
    QTest::newRow("hex colour") << "&hFFFFFF" << 16777215.0;
    QTest::newRow("hex stops") << "&h1Fz" << 31.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // A blank inside ends the number, unlike the blanks in front.
    QTest::newRow("blank inside") << "1 2" << 1.0;
  }
  void val() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(Val(text), value);
  }

  // ToInt truncates toward zero, clamps to the int range and turns NaN into 0.
  void toInt_data() {
    QTest::addColumn<double>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("truncates up") << 2.9 << 2;
    QTest::newRow("truncates toward zero") << -2.9 << -2;
    QTest::newRow("saturates high") << 1e12 << 2147483647;
    // The literal goes through long long because 2147483648 alone does not fit an int.
    QTest::newRow("saturates low") << -1e12 << int(-2147483648LL);
    QTest::newRow("nan") << std::nan("") << 0;
  }
  void toInt() {
    QFETCH(double, in);
    QFETCH(int, out);
    QCOMPARE(ToInt(in), out);
  }

  // The second argument is the number of decimals, and commas group the whole part by three:
  // 1234.5 with 3 gives "1,234.500".
  void grouped() {
    QCOMPARE(FormatGrouped(1234.5, 3), QStringLiteral("1,234.500"));
    QCOMPARE(FormatGrouped(0.25, 3), QStringLiteral("0.250"));
    QCOMPARE(FormatGrouped(1234567, 0), QStringLiteral("1,234,567"));
  }
};
PIXMURA_TEST_CLASS(NumberTests)

class PictureTests : public QObject {
  Q_OBJECT
 private slots:
  // At both depths a new picture is white in every pixel and has no mask.
  void newPictureIsOpaqueWhite() {
    for (int depth : {24, 32}) {
      auto p = Picture::Create(37, 5, depth);
      QCOMPARE(p->Depth(), depth);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) QCOMPARE(p->Pixel(x, y), Color(0xFFFFFF));
      QVERIFY(!p->HasMask());
    }
  }

  // Writes outside the picture change nothing, and reads outside give 0. Only (2,2) inside was
  // set, so 15 of the 16 pixels stay white.
  void writesOutsideAreSkipped() {
    auto p = Picture::Create(4, 4);
    p->SetPixel(-1, 0, 0);
    p->SetPixel(4, 0, 0);
    p->SetPixel(0, 4, 0);
    p->SetPixel(2, 2, 0x123456);
    QCOMPARE(p->Pixel(2, 2), Color(0x123456));
    QCOMPARE(p->Pixel(-1, 0), Color(0));
    int white = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) white += p->Pixel(x, y) == 0xFFFFFF;
    QCOMPARE(white, 15);
  }

  // Sizes that are zero, negative or too large all throw OutOfMemoryException. The second case
  // catches it through its RuntimeException base to check ClassName and a non-empty Stack.
  void impossibleSizesAreReported() {
    QVERIFY_THROWS_EXCEPTION(OutOfMemoryException, Picture::Create(0, 10));
    QVERIFY_THROWS_EXCEPTION(OutOfMemoryException, Picture::Create(10, -1));
    QVERIFY_THROWS_EXCEPTION(OutOfMemoryException, Picture::Create(200000, 200000));
    try {
      Picture::Create(100000, 100000);
      QFAIL("no exception");
    } catch (const RuntimeException& e) {
      QCOMPARE(e.ClassName(), QStringLiteral("OutOfMemoryException"));
      QVERIFY(!e.Stack().isEmpty());
    }
  }

  // The white mask pixel at 2 and the Transparent flag on white pixel 0 both give alpha 0. Red
  // pixel 1 stays opaque.
  void maskAndFlagBecomeAlpha() {
    auto p = Picture::Create(3, 1);
    p->SetPixel(1, 0, 0xFF0000);
    p->Mask()->SetPixel(2, 0, 0xFFFFFF);  // left out
    p->Transparent = 1;                   // white at 0 is transparent
    const QImage a = p->ToARGB().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(a.pixel(0, 0)), 0);
    QCOMPARE(a.pixel(1, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(a.pixel(2, 0)), 0);
  }

  // A round trip from 32 to 24 and back to 32 bits keeps every colour, so Difference is empty.
  void copyAtDepthKeepsColours() {
    auto p = Picture::Create(5, 3);
    p->SetPixel(4, 2, 0x0A0B0C);
    auto d24 = p->CopyAtDepth(24);
    QCOMPARE(d24->Depth(), 24);
    QCOMPARE(d24->Pixel(4, 2), Color(0x0A0B0C));
    auto back = d24->CopyAtDepth(32);
    QCOMPARE(Fixture::Difference(back, p), QString());
  }

  void depthConversionsOfWideRows() {
    // Rows long enough for the block conversions, with a tail that is not a whole block.
    auto p = Picture::Create(53, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 53; ++x) p->SetPixel(x, y, RGB(x * 4, y * 80 + x, 255 - x));
    auto d24 = p->CopyAtDepth(24);
    // Green is y*80 + x, so row 2 expects 160 + x. For example x = 52 gives RGB(208, 212, 203).
    for (int x = 0; x < 53; ++x) QCOMPARE(d24->Pixel(x, 2), RGB(x * 4, 160 + x, 255 - x));
    auto back = d24->CopyAtDepth(32);
    QCOMPARE(Fixture::Difference(back, p), QString());
    // Going back to 32 bits makes pixels opaque again, alpha 255.
    QCOMPARE(qAlpha(back->Image().pixel(52, 1)), 255);
  }

  // RefillFrom leaves a unchanged and returns false while `shared` still holds a's pixels. For c
  // it succeeds, drops the mask and resets Transparent. A width of 21 against 20 is refused.
  void refillKeepsOthersPixels() {
    auto a = Fixture::Filled(20, 2, 0x112233);
    auto b = Fixture::Filled(20, 2, 0x445566);
    const QImage shared = a->Image();  // another holder of a's pixels
    QVERIFY(!a->RefillFrom(*b));
    QCOMPARE(a->Pixel(0, 0), Color(0x112233));
    auto c = Fixture::Filled(20, 2, 0);
    c->Mask();
    c->Transparent = 1;
    QVERIFY(c->RefillFrom(*b));
    QCOMPARE(Fixture::Difference(c, b), QString());
    QVERIFY(!c->HasMask());
    QCOMPARE(c->Transparent, 0);
    QVERIFY(!Fixture::Filled(21, 2, 0)->RefillFrom(*b));
    // Keeping the mask: a refill either keeps it for the caller to fill, needing no memory once the pixels
    // have changed, or changes nothing (the mask's pixels held elsewhere as well).
    auto d = Fixture::Filled(20, 2, 0x778899);
    d->MakeMaskOpaque();
    QVERIFY(d->RefillFrom(*b, true));
    QVERIFY(d->HasMask());
    QCOMPARE(d->Pixel(0, 0), Color(0x445566));
    auto e = Fixture::Filled(20, 2, 0x778899);
    const QImage mask = std::as_const(*e->Mask()).Image();  // another holder of e's mask
    QVERIFY(!e->RefillFrom(*b, true));
    QVERIFY(e->HasMask());
    QCOMPARE(e->Pixel(0, 0), Color(0x778899));
  }

  // Two elements have indices 0 and 1, so Ubound is 1 and both 2 and -1 throw.
  void arrayAccessIsChecked() {
    Array<int> a(2, 0);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, a[2]);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, a[-1]);
    QCOMPARE(a.Ubound(), 1);
  }
};
PIXMURA_TEST_CLASS(PictureTests)

// Pixels set in a picture, as a set of "x,y" strings.
static QStringList Painted(const PicturePtr& p, Color c) {
  // Goes row by row, so the list is ordered by y, then x. The exact list comparisons depend on
  // this order.
  QStringList out;
  for (int y = 0; y < p->Height(); ++y)
    for (int x = 0; x < p->Width(); ++x)
      if (p->Pixel(x, y) == c) out << QStringLiteral("%1,%2").arg(x).arg(y);
  return out;
}

class GraphicsTests : public QObject {
  Q_OBJECT
 private slots:
  // DrawRect(1, 2, 4, 3) frames columns 1 to 4 and rows 2 to 4, which is ten outline pixels.
  void framedRectangleLiesInsideItsBounds() {
    auto p = Picture::Create(8, 8);
    Graphics g = p->Graphics();
    g.SetForeColor(0);
    g.DrawRect(1, 2, 4, 3);
    QStringList expected{"1,2", "2,2", "3,2", "4,2", "1,3", "4,3", "1,4", "2,4", "3,4", "4,4"};
    QCOMPARE(Painted(p, 0), expected);
  }

  // The 6 x 6 square has 36 pixels, less an unpainted 2 x 2 hole at (2,2) to (3,3), giving 32.
  // Column 6 lies outside the bounds.
  void thickFrameGrowsInwards() {
    auto p = Picture::Create(8, 8);
    Graphics g = p->Graphics();
    g.SetForeColor(0);
    g.SetPenWidth(2);
    g.SetPenHeight(2);
    g.DrawRect(0, 0, 6, 6);
    QCOMPARE(Painted(p, 0).size(), 36 - 4);
    QCOMPARE(p->Pixel(2, 2), Color(0xFFFFFF));
    QCOMPARE(p->Pixel(6, 0), Color(0xFFFFFF));
  }

  // The fill covers columns 1 to 3 and rows 1 to 2, which is 6 pixels. (4,2) just to the right
  // stays white.
  void fillRectCoversExactly() {
    auto p = Picture::Create(6, 6);
    Graphics g = p->Graphics();
    g.SetForeColor(0x00FF00);
    g.FillRect(1, 1, 3, 2);
    QCOMPARE(Painted(p, 0x00FF00).size(), 6);
    QCOMPARE(p->Pixel(3, 2), Color(0x00FF00));
    QCOMPARE(p->Pixel(4, 2), Color(0xFFFFFF));
  }

  // From x = 1 to 6 the major axis spans six columns, so six pixels. A line of zero length still
  // paints its one pixel.
  void lineIncludesBothEnds() {
    auto p = Picture::Create(10, 10);
    Graphics g = p->Graphics();
    g.SetForeColor(0);
    g.DrawLine(1, 1, 6, 4);
    QVERIFY(p->Pixel(1, 1) == 0);
    QVERIFY(p->Pixel(6, 4) == 0);
    QCOMPARE(Painted(p, 0).size(), 6);  // one pixel per step of the major axis
    auto q = Picture::Create(5, 5);
    Graphics gq = q->Graphics();
    gq.SetForeColor(0);
    gq.DrawLine(2, 2, 2, 2);
    QCOMPARE(Painted(q, 0), QStringList{"2,2"});
  }

  // The first Graphics is destroyed at the brace, yet a second Graphics of the same picture sees
  // its colour and pen width.
  void drawingStateSurvivesBetweenCalls() {
    auto p = Picture::Create(4, 4);
    {
      Graphics g = p->Graphics();
      g.SetForeColor(0x112233);
      g.SetPenWidth(3);
    }
    Graphics again = p->Graphics();
    QCOMPARE(again.ForeColor(), Color(0x112233));
    QCOMPARE(again.PenWidth(), 3);
  }

  // The black source is masked white at 1, so the destination stays white there. Mid-grey at 2
  // blends about half, a red between 100 and 160. Where the mask is black, the source is drawn
  // fully.
  void drawingAMaskedPictureHonoursTheMask() {
    auto dst = Picture::Create(4, 1);
    auto src = Picture::Create(4, 1);
    src->Image().fill(0xFF000000u);
    src->Mask()->SetPixel(1, 0, 0xFFFFFF);
    src->Mask()->SetPixel(2, 0, 0x808080);
    dst->Graphics().DrawPicture(src, 0, 0);
    QCOMPARE(dst->Pixel(0, 0), Color(0));
    QCOMPARE(dst->Pixel(1, 0), Color(0xFFFFFF));
    QVERIFY(Red(dst->Pixel(2, 0)) > 100 && Red(dst->Pixel(2, 0)) < 160);
    QCOMPARE(dst->Pixel(3, 0), Color(0));
  }

  // The canvas's view of a picture gives, pixel for pixel, what drawing the picture scaled gives, whatever
  // the view showed before; as the canvas changes size with its picture (a quarter turn and back, a
  // smaller canvas, a larger one, a much smaller one) the view draws in the memory it has while that is
  // large enough and at most twice as large.
  void aScaledViewFollowsTheCanvasSize() {
    const auto marked = [](int w, int h) {
      PicturePtr p = Picture::CreateUnfilled(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->SetPixel(x, y, Color((x * 3) << 16 | (y * 3) << 8 | ((x + y) & 255)));
      return p;
    };
    const PicturePtr wide = marked(80, 60), tall = marked(60, 80);
    struct Step {
      PicturePtr picture;
      QSize canvas;
      int zoom;
      size_t capacity;  // bytes: 4 a canvas pixel
    };
    // Capacity starts at 160 x 120 x 4 = 76800. It stays while later canvases fit and 76800 is at
    // most twice their need: 100 x 140 needs 56000 and twice that is 112000. 200 x 150 needs
    // 120000, so it grows. 40 x 30 needs 4800, and 120000 is over twice that, so it shrinks.
    const Step steps[] = {{wide, {160, 120}, 2, 76800},  {tall, {120, 160}, 2, 76800}, {wide, {160, 120}, 2, 76800},
                          {tall, {100, 140}, 1, 76800},  {wide, {200, 150}, 2, 120000}, {tall, {40, 30}, 1, 4800}};
    ScaledView view;
    for (const Step& s : steps) {
      const auto draw = [&](bool viaView) {
        QImage canvas(s.canvas, QImage::Format_ARGB32_Premultiplied);
        // Both canvases start with the same colour, so pixels the drawing leaves alone compare
        // equal.
        canvas.fill(0xFF010203u);
        QPainter painter(&canvas);
        Graphics g(&painter, s.canvas.width(), s.canvas.height());
        const int w = s.picture->Width(), h = s.picture->Height();
        if (viaView) view.Draw(g, s.picture, 0, 0, w * s.zoom, h * s.zoom, 0, 0, w, h);
        else g.DrawPicture(s.picture, 0, 0, w * s.zoom, h * s.zoom, 0, 0, w, h);
        painter.end();
        return canvas;
      };
      // The view keeps its memory across steps, and that carried-over state is what each step
      // tests.
      const QImage shown = draw(true), wanted = draw(false);
      const QString step = QStringLiteral("canvas %1 x %2").arg(s.canvas.width()).arg(s.canvas.height());
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          if (shown.pixel(x, y) != wanted.pixel(x, y))
            QFAIL(qPrintable(step + QStringLiteral(": (%1,%2) shows %3, drawing gives %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixel(x, y), 8, 16)
                                        .arg(wanted.pixel(x, y), 8, 16)));
      QVERIFY2(view.Capacity() == s.capacity, qPrintable(step + QStringLiteral(": %1 bytes").arg(view.Capacity())));
    }
  }

  void drawingPartlyOutsideIsClipped() {
    auto dst = Picture::Create(4, 4);
    auto src = Fixture::Filled(3, 3, 0x0000FF);
    dst->Graphics().DrawPicture(src, 2, 2);
    QCOMPARE(Painted(dst, 0x0000FF), (QStringList{"2,2", "3,2", "2,3", "3,3"}));
    auto part = Picture::Create(2, 2);
    part->Graphics().DrawPicture(dst, 0, 0, 2, 2, 3, 3, 2, 2);  // source reaches past the picture
    QCOMPARE(part->Pixel(0, 0), Color(0x0000FF));
    QCOMPARE(part->Pixel(1, 1), Color(0xFFFFFF));
  }
};
PIXMURA_TEST_CLASS(GraphicsTests)

class ShellTests : public QObject {
  Q_OBJECT
 private slots:
  void runsWithArgumentsAndReportsExitCode() {
    // "x" fills $0, so the last argument is $1. Its semicolon and command come back as plain
    // echoed text.
    ShellResult r = Shell::Execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo \"$1\"; exit 3"),
                                                          QStringLiteral("x"), QStringLiteral("a b; rm -rf /")});
    QVERIFY(r.started);
    QCOMPARE(r.errorCode, 3);
    QCOMPARE(r.output.trimmed(), QStringLiteral("a b; rm -rf /"));
  }
  void missingProgramAndTimeOut() {
    // A missing program is not started and gives -1.
    ShellResult r = Shell::Execute(QStringLiteral("/nonexistent/tool"), {});
    QVERIFY(!r.started);
    QCOMPARE(r.errorCode, -1);
    // A program that would run for a minute.
    ShellResult t = Shell::Execute(QStringLiteral("sleep"), {QStringLiteral("60")}, 200);
    QVERIFY(t.timedOut);
    QCOMPARE(t.errorCode, -1);
  }
};
PIXMURA_TEST_CLASS(ShellTests)

class ModalHostTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void scriptAnswersInOrderAndChecksTexts() {
    // Scripts one alert with its message, explanation, answer "No" and buttons. Run must then
    // return that answer.
    Fixture::ExpectAlert("Question?", "Why", "No", {"Yes", "No"});
    ModalRequest r;
    r.kind = ModalKind::Alert;
    r.message = "Question?";
    r.explanation = "Why";
    r.buttons = QStringList{"Yes", "No"};
    QCOMPARE(ModalHost::Run(r).toString(), QStringLiteral("No"));
  }
  // With no scripted expectation, Run gives an invalid QVariant and records exactly one failure
  // that names the message.
  void unexpectedWaitIsRecorded() {
    ModalRequest r;
    r.kind = ModalKind::Alert;
    r.message = "Surprise";
    QVERIFY(!ModalHost::Run(r).isValid());
    const QStringList failures = ModalHost::TakeFailures();
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures[0].contains("Surprise"));
  }
};
PIXMURA_TEST_CLASS(ModalHostTests)

#include "PlatformTests.moc"
