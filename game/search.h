// The stronger computers, levels 2 and 3, and the hint: searches on a
// compact copy of the board. Nothing of the game's state is read or
// written but the cells they are given; level 3 and the hint are functions
// of those cells and the side to move alone, while level 2 draws among
// equal moves with the game's random generator, seeded from the clock.
#pragma once

#include <array>
#include <cstdint>

#include "game/board.h"
#include "game/solver.h"

namespace trivola {

// Level 3 and the hint give up proving a position's value once they have
// looked at this many positions in one move. Counted in positions, never
// in time, so the choice is the same on every machine, in a window and in
// a browser.
constexpr std::uint64_t kLevel3Budget = 3000000;
// The size of their solver's table: 2^16 entries, 512 KiB. What a move
// costs in positions depends on it (the book's maker measures with the
// same), and on the position alone.
constexpr int kLevel3TableBits = 16;

// How far level 2 looks: its own move and three more.
constexpr int kLevel2Depth = 4;

struct SearchResult {
  int column = -1;       // -1 only when no column has room
  int outcome = 0;       // for the side to move, with perfect play: 1 win, 0 tie, -1 loss
  bool solved = false;   // the outcome is proven (by the book or the solver)
  bool from_book = false;
  std::uint64_t positions = 0;
};

// Level 3: perfect play. A four at once; else the book's column; else the
// solver's: the first column in centre-first order that wins, else that
// ties, else that loses latest. When the budget runs out before that is
// proven, the best column of a search by depth that it leaves
// (solved false). Deterministic: the same cells and side always give the
// same column. `side` is the code (1 or 2) of the pieces of the side to move.
SearchResult level3_search(const Cells& cells, int side, std::uint64_t budget = kLevel3Budget);

// The same without the book, for positions it does not hold.
SearchResult level3_without_book(const Bitboard& b, std::uint64_t budget = kLevel3Budget);

// The solver's part alone, on a solver of the caller's: what the book's
// maker computes. solved false when the budget ran out.
SearchResult perfect_move(Solver& solver, const Bitboard& b, std::uint64_t budget);

// The hint: what each column leads to for the side to move with perfect
// play on both sides (1 win, 0 tie, -1 loss), kNoScore where the budget
// ran out first, kFullColumn where there is no room.
constexpr int kFullColumn = -2;
std::array<int, kColumnas> column_outcomes(const Cells& cells, int side, std::uint64_t budget = kLevel3Budget);

// Level 2: takes its own four, else blocks one of the opponent's that can
// be played now, else keeps off the cells under the opponent's fours and
// picks the best of the rest by a search kLevel2Depth plies deep, drawing
// among equals with the game's random generator, seeded from the clock.
int level2_column(const Cells& cells, int side);

}  // namespace trivola
