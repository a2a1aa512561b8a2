// Whole games from the reference key files (tests/golden), and boards taken
// from the middle of them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/board.h"

namespace trivola::bench {

// With the reference clock: 21 moves each and a full board, then the result.
std::vector<std::uint8_t> tie_game();
// With the reference clock: the human wins with a diagonal after 8 moves.
std::vector<std::uint8_t> human_wins_game();

// The tie game's first `moves` moves, after the J that starts it.
std::vector<std::uint8_t> tie_game_start(int moves);

using Board = std::array<std::array<std::int16_t, kColumnas>, kFilas>;

// The board as the game holds it now.
Board board_now();
int pieces_on(const Board& board);

void put_board(const Board& board);

}  // namespace trivola::bench
