// The whole-picture commands as the user calls them, on a 24-megapixel document of the photo and of the
// screenshot: each makes its new picture (or changes the working picture), commits it to the undo history
// and updates the window, beside a plain copy of the picture's bytes. The steady rows start timing once
// the history is full, and count the page faults of each command (memory the system hands over afresh,
// at a cost of its own); "twelve in a row after opening" times each of the first twelve commands after the
// photo is opened from its JPEG file, while the history fills and after: with the pause a user takes
// before choosing each command, and back to back.
// Undo and Redo by turns after a brush stroke and after a whole-picture command, each step from the first.
#include <unistd.h>

#include <QDateTime>
#include <cstdio>

#include "BenchPictures.h"
#include "BenchProgram.h"
#include "UserActions.h"
#include "app/App.h"
#include "app/modOptions.h"
#include "core/ColorMaps.h"
#include "core/EditingState.h"
#include "core/Geometry.h"
#include "core/PictureFiles.h"
#include "core/UndoHistory.h"
#include "effects/DozerIvidEffectsLibrary.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/LargeBlocks.h"

using namespace BenchPictures;
using namespace UserActions;

namespace {

// A document of the picture, its only state, with a full history behind it after warm-up.
void Open(int kind) { BenchProgram::OpenDocument(Picture(kind)->Clone()); }

void Run(benchmark::State& state, const std::function<void(int)>& command) {
  const int kind = int(state.range(0));
  state.SetLabel(KindName(kind));
  Open(kind);
  for (int i = 0; i < modMAIN::kHistoryLimit; ++i) command(i);  // warm-up: a full history
  int i = 0;
  const double faults = BenchProgram::PageFaults();
  for (auto _ : state) command(++i);
  state.counters["page faults"] = benchmark::Counter(BenchProgram::PageFaults() - faults, benchmark::Counter::kAvgIterations);
  modMAIN::pic_Stack.clear();
  modMAIN::work_area.reset();
}

void BM_Memcpy(benchmark::State& state) { Memcpy(state); }
void BM_Rotate90(benchmark::State& s) { Run(s, [](int) { modMAIN::image_Rotate(90); }); }
void BM_Rotate270(benchmark::State& s) { Run(s, [](int) { modMAIN::image_Rotate(270); }); }
void BM_Rotate180(benchmark::State& s) { Run(s, [](int) { modMAIN::image_Rotate(180); }); }
void BM_FlipHorizontal(benchmark::State& s) { Run(s, [](int) { modMAIN::image_Flip(true); }); }
void BM_Sepia(benchmark::State& s) { Run(s, [](int) { modMAIN::image_Convert_Sepia(); }); }
// A larger and a smaller canvas in turn.
void BM_CanvasSize(benchmark::State& s) {
  Run(s, [](int i) { modMAIN::Resize_Canvas(kWidth + (i % 2 ? 400 : 0), kHeight + (i % 2 ? 400 : 0)); });
}
// Half the size and back.
void BM_Resize(benchmark::State& s) {
  Run(s, [](int i) { modMAIN::Resize_Image(QStringLiteral("I"), i % 2 ? kWidth / 2 : kWidth, i % 2 ? kHeight / 2 : kHeight); });
}
void BM_CountColors(benchmark::State& s) {
  Run(s, [](int) {
    bool gray;
    benchmark::DoNotOptimize(modMAIN::Count_Colors(gray, false));
  });
}

// ---- Twelve in a row after opening ----

// The commands as the menu runs them (the flips and turns with the answer of the Flip / Rotate sheet, the
// effect with the Photo Effects window's preview and Apply); i counts the commands from 1.
struct Command {
  const char* name;
  void (*run)(int i);
};
const Command kCommands[] = {
    {"Reverse Colors", [](int) { Choose("menu_InvertColors"); }},
    {"Sepia", [](int) { Choose("menu_Sepia"); }},
    {"Remove Red Eye", [](int) { Choose("menu_REDEYE"); }},
    {"flip horizontal", [](int) { modMAIN::image_Flip(true); }},
    {"flip vertical", [](int) { modMAIN::image_Flip(false); }},
    {"turn 90", [](int) { modMAIN::image_Rotate(90); }},
    {"turn 270", [](int) { modMAIN::image_Rotate(270); }},
    {"effect: brightness", [](int i) {
       using namespace DozerIvidEffectsLibrary;
       EFFECTS_START();
       EFFECTS_Picture_GET();
       Apply_Effects({0, 0, 10 + i, 0, 0, 0, 0, 0, 0, 0});
       Main()->Draw_Complete();
       Main()->Turn_Lasso_OFF();
     }},
    {"Clear Image", [](int i) {
       modMAIN::Draw_Color[2] = Platform::Color((0x102030u * uint32_t(i + 1)) & 0xFFFFFFu);
       Choose("menu_ClearImage");
     }},
};

// Each round opens the photo from its JPEG file (untimed), then times each of twelve commands with the
// canvas's repaint: counters 1 to 12 are their times as multiples of a memcpy of the photo, "worst" the
// largest of them. With a pause (argument "pause ms"), the events run and that long passes, untimed,
// before each command, as a user takes at least that long to choose the next one from the menu; the
// program meanwhile makes ready in the background the memory the command's new picture takes. Without
// the pause the commands come back to back, faster than a user can choose them.
void BM_TwelveAfterOpening(benchmark::State& state) {
  const Command& command = kCommands[state.range(0)];
  const int pauseMs = int(state.range(1));
  state.SetLabel(command.name);
  static const double memcpyMs = MemcpyMs();
  const auto file = JpegFile(Source(), QStringLiteral("photo24"));
  // Warm-up: one whole round, untimed, so that the rounds timed run on memory the process has had in
  // use (on a virtual machine, memory the system hands out for the first time in a while is cleared
  // several times slower while the host makes it).
  if (!OpenInWindow(file)) state.SkipWithError("the photo did not open");
  for (int i = 0; i < 12; ++i) command.run(i + 1);
  std::vector<double> sums(12, 0.0);
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!OpenInWindow(file)) state.SkipWithError("the photo did not open");
    Repaint();
    state.ResumeTiming();
    for (int i = 0; i < 12; ++i) {
      if (pauseMs > 0) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        usleep(useconds_t(pauseMs) * 1000);
        state.ResumeTiming();
      }
      const auto t0 = std::chrono::steady_clock::now();
      command.run(i + 1);
      Repaint();
      sums[size_t(i)] += Milliseconds(std::chrono::steady_clock::now() - t0);
    }
    ++rounds;
  }
  StepCounters(state, sums, rounds, memcpyMs);
  state.counters["memcpy ms"] = memcpyMs;
}

