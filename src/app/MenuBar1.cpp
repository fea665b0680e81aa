/*
 * Builds the menu bars, turns their table-style shortcut strings into Qt key sequences, and sends
 * chosen items to the main window's or application's handlers. Each menu title, command and
 * separator is a QAction carrying the same four properties (Index, AutoEnable, KeyboardShortcut,
 * Kind), which Item, the enabling pass and Choose read. The shared bar sits in a function-local
 * QPointer; a second bar keeps a pointer to it and, before each use, copies its item states by
 * position. Positions only line up because the constructor's eight build steps run in the same
 * order for every bar. Enabling runs from a menu's aboutToShow and from an application-wide
 * ShortcutOverride filter.
 */
#include "app/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <algorithm>

#include "app/App.h"
#include "mainwindow/winMAIN.h"

namespace {
// A QPointer goes null when the bar is deleted, so instance() then builds a fresh one instead of
// handing back a dangling pointer.
QPointer<MenuBar1>& Instance() {
  static QPointer<MenuBar1> m;
  return m;
}

// Maps a one-character key name to a Qt key, e.g. "q" → Qt::Key_Q and "7" → Qt::Key_7; anything
// longer, such as "F1", gives Key_unknown.
Qt::Key KeyOf(const QString& key) {
  if (key.size() != 1) return Qt::Key_unknown;
  const QChar c = key[0].toUpper();
  // Qt's letter and digit key codes run in the same order as ASCII, so an offset from 'A' or '0'
  // gives the key.
  if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return Qt::Key(Qt::Key_A + (c.unicode() - 'A'));
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
  switch (c.unicode()) {
    case '+': return Qt::Key_Plus;
    case '-': return Qt::Key_Minus;
    case '=': return Qt::Key_Equal;
    case ',': return Qt::Key_Comma;
    case '.': return Qt::Key_Period;
    default: return Qt::Key_unknown;
  }
}
}  // namespace

// Builds the bar on the first call and again after it has been deleted; existing() never builds
// one.
MenuBar1* MenuBar1::instance() {
  if (!Instance()) Instance() = new MenuBar1();
  return Instance();
}

MenuBar1* MenuBar1::existing() { return Instance(); }

// The new bar takes the shared bar as its source, so asking for a second bar also creates the
// shared one if there is none yet.
MenuBar1* MenuBar1::Make_Second_Bar(QWidget* parent) {
  auto* bar = new MenuBar1(instance(), parent);
  // Escape closes the window that carries the bar, as its Close does.
  if (parent) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent);
    escape->setContext(Qt::WindowShortcut);
    // window() is looked up when the key fires, so Escape closes whatever top-level window holds
    // the parent at that moment.
    QObject::connect(escape, &QShortcut::activated, parent, [parent] { parent->window()->close(); });
  }
  return bar;
}

// Every bar, shared or second, runs the same build steps in the same order, so their items_ lists
// match item for item.
MenuBar1::MenuBar1(MenuBar1* shared, QWidget* parent) : QMenuBar(parent), shared_(shared) {
  setObjectName(QStringLiteral("MenuBar1"));
  // Every menu's title is a plain item of the bar, with its own name.
  setNativeMenuBar(false);
  // The order of these calls sets the order of items_, which Enable_Menu_Items on a second bar
  // relies on to pair items by position.
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
  Untitled4();
  Untitled5();
  Untitled6();
  Untitled7();
  // The items whose check mark the enabling pass sets: Qt draws a mark only on a checkable item.
  for (const char* name : {"Menu_Palette_STD", "menu_Palette_ENH", "menu_Palette_Skin", "menu_ViewPatterns",
                           "menu_ViewTools", "menu_ViewRulers", "menu_Grid", "menu_AntiAlias", "menu_DrawOpaque",
                           "menu_Transparent", "menu_CS4", "menu_CS16", "menu_CS256"})
    Item(QLatin1String(name))->setCheckable(true);
  // Shortcuts: the enabling passes run before the key is matched against the items.
  qApp->installEventFilter(this);
}

