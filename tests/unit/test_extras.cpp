// The modes a player chooses, played through the whole program from key
// scripts: undo gives back the screen as it was, pixel for pixel; the hint
// lights the label of level 3's column and nothing else, until the next
// move; without --assist H and U are keys like any other; levels 2 and 3
// drop as the original computer does, and end the game with their four.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/extras.h"
#include "game/lines.h"
#include "game/search.h"
#include "platform/drawing/framebuffer.h"
#include "platform/test_hooks.h"
#include "screens/board_geometry.h"
#include "support/board_text.h"
#include "support/checked_run.h"
#include "support/scripted_run.h"
#include "support/screen_compare.h"

namespace trivola {
namespace {

constexpr GameMode kAssist = {1, 1, true};
constexpr GameMode kAssistLevel3 = {1, 3, true};
constexpr GameMode kTwoAssist = {2, 1, true};

using Board = std::array<std::array<std::int16_t, kColumnas>, kFilas>;

// Where a run of keys leaves the program: the screen it waits on for the
// next key, the board and the drawing state. The platform stays as the run
// left it while the End lives (the latest End's, when there are several).
struct End {
  Framebuffer screen;
  Board cells;
  DrawingState state;
  std::vector<int> delay_colours;  // the colour of each drawing of a piece
  std::unique_ptr<test::ScriptedRun> run;
};

End play(const std::string& keys, const GameMode& mode) {
  test::ScriptedRunOptions options;
  options.mode = mode;
  End end;
  end.run = std::make_unique<test::ScriptedRun>(test::script_codes(keys), std::move(options));
  EXPECT_FALSE(end.run->run_main()) << "the program returned before the keys' end";
  end.delay_colours = end.run->delay_colours();
  end.screen = framebuffer();
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) end.cells[r][c] = tabla[r][c];
  end.state = drawing_state();
  return end;
}

struct SameEnd {
  const char* name;
  GameMode mode;
  const char* keys;     // end exactly where
  const char* same_as;  // these keys do
};
void PrintTo(const SameEnd& c, std::ostream* os) { *os << c.name; }

const SameEnd kSameEnds[] = {
    // Undo: back to the screen, board and drawing state before the moves.
    {"undo takes back a move and the answer", kAssist, "j F4 u", "j"},
    {"undo as U", kAssist, "j F4 U", "j"},
    {"undo as Backspace", kAssist, "j F4 Backspace", "j"},
    {"undo twice", kAssist, "j F4 F3 u u", "j"},
    {"undo once of two moves", kAssist, "j F4 F3 u", "j F4"},
    {"undo with nothing to take back", kAssist, "j u u", "j"},
    {"undo takes the hint away too", kAssist, "j F4 h u", "j"},
    {"undo on a full column's stack", kAssistLevel3, "j F4 F4 F4 u", "j F4 F4"},
    {"undo, then the same move again", kAssistLevel3, "j F4 F5 u F5", "j F4 F5"},
    {"two players: undo takes back one move", kTwoAssist, "j F4 F3 u", "j F4"},
    {"two players: undo to the empty board", kTwoAssist, "j F4 F3 u u u", "j"},
    {"two players: after an undo the same side moves again", kTwoAssist, "j F4 u F3", "j F3"},
    // Keys that must do nothing.
    {"without assist H and U do nothing", {1, 3, false}, "j F4 h u Backspace H U", "j F4"},
    {"two players without assist H and U do nothing", {2, 1, false}, "j F4 h u", "j F4"},
    {"an arrow's scan code is not H", kAssist, "j F4 Up", "j F4"},
    {"the original game ignores H and U", {}, "j F4 h u", "j F4"},
};

class KeysEndTheSame : public ::testing::TestWithParam<SameEnd> {};

TEST_P(KeysEndTheSame, ScreenBoardAndDrawingState) {
  const SameEnd& c = GetParam();
  const End a = play(c.keys, c.mode);
  const End b = play(c.same_as, c.mode);
  EXPECT_TRUE(test::same_screen(a.screen, b.screen));
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.state.color, b.state.color);
  EXPECT_EQ(a.state.fill_color, b.state.fill_color);
}