// Undo and Redo chosen from the Edit menu by turns after one edit of the photo opened from its JPEG file at
// 25 %: a brush stroke across the canvas (argument "whole picture" 0) or Reverse Colors (1). Counters 1 to
// 12 are the steps from the first after the edit (odd: Undo, even: Redo), each the command alone as a
// multiple of a memcpy of the photo; "worst" the largest of them; "repaint" the canvas's repaint after a
// step, untimed in the counters, as the same multiple. With a pause (argument "pause ms"), the events run
// and that long passes, untimed, before each step, as a user takes at least that long to choose the next
// one; without it the steps come back to back.
void BM_UndoRedoAfterEdit(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  const int pauseMs = int(state.range(1));
  state.SetLabel(whole ? "Reverse Colors" : "brush stroke");
  static const double memcpyMs = MemcpyMs();
  const auto file = JpegFile(Source(), QStringLiteral("photo24"));
  const auto pause = [pauseMs] {
    if (pauseMs <= 0) return;
    QCoreApplication::processEvents();
    usleep(useconds_t(pauseMs) * 1000);
  };
  const auto edit = [&] {
    if (!OpenInWindow(file)) state.SkipWithError("the photo did not open");
    Main()->Set_Zoom(0.25f);
    Main()->Update_Display();
    Repaint();
    pause();
    if (whole) {
      Choose("menu_InvertColors");
    } else {
      modMAIN::size_BRUSH = 5;
      modMAIN::Last_DrawTool = modMAIN::TOOL_BRUSH;
      Main()->drawing_TOOL_SET(modMAIN::TOOL_BRUSH);
      Main()->Screen_Canvas_MouseDown(60, 80);
      for (int x = 66; x <= 120; x += 6) Main()->Screen_Canvas_MouseDrag(x, 80 + x / 10);
      Main()->Screen_Canvas_MouseUp(120, 92);
    }
    Repaint();
  };
  const auto step = [](int i) { Choose(i % 2 == 0 ? "menu_UnDo" : "menu_ReDo"); };
  // Warm-up: one whole round, untimed.
  edit();
  for (int i = 0; i < 12; ++i) {
    pause();
    step(i);
    Repaint();
  }
  std::vector<double> sums(12, 0.0);
  double repaints = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    edit();
    state.ResumeTiming();
    for (int i = 0; i < 12; ++i) {
      state.PauseTiming();
      pause();
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      step(i);
      const auto t1 = std::chrono::steady_clock::now();
      Repaint();
      sums[size_t(i)] += Milliseconds(t1 - t0);
      repaints += Milliseconds(std::chrono::steady_clock::now() - t1);
    }
    ++rounds;
  }
  StepCounters(state, sums, rounds, memcpyMs);
  state.counters["repaint"] = repaints / std::max(1, 12 * rounds) / memcpyMs;
  state.counters["memcpy ms"] = memcpyMs;
}