// An empty string, an unknown key, or a bare prefix such as "Cmd+" gives an empty list, so that
// item gets no shortcut at all.
QList<QKeySequence> MenuBar1::Key_Sequences(const QString& shortcut) {
  if (shortcut.isEmpty()) return {};
  if (shortcut == QLatin1String("DEL")) return {QKeySequence(Qt::Key_Delete)};
  Qt::KeyboardModifiers mods;
  QString rest = shortcut;
  // Prefixes may come in any order and repeat. The size checks keep a final "+" as the key:
  // "Cmd++" has 5 characters, so "Cmd+" is removed, leaving "+" → Ctrl+Plus.
  for (;;) {
    if (rest.startsWith(QLatin1String("Cmd+")) && rest.size() > 4) {
      mods |= Qt::ControlModifier;
      rest = rest.mid(4);
    } else if (rest.startsWith(QLatin1String("Shift+")) && rest.size() > 6) {
      mods |= Qt::ShiftModifier;
      rest = rest.mid(6);
    } else if (rest.startsWith(QLatin1String("Control+")) && rest.size() > 8) {
      // Control+ and Option+ both add Alt, so "Cmd+Control+1" becomes Ctrl+Alt+1.
      mods |= Qt::AltModifier;
      rest = rest.mid(8);
    } else if (rest.startsWith(QLatin1String("Option+")) && rest.size() > 7) {
      mods |= Qt::AltModifier;
      rest = rest.mid(7);
    } else {
      break;
    }
  }
  // Example: "Cmd+Shift+N" → modifiers Ctrl|Shift, rest "N" → one sequence, Ctrl+Shift+N.
  const Qt::Key key = KeyOf(rest);
  if (key == Qt::Key_unknown) return {};
  QList<QKeySequence> out{QKeySequence(QKeyCombination(mods, key))};
  // The plus key is the "=" key with Shift on most keyboards; both zoom in.
  if (key == Qt::Key_Plus) out << QKeySequence(QKeyCombination(mods, Qt::Key_Equal));
  return out;
}

// A parent that is not this bar is cast to QMenu, so a submenu's parent must be a menu already
// built here.
QMenu* MenuBar1::Add_Menu(QWidget* parent, const QString& name, const QString& caption) {
  auto* menu = new QMenu(caption, parent);
  menu->setObjectName(name);
  QAction* title = menu->menuAction();
  title->setObjectName(name);
  // A title gets the same properties as a command, so Item, Choose and the enabling pass can treat
  // it the same way; Index -1 is what Item's default index matches.
  title->setProperty("Index", -1);
  title->setProperty("AutoEnable", true);
  title->setProperty("KeyboardShortcut", QString());
  title->setProperty("Kind", parent == this ? QStringLiteral("menu") : QStringLiteral("submenu"));
  if (parent == this) addMenu(menu);
  else static_cast<QMenu*>(parent)->addMenu(menu);
  // The clipboard is asked only when the menu shows an item that needs it.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    const QList<QAction*> shown = menu->actions();
    // menu->actions() holds only the menu's direct entries: a submenu counts through its title
    // action, not through the items inside it.
    Enable_Menu_Items(std::any_of(shown.begin(), shown.end(), &MenuBar1::Asks_Clipboard));
  });
  items_ << title;
  menus_ << menu;
  return menu;
}

// Only menu_New is built with autoEnable false, so the enabling pass never switches it on and only
// the handlers decide it.
QAction* MenuBar1::Add_Item(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                            const QString& kind, bool autoEnable) {
  auto* item = new QAction(caption, menu);
  item->setObjectName(name);
  item->setProperty("Index", -1);
  item->setProperty("AutoEnable", autoEnable);
  item->setProperty("KeyboardShortcut", shortcut);
  item->setProperty("Kind", kind);
  item->setShortcuts(Key_Sequences(shortcut));
  // With WindowShortcut the keys work only while the bar's own window is active, so a second bar's
  // keys do not fire from the main window.
  item->setShortcutContext(Qt::WindowShortcut);
  if (kind == QLatin1String("app menu")) item->setMenuRole(QAction::ApplicationSpecificRole);
  else if (kind == QLatin1String("prefs")) item->setMenuRole(QAction::PreferencesRole);
  else if (kind == QLatin1String("quit")) item->setMenuRole(QAction::QuitRole);
  else item->setMenuRole(QAction::NoRole);
  menu->addAction(item);
  connect(item, &QAction::triggered, this, [this, item] { Choose(item); });
  items_ << item;
  return item;
}

