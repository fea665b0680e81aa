// The program under a limit on its address space, as `prlimit --as` sets one: its own pictures meet the
// shortage first, where the program says "Out of Memory", and Qt's own work (a file dialog and the thread
// that reads its folder, a conversion of the picture) has the memory it needs. Each case runs the program
// again as a child of the test, on the test's own X server, with the real file dialogs, its address space
// limited from its start: a first child with ample room tells what it maps as it starts, and the others
// get that and room for so many big pictures, from too little to open one to enough for every step. Each
// must live; each step does what it does, or says "Out of Memory" once with the document as it was.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "mainwindow/MenuDriving.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/PngExportDialog.h"
#include "support/AddressLimit.h"
#include "support/FileDialogList.h"
#include "support/MemoryShortage.h"
#include "support/OwnXServer.h"
#include "support/TestMain.h"

using namespace modMAIN;

namespace {

// Set in the child alone: the folder of the pictures.
const char* const kFolderVariable = "PIXMURA_LIMIT_FOLDER";

// The big picture: its left half one colour and its right half another, with a third in its top-left
// pixel; the other picture, of the same size, one colour.
constexpr int kWidth = 4000, kHeight = 3000;
constexpr QRgb kLeft = qRgb(200, 40, 10), kRight = qRgb(20, 90, 250), kCorner = qRgb(0, 255, 0);
constexpr QRgb kOther = qRgb(90, 180, 30);

QImage Big() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kWidth; ++x) row[x] = x < kWidth / 2 ? kLeft : kRight;
  }
  img.setPixel(0, 0, kCorner);
  return img;
}

