#include "game/menu_loop.h"

#include "game/board.h"
#include "game/extras.h"
#include "game/turns.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/screens.h"

namespace trivola {

int main() {
  int bandera = 1;
  char op;
  int gd = DETECT;
  int gm;
  initgraph(&gd, &gm, "c:\\tc\\bgi");
  while (bandera) {
    limpia();
    menu();
    // Each code is one menu key: an extended key makes two passes.
    op = static_cast<char>(getch());
    if (op == 'J' || op == 'j') {
      inicio();
      tablero();
      juego();
      // Drawn in whatever colour and text style the game left current.
      if (stat == 1) outtextxy(235, 460, "Juego Empatado");
      const bool two = game_mode().players == 2;
      if (stat == 2) outtextxy(230, 460, two ? "Gana el Jugador 2" : "Gana la Maquina");
      if (stat == 3) outtextxy(230, 460, two ? "Gana el Jugador 1" : "Gana el Jugador");
      click_anywhere_for_a_key();
      getch();
    }
    if (op == 'P' || op == 'p') {
      presenta();
      getch();
    }
    if (op == 'I' || op == 'i') {
      instrucciones();
      getch();
    }
    if (op == 'S' || op == 's') bandera = 0;
  }
  return 0;
}

}  // namespace trivola
