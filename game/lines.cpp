#include "game/lines.h"

#include <cstddef>
#include <iterator>

#include "game/board.h"

namespace trivola {

namespace {

struct Desplazamiento {
  int dr;  // rows downward
  int dc;  // columns to the right
};

// The other cells of one line through (L, C), and the cells (L, C) from
// which the pattern is tried.
template <std::size_t N>
struct Patron {
  Desplazamiento celdas[N];
  int fila_min, fila_max;
  int col_min, col_max;
};

constexpr int kUltimaFila = kFilas - 1;
constexpr int kUltimaCol = kColumnas - 1;

// Lines of four: the one vertical line that has (L, C) on top, and every
// place (L, C) can take in a horizontal or diagonal one. Each range is
// exactly where all three cells lie on the board.
constexpr Patron<3> kLineasDeCuatro[] = {
    // vertical, top cell
    {{{+1, 0}, {+2, 0}, {+3, 0}}, 0, 2, 0, kUltimaCol},
    // rising diagonal (up to the right), from the upper end down
    {{{+1, -1}, {+2, -2}, {+3, -3}}, 0, 2, 3, kUltimaCol},
    {{{-1, +1}, {+1, -1}, {+2, -2}}, 1, 3, 2, 5},
    {{{+1, -1}, {-1, +1}, {-2, +2}}, 2, 4, 1, 4},
    {{{-1, +1}, {-2, +2}, {-3, +3}}, 3, kUltimaFila, 0, 3},
    // horizontal, from the left end
    {{{0, +1}, {0, +2}, {0, +3}}, 0, kUltimaFila, 0, 3},
    {{{0, -1}, {0, +1}, {0, +2}}, 0, kUltimaFila, 1, 4},
    {{{0, -2}, {0, -1}, {0, +1}}, 0, kUltimaFila, 2, 5},
    {{{0, -3}, {0, -1}, {0, -2}}, 0, kUltimaFila, 3, kUltimaCol},
    // falling diagonal (down to the right), from the upper end down
    {{{+1, +1}, {+2, +2}, {+3, +3}}, 0, 2, 0, 3},
    {{{-1, -1}, {+1, +1}, {+2, +2}}, 1, 3, 1, 4},
    {{{-2, -2}, {-1, -1}, {+1, +1}}, 2, 4, 2, 5},
    {{{-1, -1}, {-2, -2}, {-3, -3}}, 3, kUltimaFila, 3, kUltimaCol},
};

// Lines of three, in the same order. The middle and the lower end of a
// diagonal are tried one row lower than the board would allow (rows 2-4 and
// 3-5): the game has always played with these narrower ranges.
constexpr Patron<2> kLineasDeTres[] = {
    // vertical, top cell
    {{{+1, 0}, {+2, 0}}, 0, 3, 0, kUltimaCol},
    // rising diagonal
    {{{+1, -1}, {+2, -2}}, 0, 3, 2, kUltimaCol},
    {{{+1, -1}, {-1, +1}}, 2, 4, 1, 5},
    {{{-1, +1}, {-2, +2}}, 3, kUltimaFila, 0, 4},
    // horizontal
    {{{0, +1}, {0, +2}}, 0, kUltimaFila, 0, 4},
    {{{0, -1}, {0, +1}}, 0, kUltimaFila, 1, 5},
    {{{0, -1}, {0, -2}}, 0, kUltimaFila, 2, kUltimaCol},
    // falling diagonal
    {{{+1, +1}, {+2, +2}}, 0, 3, 0, 4},
    {{{-1, -1}, {+1, +1}}, 2, 4, 1, 5},
    {{{-1, -1}, {-2, -2}}, 3, kUltimaFila, 2, kUltimaCol},
};

template <std::size_t N>
constexpr bool dentro_del_tablero(const Patron<N>& p) {
  for (const Desplazamiento& d : p.celdas) {
    if (p.fila_min + d.dr < 0 || p.fila_max + d.dr > kUltimaFila) return false;
    if (p.col_min + d.dc < 0 || p.col_max + d.dc > kUltimaCol) return false;
  }
  return p.fila_min >= 0 && p.fila_max <= kUltimaFila && p.col_min >= 0 && p.col_max <= kUltimaCol;
}

template <std::size_t N, std::size_t M>
constexpr bool todos_dentro(const Patron<N> (&patrones)[M]) {
  for (const Patron<N>& p : patrones)
    if (!dentro_del_tablero(p)) return false;
  return true;
}

// No pattern may read outside the board; a column offset must never spill
// into the neighbouring row of tabla.
static_assert(todos_dentro(kLineasDeCuatro));
static_assert(todos_dentro(kLineasDeTres));
static_assert(std::size(kLineasDeCuatro) == 13);
static_assert(std::size(kLineasDeTres) == 10);

template <std::size_t N, std::size_t M>
int busca_patron(const Patron<N> (&patrones)[M], int L, int C, int Ti) {
  for (const Patron<N>& p : patrones) {
    if (L < p.fila_min || L > p.fila_max || C < p.col_min || C > p.col_max) continue;
    bool completa = true;
    for (const Desplazamiento& d : p.celdas)
      if (tabla[L + d.dr][C + d.dc] != Ti) {
        completa = false;
        break;
      }
    if (completa) return 1;
  }
  return 0;
}

}  // namespace

int linea_de_3(int L, int C, int Ti) { return busca_patron(kLineasDeCuatro, L, C, Ti); }

int linea_de_2(int L, int C, int Ti) { return busca_patron(kLineasDeTres, L, C, Ti); }

}  // namespace trivola
