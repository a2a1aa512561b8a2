// The two line tests over hand-made boards, and linea_de_3 against an
// independent run count on random boards built by dropping pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/lines.h"

namespace trivola {
namespace {

// Checks linea_de_3 and linea_de_2, which tell whether a piece of code Ti at a given cell would
// complete a line of four or of three. They read the shared board tabla, so each test fills it
// first and asks afterwards. Hand-made cases surround a probe cell with a few pieces and expect a
// fixed answer, while the random tests compare with a separate count. Those counts keep the
// functions' own limits, such as looking only downward for vertical lines.
struct Cell {
  int r, c;
};

void clear_board() {
  for (auto& row : tabla)
    for (auto& cell : row) cell = 0;
}

// Writes only the listed cells, with no bounds check and no gravity, so pieces may hang in the air
// and whatever was on the board before stays there.
void place(const std::vector<Cell>& cells, int code) {
  for (const Cell& cell : cells) tabla[cell.r][cell.c] = static_cast<std::int16_t>(code);
}

using LineTest = int (*)(int, int, int);

struct LineCase {
  const char* name;
  LineTest test;
  std::vector<Cell> pieces;  // all of code Ti
  Cell probe;
  int expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Rows grow downward, so a falling diagonal adds 1 to both indices and a rising one climbs to the
// right, as (5, 0), (4, 1), (3, 2), (2, 3). The wrap cases use cells that are neighbours only in
// flat memory: (2, 5), (2, 6) and (3, 0) are elements 19, 20 and 21 there.
const LineCase kLineCases[] = {
    // lines of four
    {"vertical three below", linea_de_3, {{3, 4}, {4, 4}, {5, 4}}, {2, 4}, 1},
    {"vertical three above is not looked for", linea_de_3, {{0, 4}, {1, 4}, {2, 4}}, {3, 4}, 0},
    {"horizontal right end (pattern 9)", linea_de_3, {{5, 0}, {5, 1}, {5, 2}}, {5, 3}, 1},
    {"horizontal second from left (pattern 7)", linea_de_3, {{2, 2}, {2, 4}, {2, 5}}, {2, 3}, 1},
    {"horizontal third from left (pattern 8)", linea_de_3, {{1, 1}, {1, 2}, {1, 4}}, {1, 3}, 1},
    {"horizontal left end (pattern 6)", linea_de_3, {{4, 4}, {4, 5}, {4, 6}}, {4, 3}, 1},
    {"horizontal gap of two", linea_de_3, {{4, 0}, {4, 1}, {4, 4}}, {4, 3}, 0},
    {"falling diagonal lower end in row 3", linea_de_3, {{0, 0}, {1, 1}, {2, 2}}, {3, 3}, 1},
    {"falling diagonal second from top", linea_de_3, {{0, 0}, {2, 2}, {3, 3}}, {1, 1}, 1},
    {"falling diagonal third from top", linea_de_3, {{1, 2}, {2, 3}, {4, 5}}, {3, 4}, 1},
    {"falling diagonal upper end", linea_de_3, {{3, 4}, {4, 5}, {5, 6}}, {2, 3}, 1},
    {"rising diagonal upper end", linea_de_3, {{3, 5}, {4, 4}, {5, 3}}, {2, 6}, 1},
    {"rising diagonal second from top", linea_de_3, {{1, 4}, {3, 2}, {4, 1}}, {2, 3}, 1},
    {"rising diagonal third from top", linea_de_3, {{5, 0}, {3, 2}, {2, 3}}, {4, 1}, 1},
    {"rising diagonal lower end", linea_de_3, {{4, 1}, {3, 2}, {2, 3}}, {5, 0}, 1},
    {"three in a row one apart from the cell", linea_de_3, {{5, 0}, {5, 1}, {5, 2}}, {5, 4}, 0},
    {"a row end does not continue into the next row", linea_de_3, {{1, 4}, {1, 5}, {1, 6}}, {2, 0}, 0},
    {"a row start does not continue into the row above", linea_de_3, {{3, 0}, {3, 1}, {3, 2}}, {2, 6}, 0},
    {"mixed directions make no line", linea_de_3, {{4, 3}, {5, 3}, {3, 4}}, {3, 3}, 0},
    // lines of three
    {"row wrap is never a line", linea_de_2, {{2, 5}, {2, 6}}, {3, 0}, 0},
    {"row wrap the other way", linea_de_2, {{3, 0}, {3, 1}}, {2, 6}, 0},
    {"diagonal middle not tried in row 1 (pattern 3)", linea_de_2, {{0, 2}, {2, 0}}, {1, 1}, 0},
    {"diagonal middle tried in row 2 (pattern 3)", linea_de_2, {{1, 2}, {3, 0}}, {2, 1}, 1},
    {"rising lower end not tried in row 2 (pattern 4)", linea_de_2, {{1, 2}, {0, 3}}, {2, 1}, 0},
    {"rising lower end tried in row 3 (pattern 4)", linea_de_2, {{2, 2}, {1, 3}}, {3, 1}, 1},
    {"falling middle not tried in row 1 (pattern 9)", linea_de_2, {{0, 0}, {2, 2}}, {1, 1}, 0},
    {"falling middle tried in row 4 (pattern 9)", linea_de_2, {{3, 3}, {5, 5}}, {4, 4}, 1},
    {"falling lower end not tried in row 2 (pattern 10)", linea_de_2, {{1, 2}, {0, 1}}, {2, 3}, 0},
    {"falling lower end tried in row 5 (pattern 10)", linea_de_2, {{4, 5}, {3, 4}}, {5, 6}, 1},
    {"rising upper end in row 0 (pattern 2)", linea_de_2, {{1, 3}, {2, 2}}, {0, 4}, 1},
    {"falling upper end (pattern 8)", linea_de_2, {{4, 1}, {5, 2}}, {3, 0}, 1},
    {"vertical two below", linea_de_2, {{4, 3}, {5, 3}}, {3, 3}, 1},
    {"vertical two above is not looked for", linea_de_2, {{1, 3}, {2, 3}}, {3, 3}, 0},
    {"horizontal right end", linea_de_2, {{5, 4}, {5, 5}}, {5, 6}, 1},
    {"horizontal middle", linea_de_2, {{0, 0}, {0, 2}}, {0, 1}, 1},
    {"horizontal left end", linea_de_2, {{3, 1}, {3, 2}}, {3, 0}, 1},
    {"one piece is not a line of three", linea_de_2, {{5, 2}}, {5, 3}, 0},
};

class LineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCases, AnswerForEachCodeAndWhateverTheCellHolds) {
  const LineCase& c = GetParam();
  for (int Ti : {1, 2}) {
    const int other = 3 - Ti;
    // The probe is tried empty, as Ti and as the other code, because the answer must come from its
    // neighbours alone; one expected value holds for all three.
    for (int own : {0, 1, 2}) {
      clear_board();
      place(c.pieces, Ti);
      tabla[c.probe.r][c.probe.c] = static_cast<std::int16_t>(own);
      EXPECT_EQ(c.test(c.probe.r, c.probe.c, Ti), c.expected) << "Ti=" << Ti << " cell holds " << own;
      // The same pieces do nothing for the other side.
      EXPECT_EQ(c.test(c.probe.r, c.probe.c, other), 0) << "Ti=" << other << " cell holds " << own;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, LineCases, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           // The index keeps names distinct even when two cases differ only in
                           // replaced characters; the first case becomes 0_vertical_three_below.
                           return std::to_string(info.index) + "_" + name;
                         });

TEST(Lines, EmptyBoardHasNoLineAnywhere) {
  clear_board();
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c)
      for (int Ti : {1, 2}) {
        EXPECT_EQ(linea_de_3(r, c, Ti), 0) << r << "," << c;
        EXPECT_EQ(linea_de_2(r, c, Ti), 0) << r << "," << c;
      }
}

TEST(Lines, PureTheBoardIsLeftAsItWas) {
  std::mt19937 gen(7);
  // The cells are filled without gravity, since the functions must leave any contents alone; the
  // fixed seed gives the same board on each run.
  for (auto& row : tabla)
    for (auto& cell : row) cell = static_cast<std::int16_t>(gen() % 3);
  std::int16_t before[kFilas][kColumnas];
  std::copy(&tabla[0][0], &tabla[0][0] + kFilas * kColumnas, &before[0][0]);
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c)
      for (int Ti : {1, 2}) {
        linea_de_3(r, c, Ti);
        linea_de_2(r, c, Ti);
      }
  EXPECT_TRUE(std::equal(&tabla[0][0], &tabla[0][0] + kFilas * kColumnas, &before[0][0]));
}

// Around a full board of Ti, every cell is on a line of four; only the
// vertical pattern is bounded by the rows below, so row 3 to 5 cells still
// find their horizontal lines.
TEST(Lines, FullBoardOfOneCodeGivesALineEverywhere) {
  for (auto& row : tabla)
    for (auto& cell : row) cell = 2;
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) {
      EXPECT_EQ(linea_de_3(r, c, 2), 1) << r << "," << c;
      EXPECT_EQ(linea_de_2(r, c, 2), 1) << r << "," << c;
      EXPECT_EQ(linea_de_3(r, c, 1), 0) << r << "," << c;
    }
}

