// The stronger computers, levels 2 and 3, and the hint: searches on a
// compact copy of the board. Pure functions of the cells they are given and
// of the side to move; nothing of the game's state is read or written.
#pragma once

#include <cstdint>

#include "game/board.h"

namespace trivola {

using Cells = std::int16_t[kFilas][kColumnas];

// Level 3 stops deepening once it has looked at this many positions in
// one move. Counted in positions, never in time, so its choice is the same
// on every machine, in a window and in a browser.
constexpr std::uint64_t kLevel3Budget = 250000;

// How far level 2 looks: its own move and three more.
constexpr int kLevel2Depth = 4;

struct SearchResult {
  int column = -1;            // -1 only when no column has room
  int score = 0;              // > 0 good for the side to move; see is_win/is_loss
  int depth = 0;              // plies of the deepest search completed
  bool solved = false;        // the score is exact: the search saw every game to its end
  std::uint64_t positions = 0;
};

// Level 3: iterative deepening with alpha-beta and a transposition table,
// within kLevel3Budget positions (or `budget`). Deterministic: the same
// cells and side always give the same column. `side` is the code (1 or 2)
// of the pieces of the side to move.
SearchResult level3_search(const Cells& cells, int side, std::uint64_t budget = kLevel3Budget);

// Level 2: takes its own four, else blocks one of the opponent's that can
// be played now, else keeps off the cells under the opponent's fours and
// picks the best of the rest by a search kLevel2Depth plies deep, drawing
// among equals with the game's random generator, seeded from the clock.
int level2_column(const Cells& cells, int side);

// Scores that say the game is decided (for the side to move), and in how
// many pieces from the empty board it ends.
bool is_win(int score);
bool is_loss(int score);

}  // namespace trivola
