// Level 3 against the project's exact solver: in the positions of games
// against several kinds of opponent it keeps the position's value with
// perfect play; the book's moves it plays agree with the solver.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/search.h"
#include "game/solver.h"
#include "support/board_text.h"

namespace trivola {
namespace {

using test::cells_of;

// The solver's outcome of the position after `column` for the side that
// played it: 1 win, 0 tie, -1 loss.
int outcome_of_move(Solver& solver, const Bitboard& b, int column) {
  if (b.wins_with(column)) return 1;
  Bitboard next = b;
  next.play(column);
  solver.new_search(~std::uint64_t{0});
  return -solver.outcome(next);
}

struct Lcg {
  std::uint32_t s;
  int below(int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 16) % static_cast<std::uint32_t>(n));
  }
};

enum Opponent { kRandom, kFourAware, kLevel3 };

// The opponent's (white's) move: at random; at random but taking its four
// and blocking level 3's, as the original's first rules do; or level 3's.
int opponent_move(Opponent o, const Bitboard& b, Lcg& rng) {
  if (o == kLevel3) return level3_without_book(b).column;
  std::vector<int> open;
  for (int c = 0; c < kColumnas; ++c)
    if (b.can_play(c)) open.push_back(c);
  if (o == kFourAware) {
    for (const int c : open)
      if (b.wins_with(c)) return c;
    Bitboard them = b;
    them.mine ^= them.occupied;
    for (const int c : open)
      if (them.wins_with(c)) return c;
  }
  return open[static_cast<std::size_t>(rng.below(static_cast<int>(open.size())))];
}

struct GameCase {
  const char* name;
  Opponent opponent;
  std::uint32_t seed;
  std::vector<int> opening;  // white's and blue's first moves, forced
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

// Openings that lead past the book's first moves into the solver's part of
// the game, where level 3 proves every move.
const GameCase kGames[] = {
    {"random", kRandom, 11, {}},
    {"random, another game", kRandom, 13, {}},
    {"taking and blocking fours", kFourAware, 21, {}},
    {"level 3 against itself", kLevel3, 0, {}},
    {"level 3 against itself, from column 1", kLevel3, 0, {0}},
};

class AgainstTheSolver : public ::testing::TestWithParam<GameCase> {};

// Every move level 3 proves from 7 pieces on (the book's or the solver's)
// keeps the value the solver gives the position.
TEST_P(AgainstTheSolver, Level3KeepsThePositionsValue) {
  const GameCase& g = GetParam();
  Solver solver(20);
  Lcg rng{g.seed};
  Bitboard b;
  int checked = 0;
  std::string moves;
  for (int turn = 0; b.pieces < kFilas * kColumnas; ++turn) {
    const bool white = b.pieces % 2 == 0;
    int column;
    if (white) {
      column = turn / 2 < static_cast<int>(g.opening.size()) ? g.opening[static_cast<std::size_t>(turn / 2)]
                                                              : opponent_move(g.opponent, b, rng);
    } else {
      Cells cells{};
      cells_of(b, cells);
      const SearchResult r = level3_search(cells, 2);
      column = r.column;
      SCOPED_TRACE("moves " + moves + ", level 3 chose " + std::to_string(column));
      // From 15 pieces on every position is proven within the budget.
      if (b.pieces >= 15) {
        ASSERT_TRUE(r.solved);
      }
      if (b.pieces >= 7 && r.solved) {
        solver.new_search(~std::uint64_t{0});
        const int value = solver.outcome(b);
        EXPECT_EQ(r.outcome, value);
        EXPECT_EQ(outcome_of_move(solver, b, column), value);
        ++checked;
      }
    }
    ASSERT_TRUE(column >= 0 && b.can_play(column)) << moves;
    moves += static_cast<char>('1' + column);
    if (b.wins_with(column)) break;
    b.play(column);
  }
  EXPECT_GE(checked, 1) << moves;
}

INSTANTIATE_TEST_SUITE_P(Level3, AgainstTheSolver, ::testing::ValuesIn(kGames), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// The human's first piece in each column, then the strongest human: in the
// book's whole part of the game the reply that leaves level 3 the worst
// result the book proves, beyond it the solver's own choice. Level 3 wins every
// game the theory gives it (a first piece in columns 1, 2, 6 and 7) and
// holds every draw (3 and 5); only the centre wins for the human.
TEST(Level3, WinsOrHoldsWhatEveryFirstColumnGivesIt) {
  const int theory[kColumnas] = {1, 1, 0, -1, 0, 1, 1};  // for level 3
  for (int first = 0; first < kColumnas; ++first) {
    Bitboard b;
    std::string moves;
    int result = 0;  // for level 3
    for (int column = first; b.pieces < kFilas * kColumnas;) {
      const bool human = b.pieces % 2 == 0;
      if (!human) {
        Cells cells{};
        cells_of(b, cells);
        const SearchResult r = level3_search(cells, 2);
        column = r.column;
        // The book holds every position of its whole part of the game,
        // the answer to the centre too.
        if (b.pieces <= kBookDenseLast) {
          EXPECT_TRUE(r.from_book) << "moves " << moves;
        }
      } else if (b.pieces > 0 && b.pieces < kBookDenseLast) {
        column = -1;
        int worst = 2;
        for (const int c : {3, 2, 4, 1, 5, 0, 6}) {
          if (!b.can_play(c)) continue;
          Bitboard next = b;
          next.play(c);
          const auto m = b.wins_with(c) ? std::optional<BookMove>(BookMove{c, -1}) : book_move(next);
          if (m && m->outcome < worst) worst = m->outcome, column = c;
        }
        if (column < 0) column = level3_without_book(b).column;
      } else if (b.pieces > 0) {
        column = level3_without_book(b).column;
      }
      moves += static_cast<char>('1' + column);
      if (b.wins_with(column)) {
        result = human ? -1 : 1;
        break;
      }
      b.play(column);
    }
    SCOPED_TRACE("first column " + std::to_string(first + 1) + ", moves " + moves);
    if (theory[first] >= 0) {
      EXPECT_GE(result, theory[first]);
    }
  }
}

// Past the book's whole part, in games against a human who takes its fours
// and blocks level 3's: each position of the sparse part level 3 meets is
// answered from the book, with no search, where the book has it, and
// elsewhere level 3's solver proves its move within the cost the book was
// made for.
TEST(Level3, PastTheWholeBookEachMoveIsTheBooksOrCheap) {
  Lcg rng{7};
  int from_book = 0, searched = 0;
  for (int game = 0; game < 60; ++game) {
    Bitboard b;
    std::string moves;
    while (b.pieces < kFilas * kColumnas) {
      int column;
      if (b.pieces % 2 == 0) {
        column = opponent_move(kFourAware, b, rng);
      } else {
        Cells cells{};
        cells_of(b, cells);
        const SearchResult r = level3_search(cells, 2);
        column = r.column;
        if (b.pieces > kBookDenseLast && b.pieces <= kBookSparseLast) {
          SCOPED_TRACE("moves " + moves);
          if (book_move(b)) {
            EXPECT_TRUE(r.from_book);
            EXPECT_EQ(r.positions, 0u);
            ++from_book;
          } else {
            EXPECT_TRUE(r.solved);
            EXPECT_LE(r.positions, kBookSparseCost);
            ++searched;
          }
        }
      }
      moves += static_cast<char>('1' + column);
      if (b.wins_with(column)) break;
      b.play(column);
    }
  }
  EXPECT_GT(from_book, 0);
  EXPECT_GT(searched, 0);
}

}  // namespace
}  // namespace trivola