// Where the picture differs from a big picture of those three colours; empty when nowhere. Read pixel by
// pixel: under the limit the test has no memory to spare for a copy of the picture either.
template <typename P>
QString NotBig(const P& pic, QRgb left, QRgb right, QRgb corner) {
  if (pic.width() != kWidth || pic.height() != kHeight) return QStringLiteral("%1 x %2 pixels").arg(pic.width()).arg(pic.height());
  const struct {
    int x, y;
    QRgb c;
  } probes[] = {{0, 0, corner},          {1, 0, left},           {kWidth / 2 - 1, kHeight / 2, left}, {kWidth / 2, kHeight / 2, right},
                {kWidth - 1, 0, right},  {0, kHeight - 1, left}, {kWidth - 1, kHeight - 1, right}};
  for (const auto& p : probes)
    if ((pic.pixel(p.x, p.y) & 0xFFFFFF) != (p.c & 0xFFFFFF))
      return QStringLiteral("pixel %1, %2 is %3").arg(p.x).arg(p.y).arg(pic.pixel(p.x, p.y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  return QString();
}

// The working picture, as NotBig reads it.
struct Working {
  int width() const { return work_area->Width(); }
  int height() const { return work_area->Height(); }
  QRgb pixel(int x, int y) const { return work_area->Pixel(x, y); }
};

// A picture's pixels summed up, row by row through a buffer of one row.
quint64 Fingerprint(const Platform::Picture& pic) {
  std::vector<QRgb> row(size_t(pic.Width()));
  quint64 h = 1469598103934665603ull;
  for (int y = 0; y < pic.Height(); ++y) {
    pic.ReadRow(y, row.data());
    for (const QRgb p : row) h = (h ^ (p & 0xFFFFFF)) * 1099511628211ull;
  }
  return h ^ (quint64(pic.Width()) << 32 | quint64(pic.Height()));
}

// The document as a step that said "Out of Memory" must leave it, without copies of its pictures.
struct Document {
  quint64 work = 0;
  std::vector<quint64> history;
  int32_t index = 0;
  bool modified = false, lasso = false, floating = false;
  QString file, title;

  static Document Now() {
    Document d;
    d.work = Fingerprint(*work_area);
    for (const PicturePtr& p : pic_Stack) d.history.push_back(Fingerprint(*p));
    d.index = Current_Picture;
    d.modified = img_changed;
    d.lasso = active_LASSO;
    d.floating = active_DRAG;
    if (image_FolderObject) d.file = image_FolderObject->AbsolutePath();
    d.title = winMAIN::instance()->windowTitle();
    return d;
  }
  QString Difference(const Document& o) const {
    if (work != o.work) return QStringLiteral("the working picture");
    if (history != o.history) return QStringLiteral("the history");
    if (index != o.index) return QStringLiteral("the index");
    if (modified != o.modified) return QStringLiteral("the modified mark");
    if (lasso != o.lasso || floating != o.floating) return QStringLiteral("the selection");
    if (file != o.file || title != o.title) return QStringLiteral("the file or the title");
    return QString();
  }
};

QRgb Reversed(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

using MenuDriving::Choose;

using FileDialogList::Listed;

void Say(const char* what, qint64 bytes) {
  std::printf("%s: %lld\n", what, static_cast<long long>(bytes));
  std::fflush(stdout);
}

// The program's own file dialog, shown for real: once it lists the folder's files (read on a thread of
// Qt's own, which is what ran out of memory), the name is entered and Return pressed. `wrong` says what
// went otherwise.
QVariant RealFileDialog(Platform::ModalRequest& request, const QString& listed, const QString& name, QString& wrong) {
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    (void)QTest::qWaitFor([&] { return Listed(dialog) == listed; }, Fixture::kEventLimitMs / 4);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (Listed(dialog) != listed || !field) {
      wrong = QStringLiteral("the dialog listed \"%1\"").arg(Listed(dialog));
      dialog->reject();
      return;
    }
    // Set whole: typed, the name would bring up the field's completion list, which takes the Return.
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
    if (dialog->isVisible()) {
      wrong = QStringLiteral("the dialog stayed open");
      dialog->reject();
    }
  });
  Platform::ModalHost::SetScripted(false);
  poll.start();
  const QVariant answer = Platform::ModalHost::Run(request);
  Platform::ModalHost::SetScripted(true);
  return answer;
}

// What a step showed: how often "Out of Memory", whether a file dialog, and what else went wrong.
struct Shown {
  int told = 0;
  bool dialog = false;
  QString wrong;
};

// Runs a step that may need more memory than there is, answering the windows it shows: a file dialog for
// real, with `name` entered once it lists `listed`; the PNG export settings with `depth` chosen; the
// question whether to save the changes with "Don't Save"; "Out of Memory" with its button. Anything else
// is wrong.
Shown Step(const std::function<void()>& step, const QString& listed = {}, const QString& name = {},
           std::optional<Platform::PngDepth> depth = {}) {
  Shown shown;
  const auto answer = [&](Platform::ModalRequest& r) -> QVariant {
    if (r.kind == Platform::ModalKind::OpenFile || r.kind == Platform::ModalKind::SaveFile) {
      shown.dialog = true;
      return RealFileDialog(r, listed, name, shown.wrong);
    }
    if (r.kind == Platform::ModalKind::MessageBox && r.message == MemoryShortage::kOutOfMemory) {
      ++shown.told;
      return QStringLiteral("Ok");
    }
    // A picture changed and not saved (its save said "Out of Memory") is let go.
    if (r.kind == Platform::ModalKind::Alert && r.message.startsWith(QLatin1String("Do you want to save the changes")))
      return QStringLiteral("Don\u2019t Save");
    if (r.kind == Platform::ModalKind::Dialog && depth && r.dialog && r.dialog->objectName() == QLatin1String("PngExportDialog")) {
      static_cast<Platform::PngExportDialog*>(r.dialog)->SetDepth(*depth);
      return QStringLiteral("OK");
    }
    shown.wrong = QStringLiteral("unexpected ") + Platform::ModalHost::Describe(r);
    return QVariant();
  };
  for (int i = 0; i < 4; ++i) Fixture::ExpectAny(answer);
  step();
  Platform::ModalHost::ClearScript();
  if (shown.told > 1) shown.wrong = QStringLiteral("told %1 times").arg(shown.told);
  return shown;
}

// Presses the key on the main window, made the active window first.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  winMAIN* w = winMAIN::instance();
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w, Fixture::kEventLimitMs));
  QTest::keyClick(w, key, modifiers);
}

}  // namespace

