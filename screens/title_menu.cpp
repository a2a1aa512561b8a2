// The title frame that starts every screen, and the main menu.
#include "platform/graphics.h"
#include "screens/screen_texts.h"
#include "screens/screens.h"

namespace trivola {

void limpia() {
  setcolor(0);
  cleardevice();
  setfillstyle(SOLID_FILL, 15);
  settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
  setcolor(6);
  outtextxy(250, 50, "T R I V O L A  4");
}

namespace {

// Each item is its key letter in brown, then the rest of the word in blue
// a fixed 9 pixels further on.
constexpr ScreenText kMenuTexts[] = {
    {190, 100, TRIPLEX_SCR_FONT, 3, 14, "P A N T A L L A  P R I N C I P A L"},
    {270, 155, TRIPLEX_SCR_FONT, 2, 1, " M E N U "},
    {265, 190, TRIPLEX_SCR_FONT, 2, 6, "J"},
    {274, 190, TRIPLEX_SCR_FONT, 2, 1, "UEGO"},
    {265, 215, TRIPLEX_SCR_FONT, 2, 6, "I"},
    {274, 215, TRIPLEX_SCR_FONT, 2, 1, "NSTRUCCIONES"},
    {265, 240, TRIPLEX_SCR_FONT, 2, 6, "P"},
    {274, 240, TRIPLEX_SCR_FONT, 2, 1, "ROGRAMADORES"},
    {265, 265, TRIPLEX_SCR_FONT, 2, 6, "S"},
    {274, 265, TRIPLEX_SCR_FONT, 2, 1, "ALIR"},
    {120, 390, TRIPLEX_SCR_FONT, 1, 15, "Presione la tecla de color rojo para la opci\xA2n deseada"},
};

}  // namespace

std::span<const ScreenText> menu_texts() { return kMenuTexts; }

void menu() { write_texts(kMenuTexts); }

}  // namespace trivola
