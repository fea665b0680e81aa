#include "platform/SpellCheck.h"

#include <enchant-provider.h>
#include <enchant.h>
#include <glib.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFiles.h"

namespace Platform {

namespace {
std::optional<QStringList>& Languages_Override() {
  static std::optional<QStringList> languages;
  return languages;
}

// The largest personal word list, and the largest file of the spell checker's own settings, that is
// read: far more words than anyone learns, read in a moment.
constexpr qint64 kMaxWordListBytes = 1024 * 1024;
// The largest file of a dictionary the user installed (its words or its affixes) that is used: the
// largest dictionaries there are hold about a dozen megabytes.
constexpr qint64 kMaxDictionaryBytes = 16 * 1024 * 1024;

// The user's folder of the spell checker: its settings ("enchant.ordering", which kind of dictionary
// serves which language), the dictionaries the user installed, in a folder for each kind of
// dictionary, and the personal word lists, "<language>.dic" for the words learnt and "<language>.exc"
// for the words excluded.
QString User_Folder() {
  const QString own = qEnvironmentVariable("ENCHANT_CONFIG_DIR");
  if (!own.isEmpty()) return own;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/enchant");
}

// Where the spell checker's own folder is made: the temporary folder, unless its name holds what the
// settings of one kind of dictionary (Aspell's, through ASPELL_CONF) cannot carry.
QString Own_Folder_Template() {
  QString base = QDir::tempPath();
  const bool plain = std::none_of(base.cbegin(), base.cend(), [](QChar c) {
    return c.unicode() < 32 || c == QLatin1Char(';') || c == QLatin1Char('\\') || c == QLatin1Char('#');
  });
  if (!plain || base.trimmed() != base) base = QStringLiteral("/tmp");
  return base + QStringLiteral("/pixmura-spelling-XXXXXX");
}

// An environment variable set while this lives, and put back as it was afterwards.
class Environment_Set {
 public:
  Environment_Set(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name_, QFile::encodeName(value));
  }
  ~Environment_Set() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  Environment_Set(const Environment_Set&) = delete;
  Environment_Set& operator=(const Environment_Set&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Copies a file of the user's set-up when it is a regular file (or a link to one) within the bound;
// anything else is left alone and unopened, and the spell checker goes without it.
bool Copy_Setup_File(const QString& from, const QString& to, qint64 maxBytes) {
  QByteArray bytes;
  if (!ReadRegularFile(from, maxBytes, bytes).isEmpty()) return false;
  QFile copy(to);
  if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush()) return true;
  copy.remove();
  return false;
}

// Copies a Hunspell dictionary, "<from>.dic" (its words) and "<from>.aff" (its affixes), to "<to>.dic"
// and "<to>.aff" when both may be read; otherwise neither copy is there.
bool Copy_Dictionary(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  if (Copy_Setup_File(from + QStringLiteral(".dic"), to + QStringLiteral(".dic"), kMaxDictionaryBytes) &&
      Copy_Setup_File(from + QStringLiteral(".aff"), to + QStringLiteral(".aff"), kMaxDictionaryBytes))
    return true;
  QFile::remove(to + QStringLiteral(".dic"));
  return false;
}

// The folders besides the user's where Enchant's Hunspell looks for a dictionary, in its order:
// "hunspell" in each of the system's data folders (XDG_DATA_DIRS as the desktop library read it first,
// whose head may be a folder of the user's), in Enchant's own folder, and Hunspell's own folder.
QStringList Shared_Dictionary_Folders() {
  QStringList folders;
  for (const gchar* const* data = g_get_system_data_dirs(); data && *data; ++data)
    folders << QFile::decodeName(*data) + QStringLiteral("/hunspell");
  if (char* prefix = enchant_get_prefix_dir()) {
    folders << QFile::decodeName(prefix) + QStringLiteral("/share/enchant/hunspell");
    std::free(prefix);
  }
  if (char* own = enchant_relocate("/usr/share/hunspell")) {
    folders << QFile::decodeName(own);
    std::free(own);
  }
  return folders;
}

// Whether Hunspell, asked for the dictionary of the name, takes the file of words: "<name>.dic", or
// the name followed by a mark ("de_AT-frami.dic" for "de_AT", "de_AT.dic" for "de").
bool Serves(const QString& file, const QString& name) {
  if (!file.endsWith(QLatin1String(".dic")) || file.size() < name.size() + 4 || !file.startsWith(name)) return false;
  const char16_t after = file.at(name.size()).unicode();
  return after >= 128 || std::ispunct(int(after));
}

// The dictionaries (their files of words) Hunspell would open for the name, in the order it looks for
// them: "<name>.dic" in each folder, then in each folder every file that serves the name. Only those
// whose affixes are there count, as Hunspell takes no other.
QStringList Dictionaries_For(const QString& name, const QStringList& folders) {
  QStringList found;
  const auto add = [&found](const QString& words) {
    if (!found.contains(words) && QFileInfo::exists(words.chopped(3) + QStringLiteral("aff"))) found << words;
  };
  for (const QString& folder : folders) {
    const QString words = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
    if (QFileInfo::exists(words)) add(words);
  }
  for (const QString& folder : folders)
    for (const QString& file :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
      if (Serves(file, name)) add(folder + QLatin1Char('/') + file);
  return found;
}

// The Hunspell dictionaries of the spell checker's own folder, which Hunspell searches before any
// other: for each name it may be asked for (a language and region, "de_AT", and the language alone,
// "de", which Enchant asks for when no dictionary serves the region), a copy of the first dictionary it
// would open for that name, from the user's folder or any other, whose words and affixes are both
// regular files within their bound. The copy is named "<name>.dic" and "<name>.aff", so that Hunspell
// takes it before any other of the name. Any other dictionary is left out.
class Own_Dictionaries {
 public:
  enum class Held { Nothing, Copy, Refused };

  Own_Dictionaries(QStringList folders, QString own) : folders_(std::move(folders)), own_(std::move(own)) {}

  // What the own folder holds for the name: a copy, or nothing as no dictionary serves the name, or
  // nothing as none that serves it may be read (a pipe, a device, a file over its bound). Hunspell must
  // then not be asked for the name: it would open one of those.
  Held For(const QString& name) {
    if (const auto known = held_.constFind(name); known != held_.cend()) return *known;
    Held held = Held::Nothing;
    for (const QString& words : Dictionaries_For(name, folders_)) {
      if (Copy_Dictionary(words.chopped(4), own_ + QLatin1Char('/') + name)) {
        held = Held::Copy;
        break;
      }
      held = Held::Refused;
    }
    held_.insert(name, held);
    return held;
  }

 private:
  QStringList folders_;
  QString own_;
  QHash<QString, Held> held_;
};

// Adds the word as a line of the personal word list, when that is a regular file (through links) or
// nothing yet; a list that is anything else, or a link to anything else, is never opened for writing.
void Append_To_Word_List(const QString& path, const QByteArray& word) {
  if (!WriteRefusal(path).isEmpty()) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // What was checked may have been replaced since: only a regular file takes the word.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    QByteArray line = word + '\n';
    // A last line without its line end gets one first, so that the word stands on a line of its own.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.prepend('\n');
    for (qsizetype done = 0; done < line.size();) {
      const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
      if (n <= 0) break;
      done += n;
    }
  }
  ::close(fd);
}
}  // namespace

// ---- The dictionary ----

// Enchant and the spell checkers under it read their files in the user's folders themselves, however
// large, whatever they are (a pipe that never ends, a device), and write learnt words through any link:
// its settings, the dictionaries the user installed, the personal word lists, and Aspell's settings in
// the home folder; Hunspell reads its dictionaries in the system's data folders as well, the first of
// which may be one of the user's. So they are given a folder of the program's own for the dictionary's
// whole life, made before Enchant starts, which they take for both the user's folder and the home
// folder. Into it are copied, each only when it may be read: the settings, the Hunspell dictionaries of
// the languages tried (see Own_Dictionaries), and their personal word lists. Aspell's own settings and
// lists are left out, as its settings may name any other file. Learnt words go into both word lists.
struct SpellChecker::Dictionary {
  QTemporaryDir folder{Own_Folder_Template()};
  EnchantBroker* broker = nullptr;
  EnchantDict* dict = nullptr;
  QString language;
  // The user's list of learnt words for the language.
  QString wordList;

