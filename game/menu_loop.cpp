#include "game/menu_loop.h"

#include "game/board.h"
#include "game/modes.h"
#include "game/turns.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/screens.h"

namespace trivola {

namespace {

// Drawn in whatever colour and text style the game left current; stat is
// always 1, 2 or 3 here.
void write_result_line() {
  const PlacedText& line = result_line(stat);
  outtextxy(line.x, line.y, line.text);
  click_anywhere_for_a_key();
}

}  // namespace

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
      write_result_line();
      // A mode with the assist may take moves back here and play on.
      while (take_back_at_the_end(getch())) write_result_line();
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
