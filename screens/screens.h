// Every screen the game draws.
#pragma once

#include "platform/colours.h"

namespace trivola {

void limpia();         // wipe, set the shared state, write the frame's title
void menu();           // the main menu over the frame
void tablero();        // the empty board screen
void ficha(int X, int Y, int COLOR);  // one disc, then a 150 ms pause
void presenta();       // credits
void instrucciones();  // rules of the game

// A text at its place, written in the style and colour already current.
struct PlacedText {
  int x, y;
  const char* text;
};

// Every text that names the two sides: the board's legend, one label under
// each side's disc, and the result lines. One player's are the original
// game's ("Jugador" and "PC"); two players are "Jugador 1" (white) and
// "Jugador 2" (blue).
struct SideTexts {
  PlacedText white_label, blue_label;
  PlacedText tie, blue_wins, white_wins;  // the result line for stat 1, 2, 3
};

// The names the board and the result lines give the sides from now on:
// for one player (the original's) or two.
void name_the_sides(int players);

// The result line for stat 1 (tie), 2 (blue wins) or 3 (white wins).
const PlacedText& result_line(int stat);

// The colour of a hinted column's label, and of the label of the player
// whose turn it is (two players).
constexpr int kHintColour = kYellow;
constexpr int kTurnColour = kWhite;

// The legend's labels redrawn: the label of the side to move in
// kTurnColour, the other (both, with none) in the labels' grey. Leaves the
// drawing colour the labels' grey.
enum class Turn { none, white, blue };
void mark_turn(Turn turn);

// Column c's label (0 for F1) redrawn in `color`; the other labels and the
// rest of the screen stay as they are. Leaves the drawing colour 7.
void draw_column_label(int c, int color);

// A disc in `colour` at once, without ficha's pause; in black it takes a
// cell's piece off, and the hole comes back as tablero drew it. Leaves the
// drawing colour and fill colour `colour`.
void draw_piece(int X, int Y, int colour);

// Makes a click anywhere on the picture a key (Enter), for the screens that
// wait for any key: the credits, the instructions, the result line.
void click_anywhere_for_a_key();

}  // namespace trivola