// What the program does in the child process the test starts.
class AddressLimitChild : public FixtureTest {
  Q_OBJECT
 private slots:
  // File > Open of the big picture, Reverse Colors, Select All and Escape; then File > Save As under a
  // new name and File > Open of another picture, each through the real dialog by its key.
  void saveAsAndOpen() {
    Say("mapped at start", AddressLimit::MappedSinceStart());
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QString listed = QStringLiteral("big.bmp, other.bmp");
    const Document blank = Document::Now();
    const Shown open = Step([] { Key(Qt::Key_O, Qt::ControlModifier); }, listed, folder + QStringLiteral("/big.bmp"));
    QVERIFY2(open.wrong.isEmpty() && open.dialog, qPrintable(open.wrong));
    const bool opened = open.told == 0;
    if (opened) QCOMPARE(NotBig(Working(), kLeft, kRight, kCorner), QString());
    else QCOMPARE(Document::Now().Difference(blank), QString());

    bool reversed = false;
    if (opened) {
      const Document before = Document::Now();
      const Shown reverse = Step([] { QVERIFY(Choose(QStringLiteral("menu_InvertColors"))); });
      QVERIFY2(reverse.wrong.isEmpty(), qPrintable(reverse.wrong));
      reversed = reverse.told == 0;
      if (reversed) QCOMPARE(NotBig(Working(), Reversed(kLeft), Reversed(kRight), Reversed(kCorner)), QString());
      else QCOMPARE(Document::Now().Difference(before), QString());
      for (const auto& step : std::initializer_list<std::function<void()>>{[] { QVERIFY(Choose(QStringLiteral("menu_SELECTALL"))); },
                                                                           [] { Key(Qt::Key_Escape); }}) {
        const Document was = Document::Now();
        const Shown shown = Step(step);
        QVERIFY2(shown.wrong.isEmpty(), qPrintable(shown.wrong));
        if (shown.told) QCOMPARE(Document::Now().Difference(was), QString());
      }
    }
    Say("mapped for the picture", AddressLimit::MappedSinceStart());

    // File > Save As: the picture as it shows, or "Out of Memory" with the document as it was.
    const Document before = Document::Now();
    const QString saved = folder + QStringLiteral("/saved.bmp");
    const Shown save = Step([] { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }, listed, saved);
    QVERIFY2(save.wrong.isEmpty() && save.dialog, qPrintable(save.wrong));
    if (save.told) QCOMPARE(Document::Now().Difference(before), QString());
    else QCOMPARE(image_FolderObject->AbsolutePath(), saved);  // the file itself is read by the test

    // File > Open of the other picture: it shows, or "Out of Memory" with the document as it was.
    const Document beforeOpen = Document::Now();
    const Shown other = Step([] { Key(Qt::Key_O, Qt::ControlModifier); },
                             save.told ? listed : QStringLiteral("big.bmp, other.bmp, saved.bmp"), folder + QStringLiteral("/other.bmp"));
    QVERIFY2(other.wrong.isEmpty(), qPrintable(other.wrong));
    if (other.told) QCOMPARE(Document::Now().Difference(beforeOpen), QString());
    else QCOMPARE(NotBig(Working(), kOther, kOther, kOther), QString());

    // What the test reads: whether the big picture was saved, and reversed.
    std::printf("steps told: open %d, save %d, other %d\n", open.told, save.told, other.told);
    if (opened && !save.told) std::printf("the big picture saved%s\n", reversed ? ", reversed" : "");
  }

  // File > Open of the big picture, Reverse Colors and Select All; then Colors > Change Color Depth to
  // 16 Colors: the working picture at the new depth, or "Out of Memory" with the document as it was.
  void changeDepthTo16Colors() {
    Say("mapped at start", AddressLimit::MappedSinceStart());
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const Shown open = Step([] { Key(Qt::Key_O, Qt::ControlModifier); }, QStringLiteral("big.bmp, other.bmp"),
                            folder + QStringLiteral("/big.bmp"));
    QVERIFY2(open.wrong.isEmpty() && open.dialog, qPrintable(open.wrong));
    if (open.told) return;
    for (const char* item : {"menu_InvertColors", "menu_SELECTALL"}) {
      const Shown shown = Step([item] { QVERIFY(Choose(QLatin1String(item))); });
      QVERIFY2(shown.wrong.isEmpty(), qPrintable(shown.wrong));
    }
    Say("mapped for the picture", AddressLimit::MappedSinceStart());

    const Document before = Document::Now();
    const bool reversed = before.history.size() > 1;
    const Shown depth = Step([] { QVERIFY(Choose(QStringLiteral("menu_DEPTH"))); }, {}, {}, Platform::PngDepth::Colors16);
    QVERIFY2(depth.wrong.isEmpty(), qPrintable(depth.wrong));
    std::printf("steps told: depth %d\n", depth.told);
    if (depth.told) {
      QCOMPARE(Document::Now().Difference(before), QString());
      return;
    }
    // Of the sixteen colours, the nearest to each (least sum of the differences of red, green and blue):
    // (200, 40, 10) to red (255, 0, 0), 105 away, before (128, 0, 0) at 122; reversed, (55, 215, 245) to
    // cyan (0, 255, 255), 105, before (192, 192, 192) at 213. (20, 90, 250) to blue (0, 0, 255), 115,
    // before (0, 128, 128) at 180; reversed, (235, 165, 5) to yellow (255, 255, 0), 115, before
    // (128, 128, 0) at 149. Green and magenta are among the sixteen.
    const QRgb left = reversed ? qRgb(0, 255, 255) : qRgb(255, 0, 0);
    const QRgb right = reversed ? qRgb(255, 255, 0) : qRgb(0, 0, 255);
    const QRgb corner = reversed ? qRgb(255, 0, 255) : qRgb(0, 255, 0);
    QCOMPARE(NotBig(Working(), left, right, corner), QString());
  }
};

// Only in the child the test starts.
static const bool childRegistered = [] {
  if (qEnvironmentVariableIsEmpty(kFolderVariable)) return false;
  TestSupport::Registry().emplace_back("AddressLimitChild", [] { return new AddressLimitChild(); });
  return true;
}();

