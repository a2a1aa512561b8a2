// What a click on each screen stands for, checked against the pixels the
// screen drew: every stroke of an item, label or hole is clickable and gives
// its key, and nothing else of the picture is.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/click_regions.h"
#include "platform/clicks.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/console.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

using test::ScriptedRun;

std::string describe(const std::optional<KeyPress>& p) {
  if (!p) return "no key";
  if (p->code) return std::string("'") + static_cast<char>(p->code) + "'";
  return "scan " + std::to_string(p->scan);
}

KeyPress letter(char c) { return KeyPress{static_cast<std::uint8_t>(c), 0}; }
KeyPress fkey(int n) { return KeyPress{0, static_cast<std::uint8_t>(0x3A + n)}; }

TEST(ClickRegions, EveryStrokeOfAMenuItemGivesItsLetterAndNothingElseClicks) {
  ScriptedRun session;
  limpia();
  menu();
  const Framebuffer& fb = framebuffer();
  // The items' rows: brown letters and blue words between the menu's
  // heading and the hint at the bottom.
  const std::map<int, char> item_rows = {{190, 'J'}, {215, 'I'}, {240, 'P'}, {265, 'S'}};
  int checked = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const int colour = fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
      const auto got = click_region_at(x, y);
      const bool item_colour = colour == 1 || colour == 6;
      if (item_colour && y >= 185 && y < 290) {
        auto row = item_rows.upper_bound(y);
        --row;
        ASSERT_EQ(got, letter(row->second)) << "(" << x << ", " << y << ") gives " << describe(got);
        ++checked;
      } else if (colour != 0) {
        // Titles, the heading and the hint are no items.
        ASSERT_FALSE(got) << "(" << x << ", " << y << ") of colour " << colour << " gives " << describe(got);
      }
    }
  EXPECT_GT(checked, 400) << "too few item pixels: the menu drew elsewhere";
  EXPECT_FALSE(click_region_at(5, 5)) << "the corner of the picture";
  EXPECT_FALSE(click_region_at(265, 185)) << "above JUEGO";
  EXPECT_FALSE(click_region_at(265, 210)) << "between JUEGO and INSTRUCCIONES";
}

TEST(ClickRegions, AColumnClicksOverItsWholeHeightAndSalirIsF8) {
  ScriptedRun session;
  tablero();
  struct Case {
    int x, y;
    std::optional<KeyPress> expected;
  };
  const Case cases[] = {
      {135, 125, fkey(1)},      // F1's label
      {135, 300, fkey(1)},      // its middle hole
      {135, 442, fkey(1)},      // the foot of its bottom hole
      {165, 300, fkey(1)},      // between holes, still column 1
      {167, 300, fkey(2)},      // the next column's half
      {507, 170, fkey(7)},      // F7's top hole
      {537, 420, fkey(7)},      // F7's right half
      {135, 446, std::nullopt},  // below the board
      {135, 110, std::nullopt},  // above the labels
      {600, 300, std::nullopt},  // right of the board
      {45, 140, std::nullopt},  // the computer's legend disc
      {45, 210, std::nullopt},  // the player's legend disc
      {30, 290, KeyPress{0, 0x42}},  // "Salir"
      {40, 307, KeyPress{0, 0x42}},  // "F8"
      {300, 85, std::nullopt},  // the title
  };
  for (const Case& c : cases)
    EXPECT_EQ(click_region_at(c.x, c.y), c.expected)
        << "(" << c.x << ", " << c.y << ") gives " << describe(click_region_at(c.x, c.y));
  // Every pixel of every hole, rim included, from the top hole to the bottom one.
  for (int c = 0; c < 7; ++c)
    for (int y = 170 - 23; y <= 420 + 23; ++y)
      for (int x = 135 + 62 * c - 23; x <= 135 + 62 * c + 23; ++x)
        ASSERT_EQ(click_region_at(x, y), fkey(c + 1)) << "(" << x << ", " << y << ")";
}

TEST(ClickRegions, ScreensThatWaitForAnyKeyTakeAClickAnywhere) {
  ScriptedRun session;
  for (void (*screen)() : {presenta, instrucciones}) {
    screen();
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}, {5, 470}})
      EXPECT_EQ(click_region_at(x, y), letter('\r')) << "(" << x << ", " << y << ")";
  }
}

TEST(ClickRegions, WipingTheScreenForgetsThemAndTheLastDeclaredWins) {
  ScriptedRun session({'x'});
  tablero();
  ASSERT_EQ(click_region_at(135, 300), fkey(1));
  click_anywhere_for_a_key();
  EXPECT_EQ(click_region_at(135, 300), letter('\r')) << "the result line is over the board";
  cleardevice();
  EXPECT_FALSE(click_region_at(135, 300));
  EXPECT_FALSE(click_region_at(0, 0));
  // Off the picture and at its far edges.
  add_click_region(0, 0, kScreenWidth, kScreenHeight, 'a');
  EXPECT_FALSE(click_region_at(-1, 0));
  EXPECT_FALSE(click_region_at(kScreenWidth, 0));
  EXPECT_TRUE(click_region_at(kScreenWidth - 1, kScreenHeight - 1));
}

TEST(ClickRegions, AClickIsQueuedLikeAKeyInOrderWithKeys) {
  ScriptedRun session;
  tablero();
  push_key_press(0, 0x3F);  // F5 typed
  EXPECT_TRUE(click_at(135, 300));  // then F1 clicked
  EXPECT_FALSE(click_at(600, 300));  // nothing there: nothing queued
  push_key_press('j');
  const int expected[] = {0, 0x3F, 0, 0x3B, 'j'};
  for (const int code : expected) EXPECT_EQ(getch(), code);
}

}  // namespace
}  // namespace trivola
