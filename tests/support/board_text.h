// Boards written as text in tests: six rows of seven characters, top row
// first; '.' empty, 'X' the human's piece (1), 'O' the computer's (2).
#pragma once

#include <array>
#include <string>

#include "game/solver.h"

namespace trivola::test {

using BoardRows = std::array<const char*, 6>;

// Writes the rows into tabla.
void set_board(const BoardRows& rows);

// tabla as rows of text, one per line, for failure messages.
std::string board_text();

// How many cells of tabla hold `code`.
int count_cells(int code);

// The cells of a position of a game's, with the first player's pieces 1
// and the second's 2, as the game holds them.
void cells_of(const Bitboard& b, Cells& cells);

}  // namespace trivola::test
