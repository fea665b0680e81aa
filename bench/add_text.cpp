// The Add Text window with a text of 20,000 lines: its opening (the first one, which offers the single-line
// text object's text and styles all of it, and one after a Place, which offers the placed text), and a
// change of font, size or bold over all of it, each with the repaint that follows. Every line is one piece
// of text to style: the words and the line end after them. Place with a text of thousands of style runs,
// and Place with many words in one style, all in one paragraph or in short lines. A key press at the end
// of one long paragraph, with its repaint, beside the area's layout of the same paragraph alone.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTextDocument>


#include "BenchProgram.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/StyledText.h"
#include "text/classTEXT2.h"
#include "text/winTEXT.h"

namespace {

constexpr int kLines = 20000;

QString Lines() {
  QStringList lines;
  for (int i = 0; i < kLines; ++i) lines << QStringLiteral("Line %1 of the text to style").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// Lets the window lay itself out and paint, and a closed one go.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text offered at the window's opening: the text object's (argument 0) or the placed one (1).
void Offer(bool placed) {
  using namespace modMAIN;
  myOriginalStyledText = std::make_shared<Platform::StyledText>();
  if (placed) {
    Platform::StyleRun run;
    run.Text = Lines();
    run.Font = QStringLiteral("DejaVu Sans");
    run.Size = 18;
    run.TextColor = 0x102030;
    myOriginalStyledText->InsertStyleRun(run, 0);
  } else {
    Info_Text2->Text(Lines());
  }
}

void BM_AddTextOpen(benchmark::State& state) {
  const bool placed = state.range(0) != 0;
  state.SetLabel(placed ? "after a Place" : "first opening");
  Offer(placed);
  for (auto _ : state) {
    winTEXT::Show_Window();
    Settle();
    state.PauseTiming();
    winTEXT::Close_If_Open();
    Settle();
    state.ResumeTiming();
  }
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
  modMAIN::Info_Text2->Text(QStringLiteral("Enter Text Here"));
}

// Argument: 0 the font popup, 1 the size popup, 2 the bold button; each iteration changes all lines.
void BM_AddTextStyleChange(benchmark::State& state) {
  const int control = int(state.range(0));
  state.SetLabel(control == 0 ? "font" : control == 1 ? "size" : "bold");
  Offer(true);
  winTEXT::Show_Window();
  Settle();
  winTEXT* w = winTEXT::existing();
  w->inpText->selectAll();
  QComboBox* popup = control == 0 ? w->puFONT : w->puSIZE;
  const int rows[2] = {popup->findText(control == 0 ? QStringLiteral("DejaVu Serif") : QStringLiteral("24")),
                       popup->findText(control == 0 ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("36"))};
  int turn = 0;
  for (auto _ : state) {
    if (control == 2) w->btnBOLD->click();
    else popup->setCurrentIndex(rows[turn++ & 1]);
    Settle();
  }
  winTEXT::Close_If_Open();
  Settle();
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
}

// Place, timed, with the Add Text window opened on the runs before each press and the placed text
// dropped after it. Each opening offers the text that the Place before it placed: this one.
void Place_Repeatedly(benchmark::State& state, const std::vector<Platform::StyleRun>& text) {
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
  modMAIN::myOriginalStyledText->AppendStyleRuns(text);
  for (auto _ : state) {
    state.PauseTiming();
    winTEXT::Show_Window();
    Settle();
    winTEXT* w = winTEXT::existing();
    state.ResumeTiming();
    w->btnPLACE->click();
    state.PauseTiming();
    winMAIN::instance()->Turn_Lasso_OFF();
    Settle();
    state.ResumeTiming();
  }
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
}

// Place with a text of many style runs: argument 0 the runs, argument 1 the runs on each line. Each run is
// a word in one of four styles; the last run of a line ends with the line end.
void BM_AddTextPlace(benchmark::State& state) {
  const int runs = int(state.range(0)), perLine = int(state.range(1));
  state.SetLabel(QStringLiteral("%1 runs, %2 a line").arg(runs).arg(perLine).toStdString());
  const char* fonts[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"};
  std::vector<Platform::StyleRun> text;
  for (int i = 0; i < runs; ++i) {
    Platform::StyleRun run;
    run.Text = QStringLiteral("word%1").arg(i) + ((i + 1) % perLine == 0 && i + 1 < runs ? "\n" : " ");
    run.Font = QString::fromLatin1(fonts[i % 4]);
    run.Size = 12 + 4 * (i % 4);
    run.Bold = i % 4 == 1;
    run.Italic = i % 4 == 2;
    run.TextColor = Platform::Color(0x101010 * (i % 4));
    text.push_back(run);
  }
  Place_Repeatedly(state, text);
}

// Place with words in one style: argument 0 the words, argument 1 the words on each line, 0 for all of them
// in one paragraph. The lines are as long as the wrap width makes them either way, and the two cases lay
// out the same words.
void BM_AddTextPlaceWords(benchmark::State& state) {
  const int words = int(state.range(0)), perLine = int(state.range(1));
  state.SetLabel(perLine ? QStringLiteral("%1 words, %2 a line").arg(words).arg(perLine).toStdString()
                         : QStringLiteral("%1 words in one paragraph").arg(words).toStdString());
  const QStringList some = {QStringLiteral("the"),  QStringLiteral("quick"), QStringLiteral("brown"), QStringLiteral("fox"),
                            QStringLiteral("jumps"), QStringLiteral("over"), QStringLiteral("lazy"),  QStringLiteral("dogs")};
  Platform::StyleRun run;
  run.Font = QStringLiteral("DejaVu Sans");
  run.Size = 12;
  run.TextColor = 0x102030;
  run.Text.reserve(qsizetype(words) * 6);
  for (int i = 0; i < words; ++i) {
    if (i > 0) run.Text += perLine && i % perLine == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    run.Text += some[(i * 3 + i / 8) % some.size()];
  }
  Place_Repeatedly(state, {run});
}

// One paragraph of many words: argument 0 the words; argument 1 the kind of words: 0 a few English words
// over and over, 1 words of random letters, which the spell checker underlines one and all.
QString ParagraphOfWords(benchmark::State& state) {
  const int words = int(state.range(0));
  const bool random = state.range(1) != 0;
  state.SetLabel(QStringLiteral("%1 %2 words in one paragraph").arg(words).arg(random ? "random" : "English").toStdString());
  const QStringList some = {QStringLiteral("the"),  QStringLiteral("quick"), QStringLiteral("brown"), QStringLiteral("fox"),
                            QStringLiteral("jumps"), QStringLiteral("over"), QStringLiteral("lazy"),  QStringLiteral("dogs")};
  QRandomGenerator letters(1);
  QString text;
  text.reserve(qsizetype(words) * 7);
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += QLatin1Char(' ');
    if (random) {
      for (int k = 2 + int(letters.bounded(7)); k > 0; --k) text += QChar(char16_t(u'a' + letters.bounded(26)));
    } else {
      text += some[(i * 3 + i / 8) % some.size()];
    }
  }
  return text;
}

// The Add Text window opened on the paragraph of ParagraphOfWords, the caret at its end.
winTEXT* OpenOnParagraph(benchmark::State& state) {
  Platform::StyleRun run;
  run.Text = ParagraphOfWords(state);
  run.Font = QStringLiteral("DejaVu Sans");
  run.Size = 12;
  run.TextColor = 0x102030;
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
  modMAIN::myOriginalStyledText->AppendStyleRuns({run});
  winTEXT::Show_Window();
  Settle();
  winTEXT* w = winTEXT::existing();
  QTextCursor caret(w->inpText->document());
  caret.movePosition(QTextCursor::End);
  w->inpText->setTextCursor(caret);
  w->inpText->ensureCursorVisible();
  Settle();
  return w;
}

void CloseParagraph() {
  winTEXT::Close_If_Open();
  Settle();
  modMAIN::myOriginalStyledText = std::make_shared<Platform::StyledText>();
}

// A key press at the end of one paragraph of many words, as the user types there, and the area's repaint
// that follows it: a letter and Backspace in turn, so the paragraph keeps its length. The arguments as
// ParagraphOfWords'. "MB kept after closing": the growth of the process's resident memory from before the
// window opened on the paragraph to after it closed.
void BM_AddTextKeyAtParagraphEnd(benchmark::State& state) {
  const double before = BenchProgram::ResidentMB();
  winTEXT* w = OpenOnParagraph(state);
  int keys = 0;
  const double faults = BenchProgram::PageFaults();
  for (auto _ : state) {
    const bool letter = keys++ % 2 == 0;
    const Qt::Key key = letter ? Qt::Key_S : Qt::Key_Backspace;
    const QString text = letter ? QStringLiteral("s") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w->inpText, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w->inpText, &release);
    Settle();
  }
  state.counters["page_faults"] = benchmark::Counter(BenchProgram::PageFaults() - faults, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(keys);
  CloseParagraph();
  Settle();
  state.counters["MB kept after closing"] = BenchProgram::ResidentMB() - before;
}

// The same paragraph laid out again by the area, alone: what a key press costs at the least.
void BM_AddTextParagraphLayout(benchmark::State& state) {
  winTEXT* w = OpenOnParagraph(state);
  QTextDocument* doc = w->inpText->document();
  const double faults = BenchProgram::PageFaults();
  for (auto _ : state) doc->markContentsDirty(0, doc->characterCount());
  state.counters["page_faults"] = benchmark::Counter(BenchProgram::PageFaults() - faults, benchmark::Counter::kAvgIterations);
  CloseParagraph();
}

}  // namespace

BENCHMARK(BM_AddTextKeyAtParagraphEnd)->Args({40000, 0})->Args({200000, 0})->Args({40000, 1})->Args({200000, 1})->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->MinTime(3.0);
BENCHMARK(BM_AddTextParagraphLayout)->Args({40000, 0})->Args({200000, 0})->Args({40000, 1})->Args({200000, 1})->Unit(benchmark::kMillisecond)->MinWarmUpTime(1.0)->MinTime(3.0);
BENCHMARK(BM_AddTextPlaceWords)->Args({40000, 10})->Args({40000, 0})->Args({200000, 10})->Args({200000, 0})->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_AddTextPlace)->Args({4000, 50})->Args({4000, 1})->Args({20000, 1})->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_AddTextOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_AddTextStyleChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(2.0);

int main(int argc, char** argv) { return BenchProgram::Run(argc, argv); }
