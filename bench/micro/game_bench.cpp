// Whole headless games, the computer's move and the line patterns.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "game/board.h"
#include "game/computer.h"
#include "game/lines.h"
#include "micro/games.h"
#include "platform/test_hooks.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

using test::ScriptedRun;
using test::ScriptedRunOptions;

// Headless on the reference clock, counting nothing.
ScriptedRunOptions quiet() {
  ScriptedRunOptions options;
  options.count_delays = false;
  return options;
}

// Menu, board, every drop drawn, the result line: the program from start to
// the key after the result, on the virtual clock.
void BM_WholeGame(benchmark::State& state, std::vector<std::uint8_t> (*game)(), int expected_stat) {
  const std::vector<std::uint8_t> script = game();
  for (auto _ : state) {
    ScriptedRun run(script, quiet());
    run.run_main();
  }
  if (stat != expected_stat) state.SkipWithError("the game did not end as expected");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("games");
}
BENCHMARK_CAPTURE(BM_WholeGame, tie_42_pieces, tie_game, 1);
BENCHMARK_CAPTURE(BM_WholeGame, human_wins_15_pieces, human_wins_game, 3);

// pc() as the game calls it: choosing the column and drawing the drop, on
// boards from the middle of a real game. Each call starts from the same
// board; where no pattern matches, the random column follows the clock,
// which the drawings' virtual delays move on, so such a figure is an
// average over columns.
void BM_ComputerMove(benchmark::State& state) {
  // The game played up to there, its platform kept for the moves.
  ScriptedRun run(tie_game_start(static_cast<int>(state.range(0))), quiet());
  run.run_main();
  const Board board = board_now();
  std::int64_t drawings = 0;
  set_delay_observer([&drawings](unsigned) { ++drawings; });
  for (auto _ : state) {
    put_board(board);
    stat = 0;
    continuar = 0;
    pc();
    benchmark::DoNotOptimize(tabla);
  }
  set_delay_observer(nullptr);
  state.SetItemsProcessed(state.iterations());
  char label[64];
  std::snprintf(label, sizeof label, "%d pieces, %.1f drawings", pieces_on(board),
                static_cast<double>(drawings) / static_cast<double>(state.iterations()));
  state.SetLabel(label);
}
BENCHMARK(BM_ComputerMove)->Arg(3)->Arg(8)->Arg(14)->ArgName("after_moves");

// One call on every cell of a mid-game board, for both sides.
template <int (*Pattern)(int, int, int)>
void BM_LinePattern(benchmark::State& state) {
  {
    ScriptedRun run(tie_game_start(8), quiet());
    run.run_main();
  }
  for (auto _ : state) {
    for (int ti = 1; ti <= 2; ++ti)
      for (int l = 0; l < kFilas; ++l)
        for (int c = 0; c < kColumnas; ++c) benchmark::DoNotOptimize(Pattern(l, c, ti));
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFilas * kColumnas);
  state.SetLabel("calls");
}
BENCHMARK_TEMPLATE(BM_LinePattern, linea_de_3)->Name("BM_linea_de_3");
BENCHMARK_TEMPLATE(BM_LinePattern, linea_de_2)->Name("BM_linea_de_2");

}  // namespace
}  // namespace trivola::bench