  Dictionary() {
    if (!folder.isValid()) return;
    const QString user = User_Folder();
    const QStringList languages = SpellChecker::Languages();
    Copy_Setup_File(user + QStringLiteral("/enchant.ordering"), folder.filePath(QStringLiteral("enchant.ordering")),
                    kMaxWordListBytes);
    Own_Dictionaries hunspell(QStringList{user + QStringLiteral("/hunspell")} + Shared_Dictionary_Folders(),
                              folder.filePath(QStringLiteral("hunspell")));

    const Environment_Set own("ENCHANT_CONFIG_DIR", folder.path());
    const Environment_Set aspell("ASPELL_CONF", QStringLiteral("home-dir ") + folder.path());
    broker = enchant_broker_init();
    if (!broker) return;
    for (const QString& tag : languages) {
      // Asked for "de_AT", Enchant asks Hunspell for "de" too when nothing serves the region: the
      // region is asked for only when Hunspell may be asked for both, the language alone when only it may.
      const QString alone = tag.section(QLatin1Char('_'), 0, 0);
      const bool regionMay = hunspell.For(tag) != Own_Dictionaries::Held::Refused;
      const bool aloneMay = hunspell.For(alone) != Own_Dictionaries::Held::Refused;
      const QString asked = regionMay && aloneMay ? tag : aloneMay ? alone : QString();
      const QByteArray t = asked.toUtf8();
      if (t.isEmpty() || !enchant_broker_dict_exists(broker, t.constData())) continue;
      // The personal word lists Enchant keeps are those of the language it serves: the one asked for, or
      // the language alone when it falls back to that.
      for (const QString& lists : {asked, alone})
        for (const char* list : {".dic", ".exc"})
          Copy_Setup_File(user + QLatin1Char('/') + lists + QLatin1String(list),
                          folder.filePath(lists + QLatin1String(list)), kMaxWordListBytes);
      dict = enchant_broker_request_dict(broker, t.constData());
      if (dict) {
        language = asked;
        enchant_dict_describe(
            dict,
            [](const char* const served, const char* const, const char* const, const char* const, void* into) {
              *static_cast<QString*>(into) = QString::fromUtf8(served);
            },
            &language);
        wordList = user + QLatin1Char('/') + language + QStringLiteral(".dic");
        break;
      }
    }
  }
  ~Dictionary() {
    if (dict) enchant_broker_free_dict(broker, dict);
    if (broker) enchant_broker_free(broker);
  }
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
};

SpellChecker::SpellChecker() : dict_(std::make_unique<Dictionary>()) {}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::Usable() const { return dict_->dict != nullptr; }

QString SpellChecker::Language() const { return dict_->language; }

bool SpellChecker::Knows(const QString& word) {
  if (!Usable() || word.isEmpty()) return true;
  const auto found = known_.constFind(word);
  if (found != known_.cend()) return *found;
  const QByteArray w = word.toUtf8();
  // 0: known; above 0: unknown; below 0: Enchant could not tell, which underlines nothing.
  const bool knows = enchant_dict_check(dict_->dict, w.constData(), w.size()) <= 0;
  known_.insert(word, knows);
  return knows;
}

QStringList SpellChecker::Suggestions(const QString& word, int most) {
  QStringList out;
  if (!Usable() || word.isEmpty() || most <= 0) return out;
  const QByteArray w = word.toUtf8();
  size_t count = 0;
  char** list = enchant_dict_suggest(dict_->dict, w.constData(), w.size(), &count);
  for (size_t i = 0; list && i < count && out.size() < most; ++i) {
    const QString s = QString::fromUtf8(list[i]);
    if (!s.isEmpty() && s != word && !out.contains(s)) out << s;
  }
  if (list) enchant_dict_free_string_list(dict_->dict, list);
  return out;
}

void SpellChecker::Ignore(const QString& word) {
  if (!Usable() || word.isEmpty()) return;
  const QByteArray w = word.toUtf8();
  enchant_dict_add_to_session(dict_->dict, w.constData(), w.size());
  // The dictionary may now accept other forms of the word too.
  known_.clear();
}

void SpellChecker::Learn(const QString& word) {
  if (!Usable() || word.isEmpty()) return;
  const QByteArray w = word.toUtf8();
  enchant_dict_add(dict_->dict, w.constData(), w.size());
  Append_To_Word_List(dict_->wordList, w);
  known_.clear();
}

QStringList SpellChecker::LanguagesOf(const QString& localeName) {
  QStringList out;
  // "C" and "POSIX" name no language. Enchant itself falls back from a language and region ("de_AT") to
  // any dictionary of the language.
  const QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  if (!name.isEmpty() && name != QLatin1String("C") && name != QLatin1String("POSIX")) out << name;
  for (const QString& english : {QStringLiteral("en_US"), QStringLiteral("en")})
    if (!out.contains(english)) out << english;
  return out;
}

QStringList SpellChecker::Languages() {
  if (Languages_Override()) return *Languages_Override();
  return LanguagesOf(QLocale::system().name());
}

void SpellChecker::OverrideLanguages(std::optional<QStringList> languages) {
  Languages_Override() = std::move(languages);
}

// ---- Words ----

std::vector<SpellingWord> WordsToCheck(const QString& paragraph) {
  std::vector<SpellingWord> words;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, paragraph);
  qsizetype start = -1;
  for (qsizetype at = finder.position(); at >= 0; at = finder.toNextBoundary()) {
    const QTextBoundaryFinder::BoundaryReasons why = finder.boundaryReasons();
    if (start >= 0 && (why & QTextBoundaryFinder::EndOfItem)) {
      const QString text = paragraph.mid(start, at - start);
      bool letter = false, digit = false;
      for (const QChar c : text) {
        letter |= c.isLetter();
        digit |= c.isDigit();
      }
      if (letter && !digit) words.push_back({int32_t(start), text});
      start = -1;
    }
    if (why & QTextBoundaryFinder::StartOfItem) start = at;
  }
  return words;
}

