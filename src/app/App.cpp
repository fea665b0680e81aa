/*
 * Sets up the application object and runs the program's start. The constructor registers the file
 * types, the handler for failures that escape and the memory-shortage hooks, then binds the menu
 * commands into a hash keyed by item name. Handle_Menu looks a name up in that hash. Start must
 * run inside the event loop: the open event sets the shared start values, the documents are
 * remembered, and only then does the main window open and the update check run. Menu items are
 * looked up by name in MenuBar1 each time they are asked for. Quitting goes through the main
 * window when it is shown.
 */
#include "app/App.h"

#include <QAction>
#include <QFileOpenEvent>
#include <QMenu>
#include <QTimer>

#include "app/ErrWin.h"
#include "app/FileTypes.h"
#include "app/MenuBar1.h"
#include "app/ProgramIdentity.h"
#include "app/UpdateCheck.h"
#include "app/modOptions.h"
#include "core/ColorMaps.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "core/TraceLog.h"
#include "core/UndoHistory.h"
#include "effects/modColorSplash.h"
#include "gradients/modGRADIENT.h"
#include "palettes/modBRUSHES.h"
#include "mainwindow/winMAIN.h"
#include "platform/AddressSpace.h"
#include "platform/ClipboardPicture.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "platform/StyledText.h"
#include "printing/PrinterProbe.h"

App::App(int& argc, char** argv) : Platform::Application(argc, argv) {
  _InitFileTypes();
  setApplicationName(QStringLiteral("pixmura"));
  // Failures that escape a handler go to Event_UnhandledException, which shows them in the error
  // window.
  UnhandledException = &App::Event_UnhandledException;
  // A shortage of memory that escaped a handler puts the stroke under way back and says "Out of Memory",
  // once for the event, instead of showing the Error window.
  NoteEvent = [] { return quint64(modMAIN::Out_Of_Memory_Told()); };
  ShortOfMemory = [](quint64 told) { modMAIN::Shortage_Escaped(told); };
  MenuBar1::instance();
  _ApplicationAddMenuHandlers();
}

App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

void App::Start(const QStringList& documents) {
  // The main window object exists before the open event. Its own Event_Open runs only after the
  // documents are stored, so its initialisation finds Delay_OpenItem set.
  winMAIN::instance();
  Event_Open();
  // Each call replaces Delay_OpenItem, so with several paths on the command line only the last one
  // is kept.
  for (const QString& path : documents) Event_OpenDocument(Platform::FolderItem::FromPath(path));
  winMAIN::instance()->Event_Open();
  // Under a limit on the program's memory, its pictures leave a reserve for the rest of it from now on.
  Platform::AddressSpace::KeepReserve();
  // Once per start, after the main window's initialisation has read the settings and shown the window;
  // never against the placeholder address, which cannot answer.
  if (Update_Check_Due(Platform::Environment::LocalNow()) && !Update_Site_Is_Placeholder()) Check_for_Update(false);
}

bool App::event(QEvent* e) {
  // The system hands a document over in a FileOpen event. It is stored like a command-line
  // document, and returning true marks the event as handled.
  if (e->type() == QEvent::FileOpen) {
    Event_OpenDocument(Platform::FolderItem::FromPath(static_cast<QFileOpenEvent*>(e)->file()));
    return true;
  }
  return Platform::Application::event(e);
}

// ---- Events ----

void App::Event_Open() {
  using namespace modMAIN;
  // While tests run, the test program decides when to end.
  setQuitOnLastWindowClosed(!Platform::Environment::Testing());
  winMAIN_INITFLAG = 0;
  Set_Program_Identity();
  use_bug_trace = false;
  Bug_Trace(QStringLiteral("!!!"));
  menu_ABOUT()->setText(QStringLiteral("About ") + PGM_Name);
  menu_EMAIL()->setText(QStringLiteral("eMail Feedback about ") + PGM_Name + QStringLiteral(" v") + PGM_Version);
  // The styled text to place and the text as typed: both there, empty, before anything is placed.
  myStyledText = std::make_shared<Platform::StyledText>();
  myOriginalStyledText = std::make_shared<Platform::StyledText>();
  // GIF and TIFF are offered only when the image converter is there.
  modOptions::supported_types = QStringLiteral("png,jpg,bmp,pict");
  // An empty result from Find means no convert program was found, and the list stays at the four
  // built-in types.
  if (!Platform::Shell::Find(QStringLiteral("convert")).isEmpty()) modOptions::supported_types += QStringLiteral(",gif,tiff");
  modBRUSHES::Manage_User_Brushes();
  rnd_number = std::make_shared<Platform::Random>(Platform::Environment::RandomSeed());
  winTEXT_Left = -999;
  Last_DrawTool = -1;
  img_lasso = std::make_shared<classRECTANGLE>();
  scrn_rect = std::make_shared<classRECTANGLE>();
  img_changed = false;
  image_FolderObject.reset();
  Make_Maps();
  modGRADIENT::Make_Spectrum();
  Get_Printer_Info();
  txt_box[0] = -9999;
  txt_box[1] = -9999;
  menuSplash()->setText(modColorSplash::ColorSplash_Name);
}

void App::Event_OpenDocument(const Platform::FolderItemPtr& item) { modMAIN::Delay_OpenItem = item; }

