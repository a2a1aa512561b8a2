/*
 * Supplies the key scripts of whole games and copies positions between the game's global tabla and
 * a Board value, so that a benchmark can save a position once and restore it before each timed
 * move. Only tabla is copied; stat and continuar stay the caller's to reset.
 */
#include "micro/games.h"

#include <algorithm>
#include <cstddef>

#include "support/scripted_run.h"

namespace trivola::bench {

std::vector<std::uint8_t> tie_game() { return test::golden_script("game_tie"); }

std::vector<std::uint8_t> human_wins_game() { return test::golden_script("game_human_wins"); }

std::vector<std::uint8_t> tie_game_start(int moves) {
  // J, then two codes for each move's F-key.
  std::vector<std::uint8_t> codes = tie_game();
  // For 8 moves this keeps 1 + 2 * 8 = 17 codes. The min stops resize from padding a shorter
  // script with zero codes.
  codes.resize(std::min(codes.size(), static_cast<std::size_t>(1 + 2 * moves)));
  return codes;
}

Board board_now() {
  Board b{};
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) b[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = tabla[r][c];
  return b;
}

int pieces_on(const Board& board) {
  int n = 0;
  for (const auto& row : board)
    for (std::int16_t cell : row) n += cell != 0;
  return n;
}

void put_board(const Board& board) {
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) tabla[r][c] = board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

}  // namespace trivola::bench
