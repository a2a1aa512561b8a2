// The mouse in a real window, with real pointer events from xdotool: a
// click on what a screen shows is the key it stands for, at every scale and
// in a letterboxed window; everything else is no key at all.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/program_window.h"
#include "support/scripted_run.h"
#include "support/xvfb_session.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

// The screen the program waits on after these keys, as the headless run
// draws it.
Framebuffer screen_after(const std::vector<std::uint8_t>& script) {
  const ProgramRun r = run_program(script);
  return r.frames.back();
}

// Points of the 640x480 picture inside what a click there should hit.
struct Point {
  int x, y;
};
constexpr Point kJuego{300, 197};
constexpr Point kInstrucciones{320, 222};
constexpr Point kProgramadores{320, 247};
constexpr Point kMenuTitle{330, 108};  // "P A N T A L L A ...": no item
constexpr Point kSalirF8{40, 306};
// Column c (1-7) at its label, in the middle and on its bottom hole.
Point column(int c, int row) {
  const int x = 135 + 62 * (c - 1) + (c % 3 - 1) * 20;  // not always the centre
  const int ys[] = {126, 300, 440};
  return {x, ys[row % 3]};
}

class WindowClicks : public ProgramWindow<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
    std::string error;
    ASSERT_TRUE(x_.start(error, 1600, 1200)) << error;
    menu_ = screen_after({});
  }

  void open(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--scale", std::to_string(GetParam())};
    args.insert(args.end(), extra.begin(), extra.end());
    window_ = x_.start_program(game_, args, 90s);
    ASSERT_NE(window_, 0u);
    ASSERT_TRUE(shows(menu_)) << "the menu never showed";
  }

  // Window coordinates of a picture point, through the scale and letterbox.
  Point in_window(Point p) {
    const auto size = x_.window_size(window_);
    const Letterbox box = size ? letterbox_for(size->first, size->second) : Letterbox{};
    return {box.x + p.x * box.scale + box.scale / 2, box.y + p.y * box.scale + box.scale / 2};
  }

  void click(Point p, int button = 1) {
    const Point w = in_window(p);
    std::string error;
    ASSERT_TRUE(x_.click(window_, w.x, w.y, button, &error)) << error;
  }

  ::testing::AssertionResult shows(const Framebuffer& expected, std::chrono::milliseconds timeout = 20s) {
    return comes_to_show(x_, window_, expected, timeout);
  }

  // The window still shows `expected` after a while in which a wrongly
  // queued key would have changed it.
  void still_shows(const Framebuffer& expected, const char* after) {
    std::this_thread::sleep_for(400ms);
    std::string why;
    const auto image = x_.capture(window_);
    ASSERT_TRUE(image);
    EXPECT_TRUE(shows_screen(*image, expected, &why)) << after << ": " << why;
  }
};

TEST_P(WindowClicks, ClickingColumnsPlaysAWholeGameToTheHeadlessScreen) {
  ASSERT_NO_FATAL_FAILURE(open({"--clock", std::to_string(kReferenceClock)}));
  click(kJuego);
  ASSERT_TRUE(shows(screen_after(ch('j')))) << "a click on JUEGO did not open the board";
  // The human's diagonal, every click at once and at several heights: those
  // made while pieces fall wait their turn, as keys do.
  const int columns[] = {2, 5, 7, 3, 5, 3, 5, 4};
  std::vector<std::uint8_t> keys_of_game = ch('j');
  int row = 0;
  for (const int c : columns) {
    click(column(c, row++));
    const auto f = F(c);
    keys_of_game.insert(keys_of_game.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(shows(screen_after(keys_of_game), 60s)) << "the game did not end on the headless run's screen";
  // Anywhere on the result line's picture is a key: back to the menu.
  click({600, 20});
  EXPECT_TRUE(shows(menu_)) << "a click at the result line did not bring the menu";
  quit();
}

// The click that gives the window the focus is a click too: the player's
// first click on the menu must not be lost.
TEST_P(WindowClicks, TheClickThatFocusesTheWindowCounts) {
  ASSERT_NO_FATAL_FAILURE(open());
  const Point w = in_window(kProgramadores);
  std::string error;
  // Focus the window and click at once, as a window manager does for a
  // click on a window in the background.
  ASSERT_TRUE(x_.xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(w.x), std::to_string(w.y),
                          "windowfocus", std::to_string(window_), "click", "1"},
                         &error))
      << error;
  EXPECT_TRUE(shows(screen_after(ch('p')), 5s)) << "the focusing click on PROGRAMADORES was lost";
  quit({"Return"});
}

TEST_P(WindowClicks, SalirOnTheBoardIsF8) {
  ASSERT_NO_FATAL_FAILURE(open());
  click(kJuego);
  ASSERT_TRUE(shows(screen_after(ch('j'))));
  click(kSalirF8);
  // F8 gives the game up: the board stays until one more key.
  std::string error;
  ASSERT_TRUE(x_.send_keys({"x"}, &error)) << error;
  EXPECT_TRUE(shows(menu_)) << "Salir did not end the game";
  quit();
}

