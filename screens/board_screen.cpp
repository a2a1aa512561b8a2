// The board screen and the drawing of one piece.
#include <algorithm>
#include <cstring>

#include "platform/clicks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"

namespace trivola {

namespace {

constexpr const char* kColumnLabels = " F1     F2      F3      F4      F5      F6     F7";

BoardLegend legend = {"Jugador", "PC"};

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
  outtextxy(120, 120, kColumnLabels);
  outtextxy(20, 280, "Salir");
  outtextxy(20, 300, " F8");
  outtextxy(16, 240, legend.white);
  outtextxy(35, 170, legend.blue);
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

void set_board_legend(const BoardLegend& names) { legend = names; }

// The labels are one text, and a text's letters fall where the sum of the
// advances before them puts them: drawing only the start of that text up
// to column `c`'s label, and then the start before it in the labels'
// grey, sets exactly that label's pixels.
void draw_column_label(int c, int color) {
  const char name[] = {'F', static_cast<char>('1' + c), '\0'};
  const std::size_t at = static_cast<std::size_t>(std::strstr(kColumnLabels, name) - kColumnLabels);
  char start[64] = {};
  std::memcpy(start, kColumnLabels, at + 2);
  setcolor(color);
  outtextxy(120, 120, start);
  start[at] = '\0';
  setcolor(7);
  outtextxy(120, 120, start);
}

void erase_piece(int X, int Y) {
  setfillstyle(SOLID_FILL, 0);
  setcolor(0);
  pieslice(X, Y, 0, 360, kPieceRadius);
}

}  // namespace trivola
