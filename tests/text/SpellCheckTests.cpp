// Spell checking in the Add Text window's text area, driven through the window: which words are
// underlined as the user types, the contextual menu of an unknown word, and that the underline never
// reaches the placed text. Every test reads dictionaries it makes itself in its own home, where the spell
// checker looks first, so that what is installed on the machine does not matter, except where a test
// names the system's English ones (hunspell-en-us, aspell-en).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QLocale>
#include <QWindow>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/SpellCheck.h"
#include "platform/StyledText.h"
#include "support/Bounded.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "text/winTEXT.h"

using namespace modMAIN;
using Fixture::Bounded;
using Platform::SpellChecker;

namespace {
winMAIN* Main() { return winMAIN::instance(); }

// The affix file of every dictionary made here: words in UTF-8, and the letters suggestions try.
constexpr char kAffixes[] = "SET UTF-8\nTRY esiarntolcdugmphbyfvkwzxqj'\n";

// Writes a dictionary of the words for a language where the spell checker finds the user's own.
void Dictionary(const QString& language, const QStringList& words) {
  const QString folder = qEnvironmentVariable("ENCHANT_CONFIG_DIR") + QStringLiteral("/hunspell");
  QVERIFY(QDir().mkpath(folder));
  QFile aff(folder + QLatin1Char('/') + language + QStringLiteral(".aff"));
  QVERIFY(aff.open(QIODevice::WriteOnly));
  aff.write(kAffixes);
  QFile dic(folder + QLatin1Char('/') + language + QStringLiteral(".dic"));
  QVERIFY(dic.open(QIODevice::WriteOnly));
  dic.write(QString::number(words.size()).toUtf8() + '\n' + words.join(QLatin1Char('\n')).toUtf8() + '\n');
}

const QStringList kWords = {QStringLiteral("apple"),  QStringLiteral("banana"), QStringLiteral("cherry"),
                            QStringLiteral("don't"),  QStringLiteral("café"),   QStringLiteral("bat"),
                            QStringLiteral("cat"),    QStringLiteral("fat"),    QStringLiteral("hat"),
                            QStringLiteral("mat"),    QStringLiteral("rat"),    QStringLiteral("sat")};

// The styled text tool chosen: the Add Text window opens.
winTEXT* Open() {
  Main()->drawing_TOOL_SET(TOOL_PENCIL);
  Main()->drawing_TOOL_SET(TOOL_STYLEDTEXT);
  winTEXT* w = winTEXT::existing();
  if (w) QTest::qWait(0);
  return w;
}

// Types the text over the area's whole text; "\n" is the Return key.
void Type(winTEXT* w, const QString& text) {
  w->inpText->setFocus();
  w->inpText->selectAll();
  QTest::keyClick(w->inpText, Qt::Key_Delete);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(w->inpText, Qt::Key_Return);
    for (const QChar c : lines[i]) {
      if (c.unicode() < 128) {
        QTest::keyClick(w->inpText, c.toLatin1());
      } else {
        // A letter of a keyboard layout that has it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w->inpText, &press);
      }
    }
  }
}

// The words that the area shows with the spell-check underline, in order.
QStringList Underlined(winTEXT* w) {
  QStringList out;
  for (QTextBlock b = w->inpText->document()->begin(); b.isValid(); b = b.next())
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
      if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) out << b.text().mid(r.start, r.length);
  return out;
}

void Caret(winTEXT* w, int position, int anchor = -1) {
  QTextCursor c = w->inpText->textCursor();
  c.setPosition(anchor < 0 ? position : anchor);
  c.setPosition(position, QTextCursor::KeepAnchor);
  w->inpText->setTextCursor(c);
}

// A contextual click on the character after the position: the menu that opens.
QMenu* MenuAt(winTEXT* w, int position) {
  QTextCursor c(w->inpText->document());
  c.setPosition(position + 1);
  QWidget* viewport = w->inpText->viewport();
  const QPoint at = viewport->mapTo(w, w->inpText->cursorRect(c).center() - QPoint(2, 0));
  QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
  static_cast<void>(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, Fixture::kEventLimitMs));
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList Entries(QMenu* menu, const QString& name) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->objectName() == name) out << a->text();
  return out;
}

// Chooses the menu's entry with the caption as the user does, with a click on it.
void Choose(QMenu* menu, const QString& caption) {
  QVERIFY2(menu, "no menu opened");
  for (QAction* a : menu->actions())
    if (a->text() == caption) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
  QFAIL(qPrintable(QStringLiteral("no entry \"%1\"").arg(caption)));
}

void Close(QMenu* menu) {
  QPointer<QMenu> guard(menu);
  menu->close();
  Fixture::DeleteDeferred();
  QVERIFY(guard.isNull());
}

// ---- The personal word list ----

