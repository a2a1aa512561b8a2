/*
 * Turn steps that work through shared globals: `key` carries the input from reading to acting, and
 * each ending sets both `stat` and `continuar`.
 */
#include "game/turn_steps.h"

#include "game/board.h"
#include "game/lines.h"
#include "platform/console.h"

namespace trivola {

bool read_turn_key() {
  key = static_cast<signed char>(getch());
  const bool extended = key == 0;
  if (extended) key = static_cast<signed char>(getch());
  return extended;
}

void act_on_turn_key(int side) {
  if (key >= kF1 && key <= kF7) {
    const int k = key - kF1;
    // Row 0 is the top, so an empty cell there means room.
    if (tabla[0][k] == 0) {
      t_valido = 1;
      tiro(k, side, piece_colour(side));
    }
  } else if (key == kF8) {
    continuar = 1;
    stat = win_for(other_side(side));
  }
}

void end_if_board_full() {
  if (chk_tablero() == 0) {
    stat = kTie;
    continuar = 1;
  }
}

bool ends_with_four(int side) {
  // linea and columna must still hold this side's latest drop.
  if (linea_de_3(linea, columna, side) != 1) return false;
  stat = win_for(side);
  continuar = 1;
  return true;
}

}  // namespace trivola
