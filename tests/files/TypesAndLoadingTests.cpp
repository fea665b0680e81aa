// File types, the loader, the notices and the recent files.
#include <QBuffer>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "FileHelpers.h"
#include "platform/Environment.h"
#include "platform/PictureIO.h"
#include "support/TestMain.h"

using namespace modMAIN;
using namespace FileTests;

namespace {
const QString kAllTypes = QStringLiteral(".PNG, .JPG, .BMP, .PICT, .GIF or .TIFF");
}  // namespace

// Each test slot named X is fed row by row by its X_data slot, and each row fetches its columns by
// name.
class TypesAndLoadingTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void fileTypeOfAName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("type");
    QTest::newRow("two points") << "archive.tar.png" << "archive.tar" << "png";
    // A point that comes before the last slash belongs to a folder name, so the whole name stays
    // the base and the type is empty.
    QTest::newRow("point in a folder name") << "folder.old/picture" << "folder.old/picture" << "";
    QTest::newRow("backslash after the point") << "a.b\\c" << "a.b\\c" << "";
    QTest::newRow("no point") << "README" << "README" << "";
    QTest::newRow("only a type") << ".png" << "" << "png";
    // The trailing point is dropped from the base, even though no type follows it.
    QTest::newRow("trailing point") << "a." << "a" << "";
    QTest::newRow("case kept") << "photo.JPEG" << "photo" << "JPEG";
  }
  void fileTypeOfAName() {
    QFETCH(QString, name);
    // The type starts as a non-empty value so that rows expecting an empty type show that
    // Get_File_Ext overwrites its output argument rather than leaving it as it was.
    QString type = QStringLiteral("stale");
    QTEST(Get_File_Ext(name, type), "base");
    QTEST(type, "type");
  }

  void supportedTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("supported");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("explanation");
    // The shorter list leaves out gif and tiff, so the gif row expects the shorter type list in
    // the alert, followed by the note about the converter.
    const QString all = QStringLiteral("png,jpg,bmp,pict,gif,tiff"), four = QStringLiteral("png,jpg,bmp,pict");
    // "JPEG" is not in the list as written, yet the file is accepted.
    QTest::newRow("JPEG through its own rule") << "photo.JPEG" << four << true << "";
    QTest::newRow("letter case ignored") << "x.Png" << four << true << "";
    QTest::newRow("pict reads") << "scan.pict" << four << true << "";
    QTest::newRow("no type") << "README" << all << false
                             << "Is not a supported graphic file format.\nPlease use " + kAllTypes;
    QTest::newRow("unknown") << "a.xyz" << all << false
                             << "Is not a supported graphic file format.\nPlease use " + kAllTypes;
    QTest::newRow("gif without the converter")
        << "a.gif" << four << false
        << "Is not a supported graphic file format.\nPlease use .PNG, .JPG, .BMP or .PICT\n\nThis format requires the "
           "ImageMagick 'convert' utility, which\nwas not found on this computer";
  }
  void supportedTypes() {
    QFETCH(QString, name);
    QFETCH(QString, supported);
    QFETCH(bool, valid);
    QFETCH(QString, explanation);
    modOptions::supported_types = supported;
    const Platform::FolderItemPtr file = Item(Fixture::Home() + QLatin1Char('/') + name);
    QString type;
    Get_File_Ext(name, type);
    // Only one alert is expected: the call with tell set to true shows it, and the call with tell
    // set to false must show nothing.
    if (!valid)
      Fixture::ExpectAlert(QStringLiteral("The selected file format '") + type + QLatin1Char('\''), explanation,
                           QStringLiteral("OK"), {QStringLiteral("OK")});
    QCOMPARE(Valid_image_Type(file, true), valid);
    // Without tell nothing is shown.
    QCOMPARE(Valid_image_Type(file, false), valid);
    // A null item is refused, and no alert is expected for it, even with tell set to true.
    QVERIFY(!Valid_image_Type(nullptr, true));
  }

  void recentFiles() {
    MRU_Files = {"/p/a.png", "/p/b.png", "/p/c.png"};
    // The file is already first, so the order stays as it was.
    MRUF_Manage(QStringLiteral("/p/a.png"), false);
    QCOMPARE(MRU_Files, (QStringList{"/p/a.png", "/p/b.png", "/p/c.png"}));
    // A file already in the list moves to the front, and the others keep their order behind it.
    MRUF_Manage(QStringLiteral("/p/c.png"), false);
    QCOMPARE(MRU_Files, (QStringList{"/p/c.png", "/p/a.png", "/p/b.png"}));
    // Case counts on this file system: another letter case is another file.
    MRUF_Manage(QStringLiteral("/p/B.png"), false);
    QCOMPARE(MRU_Files, (QStringList{"/p/B.png", "/p/c.png", "/p/a.png", "/p/b.png"}));
    // An empty name leaves the list as it was, still four entries.
    MRUF_Manage(QString(), false);
    QCOMPARE(MRU_Files.size(), 4);
    // With true, the entry is removed instead of moved, and the rest keep their order.
    MRUF_Manage(QStringLiteral("/p/a.png"), true);
    QCOMPARE(MRU_Files, (QStringList{"/p/B.png", "/p/c.png", "/p/b.png"}));
  }

  void depthsOfLoadedFiles_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("mask");
    // Indexed and grey files load at depth 32, plain RGB at 24, and only the file with alpha comes
    // with a mask.
    QTest::newRow("indexed") << "indexed" << 32 << false;
    QTest::newRow("grey") << "grey" << 32 << false;
    QTest::newRow("24-bit") << "rgb" << 24 << false;
    QTest::newRow("with alpha") << "argb" << 32 << true;
  }
  void depthsOfLoadedFiles() {
    QFETCH(QString, format);
    QFETCH(int, depth);
    QFETCH(bool, mask);
    QImage img = Striped();
    if (format == QLatin1String("indexed")) img = img.convertToFormat(QImage::Format_Indexed8);
    else if (format == QLatin1String("grey")) img = img.convertToFormat(QImage::Format_Grayscale8);
    else if (format == QLatin1String("argb")) {
      img = img.convertToFormat(QImage::Format_ARGB32);
      // One fully transparent pixel is what makes the loaded picture carry a mask.
      img.setPixel(5, 5, qRgba(10, 20, 30, 0));
    }
    const QString path = WriteImage(QStringLiteral("pic.png"), img);
    // The loader leaves the document alone (a file dropped with Shift is pasted into the document).
    Working_Color_Depth = 24;
    Save_as_Transparent = true;
    const Platform::PicturePtr pic = Load_32Bit_Picture(Item(path));
    QVERIFY(pic);
    QCOMPARE(Working_Color_Depth, 24);
    QVERIFY(Save_as_Transparent);
    QCOMPARE(pic->Depth(), depth);
    QCOMPARE(pic->HasMask(), mask);
    QCOMPARE(QFileInfo(path).size() > 0, true);
    const QImage expected = img.convertToFormat(QImage::Format_RGB32);
    // The argb row skips the pixel comparison; the other rows must match the source exactly once
    // both are in RGB32.
    if (format != QLatin1String("argb")) QCOMPARE(Compare(pic->Image().convertToFormat(QImage::Format_RGB32), expected), QString());

    // Opened as the document, later history states keep the loaded depth.
    Save_as_Transparent = false;
    // Opening as the document sets Working_Color_Depth to the file's depth, while the work area
    // itself stays at 32 bits.
    QVERIFY(Open_File(Item(path)));
    QCOMPARE(Working_Color_Depth, depth);
    QCOMPARE(work_area->Depth(), 32);
    Scribble();
    // The state added by Scribble keeps the loaded depth.
    QCOMPARE(pic_Stack[1]->Depth(), depth);
  }

  void damagedFilesChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: a folder of that name
    QImage img = Striped();
    QByteArray png;
    {
      QBuffer buf(&png);
      buf.open(QIODevice::WriteOnly);
      img.save(&buf, "png");
    }
    // Half of a valid PNG: the start of the file is intact, but the data is cut off.
    QTest::newRow("truncated png") << "cut.png" << png.left(png.size() / 2);
    // The length is given explicitly, so the byte array holds exactly 30 bytes of the literal.
    QTest::newRow("random bytes named png") << "noise.png" << QByteArray("\x13\x37 this is not a picture at all", 30);
    QTest::newRow("empty file") << "empty.jpg" << QByteArray();
    // The bytes "folder" are the marker that makes the test create a directory with this name
    // instead of a file.
    QTest::newRow("folder named x.png") << "x.png" << QByteArray("folder");
  }
  void damagedFilesChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = Fixture::Home() + QStringLiteral("/in/") + name;
    // A directory is made at the path for the marker row; every other row writes its bytes as a
    // file under "in/".
    if (bytes == "folder") QDir().mkpath(path);
    else Fixture::WriteFile(QStringLiteral("in/") + name, bytes);
    // The document is given unsaved changes, two history states and a different recent list, so
    // that each of them can be checked as unchanged after the failed open.
    UseDocument(Striped(20, 10));
    Scribble();
    MRU_Files = {"/somewhere/else.png"};
    const QString title = Title();
    const QImage before = Shown();
    QString type;
    Get_File_Ext(name, type);
    // The changed document makes Open_File ask about saving first; "Don't Save" lets it go on to
    // the read, which then fails.
    ExpectSaveQuestion(QStringLiteral("Untitled"), QStringLiteral("Don\u2019t Save"));
    ExpectUnreadable(name, type);
    QVERIFY(!Open_File(Item(path)));
    QCOMPARE(Compare(Shown(), before), QString());
    // Two states remain: the original and the scribble.
    QCOMPARE(pic_Stack.size(), size_t(2));
    QVERIFY(img_changed);
    QCOMPARE(Title(), title);
    QCOMPARE(MRU_Files, QStringList{"/somewhere/else.png"});
  }

  void aMissingRecentFileStaysInTheList() {
    const QString path = Fixture::Home() + QStringLiteral("/gone.png");
    MRU_Files = {path};
    // A missing file gets the same unreadable notice, yet the path is not removed from the recent
    // list.
    ExpectUnreadable(QStringLiteral("gone.png"), QStringLiteral("png"));
    QVERIFY(!Open_File(Item(path)));
    QCOMPARE(MRU_Files, QStringList{path});
  }

  void aPictureTooLargeToHoldIsRefusedBeforeAllocation() {
    // 40000 x 40000 is 1.6 billion pixels, four times the 400 million limit, so only the header is
    // needed for the refusal.
    const QString path = Fixture::WriteFile(QStringLiteral("huge.png"), PngHeader(40000, 40000));
    Fixture::ExpectAlert(QStringLiteral("The selected file 'huge.png'"),
                         QStringLiteral("Is too large to open (40000 x 40000 pixels): at most 400 million pixels can be held."),
                         QStringLiteral("OK"));
    QVERIFY(!Open_File(Item(path)));
    // No history state is added for the refused file.
    QCOMPARE(pic_Stack.size(), size_t(1));
  }

  // 10000 x 10000 is 100 million pixels, below the 400 million limit.
  void aHundredMegapixelPhotographOpens() {
    QImage big(10000, 10000, QImage::Format_RGB32);
    QVERIFY(!big.isNull());
    big.fill(qRgb(90, 140, 200));
    // A red last row checks that the final row is read, not only the top of the image.
    for (int x = 0; x < 10000; ++x) big.setPixel(x, 9999, qRgb(255, 0, 0));
    const QString path = WriteImage(QStringLiteral("photo.png"), big);
    // The source is released before loading, so its 400 million bytes (4 per pixel) are not held
    // alongside the loaded copy.
    big = QImage();
    const Platform::PicturePtr pic = Load_32Bit_Picture(Item(path));
    QVERIFY(pic);
    QCOMPARE(pic->Width(), 10000);
    QCOMPARE(pic->Height(), 10000);
    QCOMPARE(pic->Pixel(5000, 9999), Platform::Color(0xFF0000));
    // 0x5A8CC8 is the fill colour (90, 140, 200) written in hex.
    QCOMPARE(pic->Pixel(5000, 5000), Platform::Color(0x5A8CC8));
  }

  // The chosen file is swapped for a named pipe that nobody writes right after it was found to be a
  // regular file, before any reader has read it: the picture opens from the file that was checked, as
  // it was, and nothing opens the pipe. (Whatever opens it to read is let go at once with an empty pipe,
  // and counted.) The readers that take a file differ by its type and kind: the program's own PNG reader
  // (a plain RGB file, as the program writes it), Qt's PNG reader given the rows alone (palette), Qt's
  // other readers (BMP, JPEG, GIF), and the converter (TIFF, PICT).
  void aPictureSwappedForAPipeOpensAsItWasChecked_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");  // the writer: "own" for the program's own PNG writer
    QTest::addColumn<bool>("converted");     // written by the converter (TIFF and PICT are read by it too)
    QTest::addColumn<bool>("menu");          // through File > Open, else through the loader
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("tolerance");
    // JPEG: grey, so that no colour is shared between pixels, at the highest quality.
    const QImage grey = Striped().convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("PNG, RGB, File > Open") << "plain.png" << QByteArray("own") << false << true << Striped() << 0;
    QTest::newRow("PNG, RGB") << "plain.png" << QByteArray("own") << false << false << Striped() << 0;
    QTest::newRow("PNG, palette") << "indexed.png" << QByteArray("png") << false << false
                                  << Striped().convertToFormat(QImage::Format_Indexed8) << 0;
    QTest::newRow("BMP, File > Open") << "pic.bmp" << QByteArray("bmp") << false << true << Striped() << 0;
    // JPEG is lossy even at quality 100, so each channel may differ by up to 2.
    QTest::newRow("JPEG") << "photo.jpg" << QByteArray("jpeg") << false << false << grey << 2;
    QTest::newRow("GIF") << "pic.gif" << QByteArray("gif") << true << false << Striped() << 0;
    QTest::newRow("TIFF") << "pic.tiff" << QByteArray("tiff") << true << false << Striped() << 0;
    QTest::newRow("PICT, File > Open") << "pic.pict" << QByteArray("pict") << true << true << Striped() << 0;
  }
  void aPictureSwappedForAPipeOpensAsItWasChecked() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, converted);
    QFETCH(bool, menu);
    QFETCH(QImage, picture);
    QFETCH(int, tolerance);
    const QString folder = Fixture::Home() + QStringLiteral("/swap");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/pipe"));
    // Each picture is written in one of three ways: the program's own PNG writer, the converter
    // working from a temporary PNG, or Qt's QImageWriter.
    if (format == "own") {
      QVERIFY(Platform::PictureIO::Write(picture, path, "png").ok);
    } else if (converted) {
      // Rows that need the converter are skipped when it is not available.
      if (!Platform::ImageConverter::Available()) QSKIP("ImageMagick's convert is not installed");
      const QString png = WriteImage(QStringLiteral("swap-source.png"), picture);
      QVERIFY(Platform::ImageConverter::Convert(png, QStringLiteral("png"), path, QString::fromLatin1(format)).ok);
    } else {
      QImageWriter writer(path, format);
      writer.setQuality(100);
      QVERIFY(writer.write(picture));
    }
    // A named pipe, readable and writable only by the owner, that nothing writes to.
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);

    // A reader that opens the pipe waits there for a writer; one is there at once, and goes, so that
    // the reader reads nothing and goes on.
    std::atomic<bool> done{false};
    std::atomic<int> waited{0};
    // Opening a FIFO write-only and non-blocking fails while no reader has it open, so the loop
    // retries every 100 microseconds; a successful open means a reader is waiting, and closing it
    // at once gives that reader end-of-file.
    std::thread writer([&] {
      while (!done) {
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          continue;
        }
        ++waited;
        ::close(fd);
      }
    });
    // The pipe keeps its own name too, where it is watched.
    const QByteArray second = pipe + "-2";
    // The hook runs once the loader has found a path to be a regular file; for the file under
    // test, it links the pipe to a second name and renames that over the path, so the pipe
    // replaces the picture in one step and keeps its own name.
    Platform::PictureIO::SetCheckedHook([&](const QString& checked) {
      if (checked != path) return;
      QCOMPARE(::link(pipe.constData(), second.constData()), 0);
      QCOMPARE(std::rename(second.constData(), QFile::encodeName(path).constData()), 0);
    });
    // The guard clears the hook, stops the thread and joins it even if a failed check returns
    // early; a std::thread destroyed while still joinable would end the program.
    const auto end = qScopeGuard([&] {
      Platform::PictureIO::SetCheckedHook(nullptr);
      done = true;
      writer.join();
    });
    QImage shown;
    if (menu) {
      Fixture::ExpectOpenFile(path);
      // Without an argument, Open_File asks for a file, and the chooser answers with the path set
      // above.
      if (modMAIN::Open_File()) shown = Shown();
    } else if (const Platform::PicturePtr loaded = Load_32Bit_Picture(Item(path))) {
      shown = loaded->Image().convertToFormat(QImage::Format_RGB32);
    }
    // Any successful open by the writer thread means some reader opened the pipe through the
    // picture's name.
    QVERIFY2(waited == 0, "a reader opened the pipe by the file's name, and waited there");
    QVERIFY(!shown.isNull());
    // This checks that the swap really happened, so the test cannot pass with the file left
    // untouched.
    QVERIFY2(!QFileInfo(path).isFile(), "the pipe was not put in place");
    QCOMPARE(Compare(shown, picture.convertToFormat(QImage::Format_RGB32), tolerance), QString());
  }

  void pictReadsThroughTheConverter() {
    if (!Platform::ImageConverter::Available()) QSKIP("ImageMagick's convert is not installed");
    const QString png = WriteImage(QStringLiteral("src.png"), Striped());
    const QString pict = Fixture::Home() + QStringLiteral("/scan.pict");
    QVERIFY(Platform::ImageConverter::Convert(png, QStringLiteral("png"), pict, QStringLiteral("pict")).ok);
    QVERIFY(Open_File(Item(pict)));
    QCOMPARE(Compare(Shown(), Striped()), QString());
    // The window title is the program name, a colon and the file name.
    QCOMPARE(Title(), PGM_Name + QStringLiteral(":scan.pict"));
    // Without the converter the same file is unreadable.
    Platform::Environment::OverrideToolPath(QStringLiteral("convert"), Fixture::Home() + QStringLiteral("/no-such-tool"));
    ExpectUnreadable(QStringLiteral("scan.pict"), QStringLiteral("pict"));
    QVERIFY(!Load_32Bit_Picture(Item(pict)));
    Not_a_Valid_image_File(Item(pict));
  }
};

PIXMURA_TEST_CLASS(TypesAndLoadingTests)
#include "TypesAndLoadingTests.moc"