// ---- The underline ----

SpellingHighlighter::SpellingHighlighter(QTextDocument* document, SpellChecker* checker)
    : QSyntaxHighlighter(document), checker_(checker) {}

void SpellingHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat unknown;
  unknown.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  unknown.setUnderlineColor(Qt::red);
  for (const SpellingWord& word : WordsToCheck(text))
    if (!checker_->Knows(word.Text)) setFormat(word.Start, int(word.Text.size()), unknown);
}

std::optional<SpellingWord> SpellingHighlighter::UnknownWordAt(int32_t position) {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return std::nullopt;
  const int32_t inBlock = position - block.position();
  for (SpellingWord word : WordsToCheck(block.text())) {
    if (word.Start <= inBlock && inBlock <= word.End() && !checker_->Knows(word.Text)) {
      word.Start += block.position();
      return word;
    }
  }
  return std::nullopt;
}

// ---- The text area ----

SpellCheck::SpellCheck(QTextEdit* area)
    : QObject(area), area_(area), checker_(std::make_unique<SpellChecker>()) {
  setObjectName(QStringLiteral("spellCheck"));
  if (checker_->Usable()) highlighter_ = new SpellingHighlighter(area->document(), checker_.get());
  // Mouse clicks reach the area's viewport, the menu key the area itself.
  area->viewport()->installEventFilter(this);
  area->installEventFilter(this);
}