void App::Event_EnableMenuItems(bool clipboard) {
  // New and Open are disabled while Color Splash mode is on, that is, whenever ColorSplash_Mode is
  // not 0.
  const bool splashOff = modColorSplash::ColorSplash_Mode == 0;
  menu_New()->setEnabled(splashOff);
  menu_Open()->setEnabled(splashOff);
  // With clipboard false, this item keeps its previous enabled state.
  if (clipboard) menu_New_FROM_CLIPBOARD()->setEnabled(Clipboard_Has_Picture());
  const int shown = Show_Recent_Items(splashOff);
  menu_ClearRecent()->setEnabled(shown > 0);
}

void App::Event_UnhandledException(const Platform::RuntimeException& e) {
  mErr::Display(QStringLiteral("App.UnhandledException"), e, e.Stack());
}

// ---- Shared by the enabling passes ----

bool App::Clipboard_Has_Picture() { return Platform::ClipboardPicture::Offered(); }

QString App::Recent_Caption(const QString& path) {
  const Platform::FolderItemPtr item = Platform::FolderItem::FromPath(path);
  // When FromPath gives no item, the raw path is used as the caption.
  QString name = item ? item->Name() : path;
  // A "&" in a file name is shown as itself, not taken as a mnemonic.
  return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int App::Show_Recent_Items(bool enabled) {
  int shown = 0;
  // There are always exactly eight recent-file items. With ten paths in MRU_Files, the last two
  // are not shown and the result is 8.
  for (int i = 0; i < 8; ++i) {
    QAction* item = menu_Recent(i);
    if (i < modMAIN::MRU_Files.size()) {
      item->setVisible(true);
      item->setText(Recent_Caption(modMAIN::MRU_Files[i]));
      item->setEnabled(enabled);
      ++shown;
    } else {
      item->setVisible(false);
    }
  }
  return shown;
}

// ---- Menu handlers ----

void App::_ApplicationAddMenuHandlers() {
  handlers_.insert(QStringLiteral("menu_New"), [this](int) { return _menu_New_Action(); });
  handlers_.insert(QStringLiteral("menu_Open"), [this](int) { return _menu_Open_Action(); });
  handlers_.insert(QStringLiteral("menu_New_FROM_CLIPBOARD"), [this](int) { return _menu_New_FROM_CLIPBOARD_Action(); });
  handlers_.insert(QStringLiteral("menu_Recent"), [this](int index) { return _menu_Recent_Action(index); });
  handlers_.insert(QStringLiteral("menu_ClearRecent"), [this](int) { return _menu_ClearRecent_Action(); });
  handlers_.insert(QStringLiteral("menu_Updates"), [this](int) { return _menu_Updates_Action(); });
}

bool App::Handle_Menu(const QString& name, int index) {
  // A name with no bound handler gives false without calling anything. Otherwise the handler's own
  // result is returned.
  const auto it = handlers_.constFind(name);
  return it != handlers_.constEnd() && it.value()(index);
}

bool App::_menu_New_Action() {
  modMAIN::image_New();
  return true;
}

bool App::_menu_Open_Action() {
  modMAIN::Open_File(nullptr);
  return true;
}

bool App::_menu_New_FROM_CLIPBOARD_Action() {
  winMAIN::instance()->image_New_from_clipboard();
  return true;
}

bool App::_menu_Recent_Action(int32_t index) {
  // An index outside MRU_Files opens nothing but still counts as handled, so the command does not
  // fall through to another handler.
  if (index < 0 || index >= modMAIN::MRU_Files.size()) return true;
  modMAIN::Open_File(Platform::FolderItem::FromPath(modMAIN::MRU_Files[index]));
  return true;
}

bool App::_menu_ClearRecent_Action() {
  // Only the list is emptied. The menu items are hidden on the next Show_Recent_Items pass, which
  // then returns 0 and disables Clear Menu.
  modMAIN::MRU_Files.clear();
  return true;
}

bool App::_menu_Updates_Action() {
  Check_for_Update(true);
  return true;
}

// ---- Menu items ----

QAction* App::menu_New() { return MenuBar1::instance()->Item(QStringLiteral("menu_New")); }
QAction* App::menu_Open() { return MenuBar1::instance()->Item(QStringLiteral("menu_Open")); }
QAction* App::menu_New_FROM_CLIPBOARD() { return MenuBar1::instance()->Item(QStringLiteral("menu_New_FROM_CLIPBOARD")); }
QAction* App::menu_ClearRecent() { return MenuBar1::instance()->Item(QStringLiteral("menu_ClearRecent")); }
QAction* App::menu_ABOUT() { return MenuBar1::instance()->Item(QStringLiteral("menu_ABOUT")); }
QAction* App::menu_EMAIL() { return MenuBar1::instance()->Item(QStringLiteral("menu_EMAIL")); }
QAction* App::menuSplash() { return MenuBar1::instance()->Item(QStringLiteral("menuSplash")); }
QAction* App::menu_Recent(int32_t index) { return MenuBar1::instance()->Item(QStringLiteral("menu_Recent"), index); }

// ---- Quitting ----

void App::Quit() {
  // A shown main window is closed, and closing it handles unsaved changes. Without a shown window,
  // the quit is requested directly.
  if (winMAIN* w = winMAIN::existing(); w && w->isVisible()) w->close();
  else Request_Quit();
}

void App::Request_Quit() {
  // While tests run, the test program decides when to end, so no quit is queued.
  if (Platform::Environment::Testing()) return;
  // A zero-delay timer delivers the quit only after the current event has finished.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool App::Update_Check_Due(const QDateTime& now) {
  // The stored next-check time is compared as text. This works because both strings are twelve
  // fixed-width digits from year to minute, so string order matches time order.
  return modOptions::option_AutoCheck_Update &&
         now.toString(QStringLiteral("yyyyMMddHHmm")) >= modOptions::option_Autocheck_Next;
}
