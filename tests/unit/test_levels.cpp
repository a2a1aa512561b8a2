// Levels 2 and 3: the move each must choose in positions that decide a
// game (a four to take, one to block, a move that would hand the opponent
// a four, a double threat), the rules level 2 keeps in every position of
// many random games, and level 3 against an exact solver of this file's
// own on positions near the end of a game.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/search.h"
#include "support/board_text.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

using test::BoardRows;

constexpr int kX = 1, kO = 2;  // white, blue

// --- a board and its rules written out here, apart from the search ---

struct Board {
  std::array<std::array<int, kColumnas>, kFilas> cell{};

  static Board from_tabla() {
    Board b;
    for (int r = 0; r < kFilas; ++r)
      for (int c = 0; c < kColumnas; ++c) b.cell[r][c] = tabla[r][c];
    return b;
  }
  void to_tabla() const {
    for (int r = 0; r < kFilas; ++r)
      for (int c = 0; c < kColumnas; ++c) tabla[r][c] = static_cast<std::int16_t>(cell[r][c]);
  }
  bool open(int c) const { return cell[0][c] == 0; }
  int landing(int c) const {
    int r = kFilas - 1;
    while (cell[r][c] != 0) --r;
    return r;
  }
  // Whether a piece of `code` at (r, c) makes four in a line with others.
  bool four_through(int r, int c, int code) const {
    const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (const auto& d : dirs) {
      int n = 1;
      for (int s : {1, -1})
        for (int k = 1; k < 4; ++k) {
          const int rr = r + s * k * d[0], cc = c + s * k * d[1];
          if (rr < 0 || rr >= kFilas || cc < 0 || cc >= kColumnas || cell[rr][cc] != code) break;
          ++n;
        }
      if (n >= 4) return true;
    }
    return false;
  }
  bool wins_now(int c, int code) const { return open(c) && four_through(landing(c), c, code); }
  // A piece of `code` in column c lets the other side complete a four on
  // the cell it lifts them onto.
  bool gives_away(int c, int code) const {
    const int r = landing(c);
    return r > 0 && four_through(r - 1, c, 3 - code);
  }
  int pieces() const {
    int n = 0;
    for (const auto& row : cell)
      for (int v : row) n += v != 0;
    return n;
  }
};

// The exact value of the position for `code` to move: 1 win, 0 tie, -1
// loss, by plain alpha-beta to the end of the game.
int exact_value(Board& b, int code, int alpha = -1, int beta = 1) {
  if (b.pieces() == kFilas * kColumnas) return 0;
  for (int c = 0; c < kColumnas; ++c)
    if (b.wins_now(c, code)) return 1;
  int best = -1;
  for (int c = 0; c < kColumnas; ++c) {
    if (!b.open(c)) continue;
    const int r = b.landing(c);
    b.cell[r][c] = code;
    const int v = -exact_value(b, 3 - code, -beta, -alpha);
    b.cell[r][c] = 0;
    best = std::max(best, v);
    alpha = std::max(alpha, v);
    if (alpha >= beta) break;
  }
  return best;
}

int move_value(Board b, int c, int code) {
  if (b.wins_now(c, code)) return 1;
  b.cell[b.landing(c)][c] = code;
  return -exact_value(b, 3 - code);
}

struct Lcg {
  std::uint32_t s;
  int below(int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 16) % static_cast<std::uint32_t>(n));
  }
};

// The positions of a random game that never completes a four, from its
// first piece until `last_pieces` are down or every move would complete
// one. Fours are left waiting on both sides, so many positions offer one.
std::vector<Board> random_game(std::uint32_t seed, int last_pieces) {
  std::vector<Board> out;
  Board b;
  Lcg rng{seed};
  for (int n = 0; n < last_pieces; ++n) {
    const int code = n % 2 == 0 ? kX : kO;
    std::vector<int> quiet;
    for (int c = 0; c < kColumnas; ++c)
      if (b.open(c) && !b.four_through(b.landing(c), c, code)) quiet.push_back(c);
    if (quiet.empty()) break;
    const int c = quiet[static_cast<std::size_t>(rng.below(static_cast<int>(quiet.size())))];
    b.cell[b.landing(c)][c] = code;
    out.push_back(b);
  }
  return out;
}
int to_move(const Board& b) { return b.pieces() % 2 == 0 ? kX : kO; }

// --- decisive positions, blue to move ---

