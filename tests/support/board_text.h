// Boards written as text in tests: six rows of seven characters, top row
// first; '.' empty, 'X' the human's piece (1), 'O' the computer's (2).
#pragma once

#include <array>
#include <string>

namespace trivola::test {

using BoardRows = std::array<const char*, 6>;

// Writes the rows into tabla.
void set_board(const BoardRows& rows);

// tabla as rows of text, one per line, for failure messages.
std::string board_text();

// How many cells of tabla hold `code`.
int count_cells(int code);

}  // namespace trivola::test
