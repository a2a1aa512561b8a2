#include "game/lines.h"

#include <cstddef>
#include <iterator>

#include "game/board.h"

namespace trivola {

namespace {

struct Offset {
  int dr;  // rows downward
  int dc;  // columns to the right
};

// The other cells of one line through (L, C), and the cells (L, C) from
// which the pattern is tried.
template <std::size_t N>
struct Pattern {
  Offset cells[N];
  int row_min, row_max;
  int col_min, col_max;
};

constexpr int kLastRow = kFilas - 1;
constexpr int kLastColumn = kColumnas - 1;

// Lines of four: the one vertical line that has (L, C) on top, and every
// place (L, C) can take in a horizontal or diagonal one. Each range is
// exactly where all three cells lie on the board.
constexpr Pattern<3> kLinesOfFour[] = {
    // vertical, top cell
    {{{+1, 0}, {+2, 0}, {+3, 0}}, 0, 2, 0, kLastColumn},
    // rising diagonal (up to the right), from the upper end down
    {{{+1, -1}, {+2, -2}, {+3, -3}}, 0, 2, 3, kLastColumn},
    {{{-1, +1}, {+1, -1}, {+2, -2}}, 1, 3, 2, 5},
    {{{+1, -1}, {-1, +1}, {-2, +2}}, 2, 4, 1, 4},
    {{{-1, +1}, {-2, +2}, {-3, +3}}, 3, kLastRow, 0, 3},
    // horizontal, from the left end
    {{{0, +1}, {0, +2}, {0, +3}}, 0, kLastRow, 0, 3},
    {{{0, -1}, {0, +1}, {0, +2}}, 0, kLastRow, 1, 4},
    {{{0, -2}, {0, -1}, {0, +1}}, 0, kLastRow, 2, 5},
    {{{0, -3}, {0, -1}, {0, -2}}, 0, kLastRow, 3, kLastColumn},
    // falling diagonal (down to the right), from the upper end down
    {{{+1, +1}, {+2, +2}, {+3, +3}}, 0, 2, 0, 3},
    {{{-1, -1}, {+1, +1}, {+2, +2}}, 1, 3, 1, 4},
    {{{-2, -2}, {-1, -1}, {+1, +1}}, 2, 4, 2, 5},
    {{{-1, -1}, {-2, -2}, {-3, -3}}, 3, kLastRow, 3, kLastColumn},
};

// Lines of three, in the same order. The middle and the lower end of a
// diagonal are tried one row lower than the board would allow (rows 2-4 and
// 3-5): the game has always played with these narrower ranges.
constexpr Pattern<2> kLinesOfThree[] = {
    // vertical, top cell
    {{{+1, 0}, {+2, 0}}, 0, 3, 0, kLastColumn},
    // rising diagonal
    {{{+1, -1}, {+2, -2}}, 0, 3, 2, kLastColumn},
    {{{+1, -1}, {-1, +1}}, 2, 4, 1, 5},
    {{{-1, +1}, {-2, +2}}, 3, kLastRow, 0, 4},
    // horizontal
    {{{0, +1}, {0, +2}}, 0, kLastRow, 0, 4},
    {{{0, -1}, {0, +1}}, 0, kLastRow, 1, 5},
    {{{0, -1}, {0, -2}}, 0, kLastRow, 2, kLastColumn},
    // falling diagonal
    {{{+1, +1}, {+2, +2}}, 0, 3, 0, 4},
    {{{-1, -1}, {+1, +1}}, 2, 4, 1, 5},
    {{{-1, -1}, {-2, -2}}, 3, kLastRow, 2, kLastColumn},
};

template <std::size_t N>
constexpr bool lies_on_the_board(const Pattern<N>& p) {
  for (const Offset& d : p.cells) {
    if (p.row_min + d.dr < 0 || p.row_max + d.dr > kLastRow) return false;
    if (p.col_min + d.dc < 0 || p.col_max + d.dc > kLastColumn) return false;
  }
  return p.row_min >= 0 && p.row_max <= kLastRow && p.col_min >= 0 && p.col_max <= kLastColumn;
}

template <std::size_t N, std::size_t M>
constexpr bool all_lie_on_the_board(const Pattern<N> (&patterns)[M]) {
  for (const Pattern<N>& p : patterns)
    if (!lies_on_the_board(p)) return false;
  return true;
}

// No pattern may read outside the board; a column offset must never spill
// into the neighbouring row of tabla.
static_assert(all_lie_on_the_board(kLinesOfFour));
static_assert(all_lie_on_the_board(kLinesOfThree));
static_assert(std::size(kLinesOfFour) == 13);
static_assert(std::size(kLinesOfThree) == 10);

template <std::size_t N, std::size_t M>
int find_pattern(const Pattern<N> (&patterns)[M], int L, int C, int Ti) {
  for (const Pattern<N>& p : patterns) {
    if (L < p.row_min || L > p.row_max || C < p.col_min || C > p.col_max) continue;
    bool complete = true;
    for (const Offset& d : p.cells)
      if (tabla[L + d.dr][C + d.dc] != Ti) {
        complete = false;
        break;
      }
    if (complete) return 1;
  }
  return 0;
}

}  // namespace

int linea_de_3(int L, int C, int Ti) { return find_pattern(kLinesOfFour, L, C, Ti); }

int linea_de_2(int L, int C, int Ti) { return find_pattern(kLinesOfThree, L, C, Ti); }

}  // namespace trivola
