// Headless games per second of the two kinds the goals name, and the floor
// they are held against: a model that only draws a tie game's discs.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "game/board.h"
#include "micro/games.h"
#include "screens/board_geometry.h"
#include "support/scripted_run.h"

namespace trivola::bench {
namespace {

using test::ScriptedRun;
using test::ScriptedRunOptions;

// Two players filling the board with no four: a tie, 42 pieces.
constexpr const char* kTwoPlayerTie =
    "j F1 F4 F1 F7 F2 F4 F1 F6 F5 F2 F2 F2 F2 F3 F5 F4 F6 F3 F4 F4 F2 F1 F1 F6 F4 F1 F3 F7 F7 F3 F3 F7 F7 F5 F7 F3 F5 "
    "F5 F6 F6 F5 F6 x";

void BM_TwoPlayerTie(benchmark::State& state) {
  const std::vector<std::uint8_t> script = test::script_codes(kTwoPlayerTie);
  for (auto _ : state) {
    ScriptedRunOptions options;
    options.count_delays = false;
    options.mode.players = 2;
    ScriptedRun run(script, std::move(options));
    run.run_main();
  }
  // stat 1: the board full, no four.
  if (stat != 1) state.SkipWithError("the two players' game did not end in a tie");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("games");
}
BENCHMARK(BM_TwoPlayerTie)->Name("BM_HeadlessGames/two_players_tie");

// The tie game against the computer, after keys at the menu that are no
// item of it (each redraws the menu), a few random ones before each game.
void BM_OnePlayerWithLeftoverKeys(benchmark::State& state) {
  const std::vector<std::uint8_t> game = tie_game();
  std::mt19937 random_keys(29);
  const char kNoItems[] = "abcdefghkmnoqrtuvwxyz0123456789 ";
  for (auto _ : state) {
    std::vector<std::uint8_t> script;
    const int leftover = 2 + static_cast<int>(random_keys() % 7);
    for (int i = 0; i < leftover; ++i) script.push_back(static_cast<std::uint8_t>(kNoItems[random_keys() % (sizeof kNoItems - 1)]));
    script.insert(script.end(), game.begin(), game.end());
    ScriptedRunOptions options;
    options.count_delays = false;
    ScriptedRun run(script, std::move(options));
    run.run_main();
  }
  if (stat != 1) state.SkipWithError("the game did not end as expected");
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("games");
}
BENCHMARK(BM_OnePlayerWithLeftoverKeys)->Name("BM_HeadlessGames/one_player_leftover_keys");

// The floor: a 640x480 screen in memory and the 252 discs of a tie game
// (each of the 42 pieces drawn and its hole drawn back three times on
// average on its way down) from row spans worked out beforehand.
struct Spans {
  std::vector<int> half;  // half width of each row from -r to r
  int r;
};

Spans spans_of(int r) {
  Spans s{{}, r};
  for (int dy = -r; dy <= r; ++dy) s.half.push_back(static_cast<int>(std::sqrt(static_cast<double>(r * r + r - dy * dy))));
  return s;
}

void BM_DrawingModel(benchmark::State& state) {
  static std::array<std::uint8_t, 640 * 480> screen{};
  const Spans hole = spans_of(kHoleRadius), piece = spans_of(kPieceRadius);
  auto disc = [](const Spans& s, int cx, int cy, std::uint8_t color) {
    for (int i = 0; i < static_cast<int>(s.half.size()); ++i) {
      const int w = s.half[static_cast<std::size_t>(i)];
      std::memset(screen.data() + (cy - s.r + i) * 640 + cx - w, color, static_cast<std::size_t>(2 * w + 1));
    }
  };
  for (auto _ : state) {
    for (int k = 0; k < 126; ++k) {
      const int column = k % 7, row = (k / 7) % 6;
      disc(piece, hole_x(column), hole_y(row), 15);
      disc(hole, hole_x(column), hole_y(row), 0);
    }
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("games");
}
BENCHMARK(BM_DrawingModel)->Name("BM_HeadlessGames/drawing_model_floor");

}  // namespace
}  // namespace trivola::bench