TEST_P(WindowClicks, CreditsAndInstructionsOpenAndCloseWithAClick) {
  ASSERT_NO_FATAL_FAILURE(open());
  click(kProgramadores);
  ASSERT_TRUE(shows(screen_after(ch('p')))) << "a click on PROGRAMADORES did not show the credits";
  click({10, 470});
  ASSERT_TRUE(shows(menu_)) << "a click on the credits did not bring the menu";
  click(kInstrucciones);
  ASSERT_TRUE(shows(screen_after(ch('i')))) << "a click on INSTRUCCIONES did not show the instructions";
  click({320, 240});
  ASSERT_TRUE(shows(menu_)) << "a click on the instructions did not bring the menu";
  quit();
}

TEST_P(WindowClicks, MarginsOtherButtonsWheelAndDragsAreNoKeys) {
  ASSERT_NO_FATAL_FAILURE(open());
  // A larger window: the picture is letterboxed, with black margins.
  const int scale = GetParam();
  ASSERT_TRUE(x_.resize(window_, 640 * scale + 120, 480 * scale + 90));
  ASSERT_TRUE(shows(menu_)) << "the resized window lost the menu";
  const Point juego = in_window(kJuego);
  std::string error;
  ASSERT_TRUE(x_.click(window_, 20, juego.y, 1, &error)) << error;  // the left margin, level with JUEGO
  still_shows(menu_, "a click on the margin");
  click(kJuego, 3);
  still_shows(menu_, "a right click on JUEGO");
  click(kJuego, 2);
  still_shows(menu_, "a middle click on JUEGO");
  click(kJuego, 4);
  click(kJuego, 5);
  still_shows(menu_, "the wheel over JUEGO");
  click(kMenuTitle);
  still_shows(menu_, "a click on the menu's title");
  const Point instrucciones = in_window(kInstrucciones);
  ASSERT_TRUE(x_.drag(window_, juego.x, juego.y, instrucciones.x, instrucciones.y, &error)) << error;
  still_shows(menu_, "a drag from JUEGO onto INSTRUCCIONES");
  // The picture's own points still click, through the letterbox.
  click(kJuego);
  EXPECT_TRUE(shows(screen_after(ch('j')))) << "a click on JUEGO in the letterboxed window did not open the board";
  quit({"F8", "x"});
}

// A click is a press and a release near each other on one region; each
// half of that rule alone must keep a drag from being a key. The columns'
// regions meet at x = 166 (column 1 ends, column 2 begins).
TEST_P(WindowClicks, APressAndReleaseFarApartOrOnTwoRegionsIsNoKey) {
  ASSERT_NO_FATAL_FAILURE(open({"--clock", std::to_string(kReferenceClock)}));
  click(kJuego);
  const Framebuffer board = screen_after(ch('j'));
  ASSERT_TRUE(shows(board));
  struct Drag {
    const char* name;
    Point press, release;
  };
  const Drag no_keys[] = {
      {"from column 1's label to its bottom hole", {115, 140}, {155, 400}},
      {"6 pixels across from column 1 into column 2", {163, 300}, {169, 300}},
  };
  std::string error;
  for (const Drag& d : no_keys) {
    const Point a = in_window(d.press), b = in_window(d.release);
    ASSERT_TRUE(x_.drag(window_, a.x, a.y, b.x, b.y, &error)) << error;
    still_shows(board, d.name);
  }
  // A press and a release a few pixels apart in one column is a click.
  const Point a = in_window({115, 300}), b = in_window({120, 305});
  ASSERT_TRUE(x_.drag(window_, a.x, a.y, b.x, b.y, &error)) << error;
  std::vector<std::uint8_t> keys = ch('j');
  const auto f1 = F(1);
  keys.insert(keys.end(), f1.begin(), f1.end());
  EXPECT_TRUE(shows(screen_after(keys))) << "a click that slipped 5 pixels inside column 1 dropped no piece";
  quit({"F8", "x"});
}

TEST_P(WindowClicks, ThePointerIsAHandOverWhatClicks) {
  if (!XvfbSession::cursor_images_available()) {
    if (running_in_ci()) FAIL() << "built without XFixes (libxfixes-dev)";
    GTEST_SKIP() << "built without XFixes (libxfixes-dev)";
  }
  ASSERT_NO_FATAL_FAILURE(open());
  std::string error;
  // The shape under the pointer once it has settled at a picture point.
  auto shape_at = [&](Point p) {
    const Point w = in_window(p);
    EXPECT_TRUE(x_.xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(w.x), std::to_string(w.y)},
                           &error))
        << error;
    std::this_thread::sleep_for(300ms);
    return x_.cursor_image();
  };
  const auto plain = shape_at(kMenuTitle);
  const auto over_item = shape_at(kJuego);
  ASSERT_TRUE(plain && over_item);
  EXPECT_NE(plain->pixels, over_item->pixels) << "the pointer looks the same over JUEGO as over the title";
  const auto back = shape_at({600, 450});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, plain->pixels) << "the pointer kept its hand off the items";
  // The screen changes under a pointer that stays still: the hand follows.
  const auto hand = over_item;
  shape_at(column(3, 1));
  ASSERT_TRUE(x_.send_keys({"j"}, &error)) << error;
  ASSERT_TRUE(shows(screen_after(ch('j'))));
  std::this_thread::sleep_for(300ms);
  const auto on_board = x_.cursor_image();
  ASSERT_TRUE(on_board);
  EXPECT_EQ(on_board->pixels, hand->pixels) << "no hand over a column once the board was drawn under the pointer";
  quit({"F8", "x"});
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowClicks, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "scale" + std::to_string(info.param); });

}  // namespace
}  // namespace trivola::test
