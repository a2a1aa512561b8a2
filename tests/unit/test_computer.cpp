// The computer's move: its four phases over the landing cells, and the
// random column drawn from the clock-seeded generator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/board.h"
#include "game/computer.h"
#include "support/board_text.h"
#include "support/scripted_run.h"
#include "support/test_names.h"

namespace trivola {
namespace {

using test::BoardRows;
using test::ScriptedRun;

// The ISO C sample generator, written out here independently of the
// platform: what the random column must follow.
struct ReferenceRandom {
  std::uint32_t state;
  explicit ReferenceRandom(std::uint32_t seed) : state(seed) {}
  int rand() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
  }
  int column() { return rand() * 7 / 32768; }
};

std::uint32_t seed_for(std::int64_t clock) { return static_cast<std::uint32_t>(clock & 0xFFFF); }

// The column the computer's random move must take on the board as it is.
int expected_random_column(std::int64_t clock) {
  ReferenceRandom gen(seed_for(clock));
  for (;;) {
    const int c = gen.column();
    if (tabla[0][c] == 0) return c;
  }
}

struct Cell {
  int r, c;
};

struct PhaseCase {
  const char* name;
  BoardRows board;
  Cell expected;
  int stat;  // continuar follows: 1 exactly when stat is 2
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

const PhaseCase kPhaseCases[] = {
    {"blocks the human's four rather than completing its own",
     {".......",
      ".......",
      ".......",
      "......O",
      "X.....O",
      "XXX...O"},
     {5, 3}, 0},
    {"completes its own four and wins",
     {".......",
      ".......",
      ".......",
      "......O",
      "X.....O",
      "X.X.X.O"},
     {2, 6}, 2},
    // The original let the game go on after this move, with a blue four on
    // the board.
    {"a block that also completes its own row wins",
     {".......",
      ".......",
      ".......",
      ".......",
      "X......",
      "XXX.OOO"},
     {5, 3}, 2},
    {"a block that also completes its own diagonal wins",
     {".......",
      ".......",
      "......O",
      ".....OX",
      "X...OXO",
      "XXX.OXO"},
     {5, 3}, 2},
    {"a block on the last empty cell that completes its own column wins",
     {"XXX.OOX",
      "OXXOXOO",
      "OOXOXXX",
      "XXOOXXO",
      "OOXXOOX",
      "XOOOXXO"},
     {0, 3}, 2},
    {"the human's four over an empty cell is not a landing cell",
     // (4,3) would complete the human's row but has nothing below it; the
     // move goes by the later phases: the human's vertical two in column 1.
     {".......",
      ".......",
      ".......",
      ".......",
      "XXX....",
      "OXO...O"},
     {3, 1}, 0},
    {"higher cell first within a phase",
     {".......",
      ".......",
      ".......",
      "X......",
      "X......",
      "XO..XXX"},
     {2, 0}, 0},
    {"further right first within a row",
     {".......",
      ".......",
      ".......",
      ".X...X.",
      ".X...X.",
      "OXO.OXO"},
     {2, 5}, 0},
    {"further right first in the bottom row",
     {".......",
      ".......",
      ".......",
      ".......",
      ".......",
      "XXX.XXX"},
     {5, 3}, 0},
    {"the human's three before its own three higher up",
     {".......",
      ".......",
      ".......",
      ".......",
      "......O",
      "XX....O"},
     {5, 2}, 0},
    {"its own three when nothing else matches",
     {".......",
      ".......",
      ".......",
      ".......",
      "......O",
      "X..X..O"},
     {3, 6}, 0},
    {"its own four ahead of the human's three",
     {".......",
      ".......",
      ".......",
      "O......",
      "O......",
      "OXX...."},
     {2, 0}, 2},
    {"the human's four in a falling diagonal, completed at the bottom",
     {".......",
      ".......",
      "X......",
      "OX.....",
      "OOX....",
      "OXO...."},
     {5, 3}, 0},
    {"a narrowed diagonal three is not a three",
     // (1,1) lies between the human's (0,2) and (2,0) but the middle of a
     // diagonal is not tried in row 1: the human's row-5 pair is blocked.
     {"..X....",
      "..X....",
      "XOX....",
      "OXO....",
      "OOO....",
      "OXX...X"},
     {5, 3}, 0},
};

class Phases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(Phases, PlaysTheFirstMatchingLandingCell) {
  const PhaseCase& pc_case = GetParam();
  ScriptedRun session;
  inicio();
  test::set_board(pc_case.board);
  const int human_before = test::count_cells(1);
  const int computer_before = test::count_cells(2);
  pc();
  EXPECT_EQ(linea, pc_case.expected.r) << test::board_text();
  EXPECT_EQ(columna, pc_case.expected.c) << test::board_text();
  EXPECT_EQ(tabla[pc_case.expected.r][pc_case.expected.c], 2) << test::board_text();
  EXPECT_EQ(test::count_cells(1), human_before);
  EXPECT_EQ(test::count_cells(2), computer_before + 1);
  EXPECT_EQ(stat, pc_case.stat);
  EXPECT_EQ(continuar, pc_case.stat == 2 ? 1 : 0);
  // Drawn in blue, falling from the top.
  EXPECT_EQ(session.delays(), 2 * pc_case.expected.r + 1);
  ASSERT_FALSE(session.delay_colours().empty());
  EXPECT_EQ(session.delay_colours().back(), 1);
}

INSTANTIATE_TEST_SUITE_P(Computer, Phases, ::testing::ValuesIn(kPhaseCases),
                         [](const ::testing::TestParamInfo<PhaseCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return std::to_string(info.index) + "_" + name;
                         });

struct RandomCase {
  const char* name;
  BoardRows board;
  std::int64_t clock;
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name << " at clock " << c.clock; }

class RandomColumn : public ::testing::TestWithParam<RandomCase> {};

// With no phase matching, the column comes from one seeding by the clock's
// low 16 bits, then draws until a column with room.
TEST_P(RandomColumn, FollowsTheClockSeededGenerator) {
  const RandomCase& rc = GetParam();
  ScriptedRun session({}, rc.clock);
  inicio();
  test::set_board(rc.board);
  const int expected = expected_random_column(rc.clock);
  int expected_row = kFilas - 1;
  while (tabla[expected_row][expected] != 0) --expected_row;
  pc();
  EXPECT_EQ(columna, expected) << test::board_text();
  EXPECT_EQ(linea, expected_row);
  EXPECT_EQ(tabla[expected_row][expected], 2);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(continuar, 0);
}

const RandomCase kRandomCases[] = {
    {"answer to a first piece", {".......", ".......", ".......", ".......", ".......", "...X..."}, 0},
    {"answer to a first piece", {".......", ".......", ".......", ".......", ".......", "X......"}, 12345},
    {"clock beyond 16 bits", {".......", ".......", ".......", ".......", ".......", "......X"}, 1700000000},
    {"seed wraps at 65536", {".......", ".......", ".......", ".......", ".......", "......X"}, 65536 + 777},
};

INSTANTIATE_TEST_SUITE_P(Computer, RandomColumn, ::testing::ValuesIn(kRandomCases), [](const auto& info) {
  return test::case_name(info.index, std::string(info.param.name) + " at clock " + std::to_string(info.param.clock));
});

// Each random move seeds afresh from the clock as it is then; the first
// fall of 1.65 s has moved the clock on by one second.
TEST(RandomColumn, EachMoveReseedsFromTheCurrentClock) {
  const std::int64_t clock = 5000;
  ScriptedRun session({}, clock);
  inicio();
  tabla[5][3] = 1;
  pc();
  EXPECT_EQ(columna, expected_random_column(clock));
  ASSERT_EQ(session.delayed_ms(), static_cast<std::uint64_t>(150 * (2 * linea + 1)));
  // Take the piece back: the same board, one second later.
  tabla[linea][columna] = 0;
  const std::int64_t later = clock + static_cast<std::int64_t>(session.delayed_ms() / 1000);
  pc();
  EXPECT_EQ(columna, expected_random_column(later));
  // Within one second a move repeats the column, whatever was drawn before.
  tabla[linea][columna] = 0;
  ScriptedRun again({}, later);
  pc();
  EXPECT_EQ(columna, expected_random_column(later));
}

// A clock whose first draw hits `full`, so the move needs a second draw.
std::int64_t clock_whose_first_draw_is(int full) {
  for (std::int64_t clock = 1;; ++clock) {
    ReferenceRandom gen(seed_for(clock));
    if (gen.column() == full) return clock;
  }
}

// Reseeding before every draw would repeat the full column for ever, so the
// move runs in a child process that a watchdog ends.
TEST(RandomColumnDeathTest, FullColumnIsDrawnAgainWithoutReseeding) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const BoardRows board = {"...O...", "...X...", "...O...", "...X...", "...O...", "X..X..."};
  const std::int64_t clock = clock_whose_first_draw_is(3);
  test::set_board(board);
  const int expected = expected_random_column(clock);
  ASSERT_NE(expected, 3);
  EXPECT_EXIT(
      {
        alarm(5);
        ScriptedRun session({}, clock);
        inicio();
        test::set_board(board);
        pc();
        std::exit(columna);
      },
      ::testing::ExitedWithCode(expected), "");
}

TEST(RandomColumnDeathTest, NeverFallsOnAFullColumn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Six full columns and no line to play for: whatever the seed, only
  // column 5 can take the piece.
  const BoardRows board = {"XOXOX.O", "XXOXOOX", "OOOXOXO", "XXOXOOX", "OOXOXXX", "XOXXXOO"};
  for (std::int64_t clock : {0, 1, 2, 3, 99, 31337}) {
    EXPECT_EXIT(
        {
          alarm(5);
          ScriptedRun session({}, clock);
          inicio();
          test::set_board(board);
          pc();
          std::exit(linea * 10 + columna);
        },
        ::testing::ExitedWithCode(0 * 10 + 5), "")
        << "clock " << clock;
  }
}

TEST(Computer, FullBoardDropsNothing) {
  ScriptedRun session;
  inicio();
  test::set_board({"XXOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX"});
  linea = 1;
  columna = 1;
  pc();
  EXPECT_EQ(session.delays(), 0);
  EXPECT_EQ(linea, 1);
  EXPECT_EQ(columna, 1);
  EXPECT_EQ(stat, 0);
}

}  // namespace
}  // namespace trivola