// The user's personal word list of the test's language: the learnt words (".dic") or the excluded ones
// (".exc").
QString WordList(const QString& list = QStringLiteral(".dic")) {
  return qEnvironmentVariable("ENCHANT_CONFIG_DIR") + QStringLiteral("/xx_XX") + list;
}
// A place outside the spell checker's folder that a link may lead to.
QString Elsewhere(const QString& name) {
  QDir().mkpath(Fixture::Home() + QStringLiteral("/kept"));
  return Fixture::Home() + QStringLiteral("/kept/") + name;
}
QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The files of the user's spelling set-up that the spell checker reads, for the test's language: the
// personal word lists, the spell checker's settings, the words and the affixes of the user's dictionary
// (also when a sound copy of it is shared, see Share_The_Dictionary), the words and the affixes of a
// dictionary in the first of the system's data folders, and the settings of Aspell (one kind of
// dictionary) in the home folder.
QString Place(const QString& place) {
  const QString user = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
  const QString shared = Fixture::SharedDataFolder() + QStringLiteral("/hunspell/xx_XX");
  if (place == QLatin1String("shared dictionary words")) return shared + QStringLiteral(".dic");
  if (place == QLatin1String("shared dictionary affixes")) return shared + QStringLiteral(".aff");
  if (place == QLatin1String("dictionary words, shared too")) return user + QStringLiteral("/hunspell/xx_XX.dic");
  if (place == QLatin1String("dictionary affixes, shared too")) return user + QStringLiteral("/hunspell/xx_XX.aff");
  if (place == QLatin1String("learnt words")) return WordList(QStringLiteral(".dic"));
  if (place == QLatin1String("excluded words")) return WordList(QStringLiteral(".exc"));
  if (place == QLatin1String("settings")) return user + QStringLiteral("/enchant.ordering");
  if (place == QLatin1String("dictionary words")) return user + QStringLiteral("/hunspell/xx_XX.dic");
  if (place == QLatin1String("dictionary affixes")) return user + QStringLiteral("/hunspell/xx_XX.aff");
  if (place == QLatin1String("Aspell settings")) return Fixture::Home() + QStringLiteral("/.aspell.conf");
  return QString();
}

// What a sound file at the place holds: the learnt word "Pixmura", the excluded word "banana", the
// dictionary's words "banana" and "Pixmura"; padded with a last line (a comment, or a word nobody types)
// to the number of bytes when one is given.
QByteArray Sound_File(const QString& place, qint64 bytes = 0) {
  QByteArray content = place == QLatin1String("learnt words")         ? "Pixmura\n"
                       : place == QLatin1String("excluded words")      ? "banana\n"
                       : place == QLatin1String("settings")            ? "xx_XX:aspell,hunspell\n"
                       : place.contains(QLatin1String("dictionary words"))   ? "2\nbanana\nPixmura\n"
                       : place.contains(QLatin1String("dictionary affixes")) ? kAffixes
                                                                              : "lang xx\n";
  if (bytes > content.size() + 1) content += '#' + QByteArray(bytes - content.size() - 2, 'z') + '\n';
  return content;
}

// A character device made in the test's home, of the kind of /dev/null (minor 3), /dev/zero (5) or
// /dev/urandom (9): no device of the system is at stake. Where no device can be made, a link to the
// system's own, which is only ever read.
QString Device(unsigned minor) {
  const QString path = Fixture::Home() + QStringLiteral("/device%1").arg(minor);
  if (QFileInfo::exists(path)) return path;
  if (::mknod(Encoded(path).constData(), S_IFCHR | 0600, makedev(1, minor)) == 0) return path;
  const char* system = minor == 3 ? "/dev/null" : minor == 5 ? "/dev/zero" : "/dev/urandom";
  return QFile::link(QString::fromLatin1(system), path) ? path : QString();
}

QString Pipe() {
  const QString path = Fixture::Home() + QStringLiteral("/pipe");
  if (!QFileInfo::exists(path) && ::mkfifo(Encoded(path).constData(), 0600) != 0) return QString();
  return path;
}

// Puts at the path (the word list's unless another is named) what the kind names: "nothing", "a regular
// file" (holding the words), "a link to a regular file", "a folder", "a link to nothing", "a named pipe",
// "a link to a named pipe", and "a device" or "a link to a device" of the given minor number. False when
// it could not be made.
bool Make_Setup_File(const QString& kind, const QByteArray& words = "Pixmura\n", unsigned minor = 3,
                    const QString& list = WordList()) {
  QDir().mkpath(QFileInfo(list).absolutePath());
  QFile::remove(list);
  if (kind == QLatin1String("nothing")) return !QFileInfo(list).isSymLink() && !QFileInfo::exists(list);
  if (kind == QLatin1String("a regular file")) {
    QFile file(list);
    return file.open(QIODevice::WriteOnly) && file.write(words) == words.size();
  }
  if (kind == QLatin1String("a link to a regular file")) {
    QFile file(Elsewhere(QStringLiteral("words")));
    return file.open(QIODevice::WriteOnly) && file.write(words) == words.size() && QFile::link(file.fileName(), list);
  }
  if (kind == QLatin1String("a folder")) return QDir().mkpath(list);
  if (kind == QLatin1String("a link to nothing")) return QFile::link(Elsewhere(QStringLiteral("words")), list);
  if (kind == QLatin1String("a named pipe")) return ::mkfifo(Encoded(list).constData(), 0600) == 0;
  if (kind == QLatin1String("a link to a named pipe")) return !Pipe().isEmpty() && QFile::link(Pipe(), list);
  if (kind == QLatin1String("a device")) return ::mknod(Encoded(list).constData(), S_IFCHR | 0600, makedev(1, minor)) == 0;
  if (kind == QLatin1String("a link to a device")) return !Device(minor).isEmpty() && QFile::link(Device(minor), list);
  return false;
}

// Aspell reads its settings only when it is asked for a dictionary first, as the system's settings ask
// it for English ones: the user's settings ask it first for the test's language when its own settings
// are at stake.
void Ask_Aspell_First(const QString& place) {
  if (place == QLatin1String("Aspell settings"))
    QVERIFY(Make_Setup_File(QStringLiteral("a regular file"), Sound_File(QStringLiteral("settings")), 0,
                            Place(QStringLiteral("settings"))));
}

// The user's settings put Hunspell first for the languages, so that the test's Hunspell dictionaries of
// English check, not the system's Aspell ones (aspell-en), which the system's settings put first.
void Hunspell_First(const QStringList& languages) {
  QByteArray settings;
  for (const QString& language : languages) settings += language.toUtf8() + ":hunspell\n";
  QVERIFY(Make_Setup_File(QStringLiteral("a regular file"), settings, 0, Place(QStringLiteral("settings"))));
}