namespace {

// Room beyond what a child maps as it starts: so much that the program behaves as under a limit and
// meets none.
constexpr qint64 kAmpleRoom = qint64(1) << 40;
// The bytes of the big picture at 32 bits.
constexpr qint64 kPlane = qint64(kWidth) * kHeight * 4;

struct Child {
  bool lived = false;  // ended by itself, normally, with every check passed
  qint64 atStart = -1;  // what it said it had mapped as it started
  QString output;
  // What it said of its steps, "told" or "done" for each.
  bool Said(const char* what) const { return output.contains(QLatin1String(what)); }
};

// Runs the child's function on the X server, under a limit with the room.
Child RunChild(const QString& display, const QString& folder, const char* function, qint64 room) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), display);
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.insert(QLatin1String(kFolderVariable), folder);
  // The sanitizer's allocator keeps freed memory mapped for a while to catch late uses; under a limit
  // that would count against the program.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=8"));
  env.insert(QLatin1String(AddressLimit::kRoomVariable), QString::number(room));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The file dialogs start in the folder the program was started in.
  child.setWorkingDirectory(folder);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("AddressLimitChild"), QLatin1String(function)});
  const bool finished = child.waitForFinished(Fixture::kEventLimitMs * 2);
  if (!finished) child.kill();
  child.waitForFinished(5000);
  Child c;
  c.output = QString::fromLocal8Bit(child.readAll());
  c.lived = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
            c.output.contains(QLatin1String("Totals: 3 passed, 0 failed"));
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("mapped at start: (\\d+)")).match(c.output);
  if (m.hasMatch()) c.atStart = m.captured(1).toLongLong();
  return c;
}

}  // namespace

class AddressLimitTests : public QObject {
  Q_OBJECT
  std::unique_ptr<OwnXServer::Server> screen_;
  QTemporaryDir folder_;
  std::map<QString, qint64> atStart_;  // by function: what a child with ample room mapped as it started

 private slots:
  void initTestCase() {
    screen_ = std::make_unique<OwnXServer::Server>();
    QVERIFY2(!screen_->display().isEmpty(), screen_->why().constData());
    QVERIFY(folder_.isValid());
    QVERIFY(Big().save(folder_.filePath(QStringLiteral("big.bmp")), "BMP"));
    QImage other(kWidth, kHeight, QImage::Format_RGB32);
    other.fill(kOther);
    QVERIFY(other.save(folder_.filePath(QStringLiteral("other.bmp")), "BMP"));
  }
  void cleanupTestCase() { screen_.reset(); }

  // The steps of each function in a child whose room beyond its start is so many pictures' worth: from
  // too little to open the picture to enough for every step.
  void shortOfAddressSpace_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("pictures");
    for (const char* function : {"saveAsAndOpen", "changeDepthTo16Colors"})
      for (const int pictures : {1, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2 pictures").arg(QLatin1String(function)).arg(pictures)))
            << QString::fromLatin1(function) << pictures;
  }
  void shortOfAddressSpace() {
    QFETCH(QString, function);
    QFETCH(int, pictures);
    const QByteArray name = function.toLatin1();
    const QString saved = folder_.filePath(QStringLiteral("saved.bmp"));
    QFile::remove(saved);
    if (!atStart_.count(function)) {
      const Child ample = RunChild(screen_->display(), folder_.path(), name.constData(), kAmpleRoom);
      QVERIFY2(ample.lived && ample.atStart > 0, qPrintable(ample.output));
      // With ample room every step is done.
      QVERIFY2(ample.Said(function == QLatin1String("saveAsAndOpen") ? "steps told: open 0, save 0, other 0" : "steps told: depth 0"),
               qPrintable(ample.output));
      atStart_[function] = ample.atStart;
      QFile::remove(saved);
    }
    const qint64 room = atStart_[function] + pictures * kPlane;
    const Child limited = RunChild(screen_->display(), folder_.path(), name.constData(), room);
    QVERIFY2(limited.lived, qPrintable(QStringLiteral("room %1 MB:\n").arg(room >> 20) + limited.output));
    // A picture saved is the picture as the child showed it.
    if (limited.Said("the big picture saved")) {
      const bool reversed = limited.Said("the big picture saved, reversed");
      QCOMPARE(NotBig(QImage(saved), reversed ? Reversed(kLeft) : kLeft, reversed ? Reversed(kRight) : kRight,
                      reversed ? Reversed(kCorner) : kCorner),
               QString());
    } else if (!limited.Said("steps told: open 1, save 0")) {
      QVERIFY(!QFile::exists(saved));
    }
  }
};

PIXMURA_TEST_CLASS(AddressLimitTests)
#include "AddressLimitTests.moc"
