// The board and the game state, shared by every part of the game through
// these globals.
#pragma once

#include <cstdint>

#include "platform/colours.h"
#include "screens/board_geometry.h"

namespace trivola {

constexpr int kFilas = kBoardRows;
constexpr int kColumnas = kBoardColumns;

// The codes of the two sides' pieces in tabla (0 is an empty cell): the
// human's white pieces, which move first, and the computer's blue ones; with
// two players, the first player's and the second's.
constexpr int kWhiteSide = 1;
constexpr int kBlueSide = 2;

// The other side, and the colour of a side's pieces.
constexpr int other_side(int side) { return side == kWhiteSide ? kBlueSide : kWhiteSide; }
constexpr int piece_colour(int side) { return side == kWhiteSide ? kWhite : kBlue; }

// What stat holds once a game is over.
constexpr int kTie = 1;
constexpr int kBlueWins = 2;
constexpr int kWhiteWins = 3;
constexpr int win_for(int side) { return side == kWhiteSide ? kWhiteWins : kBlueWins; }

extern std::int16_t tabla[kFilas][kColumnas];  // 0 empty, or a side's code
extern signed char key;     // last key taken by the human's turn
extern int stat;            // 0 none, or kTie, kBlueWins, kWhiteWins
extern int t_valido;        // 1 when the last key placed a piece
extern int continuar;       // 1 once the game is over
extern int linea;           // row of the last piece dropped
extern int columna;         // its column

void inicio();
void tiro(int colu, int jugador, int color);
int chk_tablero();

}  // namespace trivola