// For a place in a shared data folder, the user's dictionary goes there, sound, before the row's file is
// made in its place; for the user's own dictionary "shared too", a sound one goes there as well.
void Share_The_Dictionary(const QString& place) {
  const bool moved = place.startsWith(QLatin1String("shared "));
  if (!moved && !place.endsWith(QLatin1String("shared too"))) return;
  for (const char* part : {"words", "affixes"}) {
    const QString shared = QStringLiteral("shared dictionary ") + QLatin1String(part);
    QVERIFY(Make_Setup_File(QStringLiteral("a regular file"), Sound_File(shared), 0, Place(shared)));
    if (moved) QVERIFY(QFile::remove(Place(QStringLiteral("dictionary ") + QLatin1String(part))));
  }
}

// Stands at the writing end of a named pipe: whenever something opens the pipe to read, it is given the
// word "Pixmura" and the end of the pipe, so that no reader waits; the readers are counted.
class Pipe_Writer {
 public:
  explicit Pipe_Writer(const QString& path) : path_(Encoded(path)), thread_([this] { Serve(); }) {}
  ~Pipe_Writer() { Stop(); }
  Pipe_Writer(const Pipe_Writer&) = delete;
  Pipe_Writer& operator=(const Pipe_Writer&) = delete;

  // The readers until now; the writer stops.
  int Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      // The writer waits for a reader to come: this one, which reads nothing.
      const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
      thread_.join();
      if (fd >= 0) ::close(fd);
    }
    return readers_;
  }

 private:
  void Serve() {
    // A reader that goes before the word is written (a spell checker that gives up on the first line)
    // makes the write fail, not end the test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (true) {
      const int fd = ::open(path_.constData(), O_WRONLY);
      if (fd < 0) return;
      if (stop_) {
        ::close(fd);
        return;
      }
      ++readers_;
      [[maybe_unused]] const ssize_t n = ::write(fd, "Pixmura\n", 8);
      ::close(fd);
    }
  }

  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> readers_{0};
  std::thread thread_;
};

}  // namespace

class SpellCheckTests : public FixtureTest {
  Q_OBJECT
 private slots:
  void init() {
    FixtureTest::init();
    modOptions::option_UseOldText = true;
    Dictionary(QStringLiteral("xx_XX"), kWords);
    SpellChecker::OverrideLanguages(QStringList{QStringLiteral("xx_XX")});
  }
  void cleanup() {
    SpellChecker::OverrideLanguages(std::nullopt);
    FixtureTest::cleanup();
  }

