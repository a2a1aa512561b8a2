// The board screen and the drawing of one piece.
#include <algorithm>

#include "platform/clicks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"

namespace trivola {

namespace {

// A click anywhere on a column, from its label down to its bottom hole, is
// its F-key; on "Salir" or "F8", F8. Called with the labels' text style
// current.
void declare_board_clicks() {
  constexpr int kLabelTop = 120, kBottom = hole_y(kBoardRows - 1) + kHoleRadius + 1;
  for (int c = 0; c < kBoardColumns; ++c) {
    const int centre = hole_x(c);
    add_click_region(centre - kColumnStep / 2, kLabelTop, centre + kColumnStep / 2, kBottom, 0,
                     static_cast<std::uint8_t>(kF1 + c));
  }
  const int width = std::max(textwidth("Salir"), textwidth(" F8"));
  add_click_region(20, 280, 20 + width, 300 + textheight(" F8"), 0, kF8);
}

}  // namespace

void tablero() {
  limpia();
  cleardevice();
  setfillstyle(SOLID_FILL, 0);
  // The holes take their brown rim from the colour limpia leaves.
  for (int row = 0; row < kBoardRows; ++row)
    for (int column = 0; column < kBoardColumns; ++column)
      fillellipse(hole_x(column), hole_y(row), kHoleRadius, kHoleRadius);
  setcolor(7);
  outtextxy(120, 120, " F1     F2      F3      F4      F5      F6     F7");
  outtextxy(20, 280, "Salir");
  outtextxy(20, 300, " F8");
  outtextxy(16, 240, "Jugador");
  outtextxy(35, 170, "PC");
  setcolor(2);
  outtextxy(250, 80, "T R I V O L A  4");
  // Legend discs: the computer's takes its green rim from the title colour.
  setfillstyle(SOLID_FILL, 1);
  fillellipse(45, 140, 23, 23);
  setcolor(14);
  setfillstyle(SOLID_FILL, 15);
  fillellipse(45, 210, 23, 23);
  declare_board_clicks();
}

void ficha(int X, int Y, int COLOR) {
  setfillstyle(SOLID_FILL, COLOR);
  setcolor(COLOR);
  pieslice(X, Y, 0, 360, kPieceRadius);
  delay(150);
}

}  // namespace trivola
