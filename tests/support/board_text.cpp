/*
 * Moves boards between rows of text, the game's global tabla and the solver's bitboards; text and
 * tabla have row 0 on top, bitboards count each column from the bottom.
 */
#include "support/board_text.h"

#include <stdexcept>
#include <string_view>

#include "game/board.h"

namespace trivola::test {

// A bad row or cell throws with the cells before it already written to tabla.
void set_board(const BoardRows& rows) {
  for (int r = 0; r < kFilas; ++r) {
    const std::string_view row = rows[static_cast<std::size_t>(r)];
    if (row.size() != static_cast<std::size_t>(kColumnas)) throw std::invalid_argument("board row needs 7 cells");
    for (int c = 0; c < kColumnas; ++c) {
      switch (row[static_cast<std::size_t>(c)]) {
        case '.': tabla[r][c] = 0; break;
        case 'X': tabla[r][c] = 1; break;
        case 'O': tabla[r][c] = 2; break;
        default: throw std::invalid_argument("board cell must be '.', 'X' or 'O'");
      }
    }
  }
}

std::string board_text() {
  std::string text;
  for (int r = 0; r < kFilas; ++r) {
    for (int c = 0; c < kColumnas; ++c) text += tabla[r][c] == 0 ? '.' : tabla[r][c] == 1 ? 'X' : tabla[r][c] == 2 ? 'O' : '?';
    text += '\n';
  }
  return text;
}

int count_cells(int code) {
  int n = 0;
  for (const auto& row : tabla)
    for (auto cell : row) n += cell == code;
  return n;
}

void cells_of(const Bitboard& b, Cells& cells) {
  for (int c = 0; c < kColumnas; ++c)
    for (int r = 0; r < kFilas; ++r) {
      // A column takes kFilas + 1 bits: with six rows, column 2's bottom cell is bit 14 and lands
      // in cells[5][2].
      const std::uint64_t bit = std::uint64_t{1} << (c * (kFilas + 1) + r);
      // The side to move's pieces are the first player's when an even
      // number is down.
      const bool first_players = ((b.mine & bit) != 0) == (b.pieces % 2 == 0);
      // With 3 pieces down, an occupied cell in mine gives 2; an empty one gives 0 whatever
      // first_players says.
      cells[kFilas - 1 - r][c] = static_cast<std::int16_t>(!(b.occupied & bit) ? 0 : first_players ? 1 : 2);
    }
}

}  // namespace trivola::test
