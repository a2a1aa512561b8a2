// The board and the game state, shared by every part of the game through
// these globals.
#pragma once

#include <cstdint>

#include "screens/board_geometry.h"

namespace trivola {

constexpr int kFilas = kBoardRows;
constexpr int kColumnas = kBoardColumns;

extern std::int16_t tabla[kFilas][kColumnas];  // 0 empty, 1 human, 2 computer
extern signed char key;     // last key taken by the human's turn
extern int stat;            // 0 none, 1 tie, 2 computer wins, 3 human wins
extern int t_valido;        // 1 when the last key placed a piece
extern int continuar;       // 1 once the game is over
extern int linea;           // row of the last piece dropped
extern int columna;         // its column

void inicio();
void tiro(int colu, int jugador, int color);
int chk_tablero();

}  // namespace trivola
