// The computer's move: no look-ahead, four priorities over the cells where a
// piece can land, then a random column.
#pragma once

namespace trivola {

// Drops one piece of code 2 (blue) with tiro. Tries, in order: block the
// human's four, complete its own four, block the human's three, make its
// own three; each takes the highest landing cell that matches, the
// rightmost of a row. When none matches, seeds the generator from the clock
// once and draws columns until one has room. Whatever chose the cell, a
// piece that completes a four of the computer's ends the game as its win
// (stat 2, continuar 1), also when it fills the board. Drops nothing when
// the board is full.
void pc();

}  // namespace trivola
