// Every screen the game draws.
#pragma once

namespace trivola {

void limpia();         // wipe, set the shared state, write the frame's title
void menu();           // the main menu over the frame
void tablero();        // the empty board screen
void ficha(int X, int Y, int COLOR);  // one disc, then a 150 ms pause
void presenta();       // credits
void instrucciones();  // rules of the game

}  // namespace trivola
