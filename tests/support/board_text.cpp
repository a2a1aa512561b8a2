#include "support/board_text.h"

#include <stdexcept>
#include <string_view>

#include "game/board.h"

namespace trivola::test {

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

}  // namespace trivola::test
