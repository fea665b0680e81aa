// Opening, New, the first edit after opening and Save when the memory for a picture cannot be had: the
// user is told "Out of Memory" and the document (and the file on disk) stays whole, whichever allocation
// fails.
#include <QComboBox>
#include <memory>
#include <utility>
#include <vector>

#include "FileHelpers.h"
#include "app/modOptions.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "canvas/CanvasDriver.h"
#include "mainwindow/MenuDriving.h"
#include "palettes/classCOLORS.h"
#include "platform/ImageConverter.h"
#include "platform/PictureIO.h"
#include "platform/PngExportDialog.h"
#include "support/MemoryShortage.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace FileTests;
using namespace MemoryShortage;

namespace {

// What the user sees of the document.
struct DocumentView {
  QString title;
  QImage shown;
  size_t states = 0;
  int32_t current = 0;
  bool modified = false;
  QStringList recent;
  QString file;
  int32_t depth = 0;
  bool whiteTransparent = false;

  static DocumentView Now() {
    return {Title(), Shown(), pic_Stack.size(), Current_Picture, img_changed, MRU_Files,
            image_FolderObject ? image_FolderObject->AbsolutePath() : QString(), Working_Color_Depth,
            Save_as_Transparent};
  }
  QString Difference(const DocumentView& o) const {
    if (title != o.title) return QStringLiteral("title %1 vs %2").arg(title, o.title);
    if (states != o.states || current != o.current) return QStringLiteral("history %1/%2 vs %3/%4").arg(states).arg(current).arg(o.states).arg(o.current);
    if (modified != o.modified) return QStringLiteral("modified mark");
    if (depth != o.depth) return QStringLiteral("depth %1 vs %2").arg(depth).arg(o.depth);
    if (whiteTransparent != o.whiteTransparent) return QStringLiteral("white is transparent");
    if (recent != o.recent) return QStringLiteral("recent files");
    if (file != o.file) return QStringLiteral("file %1 vs %2").arg(file, o.file);
    return Compare(shown, o.shown);
  }
};

// Every history state as the user could get it back: its pixels and whether it has a mask.
std::vector<std::pair<QImage, bool>> History() {
  std::vector<std::pair<QImage, bool>> states;
  for (const PicturePtr& p : pic_Stack) {
    QImage img(p->Width(), p->Height(), QImage::Format_RGB32);
    for (int y = 0; y < p->Height(); ++y) p->ReadRow(y, reinterpret_cast<QRgb*>(img.scanLine(y)));
    states.emplace_back(img, p->HasMask());
  }
  return states;
}

// Noise, which no band of the PNG writer packs small, with a white square at the top left and a black
// one at the bottom right (white once the colours are reversed, for "white is transparent").
QImage NoiseWithSquares(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  quint32 seed = 2024;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      QRgb c = 0xFF000000u | (seed >> 8);
      if (x < 100 && y < 100) c = 0xFFFFFFFFu;
      if (x >= w - 100 && y >= h - 100) c = 0xFF000000u;
      img.setPixel(x, y, c);
    }
  return img;
}

// A picture with transparency, so that opening it makes a mask as well.
QImage WithAlpha(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgba(x % 256, y % 256, 90, x < w / 2 ? 255 : 128));
  return img;
}

}  // namespace

class MemoryShortageTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void init() {
    FixtureTest::init();
    const QString path = WriteImage(QStringLiteral("old.png"), Striped());
    QVERIFY(Open_File(Item(path)));
    Scribble(0x00FF00);
  }

  // Every allocation of the open fails in turn: each time "Out of Memory", and title, picture, history,
  // recent files and modified mark as they were. With memory enough the picture opens.
  void shortageAnywhereInOpenChangesNothing() {
    const QString path = WriteImage(QStringLiteral("new.png"), WithAlpha(300, 200));
    const DocumentView before = DocumentView::Now();
    int failures = 0;
    for (int allowed = 0; allowed < 20; ++allowed) {
      // Pictures of the document's size (the 300 x 200 mask holds 60,000 bytes), not the smaller ones the
      // window's controls draw into while the view is updated.
      ShortOfMemoryAfter(allowed, 60000);
      ExpectSaveQuestion(QStringLiteral("old.png"), QStringLiteral("Don\u2019t Save"));
      Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
      const bool opened = Open_File(Item(path));
      Platform::SetAllocationRefusal(nullptr);
      if (opened) {
        // The message that was expected did not come: take it back.
        Platform::ModalHost::ClearScript();
        break;
      }
      ++failures;
      QVERIFY2(Platform::ModalHost::Pending() == 0, "no Out of Memory message");
      const QString difference = before.Difference(DocumentView::Now());
      QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("allocation %1: %2").arg(allowed).arg(difference)));
    }
    // The decoder's picture, the mask, the working picture and its mask.
    QVERIFY2(failures >= 4, qPrintable(QString::number(failures)));
    QCOMPARE(Title(), PGM_Name + QStringLiteral(":new.png"));
    QCOMPARE(pic_Stack.size(), size_t(1));
    QCOMPARE(work_area->Width(), 300);
  }

  // A picture within the size limit that does not fit in memory now is not "too large to open"; one over
  // the limit is, whatever the memory.
  void tooLargeOnlyOverTheLimit() {
    QImage deep(400, 300, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30));
    const QString path = WriteImage(QStringLiteral("deep.png"), deep);
    const DocumentView before = DocumentView::Now();
    ShortOfMemoryAfter(0, 400 * 300);
    ExpectSaveQuestion(QStringLiteral("old.png"), QStringLiteral("Don\u2019t Save"));
    Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
    QVERIFY(!Open_File(Item(path)));
    QCOMPARE(before.Difference(DocumentView::Now()), QString());

    // 20001 x 20001 claims more than 400 million pixels.
    const QString huge = Fixture::WriteFile(QStringLiteral("huge.png"), PngHeader(20001, 20001));
    ExpectSaveQuestion(QStringLiteral("old.png"), QStringLiteral("Don\u2019t Save"));
    Fixture::ExpectAlert(QStringLiteral("The selected file 'huge.png'"),
                         QStringLiteral("Is too large to open (20001 x 20001 pixels): at most 400 million pixels can be held."),
                         QStringLiteral("OK"));
    QVERIFY(!Open_File(Item(huge)));
    QCOMPARE(before.Difference(DocumentView::Now()), QString());
  }

  // The first edit after opening copies the whole opened picture into the history. When the memory for
  // that cannot be had: "Out of Memory", and the picture, history, title and modified mark as opened,
  // whichever allocation fails; with the memory the edit is made. A change of colour depth first writes
  // the picture at the new depth and reads it back; its depth and "white is transparent" stay too.
  void firstEditAfterOpening_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("a pencil stroke") << "pencil";
    QTest::newRow("Clear Image") << "clear";
    QTest::newRow("a colour-depth change") << "depth";
  }
  void firstEditAfterOpening() {
    QFETCH(QString, edit);
    const QString path = WriteImage(QStringLiteral("large.png"), Striped(300, 200));
    ExpectSaveQuestion(QStringLiteral("old.png"), QStringLiteral("Don\u2019t Save"));
    QVERIFY(Open_File(Item(path)));
    QCOMPARE(Zoom, 1.0f);
    offset = Point_of(0, 0);
    winMAIN* w = winMAIN::instance();
    w->classCOLORS1->Set_Color(1, 0x000000);
    Draw_Color[1] = 0x000000;
    w->classCOLORS1->Set_Color(2, 0x00FF00);
    Draw_Color[2] = 0x00FF00;
    Pensize_SET(1, TOOL_PENCIL);
    Last_DrawTool = TOOL_PENCIL;
    w->drawing_TOOL_SET(TOOL_PENCIL);
    if (edit == QLatin1String("depth")) {
      Save_as_Transparent = true;
      set_workarea_mask();
    }
    const auto run = [&] {
      if (edit == QLatin1String("pencil")) {
        Canvas::Stroke({QPoint(20, 150), QPoint(120, 150), QPoint(120, 180)});
      } else if (edit == QLatin1String("clear")) {
        QVERIFY(MenuDriving::Choose(QStringLiteral("menu_ClearImage")));
      } else {
        QVERIFY(MenuDriving::Choose(QStringLiteral("menu_DEPTH")));
      }
    };
    const DocumentView before = DocumentView::Now();
    QCOMPARE(before.depth, 24);
    int failures = 0;
    for (int allowed = 0; allowed < 20; ++allowed) {
      if (edit == QLatin1String("depth")) {
        Fixture::ExpectDialog(QStringLiteral("PngExportDialog"), [](QDialog* d) {
          d->findChild<QComboBox*>(QStringLiteral("popDepth"))->setCurrentIndex(int(Platform::PngDepth::Colors16));
        }, QStringLiteral("OK"));
      }
      // Pictures of a quarter of the document's memory and more (it holds 180,000 bytes at 24 bits).
      if (!RefusedAfter(allowed, 45000, run)) break;
      ++failures;
      const QString difference = before.Difference(DocumentView::Now());
      QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("allocation %1: %2").arg(allowed).arg(difference)));
    }
    QVERIFY2(failures >= 1, "no allocation failed");
    QCOMPARE(pic_Stack.size(), size_t(2));
    QVERIFY(img_changed);
    if (edit == QLatin1String("pencil")) QCOMPARE(work_area->Pixel(70, 150) & 0xFFFFFF, Platform::Color(0x000000));
    if (edit == QLatin1String("clear")) QCOMPARE(work_area->Pixel(70, 150) & 0xFFFFFF, Platform::Color(0x00FF00));
    if (edit == QLatin1String("depth")) {
      QCOMPARE(Working_Color_Depth, 32);
      QVERIFY(!Save_as_Transparent);
    }
  }

  // File > Save (or Save As over the file) of a changed picture, each allocation of 100,000 bytes or
  // more refused in turn (the working picture, the mask that makes white transparent, the picture with
  // alpha, each band of the PNG writer on whichever thread packs it): "Out of Memory", and the picture,
  // the history (every state's pixels and mask), the modified mark, "white is transparent" and the file
  // on disk (the old one, whole) as they were. With the memory, the save writes the picture on show.
  // The picture, 1000 x 800, is written as PNG in three bands, on as many threads as there are
  // processors for them. A picture whose depth was reduced to thousands of colours (the document then
  // keeps 24 bits a pixel) is saved as it shows.
  void saveShortOfMemory_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("saveAs");
    // Every allocation refused from the n-th on, or the n-th alone and memory again after it.
    QTest::addColumn<bool>("alone");
    // The picture's colours reduced to thousands before it is saved.
    QTest::addColumn<bool>("thousands");
    QTest::newRow("PNG") << "png" << false << false << false << false;
    QTest::newRow("PNG, white transparent") << "png" << true << false << false << false;
    QTest::newRow("PNG, white transparent, one allocation refused alone") << "png" << true << false << true << false;
    QTest::newRow("PNG by Save As over the file") << "png" << false << true << false << false;
    QTest::newRow("PNG of thousands of colours") << "png" << false << false << false << true;
    QTest::newRow("PNG of thousands of colours, white transparent, one allocation refused alone")
        << "png" << true << false << true << true;
    QTest::newRow("JPEG") << "jpg" << false << false << false << false;
    QTest::newRow("JPEG, white transparent given up") << "jpg" << true << false << false << false;
    QTest::newRow("BMP") << "bmp" << false << false << false << false;
    QTest::newRow("GIF, white transparent") << "gif" << true << false << false << false;
    QTest::newRow("GIF, white transparent, one allocation refused alone") << "gif" << true << false << true << false;
    QTest::newRow("TIFF") << "tiff" << false << false << false << false;
  }
  void saveShortOfMemory() {
    QFETCH(QString, type);
    QFETCH(bool, transparent);
    QFETCH(bool, saveAs);
    QFETCH(bool, alone);
    QFETCH(bool, thousands);
    if ((type == QLatin1String("gif") || type == QLatin1String("tiff")) && !Platform::ImageConverter::Available())
      QSKIP("no image converter");
    const QImage picture = NoiseWithSquares(1000, 800);
    UseDocument(picture);
    const QString name = QStringLiteral("old.") + type;
    const QString path = Fixture::Home() + QLatin1Char('/') + name;
    QVERIFY(Save_image_File(Item(path)));
    QVERIFY(MenuDriving::Choose(QStringLiteral("menu_InvertColors")));
    // What the save writes: the reversed picture, with each channel's top five bits repeated below them
    // at thousands of colours.
    QImage expected = picture;
    expected.invertPixels();
    if (thousands) {
      Fixture::ExpectDialog(QStringLiteral("PngExportDialog"), [](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("popDepth"))->setCurrentIndex(int(Platform::PngDepth::Thousands));
      }, QStringLiteral("OK"));
      QVERIFY(MenuDriving::Choose(QStringLiteral("menu_DEPTH")));
      QCOMPARE(Working_Color_Depth, 24);
      const auto five = [](int v) { return (v & 0xF8) | (v >> 5); };
      for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
          const QRgb c = expected.pixel(x, y);
          expected.setPixel(x, y, qRgb(five(qRed(c)), five(qGreen(c)), five(qBlue(c))));
        }
    }
    const size_t states = thousands ? 3 : 2;
    Save_as_Transparent = transparent;
    set_workarea_mask();
    const DocumentView before = DocumentView::Now();
    QVERIFY(before.modified);
    QCOMPARE(before.states, states);
    const std::vector<std::pair<QImage, bool>> history = History();
    const QByteArray old = Bytes(path);
    QVERIFY(!old.isEmpty());
    const auto expectQuestions = [&] {
      if (saveAs) {
        Fixture::ExpectSaveFile(path);
        Fixture::ExpectMessageBox(QStringLiteral("Image File already exists^Do you wish to overwrite it?"),
                                  QStringLiteral("Yes"));
      }
      if (transparent && type == QLatin1String("jpg"))
        Fixture::ExpectAlert(QStringLiteral("The selected file format 'jpg'\ndoes not support transparency."),
                             QStringLiteral("Do you still wish to save image in this format?"), QStringLiteral("Yes"));
    };
    int failures = 0;
    for (int allowed = 0; allowed < 40; ++allowed) {
      const QString where = QStringLiteral("allocation %1").arg(allowed);
      expectQuestions();
      const auto save = [&] {
        QVERIFY2(MenuDriving::Choose(saveAs ? QStringLiteral("menu_SaveAs") : QStringLiteral("menu_Save")), qPrintable(where));
      };
      const bool refused = alone ? RefusedAlone(allowed, 100000, save).told : RefusedAfter(allowed, 100000, save);
      // Saved: the message that was expected did not come (the save got by without the allocation refused
      // alone, or never asked for it).
      if (!refused) break;
      ++failures;
      const QString difference = before.Difference(DocumentView::Now());
      QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
      QVERIFY2(History() == history, qPrintable(where + QStringLiteral(": the history changed")));
      QVERIFY2(Bytes(path) == old, qPrintable(where + QStringLiteral(": the file changed")));
      QVERIFY2(FilesStartingWith(Fixture::Home(), name + QLatin1Char('.')).isEmpty(), qPrintable(where));
    }
    // The working picture at least; for PNG the bands as well.
    QVERIFY2(failures >= (type == QLatin1String("png") ? 3 : 1), qPrintable(QString::number(failures)));
    QVERIFY(!img_changed);
    QCOMPARE(pic_Stack.size(), states);
    QCOMPARE(Shown(), expected);
    // Qt reads all but TIFF, which the program reads through the converter.
    const Platform::PicturePtr read =
        type == QLatin1String("tiff") ? Platform::PictureIO::Read(path, type).picture : nullptr;
    const QImage file = read ? read->ToARGB() : QImage(path);
    QCOMPARE(file.size(), picture.size());
    // JPEG and GIF keep the colours of noise only roughly: the squares, black at the top left and white
    // (or transparent) at the bottom right, tell the reversed picture.
    if (type == QLatin1String("jpg") || type == QLatin1String("gif")) {
      QVERIFY(qGray(file.pixel(50, 50)) < 16);
      QVERIFY(qGray(file.pixel(950, 750)) > 239 || (transparent && qAlpha(file.pixel(950, 750)) == 0));
    } else {
      QCOMPARE(Compare(file.convertToFormat(QImage::Format_RGB32), expected), QString());
    }
    // White is transparent in the file where it was asked for and the type keeps it.
    const bool keepsTransparency = transparent && type != QLatin1String("jpg");
    QCOMPARE(qAlpha(file.pixel(950, 750)), keepsTransparency ? 0 : 255);
    QCOMPARE(qAlpha(file.pixel(50, 50)), 255);
  }

  // File > Save while a moved selection floats, with every allocation refused from the n-th on, or the
  // n-th alone and memory again after it: the drop, its commit or the save itself. Whenever the user is
  // told (once), the file on disk is the old one, whole, and the document is as it was: the selection
  // floats on where it was, over the picture as it was, with the history, the place in it and the
  // modified mark unchanged. Whenever the user is not told, the save went through: the drop is a state
  // of its own and the file holds the picture with the selection dropped in.
  void saveWhileASelectionFloatsShortOfMemory_data() {
    QTest::addColumn<bool>("alone");
    QTest::newRow("every allocation from the n-th on") << false;
    QTest::newRow("the n-th allocation alone") << true;
  }
  void saveWhileASelectionFloatsShortOfMemory() {
    QFETCH(bool, alone);
    const QImage picture = NoiseWithSquares(1000, 800);
    // (100, 100)-(599, 399) lifted, its place left in the background colour, dropped at (400, 350).
    QImage dropped = picture;
    for (int y = 100; y < 400; ++y)
      for (int x = 100; x < 600; ++x) dropped.setPixel(x, y, 0xFF102030u);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 500; ++x) dropped.setPixel(400 + x, 350 + y, picture.pixel(100 + x, 100 + y));
    // The old file holds another picture: whatever a save writes changes it.
    const QString path = WriteImage(QStringLiteral("old.png"), Striped());
    const QByteArray old = Bytes(path);
    int failures = 0;
    bool ended = false;
    for (int n = 0; n < 40 && !ended; ++n) {
      const QString where = QStringLiteral("allocation %1").arg(n);
      UseDocument(picture);
      image_FolderObject = Item(path);
      Draw_Color[2] = 0x102030;
      modOptions::option_Draw_Opaque = 1;
      img_lasso->set_Top_Left(Point_of(100, 100));
      img_lasso->set_Bot_Right(Point_of(600, 400));
      Set_Active_Lasso(true);
      image_COPY(true, false);
      active_DRAG = true;
      img_lasso->set_Top_Left(Point_of(400, 350));
      img_lasso->set_Bot_Right(Point_of(900, 650));
      img_DRAG_DROP = Point_of(400, 350);
      const int32_t index = Current_Picture;
      const bool modified = img_changed;
      const QImage lifted = Shown();
      const QImage floating = std::as_const(*drag_Picture).Image().copy();
      const std::vector<std::pair<QImage, bool>> history = History();
      const auto save = [] { QVERIFY(MenuDriving::Choose(QStringLiteral("menu_Save"))); };
      OneRefusal refusal;
      if (alone) refusal = RefusedAlone(n, 100000, save);
      else refusal.reached = refusal.told = RefusedAfter(n, 100000, save);
      // The last round: every allocation from the n-th on was made, or the n-th was never asked for.
      ended = !refusal.reached;
      if (!refusal.told) {
        QVERIFY2(Current_Picture == index + 1, qPrintable(where));
        QVERIFY2(!img_changed, qPrintable(where));
        QVERIFY2(Shown() == dropped, qPrintable(where));
        const QString written = Compare(QImage(path).convertToFormat(QImage::Format_RGB32), dropped);
        QVERIFY2(written.isEmpty(), qPrintable(where + QStringLiteral(": ") + written));
        // The old file again for the next round.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        continue;
      }
      ++failures;
      QVERIFY2(Bytes(path) == old, qPrintable(where + QStringLiteral(": the file changed")));
      QVERIFY2(active_DRAG && active_LASSO && drag_Picture, qPrintable(where + QStringLiteral(": the selection was dropped")));
      QCOMPARE(img_lasso->Top_Left().x, 400);
      QCOMPARE(img_lasso->Top_Left().y, 350);
      QCOMPARE(img_lasso->Bot_Right().x, 900);
      QCOMPARE(img_lasso->Bot_Right().y, 650);
      QVERIFY2(std::as_const(*drag_Picture).Image() == floating, qPrintable(where));
      QVERIFY2(Shown() == lifted, qPrintable(where + QStringLiteral(": the picture changed")));
      QVERIFY2(Current_Picture == index && History() == history, qPrintable(where + QStringLiteral(": the history changed")));
      QVERIFY2(img_changed == modified, qPrintable(where + QStringLiteral(": the modified mark")));
      winMAIN::instance()->Reset_Everything();
    }
    QVERIFY(ended);
    QVERIFY(failures >= 1);
  }

  void shortageInNewChangesNothing_data() {
    QTest::addColumn<int>("allowed");
    QTest::newRow("the blank picture") << 0;
    QTest::newRow("the working picture") << 1;
    QTest::newRow("the working picture's mask") << 2;
  }
  void shortageInNewChangesNothing() {
    QFETCH(int, allowed);
    winMAIN::instance()->SetWindowModified(false);
    const DocumentView before = DocumentView::Now();
    ShortOfMemoryAfter(allowed, 200000);
    Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
    image_New();
    Platform::SetAllocationRefusal(nullptr);
    QCOMPARE(before.Difference(DocumentView::Now()), QString());
    // With the memory, New makes the blank picture.
    image_New();
    QCOMPARE(Title(), PGM_Name + QStringLiteral(":<untitled>"));
    QCOMPARE(work_area->Width(), 640);
  }
};

PIXMURA_TEST_CLASS(MemoryShortageTests)
#include "MemoryShortageTests.moc"
