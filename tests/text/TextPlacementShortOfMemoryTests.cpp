// A text being placed when a command that ends its placement cannot get its memory: "Out of Memory"
// once, and the text floats on where it lay, not drawn and not lost, with its window open if it had one.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "mainwindow/MenuDriving.h"
#include "mainwindow/winMAIN.h"
#include "palettes/classTOOLS.h"
#include "platform/FolderItem.h"
#include "support/Fixture.h"
#include "support/MemoryShortage.h"
#include "support/TestMain.h"
#include "text/BoldText.h"
#include "text/StyledTextDrawing.h"
#include "text/classTEXT2.h"
#include "text/winTEXT2.h"

using namespace modMAIN;

namespace {
winMAIN* Main() { return winMAIN::instance(); }

constexpr int kWidth = 300, kHeight = 200;
// The background colour, which also boxes a knocked-out text.
constexpr Platform::Color kBackground = 0x102030;
// The allocations refused: those of at least this many bytes, which the text's pictures reach, and the
// windows' own small pictures do not.
constexpr qint64 kLarge = 20000;

QRgb Band(int x, int y) { return 0xFF000000u | Platform::ToQRgb(Platform::RGB(x, y, (x * y) % 256)); }

// A picture's colour plane, read without taking it for writing.
QImage Pixels(const Platform::Picture& pic) {
  QImage img(pic.Width(), pic.Height(), QImage::Format_RGB32);
  for (int y = 0; y < pic.Height(); ++y) pic.ReadRow(y, reinterpret_cast<QRgb*>(img.scanLine(y)));
  return img;
}
QImage Shown() { return Pixels(*work_area); }

QImage Mask_Of(const Platform::PicturePtr& picture) {
  const Platform::PicturePtr mask = picture ? picture->MaskIfAny() : nullptr;
  return mask ? std::as_const(*mask).Image().copy() : QImage();
}

bool Text_Window_Open() {
  const winTEXT2* w = winTEXT2::existing();
  return w && w->isVisible();
}

// Everything a command that ends a text placement may change: the document, and the placement.
struct Placing {
  QImage work;
  std::vector<QImage> history;
  int32_t index = 0;
  bool modified = false;
  bool lasso = false, floating = false, textMode = false, line = false, text = false;
  int32_t mode = 0, tool = 0;
  QRect box;
  QPoint drop;
  QImage picture, mask;
  int transparent = 0;
  bool window = false, palette = false;

  static Placing Now() {
    Placing p;
    p.work = Shown();
    for (const PicturePtr& s : pic_Stack) p.history.push_back(Pixels(*s));
    p.index = Current_Picture;
    p.modified = img_changed;
    p.lasso = active_LASSO;
    p.floating = active_DRAG;
    p.textMode = active_TEXTMODE;
    p.line = active_TEXT2;
    p.text = Dragging_Text;
    p.mode = Dragging_Text_Mode;
    p.tool = drawing_TOOL;
    p.box = QRect(QPoint(img_lasso->Top_Left().x, img_lasso->Top_Left().y),
                  QPoint(img_lasso->Bot_Right().x - 1, img_lasso->Bot_Right().y - 1));
    p.drop = QPoint(img_DRAG_DROP.x, img_DRAG_DROP.y);
    if (drag_Picture) {
      p.picture = Pixels(*drag_Picture);
      p.mask = Mask_Of(drag_Picture);
      p.transparent = drag_Picture->Transparent;
    }
    p.window = Text_Window_Open();
    p.palette = Main()->classTOOLS1->isEnabled();
    return p;
  }
  // Empty when the two are alike; else what differs.
  QString Difference(const Placing& o) const {
    if (work != o.work) return QStringLiteral("the working picture");
    if (history.size() != o.history.size()) return QStringLiteral("the number of states");
    for (size_t i = 0; i < history.size(); ++i)
      if (history[i] != o.history[i]) return QStringLiteral("state %1").arg(i);
    if (index != o.index) return QStringLiteral("the index");
    if (modified != o.modified) return QStringLiteral("the modified mark");
    if (lasso != o.lasso || floating != o.floating) return QStringLiteral("whether the text floats");
    if (textMode != o.textMode || line != o.line || text != o.text || mode != o.mode)
      return QStringLiteral("whether a text is being placed");
    if (tool != o.tool) return QStringLiteral("the tool, %1 for %2").arg(o.tool).arg(tool);
    if (box != o.box || drop != o.drop) return QStringLiteral("where the text lies");
    if (picture != o.picture || mask != o.mask || transparent != o.transparent)
      return QStringLiteral("the floating picture");
    if (window != o.window) return QStringLiteral("whether the Text Options window is open");
    if (palette != o.palette) return QStringLiteral("whether the tool palette takes clicks");
    return QString();
  }
};

// The letters black on white as the knock-out cuts them: drawn with the old renderer.
QImage Letters(const Platform::StyledText& text, int w, int h) {
  const PicturePtr letters = Fixture::Filled(w, h, 0xFFFFFF);
  Platform::Graphics g = letters->Graphics();
  RenderMode(g, true);
  StyledTextDrawing::DrawStyledText(g, text, 2, 0, 9999);
  return Pixels(*letters);
}
}  // namespace

class TextPlacementShortOfMemoryTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Each command that ends a text placement, through the menu, each large allocation refused in turn
  // and then alone: the user is told once, and the document and the placement are as they were (the
  // single-line text's window open, the palette shut to clicks). The command again, with the memory,
  // ends the placement as it would have: the text drawn where it lay.
  void aCommandShortOfMemoryLeavesTheTextPlaced_data() {
    QTest::addColumn<QString>("kind");  // "line" (the single-line text), or a styled text's mode 0, 1 or 2
    QTest::addColumn<QString>("command");
    for (const char* kind : {"line", "opaque", "transparent background", "knock-out"})
      for (const char* command : {"menu_CUT", "menu_DELETE", "menu_CROP", "menu_SELECTALL", "menu_PASTE", "menu_UnDo",
                                  "menu_Save", "menu_New_FROM_CLIPBOARD"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(command))))
            << QString::fromLatin1(kind) << QString::fromLatin1(command);
  }
  void aCommandShortOfMemoryLeavesTheTextPlaced() {
    QFETCH(QString, kind);
    QFETCH(QString, command);
    const bool line = kind == QLatin1String("line");
    const int32_t mode = kind == QLatin1String("opaque") ? 0 : kind == QLatin1String("transparent background") ? 1 : 2;
    const auto text = TextTests::Bold_Text(QStringLiteral("Hixes"), 48, 0x000000);
    const int tw = StyledTextDrawing::StyledTextWidth(*text, 9999);
    const int th = StyledTextDrawing::StyledTextHeight(*text, 9999);
    QImage clip(60, 40, QImage::Format_RGB32);
    clip.fill(qRgb(200, 30, 30));
    const QString file = Fixture::Home() + QStringLiteral("/placed.png");
    Info_Text2->TextFont(QStringLiteral("DejaVu Sans"));
    Info_Text2->TextSize(48);
    Info_Text2->Text(QStringLiteral("Hixes"));

    // The bands, then a change of their own, so that there is a step to undo; then the text placed at
    // (3, 3), just inside the view's top-left corner: the single-line text by its tool, a styled text
    // floating under the grabber as Place leaves it.
    const auto begin = [&] {
      // What the last round left floating goes with its document.
      active_DRAG = false;
      active_TEXT2 = active_TEXTMODE = Dragging_Text = false;
      drag_Picture.reset();
      Set_Active_Lasso(false);
      Main()->drawing_TOOL_SET(TOOL_PENCIL);
      Fixture::DeleteDeferred();
      Fixture::NewDocument(kWidth, kHeight);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) work_area->SetPixel(x, y, Band(x, y) & 0xFFFFFF);
      Main()->Draw_Complete();
      image_FolderObject = Platform::FolderItem::FromPath(file);
      Main()->SetWindowModified(false);
      Draw_Color[2] = kBackground;
      QGuiApplication::clipboard()->setImage(clip);
      Zoom = 1;
      if (line) {
        Main()->drawing_TOOL_GET(TOOL_TEXT2);
        QVERIFY(Text_Window_Open());
      } else {
        myStyledText = text;
        Dragging_Text_Mode = mode;
        Dragging_Text = true;
        drag_Picture = Fixture::Filled(tw, th, mode == 1 ? 0xFFFFFF : 0xE0E0E0);
        Platform::Graphics g = drag_Picture->Graphics();
        StyledTextDrawing::DrawStyledText(g, *text, 2, 0, 9999);
        active_TEXTMODE = true;
        Set_Active_Lasso(true);
        img_lasso->set_Top_Left(Point_of(3, 3));
        img_lasso->set_Bot_Right(Point_of(3 + tw, 3 + th));
        img_DRAG_DROP = img_lasso->Top_Left();
        active_DRAG = true;
        Main()->drawing_TOOL_SET(TOOL_GRABBER);
      }
      QCOMPARE(img_DRAG_DROP, Point_of(3, 3));
    };

    // What dropping the text draws onto the picture (the picture's top-left being the image's (0, 0)).
    const auto dropped = [&](const QImage& base, const Placing& before) {
      const PicturePtr onto = Platform::Picture::FromImage(base);
      Platform::Graphics g = onto->Graphics();
      if (line) {
        // The text object draws itself centred in its box, whose top-left is the drop point.
        const point_record was = img_DRAG_DROP;
        img_DRAG_DROP = Point_of(3, 3);
        Info_Text2->Draw_Text(g, true);
        img_DRAG_DROP = was;
        return Pixels(*onto);
      }
      QImage out = base;
      if (mode == 1) {
        // The letters alone, 2 pixels right of the drop point.
        RenderMode(g, modOptions::option_AntiAlias);
        StyledTextDrawing::DrawStyledText(g, *text, 5, 3, 9999);
        return Pixels(*onto);
      }
      const QImage& floating = before.picture;
      const QImage letters = Letters(*text, tw, th);
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
          if (!out.rect().contains(3 + x, 3 + y)) continue;
          // Opaque: the floating picture, white included. Knocked out: the box's colour, the picture
          // showing through the letters.
          if (mode == 0) out.setPixel(3 + x, 3 + y, floating.pixel(x, y));
          else if ((letters.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) out.setPixel(3 + x, 3 + y, 0xFF000000u | kBackground);
        }
      return out;
    };
    if (!line && mode == 2) {
      // The old renderer draws the letters black on white, nothing between.
      begin();
      const QImage letters = Letters(*text, tw, th);
      for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
          const QRgb c = letters.pixel(x, y) & 0xFFFFFF;
          QVERIFY(c == 0x000000 || c == 0xFFFFFF);
        }
    }

    // What the command does with the memory, worked out from the placement as it was.
    const auto check_done = [&](const Placing& before, const QString& where) {
      const QImage drop = dropped(before.work, before);
      const bool removes = !line && (command == QLatin1String("menu_CUT") || command == QLatin1String("menu_DELETE"));
      QImage seen = Shown();
      if (active_DRAG && drag_Picture) {
        const QImage floating = Pixels(*drag_Picture);
        for (int y = 0; y < floating.height(); ++y)
          for (int x = 0; x < floating.width(); ++x)
            if (seen.rect().contains(img_DRAG_DROP.x + x, img_DRAG_DROP.y + y))
              seen.setPixel(img_DRAG_DROP.x + x, img_DRAG_DROP.y + y, floating.pixel(x, y));
      }
      QImage expected;
      if (removes) {
        // Cut and Delete of a styled text take it away, undrawn.
        expected = before.work;
      } else if (command == QLatin1String("menu_CROP")) {
        // The picture under the box becomes the whole picture, and the text is dropped into it where it
        // lay in the image.
        const QImage cropped = before.work.copy(before.box);
        expected = dropped(cropped, before);
      } else if (command == QLatin1String("menu_UnDo")) {
        // The drop is a step of its own; Undo goes back over it.
        expected = before.work;
        QVERIFY2(pic_Stack.size() == before.history.size() + 1, qPrintable(where));
        QVERIFY2(Pixels(*pic_Stack[pic_Stack.Ubound()]) == drop, qPrintable(where));
      } else if (command == QLatin1String("menu_New_FROM_CLIPBOARD")) {
        // A new document of the clipboard's picture, the text dropped into the old one.
        expected = clip;
      } else if (command == QLatin1String("menu_PASTE")) {
        // The clipboard's picture floats at the view's top-left.
        expected = drop;
        for (int y = 0; y < clip.height(); ++y)
          for (int x = 0; x < clip.width(); ++x) expected.setPixel(x, y, clip.pixel(x, y));
      } else {
        expected = drop;
      }
      QVERIFY2(seen == expected, qPrintable(where));
      // The file holds the text too.
      if (command == QLatin1String("menu_Save"))
        QVERIFY2(QImage(file).convertToFormat(QImage::Format_RGB32) == drop, qPrintable(where));
      QVERIFY2(!active_TEXT2 && !Dragging_Text && !Text_Window_Open(), qPrintable(where));
      if (!removes && command != QLatin1String("menu_CROP")) QVERIFY2(drop != before.work, qPrintable(where));
    };

    const auto run = [&] { QVERIFY(MenuDriving::Choose(command)); };
    int failures = 0;
    for (const bool alone : {false, true}) {
      for (int n = 0; n < 60; ++n) {
        const QString where = QStringLiteral("allocation %1").arg(n) + (alone ? QStringLiteral(" alone") : QString());
        begin();
        const Placing before = Placing::Now();
        bool reached = true, told = true;
        if (alone) {
          const MemoryShortage::OneRefusal refused = MemoryShortage::RefusedAlone(n, kLarge, run);
          reached = refused.reached;
          told = refused.told;
        } else {
          told = reached = MemoryShortage::RefusedAfter(n, kLarge, run);
        }
        if (!told) {
          check_done(before, where);
          if (!reached) break;
          continue;
        }
        ++failures;
        const QString changed = before.Difference(Placing::Now());
        QVERIFY2(changed.isEmpty(), qPrintable(where + QStringLiteral(": ") + changed));
        // The placement goes on: the command again, with the memory.
        run();
        check_done(before, where + QStringLiteral(", then with the memory"));
      }
    }
    QVERIFY(failures >= 2);
  }
};

PIXMURA_TEST_CLASS(TextPlacementShortOfMemoryTests)
#include "TextPlacementShortOfMemoryTests.moc"
