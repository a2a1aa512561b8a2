// What a click on each screen stands for, checked against the pixels the
// screen drew: every stroke of an item, label or hole is clickable and gives
// its key, and nothing else of the picture is. Then what counts as a click,
// and the pointer's shape, as every backend gets them from the platform.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input/click_regions.h"
#include "platform/clicks.h"
#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"
#include "platform/console.h"
#include "platform/pointer.h"
#include "screens/screens.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

using test::ScriptedRun;

// Waiting for a key that no one gives: the test asked for one more than it
// queued.
class UserBackend final : public Backend {
 public:
  bool start(std::string&) override { return true; }
  void present(const Framebuffer&, const RowSpans&) override {}
  void wait_until(std::optional<SteadyTime> deadline) override {
    if (!deadline) throw test::ScriptEnded{};
  }
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return false; }
};

// Graphics started with no key script: keys and clicks are the user's,
// given by the test.
class UserSession : public ScriptedRun {
 public:
  UserSession() : ScriptedRun({}, by_the_user()) {}

 private:
  static test::ScriptedRunOptions by_the_user() {
    test::ScriptedRunOptions options;
    options.keyboard = std::make_unique<UserBackend>();
    return options;
  }
};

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
  UserSession session;
  tablero();
  const auto click = [](int x, int y) {
    pointer_down(x, y, PointerButton::main);
    return pointer_up(x, y, PointerButton::main);
  };
  push_key_press({0, 0x3F});  // F5 typed
  EXPECT_TRUE(click(135, 300));  // then F1 clicked
  EXPECT_FALSE(click(600, 300));  // nothing there: nothing queued
  push_key_press({'j'});
  const int expected[] = {0, 0x3F, 0, 0x3B, 'j'};
  for (const int code : expected) EXPECT_EQ(getch(), code);
}

struct PointerEvent {
  enum Kind { down, up, cancel } kind;
  int x = 0, y = 0;
  PointerButton button = PointerButton::main;
};

struct ClickCase {
  const char* what;
  void (*screen)();
  std::vector<PointerEvent> events;  // the last one an up
  std::vector<KeyPress> queued;      // by the releases, in order
};

TEST(PointerRule, APressAndReleaseNearItOnTheSameRegionIsItsKey) {
  using E = PointerEvent;
  const PointerButton other = PointerButton::other;
  const ClickCase cases[] = {
      {"in place", tablero, {{E::down, 135, 300}, {E::up, 135, 300}}, {fkey(1)}},
      {"8 pixels away both ways", tablero, {{E::down, 135, 300}, {E::up, 143, 292}}, {fkey(1)}},
      {"9 pixels across", tablero, {{E::down, 135, 300}, {E::up, 144, 300}}, {}},
      {"9 pixels down", tablero, {{E::down, 135, 300}, {E::up, 135, 309}}, {}},
      {"onto the next column", tablero, {{E::down, 162, 300}, {E::up, 168, 300}}, {}},
      {"from beside the board onto a column", tablero, {{E::down, 100, 300}, {E::up, 106, 300}}, {}},
      {"another button", tablero, {{E::down, 135, 300, other}, {E::up, 135, 300, other}}, {}},
      {"pressed by another button", tablero, {{E::down, 135, 300, other}, {E::up, 135, 300}}, {}},
      {"released by another button", tablero, {{E::down, 135, 300}, {E::up, 135, 300, other}}, {}},
      {"a second finger meanwhile", tablero,
       {{E::down, 135, 300}, {E::down, 300, 300, other}, {E::up, 135, 300}}, {}},
      {"cancelled", tablero, {{E::down, 135, 300}, {E::cancel}, {E::up, 135, 300}}, {}},
      {"pressed off the picture", presenta, {{E::down, kOffPicture, 5}, {E::up, 2, 5}}, {}},
      {"released off the picture", presenta, {{E::down, 636, 5}, {E::up, 642, 5}}, {}},
      {"anywhere on the credits", presenta, {{E::down, 636, 5}, {E::up, 639, 0}}, {letter('\r')}},
      {"a second click after a first", tablero,
       {{E::down, 135, 300}, {E::up, 135, 300}, {E::down, 507, 300}, {E::up, 507, 300}}, {fkey(1), fkey(7)}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    UserSession session;
    c.screen();
    bool clicked = false;
    for (const PointerEvent& e : c.events) {
      if (e.kind == E::down) pointer_down(e.x, e.y, e.button);
      if (e.kind == E::up) clicked = pointer_up(e.x, e.y, e.button);
      if (e.kind == E::cancel) pointer_cancel();
    }
    EXPECT_EQ(clicked, !c.queued.empty()) << "the last release";
    std::vector<int> expected;
    for (const KeyPress& key : c.queued) {
      expected.push_back(key.code);
      if (key.code == 0) expected.push_back(key.scan);
    }
    expected.push_back('z');
    push_key_press({'z'});  // after whatever the pointer queued
    std::vector<int> got;
    for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(getch());
    EXPECT_EQ(got, expected);
  }
}

TEST(PointerRule, ThePointerIsAHandOverWhatClicksAsTheScreenChanges) {
  UserSession session;
  menu();
  pointer_moved(300, 197);  // JUEGO
  EXPECT_EQ(pointer_shape(), PointerShape::hand);
  pointer_moved(330, 108);  // the menu's heading
  EXPECT_EQ(pointer_shape(), PointerShape::arrow);
  pointer_moved(135, 300);  // nothing of the menu; column 1 of the board
  EXPECT_EQ(pointer_shape(), PointerShape::arrow);
  tablero();  // drawn under the still pointer
  EXPECT_EQ(pointer_shape(), PointerShape::hand);
  pointer_down(135, 300, PointerButton::main);  // a press moves it too
  pointer_moved(kOffPicture, kOffPicture);
  EXPECT_EQ(pointer_shape(), PointerShape::arrow);
  pointer_down(135, 300, PointerButton::main);
  EXPECT_EQ(pointer_shape(), PointerShape::hand);
  cleardevice();
  EXPECT_EQ(pointer_shape(), PointerShape::arrow);
}

TEST(PointerRule, NothingClicksWhileAKeyScriptPlays) {
  ScriptedRun session({'x'});
  tablero();
  pointer_moved(135, 300);
  EXPECT_EQ(pointer_shape(), PointerShape::arrow);
  pointer_down(135, 300, PointerButton::main);
  EXPECT_FALSE(pointer_up(135, 300, PointerButton::main));
  EXPECT_EQ(getch(), 'x') << "the click was queued before the script";
}

}  // namespace
}  // namespace trivola
