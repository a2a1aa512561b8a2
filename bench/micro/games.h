// Key scripts of whole games, and boards taken from the middle of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/board.h"

namespace trivola::bench {

// With the fixed clock: 21 moves each and a full board, then the result.
extern const char* const kTieGame;
// With the fixed clock: the human wins with a diagonal after 8 moves.
extern const char* const kHumanWinsGame;

using Board = std::array<std::array<std::int16_t, kColumnas>, kFilas>;

// The board after the human's first `moves` moves of the tie game and the
// computer's answers, as the program itself played them.
Board tie_game_board(int moves);
int pieces_on(const Board& board);

void put_board(const Board& board);

}  // namespace trivola::bench
