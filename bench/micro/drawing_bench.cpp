// Drawing into the framebuffer: discs, a text, whole screens.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

// The colours are set once before the loop, as nothing in it changes them, so only the filled
// ellipse is timed. From the second pass on, the disc lands on its own pixels.
void BM_Hole(benchmark::State& state) {
  test::ScriptedRun run;
  setcolor(6);
  setfillstyle(SOLID_FILL, 0);
  for (auto _ : state) fillellipse(hole_x(3), hole_y(2), kHoleRadius, kHoleRadius);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hole)->Name("BM_fillellipse_r23");

void BM_Piece(benchmark::State& state) {
  test::ScriptedRun run;
  setcolor(15);
  setfillstyle(SOLID_FILL, 15);
  // The sweep from 0 to 360 degrees makes the slice a whole disc. Outline and fill are both colour
  // 15, so its edges do not show inside it.
  for (auto _ : state) pieslice(hole_x(3), hole_y(2), 0, 360, kPieceRadius);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Piece)->Name("BM_pieslice_r21");

void BM_MenuPrompt(benchmark::State& state) {
  test::ScriptedRun run;
  settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 1);
  setcolor(15);
  // The hex escape ends at the n, which is no hex digit, so \xA2 stays a single byte.
  for (auto _ : state) outtextxy(120, 390, "Presione la tecla de color rojo para la opci\xA2n deseada");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuPrompt)->Name("BM_outtextxy_menu_prompt");

// What the program draws before each screen appears.
void BM_MenuScreen(benchmark::State& state) {
  test::ScriptedRun run;
  for (auto _ : state) {
    // The clear is inside the timed loop, so one item is a clear plus the menu.
    limpia();
    menu();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuScreen)->Name("BM_menu_screen");

void BM_CreditsScreen(benchmark::State& state) {
  test::ScriptedRun run;
  for (auto _ : state) presenta();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreditsScreen)->Name("BM_credits_screen");

void BM_BoardScreen(benchmark::State& state) {
  test::ScriptedRun run;
  // After the first pass, each board is drawn over an identical one.
  for (auto _ : state) tablero();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardScreen)->Name("BM_board_screen");

}  // namespace
}  // namespace trivola::bench
