// Level 3's opening book: well formed, and refusing damage; its answer to a
// first piece in the centre; and its sparse section, past the first moves,
// whose entries are level 3's own proven moves in the positions its solver
// would be slow on, so that elsewhere the solver is cheap.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/search.h"
#include "game/solver.h"
#include "support/board_text.h"

namespace trivola {
namespace {

using test::cells_of;

std::span<const unsigned char> built_in_book() {
  std::span<const unsigned char> bytes;
  EXPECT_TRUE(load_book_bytes(bytes));
  return bytes;
}

std::uint64_t entry_at(std::span<const unsigned char> bytes, std::size_t i) {
  std::uint64_t e = 0;
  for (int k = 7; k >= 0; --k) e = e << 8 | bytes[4 + 8 * i + static_cast<std::size_t>(k)];
  return e;
}

// The built-in book is one, and holds positions; a damaged one is refused.
TEST(Book, IsWellFormedAndRefusesDamage) {
  const std::span<const unsigned char> bytes = built_in_book();
  EXPECT_TRUE(book_well_formed(bytes));
  EXPECT_GT(book_entries(), 100u);
  std::vector<unsigned char> copy(bytes.begin(), bytes.end());
  copy[0] = 'X';
  EXPECT_FALSE(book_well_formed(copy)) << "a wrong name";
  copy = {bytes.begin(), bytes.end() - 1};
  EXPECT_FALSE(book_well_formed(copy)) << "a cut entry";
  copy = {bytes.begin(), bytes.end()};
  std::swap_ranges(copy.begin() + 4, copy.begin() + 12, copy.begin() + 12);
  EXPECT_FALSE(book_well_formed(copy)) << "two entries out of order";
  copy = {bytes.begin(), bytes.end()};
  copy[4] = static_cast<unsigned char>((copy[4] & 0x0F) | 0x70);  // column 7
  EXPECT_FALSE(book_well_formed(copy)) << "a column off the board";
}

// A position's key gives the position back, whichever side is to move.
TEST(Book, AnEntrysKeyGivesItsPositionBack) {
  Bitboard b;
  for (const int c : {3, 3, 2, 4, 4, 0, 6, 6, 6, 1, 3}) {
    b.play(c);
    const Bitboard back = Bitboard::from_key(b.key());
    EXPECT_EQ(back.mine, b.mine);
    EXPECT_EQ(back.occupied, b.occupied);
    EXPECT_EQ(back.pieces, b.pieces);
  }
}

// After a first piece in the centre the computer loses whatever it plays;
// the book answers in the centre, the column that loses latest (with the
// 41st piece, `make book` proves it), which is also the move the search by
// depth made there before the book had an entry: play is as it was, only
// without the search.
TEST(Book, TheAnswerToTheCentreIsTheCentre) {
  Bitboard b;
  b.play(3);
  const auto m = book_move(b);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->column, 3);
  EXPECT_EQ(m->outcome, -1);
  Cells cells{};
  cells_of(b, cells);
  const SearchResult r = level3_search(cells, 2);
  EXPECT_TRUE(r.from_book);
  EXPECT_EQ(r.column, 3);
  EXPECT_EQ(r.positions, 0u);
  EXPECT_EQ(level3_without_book(b).column, 3) << "the search by depth's move";
}

// What proves the answer to the centre: one probe of the solver with a
// window of one tells whether a position's score is at least s, for every
// s, in positions of random games from 24 to 35 pieces.
TEST(Book, OneProbeTellsWhetherAScoreIsReached) {
  std::uint32_t seed = 5;
  Solver solver(18);
  for (int game = 0; game < 12; ++game) {
    Bitboard b;
    const int pieces = 24 + game;
    for (int tries = 0; b.pieces < pieces && tries < 1000; ++tries) {
      seed = seed * 1664525u + 1013904223u;
      const int c = static_cast<int>((seed >> 16) % kColumnas);
      if (!b.can_play(c) || b.wins_with(c)) continue;
      Bitboard next = b;
      next.play(c);
      if (next.safe_columns() == 0) continue;  // keep the game going
      b = next;
    }
    solver.new_search(~std::uint64_t{0});
    const int score = solver.score(b);
    for (int s = -win_score(b.pieces + 2) + 1; s <= win_score(b.pieces + 1); ++s) {
      solver.new_search(~std::uint64_t{0});
      EXPECT_EQ(solver.score_within(b, s - 1, s) >= s, score >= s)
          << "score " << score << ", probe at " << s << ", " << b.pieces << " pieces";
    }
  }
}

// The sparse section's entries are what level 3 plays there, in both mirror
// images, without a search; and they are the moves level 3's solver
// proves without a budget: the same result, and the column it chooses in
// one of the two images (the one whose cost gave it the entry). On a
// sample spread over each number of pieces the section holds, each proven
// within a bound, so that the test stays short.
TEST(Book, SparseEntriesAreLevel3sOwnProvenMoves) {
  const std::span<const unsigned char> bytes = built_in_book();
  std::map<int, std::vector<std::uint64_t>> by_pieces;
  for (std::size_t i = 0; i < book_entries(); ++i) {
    const std::uint64_t e = entry_at(bytes, i);
    const int pieces = Bitboard::from_key(entry_key(e)).pieces;
    if (pieces > kBookDenseLast) by_pieces[pieces].push_back(e);
  }
  ASSERT_FALSE(by_pieces.empty());
  EXPECT_LE(by_pieces.rbegin()->first, kBookSparseLast);
  Solver solver(20);
  constexpr std::size_t kSamples = 3;
  for (const auto& [pieces, entries] : by_pieces)
    for (std::size_t k = 0; k < kSamples; ++k) {
      const std::uint64_t e = entries[(entries.size() - 1) * k / (kSamples - 1)];
      const Bitboard b = Bitboard::from_key(entry_key(e));
      SCOPED_TRACE("the entry of key " + std::to_string(entry_key(e)) + ", " + std::to_string(pieces) + " pieces");
      // Level 3 plays it in either image, without a search.
      for (const Bitboard& image : {b, Bitboard::from_key(b.mirrored_key())}) {
        Cells cells{};
        cells_of(image, cells);
        const SearchResult played = level3_search(cells, 2);
        EXPECT_TRUE(played.from_book);
        EXPECT_EQ(played.positions, 0u);
        EXPECT_EQ(played.column, image.key() == b.key() ? entry_move(e).column : kColumnas - 1 - entry_move(e).column);
      }
      const SearchResult proof = perfect_move(solver, b, 60'000'000);
      ASSERT_TRUE(proof.solved);
      EXPECT_EQ(entry_move(e).outcome, proof.outcome);
      if (entry_move(e).column == proof.column) continue;
      const SearchResult in_mirror = perfect_move(solver, Bitboard::from_key(b.mirrored_key()), 60'000'000);
      ASSERT_TRUE(in_mirror.solved);
      EXPECT_EQ(entry_move(e).column, kColumnas - 1 - in_mirror.column);
    }
}

// A position whose two mirror images cost level 3's solver differently
// (its centre-first order is not symmetric): this one 370 548 positions,
// the other 145 329. The book answers both, so the dear one is never
// searched (a book made from one image of each position lacked it).
TEST(Book, AnswersBothMirrorImagesWhereOnlyOneIsDear) {
  test::set_board({"...X...", "...O...", "...X...", "...O.O.", "...XXOX", "...OOXX"});
  const Bitboard dear = Bitboard::from_cells(tabla, 2);
  const Bitboard cheap = Bitboard::from_key(dear.mirrored_key());
  EXPECT_GT(level3_without_book(dear).positions, kBookSparseCost);
  EXPECT_LE(level3_without_book(cheap).positions, kBookSparseCost);
  for (const Bitboard& image : {dear, cheap}) {
    Cells cells{};
    cells_of(image, cells);
    EXPECT_TRUE(level3_search(cells, 2).from_book);
  }
}

// The result for the side to move of a piece in `column`, proven.
int outcome_of_move(const Bitboard& b, int column) {
  if (b.wins_with(column)) return 1;
  Bitboard next = b;
  next.play(column);
  Solver solver(20);
  solver.new_search(20'000'000);
  const int v = solver.outcome(next);
  EXPECT_NE(v, kNoScore);
  return -v;
}

// A position level 3's solver cannot prove within its budget: there the
// search by depth's column, 4, would give the won game away. The book
// proves it, and the computer (O) wins with a piece in column 1.
TEST(Book, ProvesWhatLevel3sSolverCannotWithinItsBudget) {
  test::set_board({".......", ".O.X...", ".O.X...", ".X.O...", ".OXX...", "XXOO..."});
  const Bitboard b = Bitboard::from_cells(tabla, 2);
  const SearchResult without = level3_without_book(b);
  EXPECT_FALSE(without.solved);
  EXPECT_EQ(outcome_of_move(b, without.column), -1) << "column " << without.column + 1;
  const SearchResult r = level3_search(tabla, 2);
  EXPECT_TRUE(r.from_book);
  EXPECT_TRUE(r.solved);
  EXPECT_EQ(r.column, 0);
  EXPECT_EQ(r.outcome, 1);
  EXPECT_EQ(outcome_of_move(b, r.column), 1);
}

}  // namespace
}  // namespace trivola
