// The modes a player chooses, played through the whole program from key
// scripts: undo gives back the screen as it was, pixel for pixel; the hint
// lights the label of level 3's column and nothing else, until the next
// move; without --assist H and U are keys like any other; levels 2 and 3
// drop as the original computer does, and end the game with their four.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/modes.h"
#include "game/lines.h"
#include "game/search.h"
#include "platform/console.h"
#include "platform/drawing/framebuffer.h"
#include "platform/input/click_regions.h"
#include "screens/hint.h"
#include "platform/test_hooks.h"
#include "screens/board_geometry.h"
#include "screens/screens.h"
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

// A case's name as a test's name: letters and digits, the rest '_'.
auto case_name = [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
};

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
    // Undo at the result line: the game goes on as if the moves had never
    // been played (level 3 answers the same whatever the clock says).
    {"undo after a forfeit", kAssist, "j F4 F8 u", "j"},
    {"undo after a forfeit at once", kAssist, "j F8 Backspace", "j"},
    {"undo after the human's four takes back that move alone", kAssist, "j F2 F5 F7 F3 F5 F3 F5 F4 u",
     "j F2 F5 F7 F3 F5 F3 F5"},
    {"undo after the computer's four", kAssist, "j F2 F2 F5 F6 F2 F4 Backspace", "j F2 F2 F5 F6 F2"},
    {"after undo at the result line the game goes on", kAssistLevel3, "j F4 F8 U F3 F3", "j F3 F3"},
    {"undo at the result line, then once more in the game", kAssist, "j F4 F3 F8 u u", "j"},
    {"two players: undo after white's four", kTwoAssist, "j F4 F4 F5 F5 F6 F6 F7 u", "j F4 F4 F5 F5 F6 F6"},
    {"two players: undo after blue's forfeit, and play on", kTwoAssist, "j F4 F8 u F3", "j F3"},
    // Any other key at the result line still brings the menu back.
    {"with assist another key at the result line is any key", kAssist, "j F4 F8 h", ""},
    {"an extended key at the result line is any key", kAssist, "j F4 F8 Up", ""},
    {"without assist U at the result line is any key", {1, 3, false}, "j F4 F8 u", ""},
    {"two players without assist U at the result line is any key", {2, 1, false}, "j F8 Backspace", ""},
    {"the original game's result line takes U as any key", {}, "j F8 u", ""},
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

INSTANTIATE_TEST_SUITE_P(Modes, KeysEndTheSame, ::testing::ValuesIn(kSameEnds), case_name);

// The game that goes on after an undo at the result line takes clicks as a
// game does: a column is its key again, and a click off the board nothing.
TEST(UndoAtTheResultLine, GivesTheBoardsClicksBack) {
  for (const GameMode& mode : {kAssist, kTwoAssist}) {
    const End end = play("j F4 F8 u", mode);
    const auto column = click_region_at(hole_x(3), hole_y(5));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->scan, kF1 + 3);
    EXPECT_FALSE(click_region_at(600, 20)) << "the result line's click anywhere is still there";
  }
}

// --- the hint ---

