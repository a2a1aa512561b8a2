#include "game/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "game/bitboard_lines.h"
#include "game/book.h"
#include "platform/console.h"

namespace trivola {

namespace {

using namespace bitboard;

constexpr int kWin = 100000;
constexpr int kInfinity = kWin + 1;
// A win with the n-th piece of the game scores kWin - n: sooner is better,
// and the score is the same whichever position it is reached from.
constexpr int win_with_piece(int n) { return kWin - n; }

struct Entry {
  Bits key = 0;
  int value = 0;
  std::int8_t depth = -1;
  std::int8_t bound = 0;  // 0 exact, 1 lower, 2 upper
  std::int8_t move = -1;
};
enum Bound : std::int8_t { kExact, kLower, kUpper };

// Level 2's table: as one of 2^18 entries indexed by the key's remainder,
// each search starting from empty ones, which its moves were chosen with;
// but a search of four plies writes at most 7 + 49 + 343 of those slots, so
// only the slots it writes are kept, by their index, in a small table
// stamped with the search's number instead of cleared.
class SlotTable {
 public:
  void new_search() {
    if (++stamp_ == 0) {
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }
  Entry& operator[](Bits key) {
    const auto slot = static_cast<std::uint32_t>(key % (Bits{1} << 18));
    for (std::size_t i = (slot * 2654435761u) >> (32 - kBits);; i = (i + 1) & (kCapacity - 1)) {
      Slot& s = slots_[i];
      if (s.stamp != stamp_) {
        s = {slot, stamp_, Entry{}};
        return s.entry;
      }
      if (s.slot == slot) return s.entry;
    }
  }

 private:
  static constexpr int kBits = 10;  // room for 399 slots, at most 40% full
  static constexpr std::size_t kCapacity = std::size_t{1} << kBits;
  struct Slot {
    std::uint32_t slot = 0;
    std::uint32_t stamp = 0;
    Entry entry;
  };
  // On the heap, made with the table at level 2's first move: as an array
  // its initial entries would be 24 KiB of the program's data, whose pages
  // are mapped at start-up with the data around them.
  std::vector<Slot> slots_ = std::vector<Slot>(kCapacity);
  std::uint32_t stamp_ = 0;
};

// The table of level 3's search by depth, where the solver gives up: one
// entry per slot, stamped with the search's number.
class StampedTable {
 public:
  void new_search() {
    if (++stamp_ == 0) {
      std::fill(entries_.begin(), entries_.end(), Stamped{});
      stamp_ = 1;
    }
  }
  Entry& operator[](Bits key) {
    Stamped& s = entries_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits))];
    if (s.stamp != stamp_) s = {Entry{}, stamp_};
    return s.entry;
  }

 private:
  static constexpr int kBits = 14;
  struct Stamped {
    Entry entry;
    std::uint32_t stamp = 0;
  };
  std::vector<Stamped> entries_ = std::vector<Stamped>(std::size_t{1} << kBits);
  std::uint32_t stamp_ = 0;
};

template <class Table>
class Search {
 public:
  Search(const Bitboard& b, std::uint64_t budget, Table& table)
      : mine_(b.mine), occupied_(b.occupied), pieces_(b.pieces), budget_(budget), table_(&table) {
    table.new_search();
  }

  Bits playable() const { return (occupied_ + kBottom) & kBoard; }
  bool can_play(int c) const { return (occupied_ & top_bit(c)) == 0; }
  Bits move_bit(int c) const { return playable() & column_bits(c); }
  Bits my_fours() const { return fours_waiting(mine_, occupied_); }
  Bits their_fours() const { return fours_waiting(mine_ ^ occupied_, occupied_); }
  int pieces() const { return pieces_; }
  std::uint64_t positions() const { return positions_; }
  bool aborted() const { return aborted_; }

  void play(Bits move) {
    mine_ ^= occupied_;  // the other side moves next
    occupied_ |= move;
    ++pieces_;
  }
  void undo(Bits move) {
    occupied_ ^= move;
    mine_ ^= occupied_;
    --pieces_;
  }

