// The title frame that starts every screen, and the main menu.
#include <algorithm>
#include <iterator>

#include "platform/clicks.h"
#include "platform/graphics.h"
#include "screens/screen_texts.h"
#include "screens/screens.h"

namespace trivola {

void limpia() {
  setcolor(kBlack);
  cleardevice();
  setfillstyle(SOLID_FILL, kWhite);
  settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
  setcolor(kBrown);
  outtextxy(250, 50, "T R I V O L A  4");
}

namespace {

// Each item is its key letter in brown, then the rest of the word in blue
// a fixed 9 pixels further on.
constexpr ScreenText kMenuTexts[] = {
    {190, 100, TRIPLEX_SCR_FONT, 3, kYellow, "P A N T A L L A  P R I N C I P A L"},
    {270, 155, TRIPLEX_SCR_FONT, 2, kBlue, " M E N U "},
    {265, 190, TRIPLEX_SCR_FONT, 2, kBrown, "J"},
    {274, 190, TRIPLEX_SCR_FONT, 2, kBlue, "UEGO"},
    {265, 215, TRIPLEX_SCR_FONT, 2, kBrown, "I"},
    {274, 215, TRIPLEX_SCR_FONT, 2, kBlue, "NSTRUCCIONES"},
    {265, 240, TRIPLEX_SCR_FONT, 2, kBrown, "P"},
    {274, 240, TRIPLEX_SCR_FONT, 2, kBlue, "ROGRAMADORES"},
    {265, 265, TRIPLEX_SCR_FONT, 2, kBrown, "S"},
    {274, 265, TRIPLEX_SCR_FONT, 2, kBlue, "ALIR"},
    {120, 390, TRIPLEX_SCR_FONT, 1, kWhite, "Presione la tecla de color rojo para la opci\xA2n deseada"},
};

// The items, as pairs of texts in kMenuTexts: the key letter, then the word.
constexpr int kFirstItem = 2;
constexpr int kItemCount = 4;

// A click on an item's letter or word is that letter's key. The box goes a
// little past the text, whose slanted strokes reach the end of its advance,
// and stays clear of the next item 25 pixels down.
void declare_item_clicks() {
  constexpr int kPadX = 4, kPadY = 2;
  for (int i = 0; i < kItemCount; ++i) {
    const ScreenText& letter = kMenuTexts[kFirstItem + 2 * i];
    const ScreenText& word = kMenuTexts[kFirstItem + 2 * i + 1];
    settextstyle(word.font, HORIZ_DIR, word.size);
    const int right = std::max(letter.x + textwidth(letter.text), word.x + textwidth(word.text));
    add_click_region(letter.x - kPadX, letter.y - kPadY, right + kPadX, letter.y + textheight(letter.text) + kPadY,
                     static_cast<std::uint8_t>(letter.text[0]));
  }
}

}  // namespace

std::span<const ScreenText> menu_texts() { return kMenuTexts; }

void menu() {
  write_texts(kMenuTexts);
  // Measuring changes the text style; the last text's style is put back,
  // as the screens drawn next expect it.
  declare_item_clicks();
  const ScreenText& last = kMenuTexts[std::size(kMenuTexts) - 1];
  settextstyle(last.font, HORIZ_DIR, last.size);
}

}  // namespace trivola
