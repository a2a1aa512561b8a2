// The steps of a turn that the original game's loop (turns.cpp) and the
// modes' loop (modes.cpp) both take, written once so that a fix lands in
// both.
#pragma once

namespace trivola {

// Reads a turn's key into `key`. An extended key reads as 0 and then its
// scan code, which is kept; so the plain characters with the same codes as
// F1-F8 act as those keys. Returns whether the key was an extended one.
bool read_turn_key();

// Acts on `key` for the side with pieces `side`: F1-F7 drop its piece into
// that column when the column has room (t_valido 1; a full column is
// ignored without a word), F8 gives the game to the other side.
void act_on_turn_key(int side);

// Ends the game as a tie when no cell is empty.
void end_if_board_full();

// Whether the piece of `side` just dropped (linea, columna) completes a
// line of four; if it does, the game ends as that side's win.
bool ends_with_four(int side);

}  // namespace trivola