struct Position {
  const char* name;
  BoardRows board;
  std::vector<int> good;   // the columns that may be chosen; empty: any but `never`
  std::vector<int> never;  // columns that must not be chosen
  std::vector<int> level3_too = {};  // columns perfect play wins with as well, which level 3 may choose
};
void PrintTo(const Position& p, std::ostream* os) { *os << p.name; }

const Position kPositions[] = {
    {"takes its own four, vertical",
     {".......", ".......", ".......", "......O", "X.....O", "XX...XO"},
     {6},
     {}},
    {"takes its own four rather than blocking the human's",
     {".......", ".......", ".......", "......O", "X.....O", "XXX...O"},
     {6},
     {}},
    {"blocks the human's four in the bottom row",
     {".......", ".......", ".......", ".......", "......O", "XXX...O"},
     {3},
     {}},
    {"blocks the human's diagonal four",
     {".......", ".......", ".......", "..XO...", ".XOO...", "XOXX..."},
     {3},
     {}},
    {"keeps off the cell under the human's four, though it would make a three",
     {".......", ".......", ".......", "..X....", ".XOO...", "XOXO..X"},
     {},
     {3}},
    {"makes a double threat in the bottom row",
     {".......", ".......", ".......", ".......", "X......", "X.OO..X"},
     {4},
     {},
     {3}},
    {"stops the human's double threat before it is made",
     {".......", ".......", ".......", ".......", "..O....", "..XX..."},
     {1, 4},
     {}},
};

class DecisiveMove : public ::testing::TestWithParam<std::tuple<Position, int>> {};

TEST_P(DecisiveMove, IsChosen) {
  const auto& [p, level] = GetParam();
  test::ScriptedRun session;
  test::set_board(p.board);
  const Board before = Board::from_tabla();
  ASSERT_EQ(to_move(before), kO) << test::board_text();
  const int col = level == 2 ? level2_column(tabla, kO) : level3_search(tabla, kO).column;
  SCOPED_TRACE(test::board_text());
  EXPECT_EQ(Board::from_tabla().cell, before.cell) << "the board itself must not change";
  if (!p.good.empty()) {
    std::vector<int> good = p.good;
    if (level == 3) good.insert(good.end(), p.level3_too.begin(), p.level3_too.end());
    EXPECT_NE(std::find(good.begin(), good.end(), col), good.end()) << "chose " << col;
  }
  EXPECT_EQ(std::find(p.never.begin(), p.never.end(), col), p.never.end()) << "chose " << col;
}

