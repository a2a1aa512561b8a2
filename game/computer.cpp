#include "game/computer.h"

#include "game/board.h"
#include "game/lines.h"
#include "game/turn_steps.h"
#include "platform/console.h"

namespace trivola {

namespace {

struct Phase {
  int (*test)(int L, int C, int Ti);
  int Ti;
};

// Blocking the human's four comes before completing its own, and threes
// follow the same order.
constexpr Phase kPhases[] = {
    {linea_de_3, kWhiteSide},
    {linea_de_3, kBlueSide},
    {linea_de_2, kWhiteSide},
    {linea_de_2, kBlueSide},
};

// Empty, and resting on the bottom or on a piece: where a piece dropped
// into its column comes to rest.
bool is_landing_cell(int B, int A) {
  if (tabla[B][A] != 0) return false;
  return B == kFilas - 1 || tabla[B + 1][A] != 0;
}

// The piece is looked at where it came to rest, whichever rule chose its
// column: a block of the human's four can complete the computer's own four
// as well, and the original let the game go on after such a move.
void drop_blue(int col) {
  tiro(col, kBlueSide, piece_colour(kBlueSide));
  ends_with_four(kBlueSide);
}

}  // namespace

void pc() {
  int Ita = 0;
  int aleat = 0;
  for (const Phase& phase : kPhases) {
    if (Ita != 0) break;
    // Top row first, and within a row the rightmost column first.
    for (int B = 0; B < kFilas && Ita == 0; ++B) {
      for (int A = kColumnas - 1; A >= 0; --A) {
        if (!is_landing_cell(B, A)) continue;
        if (phase.test(B, A, phase.Ti) == 1) {
          Ita = 1;
          drop_blue(A);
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
    drop_blue(col);
  }
}

}  // namespace trivola
