// The credits and the instructions: fixed texts, no keys read here.
#include "platform/clicks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/screen_texts.h"
#include "screens/screens.h"

namespace trivola {

namespace {

// The people and the school are invented; the addresses are under a
// reserved example domain. Author rows: the name filled to 33 characters,
// the student number from the 34th, blanks to 42 in all.
constexpr ScreenText kCredits[] = {
    {150, 110, TRIPLEX_SCR_FONT, 3, kWhite, "I N T E L I G E N C I A  A R T I F I C I A L"},
    {270, 180, TRIPLEX_SCR_FONT, 2, kBrown, "PROGRAMADORES"},
    {150, 210, TRIPLEX_SCR_FONT, 2, kWhite, "Fulano de Tal Ejemplar           95-00173 "},
    {150, 280, TRIPLEX_SCR_FONT, 2, kWhite, "Mengana de Cual Inventada        95-00248 "},
    {120, 220, TRIPLEX_SCR_FONT, 2, kBrown, "         fulano.detal@example.org"},
    {120, 290, TRIPLEX_SCR_FONT, 2, kBrown, "         mengana.decual@example.org"},
    {180, 120, TRIPLEX_SCR_FONT, 1, kWhite, "Dra. Zutana Perengano Ficticia"},
    {250, 360, TRIPLEX_SCR_FONT, 1, kWhite, "Programa escrito en C++"},
    {190, 30, SCRIPT_FONT, 1, kWhite, "Universidad Imaginaria del Valle"},
    {180, 50, SCRIPT_FONT, 1, kWhite, " Facultad de Ingenieria y Ciencias"},
    {225, 60, SCRIPT_FONT, 1, kWhite, "          Campus Arboleda"},
    {190, 410, SCRIPT_FONT, 1, kWhite, "Ingenieria en Sistemas Computacionales"},
    {190, 430, SCRIPT_FONT, 1, kWhite, "    Quinto semestre, grupo B"},
};

// outtextxy does not wrap, so each row is broken by hand. Rows of a paragraph sit 20 pixels apart
// and paragraphs 40, as from y 160 to y 200. The word split between the rows at y 200 and y 220
// ties those two together when the wording changes.
constexpr ScreenText kInstructions[] = {
    {220, 90, TRIPLEX_SCR_FONT, 3, kWhite, "I N S T R U C C I O N E S"},
    {100, 120, SIMPLEX_FONT, 1, kWhite, "TRIVOLA-4 o Cuatro en Raya que consiste en formar una"},
    {100, 140, SIMPLEX_FONT, 1, kWhite, "linea de 4 fichas del mismo color,ya sea en forma    "},
    {100, 160, SIMPLEX_FONT, 1, kWhite, "vertical,horizontal o diagonal."},
    {100, 200, SIMPLEX_FONT, 1, kWhite, "El juego empieza pulsando las teclas F1 a F7 e intro-"},
    {100, 220, SIMPLEX_FONT, 1, kWhite, "ducira las fichas en forma vertical y asi sucesivamente "},
    {100, 240, SIMPLEX_FONT, 1, kWhite, "hasta ganar o perder."},
    {100, 280, SIMPLEX_FONT, 1, kWhite, "Si desea Salir pulse la tecla F8. "},
    {100, 450, TRIPLEX_SCR_FONT, 1, kBrown, "Pulse cualquier tecla para regresar al menu "},
};

}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run.
std::span<const ScreenText> credits_texts() { return kCredits; }
std::span<const ScreenText> instructions_texts() { return kInstructions; }

// Font, size and colour are set before each row because outtextxy takes none of them. Rows are
// drawn in table order, and the last row's style and colour remain in effect afterwards, which
// matters to code that draws without setting its own.
void write_texts(std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    settextstyle(t.font, HORIZ_DIR, t.size);
    setcolor(t.colour);
    outtextxy(t.x, t.y, t.text);
  }
}

// One region over the whole screen turns a click into kEnter, so the mouse answers a "press any
// key" prompt just as the keyboard does.
void click_anywhere_for_a_key() {
  add_click_region(0, 0, kScreenWidth, kScreenHeight, kEnter);
}

// limpia leaves the game's title at (250, 50), where the credits have rows of their own at y 50
// and y 60. The second clear removes that title, so it has to stay between limpia and write_texts.
void presenta() {
  limpia();
  cleardevice();
  write_texts(kCredits);
  click_anywhere_for_a_key();
}

// Unlike presenta, this keeps the title limpia draws; the table's first row starts below it, at y
// 90.
void instrucciones() {
  limpia();
  write_texts(kInstructions);
  click_anywhere_for_a_key();
}

}  // namespace trivola