struct HintCase {
  const char* name;
  GameMode mode;
  const char* keys;  // ends with the hint shown
  int side;          // whose move it shows
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

const HintCase kHints[] = {
    {"at the start", kAssist, "j h", kWhiteSide},
    {"after a move and the answer", kAssist, "j F4 h", kWhiteSide},
    {"asked twice", kAssist, "j F4 F3 h H", kWhiteSide},
    {"against level 3", kAssistLevel3, "j F4 F4 h", kWhiteSide},
    {"two players, blue to move", kTwoAssist, "j F4 h", kBlueSide},
    {"two players, white to move", kTwoAssist, "j F4 F3 h", kWhiteSide},
    // Proven outcomes of all three kinds on one board.
    {"two players, a win, a tie and a loss to choose from", kTwoAssist, "j F3 F1 F7 F7 F3 F4 F3 F4 F2 F6 F1 F2 h", kWhiteSide},
};

class Hint : public ::testing::TestWithParam<HintCase> {};

// The label's pixels turn from the labels' grey to the hint's colour over
// the column level 3 would play for the side to move, and above every
// column with room its outcome's word appears in its colour; no other pixel
// changes.
TEST_P(Hint, LightsLevel3sColumnAndWritesEachColumnsOutcome) {
  const HintCase& c = GetParam();
  const std::string keys = c.keys;
  const End with = play(keys, c.mode);
  const int column = level3_search(tabla, c.side).column;
  const std::array<int, kColumnas> outcomes = column_outcomes(tabla, c.side);
  std::string before = keys;  // the keys without the hints at their end
  while (before.back() == 'h' || before.back() == 'H') before = before.substr(0, before.rfind(' '));
  const End without = play(before, c.mode);
  const int centre = hole_x(column);
  int label = 0;
  std::array<int, kColumnas> words{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
      if (with.screen[i] == without.screen[i]) continue;
      if (y >= 110) {
        ++label;
        ASSERT_TRUE(without.screen[i] == kLightGrey && with.screen[i] == kHintColour && y < 150 &&
                    x >= centre - kColumnStep / 2 && x < centre + kColumnStep / 2)
            << "pixel (" << x << "," << y << ") went from " << int{without.screen[i]} << " to "
            << int{with.screen[i]} << "; the hint is for column " << column;
        continue;
      }
      // A word's pixel: over its column, in its outcome's colour.
      const int col = (x - hole_x(0) + kColumnStep / 2) / kColumnStep;
      ASSERT_TRUE(y >= 90 && col >= 0 && col < kColumnas && without.screen[i] == kBlack) << "pixel (" << x << "," << y << ")";
      const int o = outcomes[static_cast<std::size_t>(col)];
      const int colour = o == 1 ? kGreen : o == -1 ? kRed : kLightGrey;
      ASSERT_EQ(int{with.screen[i]}, colour) << "pixel (" << x << "," << y << ") of column " << col << ", outcome " << o;
      ++words[static_cast<std::size_t>(col)];
    }
  EXPECT_GT(label, 20) << "column " << column;
  for (int col = 0; col < kColumnas; ++col)
    EXPECT_EQ(words[static_cast<std::size_t>(col)] > 0, outcomes[static_cast<std::size_t>(col)] != kFullColumn) << "column " << col;
  EXPECT_EQ(with.cells, without.cells);
  EXPECT_EQ(with.state.color, without.state.color);
}

INSTANTIATE_TEST_SUITE_P(Modes, Hint, ::testing::ValuesIn(kHints), case_name);

// The next move puts the label back: every label is as the board drew it.
TEST(HintShown, LastsUntilTheNextMove) {
  const End fresh = play("j", kAssist);
  const End after = play("j F4 h F1", kAssist);
  for (int y = 85; y < 150; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
      ASSERT_EQ(after.screen[i], fresh.screen[i]) << "at (" << x << "," << y << ")";
    }
}

// F8 gives the game away without a move: the result screen is the one a
// game without the hint shows, with no word and no lit label left on it.
TEST(HintShown, IsGoneFromTheResultScreen) {
  for (const GameMode& mode : {kAssist, kAssistLevel3, kTwoAssist}) {
    const End with = play("j F4 h F8", mode);
    const End without = play("j F4 F8", mode);
    EXPECT_TRUE(with.screen == without.screen) << "players " << mode.players << ", level " << mode.level;
  }
}

// The result line is written in the colour the game leaves current: a hint
// or an undo leaves it as the pieces did.
TEST(HintShown, LeavesTheResultLineItsColour) {
  struct Case {
    const char* keys;
    int colour;
  };
  for (const Case& c : {Case{"j h F8", kYellow}, Case{"j F4 h F8", kBlue}, Case{"j F4 u F8", kYellow}, Case{"j F4 F3 u h F8", kBlue}}) {
    SCOPED_TRACE(c.keys);
    const End end = play(c.keys, kAssist);
    EXPECT_EQ(test::result_line_problem(kBlueWins, c.colour), "");
  }
}

// --- two players' legend ---

// The legend's labels stand left of the board, where a click is no
// column's: every pixel in the labels' grey or the turn's colour there
// lies left of the first column's click box.
constexpr int kFirstColumnsBox = hole_x(0) - kColumnStep / 2;

struct LegendCount {
  int white_label = 0, blue_label = 0;  // pixels in the turn's colour under each disc
  int rightmost = -1;                   // the rightmost pixel of a label's colours
};

// Under the legend's discs (their centres at y 140 and 210), from the
// left edge to the first hole.
LegendCount legend_count(const Framebuffer& screen) {
  LegendCount n;
  for (int y = 165; y < 265; ++y)
    for (int x = 0; x < hole_x(0) - kHoleRadius; ++x) {
      if (y < 234 && x < 70 && y > 186) continue;  // the white disc
      const int p = screen[static_cast<std::size_t>(y * kScreenWidth + x)];
      if (p != kLightGrey && p != kTurnColour) continue;
      n.rightmost = std::max(n.rightmost, x);
      if (p == kTurnColour) ++(y < 200 ? n.blue_label : n.white_label);
    }
  return n;
}

TEST(TwoPlayers, TheLabelOfThePlayerToMoveStandsOut) {
  struct Case {
    const char* keys;
    bool white, blue;  // whose label is in the turn's colour
  };
  for (const Case& c : {Case{"j", true, false}, Case{"j F4", false, true}, Case{"j F4 F3", true, false},
                        Case{"j F4 F3 u", false, true}, Case{"j F4 F8", false, false},
                        Case{"j F4 F4 F5 F5 F6 F6 F7", false, false}}) {
    SCOPED_TRACE(c.keys);
    const End end = play(c.keys, kTwoAssist);
    const LegendCount n = legend_count(end.screen);
    EXPECT_EQ(n.white_label > 20, c.white) << n.white_label;
    EXPECT_EQ(n.blue_label > 20, c.blue) << n.blue_label;
    EXPECT_EQ(n.white_label > 0, c.white);
    EXPECT_EQ(n.blue_label > 0, c.blue);
  }
  // One player's labels never change.
  const LegendCount one = legend_count(play("j F4", kAssist).screen);
  EXPECT_EQ(one.white_label + one.blue_label, 0);
}

TEST(TwoPlayers, TheLabelsKeepClearOfTheBoard) {
  for (const GameMode& mode : {GameMode{2, 1, false}, GameMode{}}) {
    const End end = play("j", mode);
    const LegendCount n = legend_count(end.screen);
    EXPECT_GT(n.rightmost, 40) << "no label found";
    EXPECT_LT(n.rightmost, kFirstColumnsBox) << "a label reaches the first column, players " << mode.players;
  }
}

// --- a full board ---

// The original waits for one more key when the computer's piece fills the
// board; a chosen mode writes the tie as the piece lands.
TEST(FullBoard, IsATieAsSoonAsTheLastPieceLandsInAChosenMode) {
  const std::string filled = "j F4 F2 F1 F5 F6 F7 F7 F1 F6 F5 F1 F4 F3 F3 F3 F2 F3 F4 F5 F2 F7";
  const End original = play(filled, {});
  EXPECT_EQ(stat, 0) << "the original's quirk: no result before one more key";
  EXPECT_EQ(test::count_cells(0), 0) << test::board_text();
  const End original_after_a_key = play(filled + " F1", {});
  EXPECT_EQ(stat, kTie);
  // The assist changes no move of the original computer's: the same game.
  const End chosen = play(filled, kAssist);
  EXPECT_EQ(stat, kTie);
  EXPECT_TRUE(test::same_screen(chosen.screen, original_after_a_key.screen));
  EXPECT_EQ(test::result_line_problem(kTie, kBlue), "");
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
      if (tabla[r][c] == kBlueSide) row = r, col = c;
  ASSERT_GE(row, 0) << test::board_text();
  EXPECT_EQ(test::count_cells(kBlueSide), 1);
  ASSERT_EQ(answer.size(), static_cast<std::size_t>(2 * row + 1));
  for (std::size_t i = 0; i < answer.size(); ++i) EXPECT_EQ(answer[i], i % 2 == 0 ? kBlue : kBlack) << "drawing " << i;
  EXPECT_EQ(test::cells_problem(), "");
  if (level == 3) {
    tabla[row][col] = 0;
    EXPECT_EQ(level3_search(tabla, kBlueSide).column, col);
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
  EXPECT_EQ(linea_de_3(linea, columna, kBlueSide), 1) << test::board_text();
  EXPECT_EQ(test::result_line_problem(kBlueWins, kBlue), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, Level, ::testing::Values(2, 3),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace trivola
