// Where every text of every screen stands and in what colour, checked
// against tests/support/screen_layout.cpp, written from what the screens
// must show and not from the tables the screens draw with: a text moved,
// given another colour, face or size, or an extra text, fails here even
// after `make golden` has made the reference pictures agree with the
// program.
//
// Each text's strokes are those the stroke font sets for it alone at its
// position (its glyphs' own side bearings and tops included), and every one
// of them that no later text covers must be in the text's colour on the
// screen. On the screens that show only text, every other pixel is black.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/colours.h"
#include "platform/drawing/framebuffer.h"
#include "shell/key_script.h"
#include "platform/drawing/stroke_font.h"
#include "support/scripted_run.h"
#include "support/screen_layout.h"

namespace trivola {
namespace {

using test::LaidOutText;

struct Rows {
  int first, end;
};
constexpr Rows kWholeScreen = {0, kScreenHeight};
// Over the board, above its column labels and legend discs, only the title
// is drawn (the frame's title must be gone); below the holes only the
// result line.
constexpr Rows kAboveTheBoard = {0, 110};
constexpr Rows kBelowTheBoard = {445, kScreenHeight};

struct Screen {
  const char* name;
  const char* keys;  // a key script that ends waiting on this screen
  std::vector<LaidOutText> texts;
  std::vector<Rows> text_only;  // rows where nothing but these texts is drawn
  GameMode mode = {};
};

constexpr GameMode kTwoPlayers = {2, 1, false};

std::vector<Screen> screens() {
  return {
      {"menu", "", test::menu_layout(), {kWholeScreen}},
      {"credits", "p", test::credits_layout(), {kWholeScreen}},
      {"instructions", "i", test::instructions_layout(), {kWholeScreen}},
      {"board", "j", test::board_layout(), {kAboveTheBoard, kBelowTheBoard}},
      // The result line takes the colour of the last piece dropped, yellow
      // when there was none.
      {"forfeit at once", "j F8", {test::result_line_layout(kBlueWins, kYellow)}, {kBelowTheBoard}},
      {"human wins", "j F2 F5 F7 F3 F5 F3 F5 F4", {test::result_line_layout(kWhiteWins, kWhite)}, {kBelowTheBoard}},
      {"computer wins", "j F2 F2 F5 F6 F2 F4", {test::result_line_layout(kBlueWins, kBlue)}, {kBelowTheBoard}},
      {"tie", "j F4 F2 F1 F5 F6 F7 F7 F1 F6 F5 F1 F4 F3 F3 F3 F2 F3 F4 F5 F2 F7 F1", {test::result_line_layout(kTie, kBlue)},
       {kBelowTheBoard}},
      // Two players: white first, then blue, with the same keys; F8 gives
      // the game to the other player; the piece that fills the board ends
      // the game at once, as the human's does in the original.
      {"two players board", "j", test::two_player_board_layout(), {kAboveTheBoard, kBelowTheBoard}, kTwoPlayers},
      {"two players white wins", "j F4 F4 F5 F5 F6 F6 F7", {test::two_player_result_line_layout(kWhiteWins, kWhite)},
       {kBelowTheBoard}, kTwoPlayers},
      {"two players blue wins", "j F1 F4 F1 F5 F2 F6 F2 F7", {test::two_player_result_line_layout(kBlueWins, kBlue)},
       {kBelowTheBoard}, kTwoPlayers},
      {"two players tie",
       "j F7 F4 F6 F3 F3 F6 F6 F3 F7 F4 F7 F3 F5 F7 F4 F1 F6 F6 F4 F5 F7 F7 F3 F6 F3 F5 F1 F5 F2 F4 F2 F1 F5 F2 F2 F2 "
       "F1 F2 F1 F4 F5 F1",
       {test::two_player_result_line_layout(kTie, kBlue)}, {kBelowTheBoard}, kTwoPlayers},
      {"two players white gives up at once", "j F8", {test::two_player_result_line_layout(kBlueWins, kYellow)}, {kBelowTheBoard},
       kTwoPlayers},
      {"two players blue gives up", "j F4 F8", {test::two_player_result_line_layout(kWhiteWins, kWhite)}, {kBelowTheBoard},
       kTwoPlayers},
  };
}

// Test names and messages show the screen by its name.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// The pixels the stroke font sets for `t` alone.
std::vector<int> strokes_of(const LaidOutText& t) {
  framebuffer().fill(0);
  draw_stroke_text(t.x, t.y, t.text.c_str(), t.font, t.size, 15);
  std::vector<int> out;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    if (framebuffer()[static_cast<std::size_t>(i)] != 0) out.push_back(i);
  framebuffer().fill(0);
  return out;
}

// How many of `pixels`, moved by (dx, dy), are `colour` on `screen`.
int matching(const Framebuffer& screen, const std::vector<int>& pixels, int dx, int dy, int colour) {
  int n = 0;
  for (const int i : pixels) {
    const int x = i % kScreenWidth + dx, y = i / kScreenWidth + dy;
    n += x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight &&
         screen[static_cast<std::size_t>(y * kScreenWidth + x)] == colour;
  }
  return n;
}

// Where the text's strokes are found best, when they are not where they
// should be: "moved by (dx,dy)" or "found nowhere near".
std::string where_found(const Framebuffer& screen, const std::vector<int>& pixels, int colour) {
  int best = 0, best_dx = 0, best_dy = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (const int n = matching(screen, pixels, dx, dy, colour); n > best) best = n, best_dx = dx, best_dy = dy;
  if (best * 10 < static_cast<int>(pixels.size()) * 9) return "found nowhere near in that colour";
  return "found moved by (" + std::to_string(best_dx) + "," + std::to_string(best_dy) + ")";
}

class ScreenLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, EveryTextStandsAtItsPlaceInItsColour) {
  const Screen& s = GetParam();
  const KeyScript keys = parse_key_script(s.keys, "keys");
  ASSERT_TRUE(keys.ok) << keys.error;
  const test::ProgramRun run = test::run_program(keys.codes, test::kReferenceClock, s.mode);
  ASSERT_TRUE(run.script_ended && !run.frames.empty());
  const Framebuffer screen = run.frames.back();