// Separators are listed in items_ like commands, so they count toward the positions used to pair
// items across bars.
QAction* MenuBar1::Add_Separator(QMenu* menu, const QString& name) {
  QAction* item = menu->addSeparator();
  item->setObjectName(name);
  // The table's caption "-" makes the separator; as the action's text Qt would draw it as a label.
  item->setProperty("Index", -1);
  item->setProperty("AutoEnable", true);
  item->setProperty("KeyboardShortcut", QString());
  item->setProperty("Kind", QStringLiteral("separator"));
  items_ << item;
  return item;
}

// File
void MenuBar1::Untitled0() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_File"), QStringLiteral("&File"));
  Add_Item(m, QStringLiteral("menu_ABOUT"), QStringLiteral("About"), {}, QStringLiteral("app menu"));
  Add_Item(m, QStringLiteral("menu_Updates"), QStringLiteral("Check for Updates"), {}, QStringLiteral("app menu"));
  Add_Item(m, QStringLiteral("menu_Pref"), QStringLiteral("Preferences"), QStringLiteral("Cmd+,"), QStringLiteral("prefs"));
  Add_Item(m, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"), QStringLiteral("quit"));
  // The last argument, false, leaves New out of the automatic switch-on in Enable_Menu_Items.
  Add_Item(m, QStringLiteral("menu_New"), QStringLiteral("New"), QStringLiteral("Cmd+N"), QStringLiteral("plain"), false);
  Add_Item(m, QStringLiteral("menu_New_FROM_CLIPBOARD"), QStringLiteral("New from Clipboard"), QStringLiteral("Cmd+Shift+N"));
  Add_Item(m, QStringLiteral("menu_Open"), QStringLiteral("Open..."), QStringLiteral("Cmd+O"));
  QMenu* recent = Add_Menu(m, QStringLiteral("xmenu_OpenRecent"), QStringLiteral("Open Recent"));
  const char* const captions[] = {"*Recent1", "*Recent2", "*Recent3", "*Recent4", "Untitled", "Untitled", "Untitled", "Untitled"};
  // All eight recent entries share the name menu_Recent. Index is set after Add_Item has stored
  // -1, and only that index lets Item and the handlers tell the entries apart.
  for (int i = 0; i < 8; ++i) {
    QAction* item = Add_Item(recent, QStringLiteral("menu_Recent"), QString::fromLatin1(captions[i]));
    item->setProperty("Index", i);
  }
  Add_Separator(recent, QStringLiteral("UntitledSeparator2"));
  Add_Item(recent, QStringLiteral("menu_ClearRecent"), QStringLiteral("Clear Menu"));
  Add_Separator(m, QStringLiteral("UntitledSeparator1"));
  Add_Item(m, QStringLiteral("menu_CLOSE"), QStringLiteral("Close"), QStringLiteral("Cmd+W"));
  Add_Item(m, QStringLiteral("menu_Save"), QStringLiteral("Save"), QStringLiteral("Cmd+S"));
  Add_Item(m, QStringLiteral("menu_SaveAs"), QStringLiteral("Save As ..."), QStringLiteral("Cmd+Shift+S"));
  Add_Item(m, QStringLiteral("menu_REVERT"), QStringLiteral("Revert to Saved"));
  Add_Separator(m, QStringLiteral("UntitledSeparator"));
  Add_Item(m, QStringLiteral("menu_PageSetup"), QStringLiteral("Page Setup"), QStringLiteral("Cmd+Shift+P"));
  Add_Item(m, QStringLiteral("menu_Print"), QStringLiteral("Print"), QStringLiteral("Cmd+P"));
}