  // The value of the position for the side to move, looking `depth` more
  // plies ahead; forced replies are seen at every depth.
  int negamax(int depth, int alpha, int beta) {
    if (positions_ == budget_) {
      aborted_ = true;
      return 0;
    }
    ++positions_;
    if (pieces_ == kCells) return 0;
    Bits moves = playable();
    if (my_fours() & moves) return win_with_piece(pieces_ + 1);
    const Bits theirs = their_fours();
    if (const Bits forced = moves & theirs; forced) {
      // Two fours of theirs at once cannot both be stopped.
      if (forced & (forced - 1)) return -win_with_piece(pieces_ + 2);
      moves = forced;
    }
    // Under a four of theirs a piece only lifts them onto it.
    moves &= ~(theirs >> 1);
    if (!moves) return -win_with_piece(pieces_ + 2);
    if (pieces_ + 1 == kCells) return 0;  // the last piece, no four: a tie
    if (depth <= 0) return evaluate();

    const Bits key = mine_ + occupied_ + kBottom;
    Entry& e = (*table_)[key];
    int first = -1;
    if (e.key == key) {
      first = e.move;
      if (e.depth >= depth) {
        if (e.bound == kExact) return e.value;
        if (e.bound == kLower) alpha = std::max(alpha, e.value);
        if (e.bound == kUpper) beta = std::min(beta, e.value);
        if (alpha >= beta) return e.value;
      }
    }
    const int alpha_in = alpha;
    std::array<int, kColumnas> order{};
    const int n = ordered_moves(moves, first, order);
    int best = -kInfinity, best_move = -1;
    for (int i = 0; i < n; ++i) {
      const Bits m = move_bit(order[static_cast<std::size_t>(i)]);
      play(m);
      const int v = -negamax(depth - 1, -beta, -alpha);
      undo(m);
      if (aborted_) return 0;
      if (v > best) best = v, best_move = order[static_cast<std::size_t>(i)];
      alpha = std::max(alpha, v);
      if (alpha >= beta) break;
    }
    e.key = key;
    e.value = best;
    e.depth = static_cast<std::int8_t>(depth);
    e.move = static_cast<std::int8_t>(best_move);
    e.bound = best <= alpha_in ? kUpper : best >= beta ? kLower : kExact;
    return best;
  }

  // The moves in `moves`, the table's best first, then those that leave
  // the most fours waiting, centre columns first among equals.
  int ordered_moves(Bits moves, int first, std::array<int, kColumnas>& order) const {
    int n = 0;
    std::array<int, kColumnas> weight{};
    for (const int c : kCentreFirst) {
      const Bits m = moves & column_bits(c);
      if (!m) continue;
      int w = std::popcount(fours_waiting(mine_ | m, occupied_ | m));
      if (c == first) w = 100;
      int i = n++;
      while (i > 0 && weight[static_cast<std::size_t>(i - 1)] < w) {
        order[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i - 1)];
        weight[static_cast<std::size_t>(i)] = weight[static_cast<std::size_t>(i - 1)];
        --i;
      }
      order[static_cast<std::size_t>(i)] = c;
      weight[static_cast<std::size_t>(i)] = w;
    }
    return n;
  }

 private:
  // Fours waiting to be completed, and pieces nearer the centre: both
  // sides', from the side to move's view.
  int evaluate() const {
    const Bits theirs = mine_ ^ occupied_;
    const int fours = std::popcount(fours_waiting(mine_, occupied_)) - std::popcount(fours_waiting(theirs, occupied_));
    const Bits centre = column_bits(3), near = column_bits(2) | column_bits(4);
    const int middle = 2 * (std::popcount(mine_ & centre) - std::popcount(theirs & centre)) +
                       (std::popcount(mine_ & near) - std::popcount(theirs & near));
    return 8 * fours + middle;
  }

  Bits mine_ = 0, occupied_ = 0;
  int pieces_ = 0;
  std::uint64_t budget_;
  std::uint64_t positions_ = 0;
  bool aborted_ = false;
  Table* table_;
};

// The value of each move in `columns` searched `depth` plies deep, best
// first in the search's order; full window so that equals score equal.
struct Scored {
  int column;
  int score;
};

// Where the solver gives up: the best column of a search by depth
// within `budget` positions, its leaves scored by the fours waiting and the
// central pieces.
int depth_search_column(const Bitboard& b, std::uint64_t budget) {
  static StampedTable table;
  Search s(b, budget, table);
  std::array<int, kColumnas> root{};
  int n = 0;
  for (const int c : kCentreFirst)
    if (s.can_play(c)) root[static_cast<std::size_t>(n++)] = c;
  int column = root[0];
  const int remaining = kCells - s.pieces();
  for (int depth = 1; depth <= remaining; ++depth) {
    int best = -kInfinity, best_column = -1;
    for (int i = 0; i < n; ++i) {
      const int c = root[static_cast<std::size_t>(i)];
      const Bits m = s.move_bit(c);
      s.play(m);
      const int v = -s.negamax(depth - 1, -kInfinity, -best);
      s.undo(m);
      if (s.aborted()) break;
      if (v > best) best = v, best_column = c;
    }
    if (s.aborted()) break;
    column = best_column;
    // The best move first in the next, deeper search.
    const auto at = std::find(root.begin(), root.begin() + n, best_column);
    std::rotate(root.begin(), at, at + 1);
  }
  return column;
}

// Positions with fewer pieces than this are never proven within the
// budget (the solver needs tens of millions of positions and more there).
constexpr int kFewestPiecesToProve = 5;

// One solver for level 3 and the hint.
Solver& shared_solver() {
  static Solver solver(kLevel3TableBits);
  return solver;
}

}  // namespace