// Independent of the pattern table: counts the run of Ti on each side of
// the cell along each of the four directions, the vertical one only
// downward.
bool brute_force_four(int r, int c, int Ti) {
  // Counts outward and stops at the first cell that is off the board or not Ti. It starts one step
  // away, so the cell itself is never counted and three neighbours make a line of four.
  auto run = [&](int dr, int dc) {
    int n = 0;
    for (int rr = r + dr, cc = c + dc; rr >= 0 && rr < kFilas && cc >= 0 && cc < kColumnas && tabla[rr][cc] == Ti;
         rr += dr, cc += dc)
      ++n;
    return n;
  };
  if (run(1, 0) >= 3) return true;
  // Each pair is one half of an axis, and the loop adds the run the opposite way. With pieces at
  // (0, 0), (2, 2), (3, 3) and the cell (1, 1), the entry {1, 1} gives 2 + 1 = 3, a line.
  const std::pair<int, int> directions[] = {{0, 1}, {1, 1}, {-1, 1}};
  for (auto [dr, dc] : directions)
    if (run(dr, dc) + run(-dr, -dc) >= 3) return true;
  return false;
}

// A line of three through (r, c), from windows of three cells walked along
// each direction: horizontal left to right, diagonals from their upper end
// down. A diagonal window counts only where the cell's place in it is tried:
// the middle from row 2 down, the lower end from row 3 down.
bool brute_force_three(int r, int c, int Ti) {
  // Cells off the board count as not held, so a window that sticks out over an edge fails without
  // a check of its own.
  auto holds = [&](int rr, int cc) {
    return rr >= 0 && rr < kFilas && cc >= 0 && cc < kColumnas && tabla[rr][cc] == Ti;
  };
  if (holds(r + 1, c) && holds(r + 2, c)) return true;
  const std::pair<int, int> walks[] = {{0, 1}, {1, -1}, {1, 1}};
  for (auto [dr, dc] : walks) {
    // place is the cell's own position in the window, 0 being the left or upper end. The other two
    // lie k - place steps away: for (2, 1) in the middle of the {1, -1} walk they are (1, 2) and
    // (3, 0).
    for (int place = 0; place < 3; ++place) {
      // These two guards matter only in row 1 for the middle and row 2 for the lower end; any
      // higher, the window already leaves the board at the top.
      if (dr != 0 && place == 1 && r < 2) continue;
      if (dr != 0 && place == 2 && r < 3) continue;
      bool all = true;
      for (int k = 0; k < 3; ++k)
        if (k != place && !holds(r + (k - place) * dr, c + (k - place) * dc)) all = false;
      if (all) return true;
    }
  }
  return false;
}