// The memory the program holds after a small picture took the place of the photo, whose history held
// twelve whole-picture states: the photo is opened and Reverse Colors chosen twelve times, then File >
// New makes a 640 x 480 picture (argument 0) or File > Open opens one (1). "MB held" is the growth of
// the process's resident memory from before the photo was opened; "blocks MB" and "tiles MB" what the
// large blocks and the history's tiles hold (the bench's own photo is one block of 92 MB).
void BM_MemoryAfterReplacing(benchmark::State& state) {
  const bool open = state.range(0) != 0;
  state.SetLabel(open ? "File > Open" : "File > New");
  const auto file = JpegFile(Source(), QStringLiteral("photo24"));
  QImage small(640, 480, QImage::Format_RGB32);
  small.fill(0xFF808080u);
  const auto smallFile = JpegFile(Platform::Picture::FromImage(small), QStringLiteral("small"));
  modOptions::option_Width = 640;
  modOptions::option_Height = 480;
  Main()->SetWindowModified(false);
  modMAIN::image_New();
  const double before = BenchProgram::ResidentMB();
  double held = 0;
  for (auto _ : state) {
    if (!OpenInWindow(file)) state.SkipWithError("the photo did not open");
    for (int i = 0; i < 12; ++i) Choose("menu_InvertColors");
    Repaint();
    Main()->SetWindowModified(false);
    if (open) {
      if (!OpenInWindow(smallFile)) state.SkipWithError("the small picture did not open");
    } else {
      modMAIN::image_New();
    }
    Repaint();
    held = BenchProgram::ResidentMB() - before;
  }
  state.counters["MB held"] = held;
  state.counters["MB before"] = before;
  state.counters["blocks MB"] = double(Platform::LargeBlocks::HeldBytes()) / (1 << 20);
  state.counters["tiles MB"] = double(Platform::TiledPlane::TileMemory()) / (1 << 20);
}

}  // namespace

PIXMURA_BENCHMARK(BM_Memcpy);
PIXMURA_BENCHMARK(BM_Rotate90)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_Rotate270)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_Rotate180)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_FlipHorizontal)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_Sepia)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_CanvasSize)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_Resize)->Arg(kPhoto)->Arg(kScreenshot);
PIXMURA_BENCHMARK(BM_CountColors)->Arg(kPhoto)->Arg(kScreenshot);
BENCHMARK(BM_TwelveAfterOpening)
    ->Name("BM_TwelveInARowAfterOpening")
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kCommands)) - 1, 1), {300, 0}})
    ->ArgNames({"command", "pause ms"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_UndoRedoAfterEdit)
    ->ArgsProduct({{0, 1}, {300, 0}})
    ->ArgNames({"whole picture", "pause ms"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MemoryAfterReplacing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return BenchProgram::Run(argc, argv); }