SearchResult perfect_move(Solver& solver, const Bitboard& b, std::uint64_t budget) {
  SearchResult r;
  solver.new_search(budget);
  r.solved = true;
  for (const int c : kCentreFirst)
    if (b.can_play(c) && b.wins_with(c)) {
      r.column = c;
      r.outcome = 1;
      return r;
    }
  const unsigned safe = b.safe_columns();
  if (!safe) {
    // Every move loses at the next piece: the first with room.
    for (const int c : kCentreFirst)
      if (b.can_play(c)) {
        r.column = c;
        r.outcome = -1;
        return r;
      }
    r.outcome = 0;  // a full board
    return r;
  }
  // The answer found, or none within the budget, with what it cost.
  const auto answer = [&](int column, int outcome) {
    r.column = column;
    r.outcome = outcome;
    r.positions = solver.positions();
    return r;
  };
  const auto unproven = [&] {
    r.solved = false;
    r.positions = solver.positions();
    return r;
  };
  std::array<int, kColumnas> outcome{};
  for (const int c : kCentreFirst) {
    if (!(safe >> c & 1)) continue;
    Bitboard next = b;
    next.play(c);
    const int v = solver.outcome(next);
    if (v == kNoScore) return unproven();
    outcome[static_cast<std::size_t>(c)] = -v;
    if (v < 0) return answer(c, 1);
  }
  for (const int c : kCentreFirst)
    if ((safe >> c & 1) && outcome[static_cast<std::size_t>(c)] == 0) return answer(c, 0);
  // Lost whatever it plays: the move that loses latest.
  int best = kNoScore;
  for (const int c : kCentreFirst) {
    if (!(safe >> c & 1)) continue;
    Bitboard next = b;
    next.play(c);
    const int v = solver.score(next);
    if (v == kNoScore) return unproven();
    if (-v > best) best = -v, r.column = c;
  }
  return answer(r.column, -1);
}

SearchResult level3_search(const Cells& cells, int side, std::uint64_t budget) {
  const Bitboard b = Bitboard::from_cells(cells, side);
  if (const auto m = book_move(b)) {
    SearchResult r;
    r.column = m->column;
    r.outcome = m->outcome;
    r.solved = r.from_book = true;
    return r;
  }
  return level3_without_book(b, budget);
}

SearchResult level3_without_book(const Bitboard& b, std::uint64_t budget) {
  // So early the budget never suffices for a proof: not even tried.
  SearchResult r;
  if (b.pieces >= kFewestPiecesToProve) r = perfect_move(shared_solver(), b, budget);
  if (!r.solved) r.column = depth_search_column(b, budget / 4);
  return r;
}

std::array<int, kColumnas> column_outcomes(const Cells& cells, int side, std::uint64_t budget) {
  const Bitboard b = Bitboard::from_cells(cells, side);
  Solver& solver = shared_solver();
  solver.new_search(budget);
  std::array<int, kColumnas> out{};
  const unsigned safe = b.safe_columns();
  for (int c = 0; c < kColumnas; ++c) {
    int& o = out[static_cast<std::size_t>(c)];
    if (!b.can_play(c)) {
      o = kFullColumn;
    } else if (b.wins_with(c)) {
      o = 1;
    } else if (!(safe >> c & 1)) {
      o = -1;  // the opponent's four comes next
    } else {
      Bitboard next = b;
      next.play(c);
      const auto m = book_move(next);
      const int v = m ? m->outcome : next.pieces >= kFewestPiecesToProve ? solver.outcome(next) : kNoScore;
      o = v == kNoScore ? kNoScore : -v;
    }
  }
  return out;
}

int level2_column(const Cells& cells, int side) {
  static SlotTable table;
  Search s(Bitboard::from_cells(cells, side), ~std::uint64_t{0}, table);
  const Bits moves = s.playable();
  if (!moves) return -1;
  Bits choice = s.my_fours() & moves;
  if (!choice) choice = s.their_fours() & moves;
  if (!choice) {
    choice = moves & ~(s.their_fours() >> 1);
    if (!choice) choice = moves;
    // Each move's own value, so that equal moves can be drawn among.
    std::array<Scored, kColumnas> scored{};
    int n = 0, best = -kInfinity;
    for (int c = 0; c < kColumnas; ++c) {
      const Bits m = choice & column_bits(c);
      if (!m) continue;
      s.play(m);
      const int v = -s.negamax(kLevel2Depth - 1, -kInfinity, kInfinity);
      s.undo(m);
      scored[static_cast<std::size_t>(n++)] = {c, v};
      best = std::max(best, v);
    }
    choice = 0;
    for (int i = 0; i < n; ++i)
      if (scored[static_cast<std::size_t>(i)].score == best)
        choice |= column_bits(scored[static_cast<std::size_t>(i)].column);
    choice &= moves;
  }
  // Seeded from the clock once per move, as the original's random column.
  std::array<int, kColumnas> columns{};
  int n = 0;
  for (int c = 0; c < kColumnas; ++c)
    if (choice & column_bits(c)) columns[static_cast<std::size_t>(n++)] = c;
  if (n == 1) return columns[0];
  randomize();
  return columns[static_cast<std::size_t>(random(n))];
}

}  // namespace trivola
