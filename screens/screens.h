// Every screen the game draws.
#pragma once

namespace trivola {

void limpia();         // wipe, set the shared state, write the frame's title
void menu();           // the main menu over the frame
void tablero();        // the empty board screen
void ficha(int X, int Y, int COLOR);  // one disc, then a 150 ms pause
void presenta();       // credits
void instrucciones();  // rules of the game

// Makes a click anywhere on the picture a key (Enter), for the screens that
// wait for any key: the credits, the instructions, the result line.
void click_anywhere_for_a_key();

}  // namespace trivola
