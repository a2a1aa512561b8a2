// Every screen the game draws.
#pragma once

namespace trivola {

void limpia();         // wipe, set the shared state, write the frame's title
void menu();           // the main menu over the frame
void tablero();        // the empty board screen
void ficha(int X, int Y, int COLOR);  // one disc, then a 150 ms pause
void presenta();       // credits
void instrucciones();  // rules of the game

// The names the board's legend gives the two sides: "Jugador" for white
// and "PC" for blue, unless a game of two players names them otherwise.
struct BoardLegend {
  const char* white;
  const char* blue;
};
void set_board_legend(const BoardLegend& names);

// Column c's label (0 for F1) redrawn in `color`; the other labels and the
// rest of the screen stay as they are. Leaves the drawing colour 7.
void draw_column_label(int c, int color);

// A cell's piece taken off at once, without ficha's pause: the hole comes
// back as tablero drew it. Leaves colour and fill colour 0.
void erase_piece(int X, int Y);

// Makes a click anywhere on the picture a key (Enter), for the screens that
// wait for any key: the credits, the instructions, the result line.
void click_anywhere_for_a_key();

}  // namespace trivola
