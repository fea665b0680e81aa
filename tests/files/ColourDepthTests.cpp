// The colour-depth change through the PNG export settings.
#include <QComboBox>

#include "FileHelpers.h"
#include "platform/PngExportDialog.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace FileTests;
using Platform::PngDepth;

// Colours in, and the colour each comes back as.
using Mapping = QList<std::pair<QRgb, QRgb>>;

namespace {
void ChooseDepth(PngDepth depth, const QString& answer = QStringLiteral("OK")) {
  Fixture::ExpectDialog(
      QStringLiteral("PngExportDialog"),
      [depth](QDialog* d) { d->findChild<QComboBox*>(QStringLiteral("popDepth"))->setCurrentIndex(int(depth)); }, answer);
}

QSet<QRgb> Colours(const QImage& img) {
  QSet<QRgb> set;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) set.insert(img.pixel(x, y) & 0xFFFFFF);
  return set;
}

QRgb Grey(int v) { return qRgb(v, v, v); }

// "404040 -> 000000": one pixel's colour in and out, for a failure that says which pixel went wrong.
QString InOut(QRgb in, QRgb out) {
  return QStringLiteral("%1 -> %2")
      .arg(in & 0xFFFFFF, 6, 16, QLatin1Char('0'))
      .arg(out & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}
}  // namespace

class ColourDepthTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void init() {
    FixtureTest::init();
    Platform::PngExportDialog::ResetRemembered();
    UseDocument(Striped());
  }

  void cancelChangesNothing() {
    Save_as_Transparent = true;
    set_workarea_mask();
    ChooseDepth(PngDepth::BlackAndWhite, QStringLiteral("Cancel"));
    QVERIFY(winMAIN::instance()->_menu_DEPTH_Action());
    QCOMPARE(pic_Stack.size(), size_t(1));
    QCOMPARE(Compare(Shown(), Striped()), QString());
    QVERIFY(!img_changed);
    QVERIFY(Save_as_Transparent);
    QCOMPARE(Working_Color_Depth, 32);
  }

  void theChosenDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("historyDepth");
    QTest::newRow("black and white") << int(PngDepth::BlackAndWhite) << 32;
    QTest::newRow("4 greys") << int(PngDepth::Grays4) << 32;
    QTest::newRow("256 greys") << int(PngDepth::Grays256) << 32;
    QTest::newRow("16 colours") << int(PngDepth::Colors16) << 32;
    QTest::newRow("256 colours") << int(PngDepth::Colors256) << 32;
    QTest::newRow("thousands") << int(PngDepth::Thousands) << 24;
    QTest::newRow("millions") << int(PngDepth::Millions) << 24;
    QTest::newRow("millions and alpha") << int(PngDepth::MillionsPlus) << 32;
  }
  void theChosenDepth() {
    QFETCH(int, depth);
    QFETCH(int, historyDepth);
    const PngDepth d = PngDepth(depth);
    Save_as_Transparent = true;
    set_workarea_mask();
    ChooseDepth(d);
    image_change_depth();
    QCOMPARE(pic_Stack.size(), size_t(2));
    QCOMPARE(Current_Picture, 1);
    QVERIFY(img_changed);
    QVERIFY(!Save_as_Transparent);
    QCOMPARE(Working_Color_Depth, historyDepth);
    QCOMPARE(pic_Stack[1]->Depth(), historyDepth);
    QCOMPARE(work_area->Depth(), 32);
    QVERIFY(work_area->HasMask());

    const QImage now = Shown();
    QSet<QRgb> colours = Colours(now);
    switch (d) {
      case PngDepth::BlackAndWhite: QVERIFY(colours.subtract({0x000000, 0xFFFFFF}).isEmpty()); break;
      case PngDepth::Grays4:
        QVERIFY(colours.subtract({0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}).isEmpty());
        QVERIFY(Colours(now).size() > 1);
        break;
      case PngDepth::Grays256:
        for (QRgb c : std::as_const(colours)) QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
        QCOMPARE(now.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);  // white stays white
        break;
      case PngDepth::Colors16: QVERIFY(colours.size() <= 16); break;
      case PngDepth::Thousands:
        for (QRgb c : std::as_const(colours)) QVERIFY(qRed(c) >> 5 == (qRed(c) & 7));  // five bits, widened
        break;
      default:
        // The picture has fewer than 256 colours: nothing is lost.
        QCOMPARE(Compare(now, Striped()), QString());
    }

    // The file it went through has a name of its own and is gone.
    QCOMPARE(FilesStartingWith(Platform::FolderItem::Temporary()->AbsolutePath(), QStringLiteral("pixmura")), QStringList());
    QVERIFY(!QFileInfo::exists(Platform::FolderItem::Temporary()->AbsolutePath() + QStringLiteral("/temp.png")));

    // One undo step brings the picture back; the modified mark stays.
    winMAIN::instance()->Manage_Undo_Stack(-1);
    QCOMPARE(Compare(Shown(), Striped()), QString());
    QVERIFY(img_changed);
  }

  // A row of pixels through the dialog, each compared with the colour worked out by hand. Grey depths take
  // pure greys, whose grey is their own level whatever the weights of red, green and blue.
  void eachPixel_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<Mapping>("pixels");
    // 16 Colors: the nearest entry by |dr| + |dg| + |db|; of equally near ones, the first in the table
    // (black, maroon, green, olive, navy, purple, teal, silver, grey 128, red, lime, yellow, blue, fuchsia,
    // aqua, white).
    QTest::newRow("16 colours")
        << int(PngDepth::Colors16)
        << Mapping{{Grey(0), Grey(0)}, {Grey(255), Grey(255)},  // the first and the last entry
                   // 63: black 189, maroon 65+63+63 = 191, grey 128 195. 64: black, the six dark ones and
                   // grey 128 all 192: black first. 65: black 195, olive 63+63+65 = 191, grey 128 189.
                   {Grey(63), Grey(0)}, {Grey(64), Grey(0)}, {Grey(65), Grey(128)},
                   // 159: grey 128 93, silver 99. 160: both 96: silver first. 161: silver 93, grey 128 99.
                   {Grey(159), Grey(128)}, {Grey(160), Grey(192)}, {Grey(161), Grey(192)},
                   // olive 126 | 127 | 128, yellow 128 | 127 | 126, red 129 | 128 | 129: the tie to olive.
                   {qRgb(254, 128, 0), qRgb(128, 128, 0)}, {qRgb(255, 128, 0), qRgb(128, 128, 0)},
                   {qRgb(255, 129, 0), qRgb(255, 255, 0)}};
    // 4 Grays: levels 0, 85, 170, 255; half-way at 42.5, 127.5 and 212.5.
    QTest::newRow("4 greys") << int(PngDepth::Grays4)
                             << Mapping{{Grey(0), Grey(0)},     {Grey(42), Grey(0)},     {Grey(43), Grey(85)},
                                        {Grey(64), Grey(85)},   {Grey(127), Grey(85)},   {Grey(128), Grey(170)},
                                        {Grey(212), Grey(170)}, {Grey(213), Grey(255)},  {Grey(255), Grey(255)}};
    // 16 Grays: levels 17 apart; half-way at 8.5 (0 | 17), 127.5 (119 | 136) and 246.5 (238 | 255).
    QTest::newRow("16 greys") << int(PngDepth::Grays16)
                              << Mapping{{Grey(0), Grey(0)},     {Grey(8), Grey(0)},      {Grey(9), Grey(17)},
                                         {Grey(127), Grey(119)}, {Grey(128), Grey(136)},  {Grey(246), Grey(238)},
                                         {Grey(247), Grey(255)}, {Grey(255), Grey(255)}};
    QTest::newRow("256 greys") << int(PngDepth::Grays256)
                               << Mapping{{Grey(0), Grey(0)}, {Grey(1), Grey(1)}, {Grey(128), Grey(128)},
                                          {Grey(254), Grey(254)}, {Grey(255), Grey(255)}};
    QTest::newRow("black and white") << int(PngDepth::BlackAndWhite)
                                     << Mapping{{Grey(0), Grey(0)}, {Grey(255), Grey(255)}, {Grey(0), Grey(0)}};
    // Thousands: the top five bits of each, their top three repeated below them:
    // 200 = 11001|000 -> 11001|110 = 206, 37 = 00100|101 -> 00100|001 = 33, 100 = 01100|100 -> 01100|011 = 99,
    // 7 = 00000|111 -> 0, 8 = 00001|000 -> 00001|000 = 8, 255 stays,
    // 250 = 11111|010 -> 11111|111 = 255, 15 = 00001|111 -> 00001|000 = 8, 150 = 10010|110 -> 10010|100 = 148.
    QTest::newRow("thousands") << int(PngDepth::Thousands)
                               << Mapping{{qRgb(200, 37, 100), qRgb(206, 33, 99)},
                                          {qRgb(7, 8, 255), qRgb(0, 8, 255)},
                                          {qRgb(250, 15, 150), qRgb(255, 8, 148)}};
  }
  void eachPixel() {
    QFETCH(int, depth);
    QFETCH(Mapping, pixels);
    QImage img(int(pixels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, 0, pixels[x].first);
    UseDocument(img);
    ChooseDepth(PngDepth(depth));
    image_change_depth();
    QCOMPARE(pic_Stack.size(), size_t(2));
    const QImage now = Shown();
    QCOMPARE(now.size(), img.size());
    for (int x = 0; x < img.width(); ++x)
      QCOMPARE(InOut(pixels[x].first, now.pixel(x, 0)), InOut(pixels[x].first, pixels[x].second));
  }

  void theChoiceIsRemembered() {
    ChooseDepth(PngDepth::Grays16);
    image_change_depth();
    Fixture::ExpectDialog(QStringLiteral("PngExportDialog"), [](QDialog* d) {
      if (d->findChild<QComboBox*>(QStringLiteral("popDepth"))->currentText() != QLatin1String("16 Grays"))
        Platform::ModalHost::RecordFailure(QStringLiteral("the depth was not remembered"));
    }, QStringLiteral("Cancel"));
    image_change_depth();
  }
};

PIXMURA_TEST_CLASS(ColourDepthTests)
#include "ColourDepthTests.moc"
