// One game, and the human's turn.
#pragma once

namespace trivola {

// Human and computer in turn, the human first, until continuar is set;
// stat is then 1 (tie), 2 (computer) or 3 (human).
void juego();

// Reads keys until one drops a piece (F1-F7 on a column with room), F8
// forfeits, or the board is full; at least one key is always read.
void jugador();

}  // namespace trivola