  std::vector<std::vector<int>> strokes;
  for (const LaidOutText& t : s.texts) strokes.push_back(strokes_of(t));
  // A later text draws over an earlier one where they cross.
  std::vector<int> owner(static_cast<std::size_t>(kScreenWidth * kScreenHeight), -1);
  for (std::size_t k = 0; k < strokes.size(); ++k)
    for (const int i : strokes[k]) owner[static_cast<std::size_t>(i)] = static_cast<int>(k);

  for (std::size_t k = 0; k < s.texts.size(); ++k) {
    const LaidOutText& t = s.texts[k];
    SCOPED_TRACE("\"" + t.text + "\" at (" + std::to_string(t.x) + "," + std::to_string(t.y) + ")");
    ASSERT_FALSE(strokes[k].empty());
    int own = 0, wrong = 0, first_wrong = -1;
    for (const int i : strokes[k]) {
      if (owner[static_cast<std::size_t>(i)] != static_cast<int>(k)) continue;
      ++own;
      if (screen[static_cast<std::size_t>(i)] != t.colour) {
        if (first_wrong < 0) first_wrong = i;
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of its " << own << " stroke pixels are not colour " << t.colour << " (first at ("
                        << first_wrong % kScreenWidth << "," << first_wrong / kScreenWidth << "): colour "
                        << (first_wrong >= 0 ? screen[static_cast<std::size_t>(first_wrong)] : 0) << "); "
                        << where_found(screen, strokes[k], t.colour);
  }
  for (const Rows rows : s.text_only) {
    int stray = 0, first_stray = -1;
    for (int i = rows.first * kScreenWidth; i < rows.end * kScreenWidth; ++i)
      if (owner[static_cast<std::size_t>(i)] < 0 && screen[static_cast<std::size_t>(i)] != 0) {
        if (first_stray < 0) first_stray = i;
        ++stray;
      }
    EXPECT_EQ(stray, 0) << "pixels in rows " << rows.first << " to " << rows.end - 1
                        << " that belong to no text, the first at (" << first_stray % kScreenWidth << ","
                        << first_stray / kScreenWidth << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace trivola
