#include "game/computer.h"

#include "game/board.h"
#include "game/lines.h"
#include "platform/console.h"

namespace trivola {

namespace {

constexpr int kCodigoPc = 2;
constexpr int kColorPc = 1;  // blue

struct Fase {
  int (*test)(int L, int C, int Ti);
  int Ti;
};

// Blocking the human's four comes before completing its own, and threes
// follow the same order.
constexpr Fase kFases[] = {
    {linea_de_3, 1},
    {linea_de_3, kCodigoPc},
    {linea_de_2, 1},
    {linea_de_2, kCodigoPc},
};

// Empty, and resting on the bottom or on a piece: where a piece dropped
// into its column comes to rest.
bool es_casilla_de_caida(int B, int A) {
  if (tabla[B][A] != 0) return false;
  return B == kFilas - 1 || tabla[B + 1][A] != 0;
}

// The piece is looked at where it came to rest, whichever rule chose its
// column: a block of the human's four can complete the computer's own four
// as well, and the original let the game go on after such a move.
void suelta(int col) {
  tiro(col, kCodigoPc, kColorPc);
  if (linea_de_3(linea, columna, kCodigoPc) == 1) {
    continuar = 1;
    stat = 2;
  }
}

}  // namespace

void pc() {
  int Ita = 0;
  int aleat = 0;
  for (const Fase& fase : kFases) {
    if (Ita != 0) break;
    // Top row first, and within a row the rightmost column first.
    for (int B = 0; B < kFilas && Ita == 0; ++B) {
      for (int A = kColumnas - 1; A >= 0; --A) {
        if (!es_casilla_de_caida(B, A)) continue;
        if (fase.test(B, A, fase.Ti) == 1) {
          Ita = 1;
          suelta(A);
          aleat = 0;
          break;
        }
        aleat = 1;
      }
    }
  }
  if (aleat == 1) {
    // Seeded afresh for every random move, not for every draw.
    randomize();
    int col;
    do {
      col = random(kColumnas);
    } while (tabla[0][col] != 0);
    suelta(col);
  }
}

}  // namespace trivola
