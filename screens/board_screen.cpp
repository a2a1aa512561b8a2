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

// Two players' labels are wider than "Jugador" and "PC": at the original
// labels' places "Jugador 2" would reach the first column's hole.
constexpr SideTexts kSideTexts[] = {
    {{16, 240, "Jugador"}, {35, 170, "PC"},  //
     {235, 460, "Juego Empatado"}, {230, 460, "Gana la Maquina"}, {230, 460, "Gana el Jugador"}},
    {{9, 240, "Jugador 1"}, {9, 170, "Jugador 2"},  //
     {235, 460, "Juego Empatado"}, {230, 460, "Gana el Jugador 2"}, {230, 460, "Gana el Jugador 1"}},
};

const SideTexts* sides = &kSideTexts[0];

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
  setfillstyle(SOLID_FILL, kBlack);
  // The holes take their brown rim from the colour limpia leaves.
  for (int row = 0; row < kBoardRows; ++row)
    for (int column = 0; column < kBoardColumns; ++column)
      fillellipse(hole_x(column), hole_y(row), kHoleRadius, kHoleRadius);
  setcolor(kLightGrey);
  outtextxy(120, 120, kColumnLabels);
  outtextxy(20, 280, "Salir");
  outtextxy(20, 300, " F8");
  outtextxy(sides->white_label.x, sides->white_label.y, sides->white_label.text);
  outtextxy(sides->blue_label.x, sides->blue_label.y, sides->blue_label.text);
  setcolor(kGreen);
  outtextxy(250, 80, "T R I V O L A  4");
  // Legend discs: the computer's takes its green rim from the title colour.
  setfillstyle(SOLID_FILL, kBlue);
  fillellipse(45, 140, 23, 23);
  setcolor(kYellow);
  setfillstyle(SOLID_FILL, kWhite);
  fillellipse(45, 210, 23, 23);
  declare_board_clicks();
}

void ficha(int X, int Y, int COLOR) {
  draw_piece(X, Y, COLOR);
  delay(150);
}

void draw_piece(int X, int Y, int colour) {
  setfillstyle(SOLID_FILL, colour);
  setcolor(colour);
  pieslice(X, Y, 0, 360, kPieceRadius);
}

void name_the_sides(int players) { sides = &kSideTexts[players == 2 ? 1 : 0]; }

const PlacedText& result_line(int stat) {
  return stat == 1 ? sides->tie : stat == 2 ? sides->blue_wins : sides->white_wins;
}

// A text drawn again over itself sets the same pixels: the labels change
// colour and nothing around them does.
void mark_turn(Turn turn) {
  setcolor(turn == Turn::white ? kTurnColour : kLightGrey);
  outtextxy(sides->white_label.x, sides->white_label.y, sides->white_label.text);
  setcolor(turn == Turn::blue ? kTurnColour : kLightGrey);
  outtextxy(sides->blue_label.x, sides->blue_label.y, sides->blue_label.text);
  setcolor(kLightGrey);
}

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

}  // namespace trivola
