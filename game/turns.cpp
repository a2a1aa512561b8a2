#include "game/turns.h"

#include "game/board.h"
#include "game/computer.h"
#include "game/extras.h"
#include "game/lines.h"
#include "platform/console.h"

namespace trivola {

namespace {

constexpr int kCodigoJugador = 1;
constexpr int kColorJugador = 15;  // white

}  // namespace

void jugador() {
  do {
    t_valido = 0;
    // An extended key reads as 0 and then its scan code. The plain
    // characters with the same codes as F1-F8 therefore act as those keys.
    key = static_cast<signed char>(getch());
    if (key == 0) key = static_cast<signed char>(getch());
    if (key >= kF1 && key <= kF7) {
      const int k = key - kF1;
      // A full column is ignored without a word.
      if (tabla[0][k] == 0) {
        t_valido = 1;
        tiro(k, kCodigoJugador, kColorJugador);
      }
    } else if (key == kF8) {
      continuar = 1;
      stat = 2;
    }
  } while (chk_tablero() == 1 && t_valido == 0 && key != kF8 && stat == 0);
  // The key is read before the board is looked at: a full board still takes
  // one key, and then the tie overrides a forfeit.
  if (chk_tablero() == 0) {
    stat = 1;
    continuar = 1;
  }
}

void juego() {
  // A mode the player chose is played apart; with none, the game below.
  if (game_mode() != GameMode{}) return play_chosen_game();
  do {
    jugador();
    // The human's four is looked for before the computer may answer; it
    // outranks the tie of the same piece filling the board.
    if (t_valido == 1 && linea_de_3(linea, columna, kCodigoJugador) == 1) {
      stat = 3;
      continuar = 1;
    } else if (stat != 1 && key != kF8) {
      pc();
    }
  } while (continuar == 0);
}

}  // namespace trivola
