#include "game/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "platform/console.h"

namespace trivola {

namespace {

// Bitboards: column c holds bits 7c (bottom row) to 7c + 5 (top row), and
// bit 7c + 6 stays empty so that shifts never carry from one column into
// the next.
using Bits = std::uint64_t;
constexpr int kStride = kFilas + 1;
constexpr int kCells = kFilas * kColumnas;

constexpr Bits bottom_mask() {
  Bits b = 0;
  for (int c = 0; c < kColumnas; ++c) b |= Bits{1} << (c * kStride);
  return b;
}
constexpr Bits kBottom = bottom_mask();
constexpr Bits kBoard = kBottom * ((Bits{1} << kFilas) - 1);
constexpr Bits column_bits(int c) { return ((Bits{1} << kFilas) - 1) << (c * kStride); }
constexpr Bits top_bit(int c) { return Bits{1} << (kFilas - 1 + c * kStride); }

// Centre columns first: they take part in the most lines.
constexpr std::array<int, kColumnas> kCentreFirst = {3, 2, 4, 1, 5, 0, 6};

constexpr int kWin = 100000;
constexpr int kInfinity = kWin + 1;
// A win with the n-th piece of the game scores kWin - n: sooner is better,
// and the score is the same whichever position it is reached from.
constexpr int win_with_piece(int n) { return kWin - n; }

// The empty cells where one more piece of `pieces` would complete a four.
Bits fours_waiting(Bits pieces, Bits occupied) {
  Bits r = (pieces << 1) & (pieces << 2) & (pieces << 3);  // vertical, the cell on top
  for (const int step : {kStride, kStride - 1, kStride + 1}) {  // horizontal and both diagonals
    Bits p = (pieces << step) & (pieces << 2 * step);
    r |= p & (pieces << 3 * step);
    r |= p & (pieces >> step);
    p = (pieces >> step) & (pieces >> 2 * step);
    r |= p & (pieces << step);
    r |= p & (pieces >> 3 * step);
  }
  return r & (kBoard ^ occupied);
}

struct Entry {
  Bits key = 0;
  int value = 0;
  std::int8_t depth = -1;
  std::int8_t bound = 0;  // 0 exact, 1 lower, 2 upper
  std::int8_t move = -1;
};
enum Bound : std::int8_t { kExact, kLower, kUpper };

constexpr std::size_t kTableSize = std::size_t{1} << 18;

class Search {
 public:
  Search(const Cells& cells, int side, std::uint64_t budget) : budget_(budget) {
    for (int r = 0; r < kFilas; ++r)
      for (int c = 0; c < kColumnas; ++c) {
        if (cells[r][c] == 0) continue;
        const Bits b = Bits{1} << (c * kStride + (kFilas - 1 - r));
        occupied_ |= b;
        if (cells[r][c] == side) mine_ |= b;
      }
    pieces_ = std::popcount(occupied_);
    static std::vector<Entry> table(kTableSize);
    std::fill(table.begin(), table.end(), Entry{});
    table_ = &table;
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
    Entry& e = (*table_)[static_cast<std::size_t>(key % kTableSize)];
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
  std::vector<Entry>* table_ = nullptr;
};

// The value of each move in `columns` searched `depth` plies deep, best
// first in the search's order; full window so that equals score equal.
struct Scored {
  int column;
  int score;
};

}  // namespace

bool is_win(int score) { return score > kWin - kCells - 1; }
bool is_loss(int score) { return score < -(kWin - kCells - 1); }

SearchResult level3_search(const Cells& cells, int side, std::uint64_t budget) {
  Search s(cells, side, budget);
  SearchResult result;
  std::array<int, kColumnas> root{};
  int n = 0;
  for (const int c : kCentreFirst)
    if (s.can_play(c)) root[static_cast<std::size_t>(n++)] = c;
  if (n == 0) return result;
  result.column = root[0];
  // A four of its own needs no search.
  for (int i = 0; i < n; ++i)
    if (s.my_fours() & s.move_bit(root[static_cast<std::size_t>(i)])) {
      result.column = root[static_cast<std::size_t>(i)];
      result.score = win_with_piece(s.pieces() + 1);
      result.solved = true;
      return result;
    }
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
    result.column = best_column;
    result.score = best;
    result.depth = depth;
    // The best move first in the next, deeper search.
    std::rotate(root.begin(), std::find(root.begin(), root.begin() + n, best_column),
                std::find(root.begin(), root.begin() + n, best_column) + 1);
    if (is_win(best) || is_loss(best) || depth == remaining) {
      result.solved = true;
      break;
    }
  }
  result.positions = s.positions();
  return result;
}

int level2_column(const Cells& cells, int side) {
  Search s(cells, side, ~std::uint64_t{0});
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