INSTANTIATE_TEST_SUITE_P(Levels2And3, DecisiveMove, ::testing::Combine(::testing::ValuesIn(kPositions), ::testing::Values(2, 3)),
                         [](const auto& info) {
                           std::string name = "level" + std::to_string(std::get<1>(info.param)) + "_";
                           for (const char c : std::string(std::get<0>(info.param).name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// --- the rules both levels keep in every position of many games ---

class EveryPosition : public ::testing::TestWithParam<int> {};

TEST_P(EveryPosition, TakesItsFourBlocksYoursAndNeverHandsOneOver) {
  const int level = GetParam();
  test::ScriptedRun session;
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    for (const Board& b : random_game(seed, 40)) {
      const int code = to_move(b);
      b.to_tabla();
      const int col = level == 2 ? level2_column(tabla, code) : level3_search(tabla, code, 20000).column;
      SCOPED_TRACE(test::board_text() + "to move: " + std::to_string(code) + ", chose " + std::to_string(col));
      ASSERT_TRUE(col >= 0 && col < kColumnas && b.open(col));
      std::vector<int> wins, blocks, safe;
      for (int c = 0; c < kColumnas; ++c) {
        if (!b.open(c)) continue;
        if (b.wins_now(c, code)) wins.push_back(c);
        if (b.wins_now(c, 3 - code)) blocks.push_back(c);
        if (!b.gives_away(c, code)) safe.push_back(c);
      }
      auto in = [col](const std::vector<int>& v) { return std::find(v.begin(), v.end(), col) != v.end(); };
      if (!wins.empty()) {
        EXPECT_TRUE(in(wins)) << "missed its own four";
      } else if (blocks.size() == 1 && !b.gives_away(blocks[0], code)) {
        EXPECT_TRUE(in(blocks)) << "left the opponent's four open";
      } else if (blocks.empty() && !safe.empty()) {
        EXPECT_TRUE(in(safe)) << "let the opponent complete a four at once";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

INSTANTIATE_TEST_SUITE_P(Levels2And3, EveryPosition, ::testing::Values(2, 3),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// --- level 3 near the end of a game, against the exact solver ---

// Quiet late positions: 10 to 16 cells empty, and no four that either side
// could complete at once, so that the game is decided further on.
TEST(Level3, PlaysPerfectlyWhereItsSearchReachesTheEnd) {
  int positions = 0, decided = 0;
  for (std::uint32_t seed = 100; positions < 60 && seed < 3000; ++seed) {
    const std::vector<Board> game = random_game(seed, 42);
    int taken = 0;
    for (const Board& late : game) {
      const int empties = kFilas * kColumnas - late.pieces();
      if (empties > 16 || empties < 10 || taken == 2) continue;
      Board b = late;
      const int code = to_move(b);
      bool quiet = true;
      for (int c = 0; c < kColumnas; ++c) quiet = quiet && !b.wins_now(c, kX) && !b.wins_now(c, kO);
      if (!quiet) continue;
      ++taken;
      b.to_tabla();
      const SearchResult r = level3_search(tabla, code);
      SCOPED_TRACE(test::board_text() + "to move: " + std::to_string(code));
      EXPECT_TRUE(r.solved) << "searched " << r.positions << " positions";
      ASSERT_TRUE(r.column >= 0 && b.open(r.column));
      int best = -2;
      std::string values;
      bool all_equal = true;
      for (int c = 0; c < kColumnas; ++c)
        if (b.open(c)) {
          const int v = move_value(b, c, code);
          all_equal = all_equal && (best == -2 || v == best);
          best = std::max(best, v);
          values += " " + std::to_string(c) + ":" + std::to_string(v);
        }
      EXPECT_EQ(move_value(b, r.column, code), best) << "chose " << r.column << "; values" << values;
      EXPECT_EQ(r.outcome, best);
      decided += !all_equal;
      ++positions;
    }
  }
  EXPECT_EQ(positions, 60);
  // Many must have a wrong move to make.
  EXPECT_GT(decided, 20);
}

// Nothing of one search carries into the next: the same position gives the
// same move whatever was searched before it.
TEST(Level3, TheMoveDependsOnThePositionAlone) {
  std::vector<Board> positions;
  for (std::uint32_t seed = 7; seed < 12; ++seed)
    for (const Board& b : random_game(seed, 30)) positions.push_back(b);
  ASSERT_GE(positions.size(), 100u);
  constexpr std::uint64_t kBudget = 20000;
  std::vector<int> first;
  for (const Board& b : positions) {
    b.to_tabla();
    first.push_back(level3_search(tabla, to_move(b), kBudget).column);
  }
  for (std::size_t i = positions.size(); i-- > 0;) {
    positions[i].to_tabla();
    EXPECT_EQ(level3_search(tabla, to_move(positions[i]), kBudget).column, first[i]) << "position " << i;
  }
}

// Within its budget, counted in positions: a small one is used up to the
// last position and leaves the position unproven, with a column all the
// same; the default one is never exceeded. (A position off the book: white
// to move.)
TEST(Level3, StopsAtItsBudgetOfPositions) {
  test::set_board({".......", ".......", ".......", "...O...", "..XX...", "..OXO.."});
  const SearchResult small = level3_search(tabla, kX, 1000);
  EXPECT_EQ(small.positions, 1000u);
  EXPECT_FALSE(small.solved);
  EXPECT_TRUE(small.column >= 0 && small.column < kColumnas);
  EXPECT_LE(level3_search(tabla, kX).positions, kLevel3Budget);
}

// Level 2 draws among equal moves with the clock-seeded generator: the same
// clock, the same move; on the empty board some clock gives another.
TEST(Level2, DrawsAmongEqualMovesByTheClock) {
  // Column 3 full, and the rest empty: each move equals its mirror image.
  const BoardRows mirrored = {"...O...", "...X...", "...O...", "...X...", "...O...", "...X..."};
  std::vector<int> chosen;
  for (std::int64_t clock = 1700000000; clock < 1700000000 + 40; ++clock) {
    int col[2];
    for (int& c : col) {
      test::ScriptedRun session({}, clock);
      test::set_board(mirrored);
      c = level2_column(tabla, kX);
    }
    EXPECT_EQ(col[0], col[1]);
    chosen.push_back(col[0]);
  }
  EXPECT_NE(std::count(chosen.begin(), chosen.end(), chosen[0]), static_cast<long>(chosen.size()));
}

}  // namespace
}  // namespace trivola