INSTANTIATE_TEST_SUITE_P(Extras, KeysEndTheSame, ::testing::ValuesIn(kSameEnds), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// --- the hint ---

struct HintCase {
  const char* name;
  GameMode mode;
  const char* keys;  // ends with the hint shown
  int side;          // whose move it shows
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

const HintCase kHints[] = {
    {"at the start", kAssist, "j h", 1},
    {"after a move and the answer", kAssist, "j F4 h", 1},
    {"asked twice", kAssist, "j F4 F3 h H", 1},
    {"against level 3", kAssistLevel3, "j F4 F4 h", 1},
    {"two players, blue to move", kTwoAssist, "j F4 h", 2},
    {"two players, white to move", kTwoAssist, "j F4 F3 h", 1},
};

class Hint : public ::testing::TestWithParam<HintCase> {};

// The label's pixels, and no others, turn from the labels' grey to the
// hint's colour, over the column level 3 would play for the side to move.
TEST_P(Hint, LightsTheLabelOfLevel3sColumn) {
  const HintCase& c = GetParam();
  const std::string keys = c.keys;
  const End with = play(keys, c.mode);
  const int column = level3_search(tabla, c.side).column;
  std::string before = keys;  // the keys without the hints at their end
  while (before.back() == 'h' || before.back() == 'H') before = before.substr(0, before.rfind(' '));
  const End without = play(before, c.mode);
  const int centre = hole_x(column);
  int changed = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
      if (with.screen[i] == without.screen[i]) continue;
      ++changed;
      ASSERT_TRUE(without.screen[i] == 7 && with.screen[i] == kHintColour && y >= 110 && y < 150 &&
                  x >= centre - kColumnStep / 2 && x < centre + kColumnStep / 2)
          << "pixel (" << x << "," << y << ") went from " << int{without.screen[i]} << " to "
          << int{with.screen[i]} << "; the hint is for column " << column;
    }
  EXPECT_GT(changed, 20) << "column " << column;
  EXPECT_EQ(with.cells, without.cells);
  EXPECT_EQ(with.state.color, without.state.color);
}

INSTANTIATE_TEST_SUITE_P(Extras, Hint, ::testing::ValuesIn(kHints), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

// The next move puts the label back: every label is as the board drew it.
TEST(HintShown, LastsUntilTheNextMove) {
  const End fresh = play("j", kAssist);
  const End after = play("j F4 h F1", kAssist);
  for (int y = 110; y < 150; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
      ASSERT_EQ(after.screen[i], fresh.screen[i]) << "at (" << x << "," << y << ")";
    }
}

// The result line is written in the colour the game leaves current: a hint
// or an undo leaves it as the pieces did.
TEST(HintShown, LeavesTheResultLineItsColour) {
  struct Case {
    const char* keys;
    int colour;
  };
  for (const Case& c : {Case{"j h F8", 14}, Case{"j F4 h F8", 1}, Case{"j F4 u F8", 14}, Case{"j F4 F3 u h F8", 1}}) {
    SCOPED_TRACE(c.keys);
    const End end = play(c.keys, kAssist);
    EXPECT_EQ(test::result_line_problem(2, c.colour), "");
  }
}

// --- levels 2 and 3 in the game ---

class Level : public ::testing::TestWithParam<int> {};

// The answer falls as the original's does: drawn row by row in blue and
// erased, then at rest; level 3's column is its search's, on the board the
// human's move left.
TEST_P(Level, DropsItsAnswerAsTheOriginalDoes) {
  const int level = GetParam();
  const End end = play("j F4", {1, level, false});
  const std::vector<int>& colours = end.delay_colours;
  ASSERT_GE(colours.size(), 12u);
  const std::vector<int> answer(colours.begin() + 11, colours.end());  // after the human's 11 drawings
  int row = -1, col = -1;
  for (int c = 0; c < kColumnas; ++c)
    for (int r = 0; r < kFilas; ++r)
      if (tabla[r][c] == 2) row = r, col = c;
  ASSERT_GE(row, 0) << test::board_text();
  EXPECT_EQ(test::count_cells(2), 1);
  ASSERT_EQ(answer.size(), static_cast<std::size_t>(2 * row + 1));
  for (std::size_t i = 0; i < answer.size(); ++i) EXPECT_EQ(answer[i], i % 2 == 0 ? 1 : 0) << "drawing " << i;
  EXPECT_EQ(test::cells_problem(), "");
  if (level == 3) {
    tabla[row][col] = 0;
    EXPECT_EQ(level3_search(tabla, 2).column, col);
  }
}

// Its four ends the game as its win, in blue; the human plays the first
// column with room, every time.
TEST_P(Level, WinsWithItsFour) {
  const int level = GetParam();
  std::string keys = "j";
  End end;
  for (int moves = 0; moves < 21; ++moves) {
    keys += " F" + std::to_string(moves / 6 + 1);
    end = play(keys, {1, level, false});
    if (stat != 0) break;
  }
  EXPECT_EQ(stat, 2) << test::board_text();
  EXPECT_EQ(linea_de_3(linea, columna, 2), 1) << test::board_text();
  EXPECT_EQ(test::result_line_problem(2, 1), "");
}

INSTANTIATE_TEST_SUITE_P(Extras, Level, ::testing::Values(2, 3),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace trivola
