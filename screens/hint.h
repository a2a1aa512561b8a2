// The hint on the board screen: above each column, in the labels' style,
// what the column leads to for the side to move with perfect play, and the
// best column's label lit.
#pragma once

namespace trivola {

// What a column leads to: a win, a tie or a loss for the side to move;
// kHintUnknown where it was not proven within the budget, kHintNone for a
// full column (nothing is written above it).
enum HintOutcome { kHintLoss = -1, kHintTie = 0, kHintWin = 1, kHintUnknown = 2, kHintNone = 3 };

// Writes column c's word above its label ("Gana", "Tablas", "Pierde",
// "?"), each in its colour, and lights the label of column `best` (-1:
// none) in kHintColour (screens.h).
void draw_hint(const HintOutcome (&outcomes)[7], int best);

// Takes the words and the lit label away again: the screen is as tablero
// and the pieces left it. Both leave the drawing colour 7.
void erase_hint(const HintOutcome (&outcomes)[7], int best);

}  // namespace trivola
