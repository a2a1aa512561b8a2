#include "game/turns.h"

#include "game/board.h"
#include "game/computer.h"
#include "game/modes.h"
#include "game/turn_steps.h"
#include "platform/console.h"

namespace trivola {

void jugador() {
  do {
    t_valido = 0;
    read_turn_key();
    act_on_turn_key(kWhiteSide);
  } while (chk_tablero() == 1 && t_valido == 0 && key != kF8 && stat == 0);
  // The key is read before the board is looked at: a full board still takes
  // one key, and then the tie overrides a forfeit.
  end_if_board_full();
}

void juego() {
  // A mode the player chose is played apart; with none, the game below.
  if (game_mode() != GameMode{}) return play_chosen_game();
  do {
    jugador();
    // The human's four is looked for before the computer may answer; it
    // outranks the tie of the same piece filling the board.
    const bool human_won = t_valido == 1 && ends_with_four(kWhiteSide);
    if (!human_won && stat != kTie && key != kF8) pc();
  } while (continuar == 0);
}

}  // namespace trivola
