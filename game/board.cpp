#include "game/board.h"

#include "screens/screens.h"

namespace trivola {

std::int16_t tabla[kFilas][kColumnas] = {};
signed char key = 0;
int stat = 0;
int t_valido = 0;
int continuar = 0;
int linea = 0;
int columna = 0;

void inicio() {
  for (int fila = 0; fila < kFilas; ++fila)
    for (int col = 0; col < kColumnas; ++col) tabla[fila][col] = 0;
  key = 0;
  stat = 0;
  t_valido = 0;
  continuar = 0;
  linea = 0;
  columna = 0;
}

void tiro(int colu, int jugador, int color) {
  const int x = hole_x(colu);
  // The descent itself finds the landing row; the caller guarantees row 0
  // is empty.
  int LINEA = 0;
  while (LINEA < kFilas - 1 && tabla[LINEA + 1][colu] == 0) {
    ficha(x, hole_y(LINEA), color);
    ficha(x, hole_y(LINEA), kBlack);
    ++LINEA;
  }
  // The landing is the last drawing, so `color` stays current for whatever
  // is written after the game.
  ficha(x, hole_y(LINEA), color);
  columna = colu;
  linea = LINEA;
  tabla[linea][columna] = static_cast<std::int16_t>(jugador);
}

int chk_tablero() {
  for (int col = 0; col < kColumnas; ++col)
    for (int fila = 0; fila < kFilas; ++fila)
      if (tabla[fila][col] == 0) return 1;
  return 0;
}

}  // namespace trivola
