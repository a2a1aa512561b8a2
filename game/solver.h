// The exact solver behind level 3, the hint and the opening book: the value
// of a position under perfect play by both sides, found by null-window
// searches on bitboards with a transposition table, within a budget of
// positions (never of time, so that every machine finds the same).
#pragma once

#include <cstdint>
#include <vector>

#include "game/board.h"

namespace trivola {

using Cells = std::int16_t[kFilas][kColumnas];

// A position as two bitboards: column c holds bits 7c (bottom row) to
// 7c + 5 (top row), and bit 7c + 6 stays empty so that shifts never carry
// from one column into the next.
struct Bitboard {
  std::uint64_t mine = 0;      // the pieces of the side to move
  std::uint64_t occupied = 0;  // every piece
  int pieces = 0;

  // tabla's cells (row 0 at the top) with `side` (1 or 2) to move.
  static Bitboard from_cells(const Cells& cells, int side);
  // The position whose key() this is.
  static Bitboard from_key(std::uint64_t key);
  bool can_play(int column) const;
  bool wins_with(int column) const;  // a piece there completes a four of the side to move
  void play(int column);
  // The columns (bit c for column c) where a piece hands the opponent no
  // four at once; none when every move loses by the next piece. The side to
  // move has no four of its own to take.
  unsigned safe_columns() const;
  // One number per position, the same for no two positions.
  std::uint64_t key() const { return mine + occupied + kBottomRow; }
  // The key of the position seen in a mirror: equal values, mirrored moves.
  std::uint64_t mirrored_key() const;

  static constexpr std::uint64_t kBottomRow = 0x0040810204081ULL;
};

// Scores, for the side to move: 0 a tie; (44 - n) / 2 a win with the n-th
// piece of the game, and its negative a loss by it. So a sooner win and a
// later loss score higher, and a score is the same from wherever the game's
// end is reached. kNoScore: not found within the budget.
constexpr int kNoScore = -100;
constexpr int win_score(int piece) { return (44 - piece) / 2; }

class Solver {
 public:
  // A table of 2^table_bits entries of 8 bytes each.
  explicit Solver(int table_bits);

  // A new search: the table's entries from earlier ones are ignored (they
  // carry the number of the search that wrote them), so what a search finds
  // depends on its position alone, and nothing is cleared.
  void new_search(std::uint64_t budget);

  // The exact score of `b`, or kNoScore when the budget ran out first.
  int score(const Bitboard& b);
  // Only win (1), tie (0) or loss (-1), which is cheaper; kNoScore when the
  // budget ran out.
  int outcome(const Bitboard& b);
  // The score where it lies within [low, high]; low when the score is at
  // most low, and at least high when it is at least high (so one probe
  // with high = low + 1 says which side of it the score lies); kNoScore
  // when the budget ran out.
  int score_within(const Bitboard& b, int low, int high);

  std::uint64_t positions() const { return positions_; }
  bool exhausted() const { return exhausted_; }

 private:
  int negamax(const Bitboard& b, int alpha, int beta);

  std::vector<std::uint64_t> table_;
  std::uint64_t mask_;
  int shift_;
  std::uint64_t stamp_ = 0;
  std::uint64_t budget_ = 0;
  std::uint64_t positions_ = 0;
  bool exhausted_ = false;
};

}  // namespace trivola