SpellCheck::~SpellCheck() {
  // The highlighter belongs to the document, which may outlive this object: it must not keep using the
  // checker that goes now.
  delete highlighter_;
}

bool SpellCheck::Active() const { return highlighter_ != nullptr; }

bool SpellCheck::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::ContextMenu || (watched != area_ && watched != area_->viewport()))
    return QObject::eventFilter(watched, e);
  const auto* menu = static_cast<QContextMenuEvent*>(e);
  QPoint at;
  int32_t position;
  if (watched == area_->viewport() && menu->reason() != QContextMenuEvent::Keyboard) {
    at = menu->pos();
    position = area_->cursorForPosition(at).position();
  } else {
    at = area_->cursorRect().center();
    position = area_->textCursor().position();
  }
  Show_Menu(at, position);
  return true;
}

void SpellCheck::Show_Menu(const QPoint& at, int32_t position) {
  QMenu* menu = area_->createStandardContextMenu();
  menu->setObjectName(QStringLiteral("spellingMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (highlighter_)
    if (const std::optional<SpellingWord> word = highlighter_->UnknownWordAt(position)) Add_Spelling_Entries(menu, *word);
  menu->popup(area_->viewport()->mapToGlobal(at));
}

void SpellCheck::Add_Spelling_Entries(QMenu* menu, const SpellingWord& word) {
  QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
  const auto add = [menu, first](const QString& caption, const QString& name) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    menu->insertAction(first, action);
    return action;
  };
  for (const QString& suggestion : checker_->Suggestions(word.Text, 5))
    connect(add(suggestion, QStringLiteral("spellingSuggestion")), &QAction::triggered, this,
            [this, word, suggestion] { Replace(word, suggestion); });
  if (!menu->actions().isEmpty() && menu->actions().first() != first) menu->insertSeparator(first);
  connect(add(QStringLiteral("Ignore Spelling"), QStringLiteral("spellingIgnore")), &QAction::triggered, this,
          [this, text = word.Text] {
            checker_->Ignore(text);
            highlighter_->rehighlight();
          });
  connect(add(QStringLiteral("Learn Spelling"), QStringLiteral("spellingLearn")), &QAction::triggered, this,
          [this, text = word.Text] {
            checker_->Learn(text);
            highlighter_->rehighlight();
          });
  if (first) menu->insertSeparator(first);
}

void SpellCheck::Replace(const SpellingWord& word, const QString& with) {
  QTextDocument* doc = area_->document();
  // The word may have changed since the menu opened.
  if (word.End() > doc->characterCount() - 1) return;
  QTextCursor range(doc);
  range.setPosition(word.Start);
  range.setPosition(word.End(), QTextCursor::KeepAnchor);
  if (range.selectedText() != word.Text) return;
  // The format of the character before a cursor: that of the word's first character.
  QTextCursor first(doc);
  first.setPosition(word.Start + 1);
  const QTextCharFormat style = first.charFormat();
  range.beginEditBlock();
  range.insertText(with, style);
  range.endEditBlock();
  area_->setTextCursor(range);
}

}  // namespace Platform