// Edit
void MenuBar1::Untitled1() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_Edit"), QStringLiteral("&Edit"));
  Add_Item(m, QStringLiteral("menu_UnDo"), QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"));
  Add_Item(m, QStringLiteral("menu_ReDo"), QStringLiteral("Redo"), QStringLiteral("Cmd+Y"));
  Add_Separator(m, QStringLiteral("UntitledMenu1"));
  Add_Item(m, QStringLiteral("menu_CUT"), QStringLiteral("Cu&t"), QStringLiteral("Cmd+X"));
  Add_Item(m, QStringLiteral("menu_COPY"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"));
  Add_Item(m, QStringLiteral("menu_PASTE"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V"));
  Add_Item(m, QStringLiteral("menu_DELETE"), QStringLiteral("&Delete"), QStringLiteral("DEL"));
  Add_Separator(m, QStringLiteral("UntitledSeparator0"));
  Add_Item(m, QStringLiteral("menu_CROP"), QStringLiteral("Crop"), QStringLiteral("Cmd+Shift+C"));
  Add_Separator(m, QStringLiteral("UntitledMenu0"));
  Add_Item(m, QStringLiteral("menu_SELECTALL"), QStringLiteral("Select &All"), QStringLiteral("Cmd+A"));
}

// View
void MenuBar1::Untitled2() {
  QMenu* m = Add_Menu(this, QStringLiteral("ViewMenu"), QStringLiteral("View"));
  Add_Item(m, QStringLiteral("menu_ViewTools"), QStringLiteral("Tool Bar"));
  QMenu* palette = Add_Menu(m, QStringLiteral("menu_Palette"), QStringLiteral("Color Palette"));
  Add_Item(palette, QStringLiteral("menu_ViewColors"), QStringLiteral("Hide Palette"));
  Add_Separator(palette, QStringLiteral("UntitledSeparator15"));
  Add_Item(palette, QStringLiteral("Menu_Palette_STD"), QStringLiteral("Standard"), QStringLiteral("Cmd+Control+1"));
  Add_Item(palette, QStringLiteral("menu_Palette_ENH"), QStringLiteral("Enhanced"), QStringLiteral("Cmd+Control+2"));
  Add_Item(palette, QStringLiteral("menu_Palette_Skin"), QStringLiteral("Skin Tones"), QStringLiteral("Cmd+Control+3"));
  Add_Item(m, QStringLiteral("menu_ViewPatterns"), QStringLiteral("Fill Patterns"));
  Add_Item(m, QStringLiteral("menu_ViewRulers"), QStringLiteral("Rulers"));
  Add_Separator(m, QStringLiteral("UntitledSeparator13"));
  Add_Item(m, QStringLiteral("menu_GALLERY"), QStringLiteral("Shapes Gallery"));
  Add_Separator(m, QStringLiteral("UntitledSeparator3"));
  Add_Item(m, QStringLiteral("menu_ZoomNormal"), QStringLiteral("Normal Size"), QStringLiteral("Cmd+1"));
  // Key_Sequences gives this item two keys, Ctrl+Plus and Ctrl+=.
  Add_Item(m, QStringLiteral("menu_ZoomIN"), QStringLiteral("Zoom In"), QStringLiteral("Cmd++"));
  Add_Item(m, QStringLiteral("menu_ZoomOut"), QStringLiteral("Zoom Out"), QStringLiteral("Cmd+-"));
  Add_Separator(m, QStringLiteral("UntitledSeparator7"));
  Add_Item(m, QStringLiteral("menu_Grid"), QStringLiteral("Show Grid"), QStringLiteral("Cmd+G"));
  Add_Item(m, QStringLiteral("menu_THUMBNAIL"), QStringLiteral("Show Thumbnail"), QStringLiteral("Cmd+T"));
  Add_Item(m, QStringLiteral("menu_ColorMeter"), QStringLiteral("Show Color Meter"));
}

// Image
void MenuBar1::Untitled3() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_Image"), QStringLiteral("Image"));
  Add_Item(m, QStringLiteral("menu_ROTATE"), QStringLiteral("Flip / Rotate"));
  Add_Separator(m, QStringLiteral("UntitledSeparator6"));
  Add_Item(m, QStringLiteral("menu_RESIZE"), QStringLiteral("Resize/Scale"));
  Add_Separator(m, QStringLiteral("UntitledSeparator4"));
  Add_Item(m, QStringLiteral("menu_Transparent"), QStringLiteral("Show as Transparent"));
  Add_Separator(m, QStringLiteral("UntitledSeparator8"));
  Add_Item(m, QStringLiteral("menu_CANVAS_SIZE"), QStringLiteral("Canvas Size"));
  Add_Item(m, QStringLiteral("menu_ClearImage"), QStringLiteral("Clear Image"));
  Add_Separator(m, QStringLiteral("UntitledSeparator14"));
  QMenu* splash = Add_Menu(m, QStringLiteral("menuSplash"), QStringLiteral("Untitled"));
  Add_Item(splash, QStringLiteral("menu_CS256"), QStringLiteral("256 level grayscale"));
  Add_Item(splash, QStringLiteral("menu_CS16"), QStringLiteral("16 level grayscale"));
  Add_Item(splash, QStringLiteral("menu_CS4"), QStringLiteral("4 level grayscale"));
  Add_Separator(m, QStringLiteral("UntitledSeparator9"));
  Add_Item(m, QStringLiteral("menu_DrawOpaque"), QStringLiteral("Draw Opaque"));
  Add_Item(m, QStringLiteral("menu_AntiAlias"), QStringLiteral("Anti-Alias"));
}

// Colors
void MenuBar1::Untitled4() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_Colors"), QStringLiteral("Colors"));
  Add_Item(m, QStringLiteral("menu_EFFECTS"), QStringLiteral("Photo Effects"), QStringLiteral("Cmd+E"));
  Add_Separator(m, QStringLiteral("UntitledSeparator10"));
  Add_Item(m, QStringLiteral("menu_InvertColors"), QStringLiteral("Reverse Colors"), QStringLiteral("Cmd+R"));
  Add_Item(m, QStringLiteral("menu_Sepia"), QStringLiteral("Sepia Tones"));
  Add_Item(m, QStringLiteral("menu_GRADIENT"), QStringLiteral("Gradient Overlay"));
  Add_Item(m, QStringLiteral("menu_DEPTH"), QStringLiteral("Change Color Depth"));
  Add_Separator(m, QStringLiteral("UntitledSeparator12"));
  Add_Item(m, QStringLiteral("menu_REDEYE"), QStringLiteral("Remove Red Eye"));
  Add_Separator(m, QStringLiteral("UntitledSeparator5"));
  Add_Item(m, QStringLiteral("menu_GetInfo"), QStringLiteral("Get Information"), QStringLiteral("Cmd+I"));
}

// Frames
void MenuBar1::Untitled5() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_FRAMES"), QStringLiteral("Frames"));
  Add_Item(m, QStringLiteral("menu_FRAME_OVAL"), QStringLiteral("Solid Oval"));
  Add_Item(m, QStringLiteral("menu_FRAME_FEATHER"), QStringLiteral("Feathered Oval"));
  Add_Item(m, QStringLiteral("menu_FRAME_RECTANGLE"), QStringLiteral("Solid Rectangle"));
  Add_Item(m, QStringLiteral("menu_FRAME_FEATHERED_RECTANGLE"), QStringLiteral("Feathered Rectangle"));
}

// Patterns
void MenuBar1::Untitled6() {
  QMenu* m = Add_Menu(this, QStringLiteral("xmenu_PATTERNS"), QStringLiteral("Patterns"));
  Add_Item(m, QStringLiteral("menu_Pat_EDIT"), QStringLiteral("Edit Pattern Template"));
  Add_Item(m, QStringLiteral("menu_Pat_Revert"), QStringLiteral("Revert to Original Template"));
}

// Help
void MenuBar1::Untitled7() {
  QMenu* m = Add_Menu(this, QStringLiteral("xMenuHelp"), QStringLiteral("Help"));
  Add_Item(m, QStringLiteral("menu_Help"), QStringLiteral("Online Help File"));
  Add_Separator(m, QStringLiteral("UntitledSeparator11"));
  Add_Item(m, QStringLiteral("menu_WEBSITE"), QStringLiteral("Tovrelle Website"));
  Add_Item(m, QStringLiteral("menu_EMAIL"), QStringLiteral("Feedback"));
}

// A linear search that returns the first match. The default index -1 matches every item except the
// recent entries, which need their index 0–7.
QAction* MenuBar1::Item(const QString& name, int index) const {
  for (QAction* a : items_)
    if (a->objectName() == name && a->property("Index").toInt() == index) return a;
  return nullptr;
}

QMenu* MenuBar1::Menu(const QString& name) const {
  for (QMenu* m : menus_)
    if (m->objectName() == name) return m;
  return nullptr;
}

// The check is by object name, so an item on a second bar with the same name answers the same way.
bool MenuBar1::Asks_Clipboard(const QAction* item) {
  const QString name = item->objectName();
  return name == QLatin1String("menu_PASTE") || name == QLatin1String("menu_New_FROM_CLIPBOARD");
}

// On a second bar the shared bar's pass runs first and its results are copied. Only the shared bar
// switches items on and calls the handlers.
void MenuBar1::Enable_Menu_Items(bool clipboard) {
  if (shared_) {
    // Both bars come from the same build steps, so their items stand at the same places.
    shared_->Enable_Menu_Items(clipboard);
    const QList<QAction*>& from = shared_->Items();
    // Both bounds guard the copy if the lists ever differ in length; an extra item on either side
    // is left as it is.
    for (qsizetype i = 0; i < items_.size() && i < from.size(); ++i) {
      QAction* a = items_[i];
      a->setText(from[i]->text());
      a->setVisible(from[i]->isVisible());
      a->setEnabled(from[i]->isEnabled());
      // Only the items made checkable in the constructor take the check mark; copying it to any
      // other item would have no effect.
      if (a->isCheckable()) a->setChecked(from[i]->isChecked());
    }
    return;
  }
  // Items are switched on first, then the application's pass and then the main window's, so a
  // handler that disables an item wins, and the window's pass has the last word.
  for (QAction* a : items_)
    if (a->property("AutoEnable").toBool() && (clipboard || !Asks_Clipboard(a))) a->setEnabled(true);
  if (App* app = App::instance()) app->Event_EnableMenuItems(clipboard);
  if (winMAIN* w = winMAIN::existing()) w->Event_EnableMenuItems(clipboard);
}

// The handlers get the item's name and Index, which is how a recent entry passes its slot (0–7)
// and every other item passes -1.
void MenuBar1::Choose(QAction* item) {
  const QString name = item->objectName();
  const int index = item->property("Index").toInt();
  if (name == QLatin1String("FileQuit")) {
    App::Quit();
    return;
  }
  // Close closes the window it was chosen in: in a window of its own bar that is this window, never the
  // main window and its picture.
  if (shared_ && name == QLatin1String("menu_CLOSE")) {
    window()->close();
    return;
  }
  // The application object sees the command only when there is no main window or its handler
  // returns false.
  if (winMAIN* w = winMAIN::existing(); w && w->Handle_Menu(name, index)) return;
  if (App* app = App::instance()) app->Handle_Menu(name, index);
}

// The filter is on the whole application, so every bar sees each key event; the active-window test
// makes only the bar of the focused window react.
bool MenuBar1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && window()->isActiveWindow()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The sequence carries the pressed modifiers, so Ctrl+Shift+N matches only an item whose list
    // contains exactly that combination.
    const QKeySequence pressed(key->keyCombination());
    for (QAction* a : items_) {
      if (a->shortcuts().contains(pressed)) {
        // Only the keys of the items that need it wait for the clipboard's owner.
        Enable_Menu_Items(Asks_Clipboard(a));
        break;
      }
    }
  }
  // The event is always passed on and never consumed here, so Qt still matches the shortcut, now
  // against the updated enabled states.
  return QMenuBar::eventFilter(watched, event);
}