// Fills a board by dropping pieces of random codes into random columns, so
// that every column obeys gravity.
void random_gravity_board(std::mt19937& gen, int pieces) {
  clear_board();
  std::uniform_int_distribution<int> column(0, kColumnas - 1);
  std::uniform_int_distribution<int> code(1, 2);
  // placed grows only when a piece lands, so pieces must not exceed the number of cells, or the
  // loop would never end.
  for (int placed = 0; placed < pieces;) {
    const int c = column(gen);
    // A filled top cell means a full column. Drawing another one here also keeps the scan below
    // from running past row 0.
    if (tabla[0][c] != 0) continue;
    int r = kFilas - 1;
    while (tabla[r][c] != 0) --r;
    tabla[r][c] = static_cast<std::int16_t>(code(gen));
    ++placed;
  }
}

TEST(LinesProperty, FourAgreesWithRunCountOnTheTopPieceOfEveryColumn) {
  std::mt19937 gen(20240601);
  int lines_found = 0;
  for (int board = 0; board < 4000; ++board) {
    random_gravity_board(gen, static_cast<int>(gen() % 43));
    for (int c = 0; c < kColumnas; ++c) {
      // Finds the topmost piece of the column. Both codes are then asked about this occupied cell,
      // whichever of them it holds.
      int r = 0;
      while (r < kFilas && tabla[r][c] == 0) ++r;
      if (r == kFilas) continue;
      for (int Ti : {1, 2}) {
        const bool expected = brute_force_four(r, c, Ti);
        lines_found += expected;
        ASSERT_EQ(linea_de_3(r, c, Ti), expected ? 1 : 0) << "board " << board << " cell " << r << "," << c;
      }
    }
  }
  EXPECT_GT(lines_found, 1000);  // the boards do exercise the positive answer
}

TEST(LinesProperty, LandingCellsAgreeWithRunCountForFourAndThree) {
  std::mt19937 gen(99);
  int fours = 0, threes = 0;
  for (int board = 0; board < 4000; ++board) {
    // The remainder stops at 41 pieces, so at least one column still has a landing cell.
    random_gravity_board(gen, static_cast<int>(gen() % 42));
    for (int c = 0; c < kColumnas; ++c) {
      if (tabla[0][c] != 0) continue;
      int r = kFilas - 1;
      while (tabla[r][c] != 0) --r;
      for (int Ti : {1, 2}) {
        const bool four = brute_force_four(r, c, Ti);
        const bool three = brute_force_three(r, c, Ti);
        fours += four;
        threes += three;
        ASSERT_EQ(linea_de_3(r, c, Ti), four ? 1 : 0) << "board " << board << " cell " << r << "," << c;
        ASSERT_EQ(linea_de_2(r, c, Ti), three ? 1 : 0) << "board " << board << " cell " << r << "," << c;
      }
    }
  }
  // The minimum counts keep the test from passing on boards that hardly ever hold a line. They are
  // loose lower bounds, as the distributions may draw other boards under another standard library.
  EXPECT_GT(fours, 500);
  EXPECT_GT(threes, 5000);
}

}  // namespace
}  // namespace trivola
