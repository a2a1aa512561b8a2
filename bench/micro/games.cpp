#include "micro/games.h"

#include <sstream>
#include <vector>

#include "micro/headless.h"

namespace trivola::bench {

const char* const kTieGame = "j F4 F2 F1 F5 F6 F7 F7 F1 F6 F5 F1 F4 F3 F3 F3 F2 F3 F4 F5 F2 F7 F1";
const char* const kHumanWinsGame = "j F2 F5 F7 F3 F5 F3 F5 F4";

Board tie_game_board(int moves) {
  std::istringstream tokens(kTieGame);
  std::string token, text;
  tokens >> token;  // "j"
  text = token;
  for (int i = 0; i < moves && tokens >> token; ++i) text += " " + token;
  start_headless(key_codes(text));
  run_program_until_script_ends();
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