  // Every word the dictionary does not know is underlined as it is typed, wherever it stands; known
  // words, in any capitals, are not; words with digits are left alone.
  void unknownWordsAreUnderlined_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("underlined");
    QTest::newRow("all known") << "apple banana cherry" << QStringList{};
    QTest::newRow("first word of a paragraph") << "aple banana cherry" << QStringList{"aple"};
    QTest::newRow("last word of a paragraph") << "apple banana chery" << QStringList{"chery"};
    QTest::newRow("first word of the second paragraph") << "apple banana\nbananna cherry" << QStringList{"bananna"};
    QTest::newRow("last word of the first paragraph") << "apple bananna\nbanana cherry" << QStringList{"bananna"};
    QTest::newRow("between punctuation") << "apple,chery. (banan)!" << QStringList{"chery", "banan"};
    QTest::newRow("capitals of known words") << "Apple BANANA Cherry" << QStringList{};
    QTest::newRow("apostrophe inside a word") << "don't dont" << QStringList{"dont"};
    QTest::newRow("accented letters") << "café cafe" << QStringList{"cafe"};
    QTest::newRow("digits") << "apple 3d x86 42" << QStringList{};
    QTest::newRow("the same unknown word twice") << "aple apple aple" << QStringList{"aple", "aple"};
  }
  void unknownWordsAreUnderlined() {
    QFETCH(QString, text);
    QFETCH(QStringList, underlined);
    winTEXT* w = Open();
    Type(w, text);
    QCOMPARE(w->Area_Text().Text(), text);
    QCOMPARE(Underlined(w), underlined);
  }

  // The dictionary is the one of the user's language; English when there is none for it.
  // A region without a dictionary of its own takes the language's: the one named by the language alone,
  // or another region's. Words without their affixes are no dictionary: the region's own of another
  // kind checks (the system's Aspell one for British English, aspell-en), not the language's.
  void theDictionaryOfTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("underlined");
    const QString words = QStringLiteral("apple banana cherry");
    QTest::newRow("a language with a dictionary") << "xx_XX" << "xx_XX" << words << QStringList{"cherry"};
    QTest::newRow("a region without one: the language's") << "xx_YY" << "xx" << words << QStringList{"cherry"};
    QTest::newRow("a region without one: another region's") << "xx_YY" << "xx_XX" << words << QStringList{"cherry"};
    QTest::newRow("a language without one: English") << "zz_ZZ" << "xx_XX" << words << QStringList{"banana"};
    QTest::newRow("no language (the C locale): English") << "C" << "xx_XX" << words << QStringList{"banana"};
    QTest::newRow("the system's locale") << QString() << "xx_XX" << words << QStringList{"banana"};
    QTest::newRow("a region's words without affixes: the region's of another kind")
        << "en_GB" << "en_GB.dic" << "colour color" << QStringList{"color"};
  }
  void theDictionaryOfTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, dictionary);
    QFETCH(QString, text);
    QFETCH(QStringList, underlined);
    if (dictionary != QLatin1String("xx_XX")) {
      QVERIFY(QFile::remove(Place(QStringLiteral("dictionary words"))));
      QVERIFY(QFile::remove(Place(QStringLiteral("dictionary affixes"))));
    }
    // A dictionary named by its words file is that file alone.
    const QString name = dictionary.section(QLatin1Char('.'), 0, 0);
    Dictionary(name, {QStringLiteral("apple"), QStringLiteral("banana")});
    if (name != dictionary)
      QVERIFY(QFile::remove(qEnvironmentVariable("ENCHANT_CONFIG_DIR") + QStringLiteral("/hunspell/") + name +
                            QStringLiteral(".aff")));
    Dictionary(QStringLiteral("en_US"), {QStringLiteral("apple"), QStringLiteral("cherry")});
    QStringList english{QStringLiteral("en_US")};
    if (locale.isNull()) {
      // Whatever this machine's locale is, its language finds the English words of the test.
      const QString system = QLocale::system().name();
      if (system.contains(QLatin1Char('_'))) {
        Dictionary(system, {QStringLiteral("apple"), QStringLiteral("cherry")});
        english << system;
      }
      SpellChecker::OverrideLanguages(std::nullopt);
    } else {
      SpellChecker::OverrideLanguages(SpellChecker::LanguagesOf(locale));
    }
    Hunspell_First(english);
    winTEXT* w = Open();
    Type(w, text);
    QCOMPARE(Underlined(w), underlined);
  }

  // The underline goes as soon as the word is corrected, and comes as soon as a known word is spoilt;
  // the other words of the paragraph keep theirs.
  void editingAWordChecksItAgain() {
    winTEXT* w = Open();
    Type(w, QStringLiteral("aple banana chery"));
    QCOMPARE(Underlined(w), (QStringList{"aple", "chery"}));
    Caret(w, 1);
    QTest::keyClicks(w->inpText, QStringLiteral("p"));
    QCOMPARE(Underlined(w), QStringList{"chery"});
    Caret(w, 13);
    QTest::keyClick(w->inpText, Qt::Key_Delete);
    QCOMPARE(w->Area_Text().Text(), QStringLiteral("apple banana hery"));
    QCOMPARE(Underlined(w), QStringList{"hery"});
    Caret(w, 7);
    QTest::keyClick(w->inpText, Qt::Key_Delete);
    QCOMPARE(Underlined(w), (QStringList{"bnana", "hery"}));
  }

  // The contextual menu of an unknown word starts with at most five suggestions, then "Ignore Spelling"
  // and "Learn Spelling", above the area's usual entries; a known word's menu has only those.
  void theMenuOfAWord_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("suggestions");
    QTest::addColumn<bool>("spelling");
    QTest::newRow("a known word") << "banana" << 0 << false;
    QTest::newRow("an unknown word with many corrections") << "xat" << 5 << true;
    QTest::newRow("an unknown word with one correction") << "chery" << 1 << true;
    QTest::newRow("an unknown word without corrections") << "qqqqqq" << 0 << true;
  }
  void theMenuOfAWord() {
    QFETCH(QString, word);
    QFETCH(int, suggestions);
    QFETCH(bool, spelling);
    winTEXT* w = Open();
    Type(w, QStringLiteral("apple ") + word);
    QMenu* menu = MenuAt(w, 6);
    QVERIFY(menu);
    const QStringList offered = Entries(menu, QStringLiteral("spellingSuggestion"));
    QCOMPARE(offered.size(), suggestions);
    for (const QString& s : offered) QVERIFY2(kWords.contains(s), qPrintable(s));
    QCOMPARE(Entries(menu, QStringLiteral("spellingIgnore")), spelling ? QStringList{"Ignore Spelling"} : QStringList{});
    QCOMPARE(Entries(menu, QStringLiteral("spellingLearn")), spelling ? QStringList{"Learn Spelling"} : QStringList{});
    const QList<QAction*> actions = menu->actions();
    if (spelling) {
      // Suggestions first, the usual entries last.
      QCOMPARE(actions.first()->objectName(), suggestions ? QStringLiteral("spellingSuggestion") : QStringLiteral("spellingIgnore"));
      QVERIFY(!actions.last()->objectName().startsWith(QStringLiteral("spelling")));
    }
    QVERIFY(std::any_of(actions.begin(), actions.end(),
                        [](QAction* a) { return a->text().contains(QStringLiteral("Select All")); }));
    Close(menu);
  }

  // A suggestion takes the word's place in the word's style, as one step of the area's Undo.
  void aSuggestionReplacesTheWord() {
    winTEXT* w = Open();
    Type(w, QStringLiteral("apple chery banana"));
    Platform::StyledText& area = w->Area_Text();
    Caret(w, 11, 6);
    QTest::mouseClick(w->btnBOLD, Qt::LeftButton);
    w->Set_TextColor(0x00A000);
    area.SetSize(6, 5, 30);
    Caret(w, 0);
    Choose(MenuAt(w, 7), QStringLiteral("cherry"));
    QCOMPARE(area.Text(), QStringLiteral("apple cherry banana"));
    QCOMPARE(Underlined(w), QStringList{});
    for (int at : {6, 11}) {
      QVERIFY(area.Bold(at, 1));
      QCOMPARE(area.TextColor(at, 1), 0x00A000u);
      QCOMPARE(area.Size(at, 1), 30.0);
    }
    QVERIFY(!area.Bold(5, 1) && !area.Bold(12, 1));
    QCOMPARE(area.TextColor(13, 1), area.TextColor(0, 1));
    QTest::keyClick(w->inpText, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), QStringLiteral("apple chery banana"));
    QVERIFY(area.Bold(6, 1) && area.Bold(10, 1) && !area.Bold(11, 1));
    QCOMPARE(Underlined(w), QStringList{"chery"});
    QTest::keyClick(w->inpText, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), QStringLiteral("apple cherry banana"));
  }

  // "Ignore Spelling" accepts the word, every time it occurs, while the window stays open; "Learn
  // Spelling" adds it to the user's word list, so that it is known at the next opening too.
  // Also in a region checked with the dictionary of another region of its language.
  void ignoringAndLearningAWord_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("knownWhenReopened");
    QTest::newRow("ignore") << "Ignore Spelling" << "xx_XX" << false;
    QTest::newRow("learn") << "Learn Spelling" << "xx_XX" << true;
    QTest::newRow("ignore, in a region without a dictionary") << "Ignore Spelling" << "xx_YY" << false;
    QTest::newRow("learn, in a region without a dictionary") << "Learn Spelling" << "xx_YY" << true;
  }
  void ignoringAndLearningAWord() {
    QFETCH(QString, entry);
    QFETCH(QString, locale);
    QFETCH(bool, knownWhenReopened);
    SpellChecker::OverrideLanguages(SpellChecker::LanguagesOf(locale));
    winTEXT* w = Open();
    Type(w, QStringLiteral("Pixmura banana\nPixmura chery"));
    QCOMPARE(Underlined(w), (QStringList{"Pixmura", "Pixmura", "chery"}));
    Choose(MenuAt(w, 16), entry);
    QCOMPARE(Underlined(w), QStringList{"chery"});
    QTest::keyClicks(w->inpText, QStringLiteral(" Pixmura"));
    QCOMPARE(Underlined(w), QStringList{"chery"});
    QPointer<winTEXT> guard(w);
    QTest::mouseClick(w->btnCANCEL, Qt::LeftButton);
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    w = Open();
    Type(w, QStringLiteral("Pixmura chery"));
    QCOMPARE(Underlined(w), knownWhenReopened ? QStringList{"chery"} : (QStringList{"Pixmura", "chery"}));
  }

  // The personal word list is read when it is a regular file, or a link to one, of at most a megabyte:
  // its word is known as soon as the window opens. Anything else is left unopened: the window opens
  // at once, checks every word without the list, and says nothing.
  void theWordListIsReadOnlyFromARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("read");
    const int bound = 1024 * 1024;
    QTest::newRow("a regular file") << "a regular file" << 0 << true;
    QTest::newRow("a link to a regular file") << "a link to a regular file" << 0 << true;
    QTest::newRow("a file of a megabyte") << "a regular file" << bound << true;
    QTest::newRow("a file a byte longer") << "a regular file" << bound + 1 << false;
    QTest::newRow("a folder") << "a folder" << 0 << false;
    QTest::newRow("a link to nothing") << "a link to nothing" << 0 << false;
    QTest::newRow("a named pipe") << "a named pipe" << 0 << false;
    QTest::newRow("a link to a named pipe") << "a link to a named pipe" << 0 << false;
    QTest::newRow("a device") << "a device" << 0 << false;
    QTest::newRow("a link to a device") << "a link to a device" << 0 << false;
  }
  void theWordListIsReadOnlyFromARegularFile() {
    QFETCH(QString, kind);
    QFETCH(int, bytes);
    QFETCH(bool, read);
    QByteArray words = "Pixmura\n";
    while (words.size() < bytes) words += QByteArray("banana\n").left(bytes - words.size());
    QVERIFY(Make_Setup_File(kind, words));
    if (kind == QLatin1String("a regular file")) QCOMPARE(QFileInfo(WordList()).size(), qint64(words.size()));
    // A pipe is served by a writer, so that a spell checker that reads it does not wait for ever.
    std::unique_ptr<Pipe_Writer> writer;
    if (kind.contains(QLatin1String("pipe"))) writer = std::make_unique<Pipe_Writer>(QFileInfo(WordList()).canonicalFilePath());
    winTEXT* w = Open();
    QVERIFY(w);
    Type(w, QStringLiteral("Pixmura apple chery"));
    QCOMPARE(Underlined(w), read ? QStringList{"chery"} : (QStringList{"Pixmura", "chery"}));
    if (writer) QCOMPARE(writer->Stop(), 0);
    QCOMPARE(Main()->status_msg, QString());
  }

  // A file of the spelling set-up that never ends (a device of the kind of /dev/zero or /dev/urandom) or
  // never comes (a pipe nobody writes) is not read, nor is one over its bound (a megabyte for the word
  // lists and the settings, 16 MB for each file of a dictionary): the dictionary is ready at once,
  // without that file, and without the dictionary when the file is one of the dictionary's. A regular
  // file within its bound, or a link to one, is read. Each opening runs in a process of its own,
  // stopped if it does not end.
  void aSetUpFileIsReadOnlyWhenRegularWithinItsBound_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("minor");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QByteArray>("result");
    const QByteArray both = "usable, knows Pixmura, knows banana", neither = "usable, knows banana";
    // Without a dictionary every word counts as known.
    const QByteArray ordered = "usable, knows banana, ordered", none = "not usable, knows Pixmura, knows banana";
    const qint64 megabyte = 1024 * 1024, dictionary = 16 * megabyte;
    const QString words = QStringLiteral("learnt words"), excluded = QStringLiteral("excluded words"),
                  settings = QStringLiteral("settings"), dic = QStringLiteral("dictionary words"),
                  aff = QStringLiteral("dictionary affixes"), aspell = QStringLiteral("Aspell settings");
    QTest::newRow("a regular file") << words << "a regular file" << 0 << qint64(0) << both;
    QTest::newRow("a link to a regular file") << words << "a link to a regular file" << 0 << qint64(0) << both;
    QTest::newRow("a zero device") << words << "a device" << 5 << qint64(0) << neither;
    QTest::newRow("a link to a zero device") << words << "a link to a device" << 5 << qint64(0) << neither;
    QTest::newRow("a random device") << words << "a device" << 9 << qint64(0) << neither;
    QTest::newRow("a link to a random device") << words << "a link to a device" << 9 << qint64(0) << neither;
    QTest::newRow("a named pipe") << words << "a named pipe" << 0 << qint64(0) << neither;
    QTest::newRow("a link to a named pipe") << words << "a link to a named pipe" << 0 << qint64(0) << neither;
    // The excluded words make a word of the dictionary unknown.
    QTest::newRow("excluded words, a regular file") << excluded << "a regular file" << 0 << qint64(0) << QByteArray("usable");
    QTest::newRow("excluded words, a link to a zero device") << excluded << "a link to a device" << 5 << qint64(0) << neither;
    QTest::newRow("excluded words, a named pipe") << excluded << "a named pipe" << 0 << qint64(0) << neither;
    // Which kind of dictionary serves which language (Aspell first, then Hunspell): what it says changes
    // no word here, where only Hunspell has dictionaries, but the spell checker's own folder holds it when
    // it is read.
    QTest::newRow("settings, a regular file") << settings << "a regular file" << 0 << qint64(0) << ordered;
    QTest::newRow("settings, a megabyte") << settings << "a regular file" << 0 << megabyte << ordered;
    QTest::newRow("settings, a byte more") << settings << "a regular file" << 0 << megabyte + 1 << neither;
    QTest::newRow("settings, a named pipe") << settings << "a named pipe" << 0 << qint64(0) << neither;
    QTest::newRow("settings, a link to a zero device") << settings << "a link to a device" << 5 << qint64(0) << neither;
    // The only dictionary of the language: without its words or its affixes there is none.
    QTest::newRow("dictionary words, a regular file") << dic << "a regular file" << 0 << qint64(0) << both;
    QTest::newRow("dictionary words, a link to a regular file") << dic << "a link to a regular file" << 0 << qint64(0) << both;
    QTest::newRow("dictionary words, 16 MB") << dic << "a regular file" << 0 << dictionary << both;
    QTest::newRow("dictionary words, a byte more") << dic << "a regular file" << 0 << dictionary + 1 << none;
    QTest::newRow("dictionary words, a named pipe") << dic << "a named pipe" << 0 << qint64(0) << none;
    QTest::newRow("dictionary words, a link to a zero device") << dic << "a link to a device" << 5 << qint64(0) << none;
    QTest::newRow("dictionary affixes, a regular file") << aff << "a regular file" << 0 << qint64(0) << neither;
    QTest::newRow("dictionary affixes, 16 MB") << aff << "a regular file" << 0 << dictionary << neither;
    QTest::newRow("dictionary affixes, a byte more") << aff << "a regular file" << 0 << dictionary + 1 << none;
    QTest::newRow("dictionary affixes, a named pipe") << aff << "a named pipe" << 0 << qint64(0) << none;
    QTest::newRow("dictionary affixes, a link to a zero device") << aff << "a link to a device" << 5 << qint64(0) << none;
    // The same dictionary in the first of the system's data folders, and the user's left out in favour of
    // a sound one there.
    const QString sharedDic = QStringLiteral("shared dictionary words"), sharedAff = QStringLiteral("shared dictionary affixes");
    QTest::newRow("shared dictionary words, a regular file") << sharedDic << "a regular file" << 0 << qint64(0) << both;
    QTest::newRow("shared dictionary words, a byte more") << sharedDic << "a regular file" << 0 << dictionary + 1 << none;
    QTest::newRow("shared dictionary words, a named pipe") << sharedDic << "a named pipe" << 0 << qint64(0) << none;
    QTest::newRow("shared dictionary words, a link to a zero device") << sharedDic << "a link to a device" << 5 << qint64(0) << none;
    QTest::newRow("shared dictionary affixes, a named pipe") << sharedAff << "a named pipe" << 0 << qint64(0) << none;
    QTest::newRow("shared dictionary affixes, a link to a zero device") << sharedAff << "a link to a device" << 5 << qint64(0) << none;
    QTest::newRow("dictionary words a named pipe, a sound one shared")
        << QStringLiteral("dictionary words, shared too") << "a named pipe" << 0 << qint64(0) << both;
    // The user's words (without "Pixmura") with no affixes beside them are no dictionary: the shared one
    // checks.
    QTest::newRow("dictionary words without affixes, a sound one shared")
        << QStringLiteral("dictionary affixes, shared too") << "nothing" << 0 << qint64(0) << both;
    // Aspell's settings may name any other file: they are never read.
    QTest::newRow("Aspell settings, a named pipe") << aspell << "a named pipe" << 0 << qint64(0) << ordered;
    QTest::newRow("Aspell settings, a link to a zero device") << aspell << "a link to a device" << 5 << qint64(0) << ordered;
  }
  void aSetUpFileIsReadOnlyWhenRegularWithinItsBound() {
    QFETCH(QString, place);
    QFETCH(QString, kind);
    QFETCH(int, minor);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, result);
    const QByteArray content = Sound_File(place, bytes);
    if (bytes) QCOMPARE(qint64(content.size()), bytes);
    Share_The_Dictionary(place);
    QVERIFY(Make_Setup_File(kind, content, unsigned(minor), Place(place)));
    Ask_Aspell_First(place);
    const std::optional<QByteArray> got = Bounded([] {
      SpellChecker checker;
      QByteArray r = checker.Usable() ? "usable" : "not usable";
      for (const char* word : {"Pixmura", "banana"})
        if (checker.Knows(QString::fromLatin1(word))) r += QByteArray(", knows ") + word;
      // The spell checker's own folder, the only one of its kind in the test's temporary folder.
      const QDir temporary(QDir::tempPath());
      for (const QString& own : temporary.entryList({QStringLiteral("pixmura-spelling-*")}, QDir::Dirs))
        if (QFileInfo::exists(temporary.filePath(own + QStringLiteral("/enchant.ordering")))) r += ", ordered";
      return r;
    });
    QVERIFY2(got, "opening the dictionary did not end");
    QCOMPARE(*got, result);
  }

  // Add Text opens at once whichever file of the spelling set-up is a named pipe: the pipe is never
  // opened (a writer stands at it, so that a spell checker that opens it is not held but counted), and
  // the words are checked with what is left: nothing at all when the pipe stands for a file of the only
  // dictionary.
  void theWindowOpensWithAPipeInTheSetUp_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("underlined");
    QTest::newRow("settings") << "settings" << QStringList{"Pixmura", "chery"};
    QTest::newRow("dictionary words") << "dictionary words" << QStringList{};
    QTest::newRow("dictionary affixes") << "dictionary affixes" << QStringList{};
    QTest::newRow("Aspell settings") << "Aspell settings" << QStringList{"Pixmura", "chery"};
    QTest::newRow("shared dictionary words") << "shared dictionary words" << QStringList{};
    QTest::newRow("shared dictionary affixes") << "shared dictionary affixes" << QStringList{};
  }
  void theWindowOpensWithAPipeInTheSetUp() {
    QFETCH(QString, place);
    QFETCH(QStringList, underlined);
    Share_The_Dictionary(place);
    QVERIFY(Make_Setup_File(QStringLiteral("a named pipe"), {}, 0, Place(place)));
    Pipe_Writer writer(Place(place));
    Ask_Aspell_First(place);
    winTEXT* w = Open();
    QVERIFY(w);
    Type(w, QStringLiteral("Pixmura apple chery"));
    QCOMPARE(Underlined(w), underlined);
    QCOMPARE(writer.Stop(), 0);
    QCOMPARE(Main()->status_msg, QString());
  }

  // With no dictionary of the user's, the system's own English one (hunspell-en-us, put before Aspell's)
  // checks the words, also when a shared data folder holds a named pipe in the place of that
  // dictionary's words or affixes: the pipe is left out and never opened (a writer stands at it and
  // counts who opens it).
  void theSystemsOwnDictionary_data() {
    QTest::addColumn<QString>("pipe");
    QTest::newRow("alone") << QString();
    QTest::newRow("behind a pipe for its words") << "en_US.dic";
    QTest::newRow("behind a pipe for its affixes") << "en_US.aff";
  }
  void theSystemsOwnDictionary() {
    QFETCH(QString, pipe);
    SpellChecker::OverrideLanguages(QStringList{QStringLiteral("en_US")});
    Hunspell_First({QStringLiteral("en_US")});
    std::unique_ptr<Pipe_Writer> writer;
    if (!pipe.isEmpty()) {
      const QString folder = Fixture::SharedDataFolder() + QStringLiteral("/hunspell/");
      QVERIFY(QDir().mkpath(folder));
      // The other file of the pair is sound: only the pipe stands in the way.
      QFile other(folder + (pipe.endsWith(QLatin1String(".dic")) ? QStringLiteral("en_US.aff") : QStringLiteral("en_US.dic")));
      QVERIFY(other.open(QIODevice::WriteOnly));
      other.write(pipe.endsWith(QLatin1String(".dic")) ? QByteArray(kAffixes) : QByteArray("1\nchery\n"));
      other.close();
      QVERIFY(Make_Setup_File(QStringLiteral("a named pipe"), {}, 0, folder + pipe));
      writer = std::make_unique<Pipe_Writer>(folder + pipe);
    }
    winTEXT* w = Open();
    QVERIFY(w);
    Type(w, QStringLiteral("The apple and banana, chery"));
    QCOMPARE(Underlined(w), QStringList{"chery"});
    if (writer) QCOMPARE(writer->Stop(), 0);
    QCOMPARE(Main()->status_msg, QString());
  }

  // "Learn Spelling" adds the word as a line of the personal word list when that is a regular file,
  // a link to one, or not there yet; otherwise the list is left as it is, nothing is made where a link
  // leads, and the word counts as known only while the window stays open. No message either way.
  void learningWritesOnlyARegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("nothing there yet") << "nothing" << QByteArray() << QByteArray("Pixmura\n");
    QTest::newRow("a regular file") << "a regular file" << QByteArray("apple\n") << QByteArray("apple\nPixmura\n");
    QTest::newRow("a file whose last line has no end")
        << "a regular file" << QByteArray("apple\nbanana") << QByteArray("apple\nbanana\nPixmura\n");
    QTest::newRow("a link to a regular file") << "a link to a regular file" << QByteArray("apple\n")
                                              << QByteArray("apple\nPixmura\n");
    QTest::newRow("a link to nothing") << "a link to nothing" << QByteArray() << QByteArray();
    QTest::newRow("a folder") << "a folder" << QByteArray() << QByteArray();
    QTest::newRow("a link to a device") << "a link to a device" << QByteArray() << QByteArray();
  }
  void learningWritesOnlyARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (kind == QLatin1String("nothing")) QFile::remove(WordList());
    else QVERIFY(Make_Setup_File(kind, before));
    const QFileInfo was(WordList());
    winTEXT* w = Open();
    QVERIFY(w);
    Type(w, QStringLiteral("Pixmura banana"));
    QCOMPARE(Underlined(w), QStringList{"Pixmura"});
    Choose(MenuAt(w, 1), QStringLiteral("Learn Spelling"));
    QCOMPARE(Underlined(w), QStringList{});
    QCOMPARE(Main()->status_msg, QString());

    const QFileInfo now(WordList());
    QCOMPARE(now.isSymLink(), was.isSymLink());
    if (was.isSymLink()) QCOMPARE(now.symLinkTarget(), was.symLinkTarget());
    const bool written = !after.isEmpty();
    if (written) QCOMPARE(Fixture::ReadFile(WordList()), after);
    if (kind == QLatin1String("a link to nothing")) QVERIFY(!QFileInfo::exists(Elsewhere(QStringLiteral("words"))));
    if (kind == QLatin1String("a folder")) QCOMPARE(QDir(WordList()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    if (kind == QLatin1String("a link to a device")) QVERIFY(QFileInfo(WordList()).exists() && !QFileInfo(WordList()).isFile());

    QPointer<winTEXT> guard(w);
    QTest::mouseClick(w->btnCANCEL, Qt::LeftButton);
    Fixture::DeleteDeferred();
    QVERIFY(guard.isNull());
    w = Open();
    Type(w, QStringLiteral("Pixmura banana"));
    QCOMPARE(Underlined(w), written ? QStringList{} : QStringList{"Pixmura"});
  }

  // A learnt word never goes through a link into a pipe: what the pipe's reader gets is nothing. The
  // spell checker runs in a process of its own, stopped if it waits on the pipe.
  void learningNeverWritesIntoAPipe() {
    QVERIFY(Make_Setup_File(QStringLiteral("a link to a named pipe")));
    // A reader at the pipe, so that a writer would not wait but leave its words here.
    const int reader = ::open(Encoded(Pipe()).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const std::optional<QByteArray> got = Bounded([] {
      SpellChecker checker;
      checker.Learn(QStringLiteral("Pixmura"));
      return QByteArray(checker.Knows(QStringLiteral("Pixmura")) ? "knows Pixmura" : "");
    });
    char buffer[64];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    QVERIFY2(got, "the spell checker did not end");
    QCOMPARE(*got, QByteArray("knows Pixmura"));
    QCOMPARE(n <= 0 ? QByteArray() : QByteArray(buffer, int(n)), QByteArray());
    QVERIFY(QFileInfo(WordList()).isSymLink());
  }

  // The underline is the area's alone: Place in each mode gives the same floating picture and the same
  // dropped pixels whether the text's unknown words are underlined or not, and the text offered at the
  // next opening has no underline either.
  void placeIgnoresTheUnderline_data() {
    QTest::addColumn<int>("box");
    QTest::newRow("opaque") << -1;
    QTest::newRow("transparent background") << 1;
    QTest::newRow("knock-out") << 0;
  }
  void placeIgnoresTheUnderline() {
    QFETCH(int, box);
    QImage floating[2], dropped[2];
    for (int checked = 0; checked < 2; ++checked) {
      if (!checked) SpellChecker::OverrideLanguages(QStringList{QStringLiteral("zz_ZZ")});
      else SpellChecker::OverrideLanguages(QStringList{QStringLiteral("xx_XX")});
      Fixture::StartProgram();
      modOptions::option_UseOldText = true;
      Fixture::NewDocument(320, 120, 0x808080);
      Draw_Color[1] = 0x0000C0;
      winTEXT* w = Open();
      Type(w, QStringLiteral("Helo aple\nwrold banana"));
      const int i = w->puFONT->findText(QStringLiteral("DejaVu Sans"));
      QVERIFY(i >= 0);
      w->inpText->selectAll();
      w->puFONT->setCurrentIndex(i);
      w->puSIZE->setCurrentIndex(w->puSIZE->findText(QStringLiteral("24")));
      QCOMPARE(Underlined(w), (checked ? QStringList{"Helo", "aple", "wrold"} : QStringList{}));
      if (box >= 0) QTest::mouseClick(w->cbTRANS[box], Qt::LeftButton, {}, QPoint(6, w->cbTRANS[box]->height() / 2));
      QTest::mouseClick(w->btnPLACE, Qt::LeftButton);
      QVERIFY(drag_Picture && Dragging_Text);
      floating[checked] = drag_Picture->Image().copy();
      Main()->Turn_Lasso_OFF();
      dropped[checked] = work_area->Image().copy();
      for (const Platform::StyleRun& run : myOriginalStyledText->StyleRuns()) QVERIFY(!run.Underline);
      for (const Platform::StyleRun& run : myStyledText->StyleRuns()) QVERIFY(!run.Underline);
    }
    QVERIFY(!floating[0].isNull() && !dropped[0].isNull());
    QCOMPARE(floating[1], floating[0]);
    QCOMPARE(dropped[1], dropped[0]);
  }

  // Without any dictionary the area works as before: no underline, no spelling entries in its menu and
  // no message.
  void noDictionary() {
    SpellChecker::OverrideLanguages(QStringList{QStringLiteral("zz_ZZ")});
    winTEXT* w = Open();
    Type(w, QStringLiteral("aple wrold\nchery"));
    QCoreApplication::processEvents();
    QCOMPARE(w->Area_Text().Text(), QStringLiteral("aple wrold\nchery"));
    QCOMPARE(Underlined(w), QStringList{});
    QMenu* menu = MenuAt(w, 1);
    QVERIFY(menu);
    for (QAction* a : menu->actions()) QVERIFY2(!a->objectName().startsWith(QStringLiteral("spelling")), qPrintable(a->text()));
    Close(menu);
    QTest::keyClick(w->inpText, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->Area_Text().Text(), QStringLiteral("aple wrold\n"));
    QCOMPARE(Main()->status_msg, QString());
  }
};

PIXMURA_TEST_CLASS(SpellCheckTests)
#include "SpellCheckTests.moc"
