#include "game/solver.h"

#include <algorithm>
#include <array>
#include <bit>

#include "game/bitboard_lines.h"

namespace trivola {

namespace {

using namespace bitboard;

static_assert(kBottom == Bitboard::kBottomRow);

Bits playable(const Bitboard& b) { return (b.occupied + kBottom) & kBoard; }

// The moves that do not hand the opponent a four at once (the side to move
// has no four of its own to take). Empty when every move loses.
Bits non_losing_moves(const Bitboard& b) {
  Bits moves = playable(b);
  const Bits theirs = fours_waiting(b.mine ^ b.occupied, b.occupied);
  if (const Bits forced = moves & theirs) {
    if (forced & (forced - 1)) return 0;  // two of their fours cannot both be stopped
    moves = forced;
  }
  return moves & ~(theirs >> 1);  // never lift them onto their four
}

// Table entries: the key's 49 bits, the search's stamp (8 bits), then a
// bound: 1 bit for lower (else upper) and the score + 32 in 6 bits.
constexpr int kStampShift = 7;
constexpr int kKeyShift = 15;
constexpr Bits kStampMask = 0xFF;

}  // namespace

Bitboard Bitboard::from_cells(const Cells& cells, int side) {
  Bitboard b;
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) {
      if (cells[r][c] == 0) continue;
      const Bits bit = Bits{1} << (c * kStride + (kFilas - 1 - r));
      b.occupied |= bit;
      if (cells[r][c] == side) b.mine |= bit;
    }
  b.pieces = std::popcount(b.occupied);
  return b;
}

Bitboard Bitboard::from_key(std::uint64_t key) {
  // In each column the key's highest bit sits just above the pieces, and
  // the bits under it are the side to move's.
  Bitboard b;
  for (int c = 0; c < kColumnas; ++c) {
    const Bits column = key >> (c * kStride) & 0x7F;
    const int height = std::bit_width(column) - 1;
    const Bits below = (Bits{1} << height) - 1;
    b.occupied |= below << (c * kStride);
    b.mine |= (column & below) << (c * kStride);
    b.pieces += height;
  }
  return b;
}

bool Bitboard::can_play(int column) const { return (occupied & top_bit(column)) == 0; }

bool Bitboard::wins_with(int column) const {
  return (fours_waiting(mine, occupied) & playable(*this) & column_bits(column)) != 0;
}

void Bitboard::play(int column) {
  mine ^= occupied;  // the other side moves next
  occupied |= occupied + bottom_bit(column);
  ++pieces;
}

unsigned Bitboard::safe_columns() const {
  const Bits moves = non_losing_moves(*this);
  unsigned columns = 0;
  for (int c = 0; c < kColumnas; ++c)
    if (moves & column_bits(c)) columns |= 1u << c;
  return columns;
}

std::uint64_t Bitboard::mirrored_key() const {
  const Bits k = key();
  Bits m = 0;
  for (int c = 0; c < kColumnas; ++c) m |= ((k >> (c * kStride)) & 0x7F) << ((kColumnas - 1 - c) * kStride);
  return m;
}

Solver::Solver(int table_bits)
    : table_(std::size_t{1} << table_bits, 0),
      mask_((Bits{1} << table_bits) - 2),
      shift_(64 - table_bits) {}

void Solver::new_search(std::uint64_t budget) {
  if (++stamp_ > kStampMask) {
    // Once in 255 searches the stamps start again, and the old ones go.
    std::fill(table_.begin(), table_.end(), Bits{0});
    stamp_ = 1;
  }
  budget_ = budget;
  positions_ = 0;
  exhausted_ = false;
}

// The score of `b` if it lies within (alpha, beta); else a bound on the
// side it lies: at most alpha, or at least beta. The side to move has no
// four to complete at once.
int Solver::negamax(const Bitboard& b, int alpha, int beta) {
  if (positions_ >= budget_) {
    exhausted_ = true;
    return 0;
  }
  ++positions_;
  const Bits moves = non_losing_moves(b);
  if (!moves) return -win_score(b.pieces + 2);
  if (b.pieces >= kCells - 2) return 0;  // both last pieces, no four for either
  // No four at the next piece for either side: the end is further on.
  alpha = std::max(alpha, -win_score(b.pieces + 4));
  if (alpha >= beta) return alpha;
  int high = win_score(b.pieces + 3);

  const Bits key = b.key();
  const std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_;
  const Bits tag = key << kKeyShift | stamp_ << kStampShift;
  constexpr Bits kTagMask = ~Bits{0x7F};
  for (std::size_t i = slot; i < slot + 2; ++i)
    if ((table_[i] & kTagMask) == tag) {
      const int v = static_cast<int>(table_[i] & 0x3F) - 32;
      if (table_[i] & 0x40) {
        alpha = std::max(alpha, v);
        if (alpha >= beta) return alpha;
      } else {
        high = std::min(high, v);
      }
      break;
    }
  if (beta > high) {
    beta = high;
    if (alpha >= beta) return beta;
  }

  // Moves that leave the most fours of its own waiting first, centre first
  // among equals.
  std::array<Bits, kColumnas> order{};
  std::array<int, kColumnas> weight{};
  int n = 0;
  for (const int c : kCentreFirst) {
    const Bits m = moves & column_bits(c);
    if (!m) continue;
    const int w = std::popcount(fours_waiting(b.mine | m, b.occupied | m));
    int i = n++;
    for (; i > 0 && weight[static_cast<std::size_t>(i - 1)] < w; --i) {
      order[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i - 1)];
      weight[static_cast<std::size_t>(i)] = weight[static_cast<std::size_t>(i - 1)];
    }
    order[static_cast<std::size_t>(i)] = m;
    weight[static_cast<std::size_t>(i)] = w;
  }

  auto store = [&](int v, bool lower) {
    const Bits entry = tag | (lower ? 0x40 : 0) | static_cast<Bits>(v + 32);
    // The newest in the first way, the one it pushes out in the second.
    if ((table_[slot] & kTagMask) != tag) table_[slot + 1] = table_[slot];
    table_[slot] = entry;
  };
  for (int i = 0; i < n; ++i) {
    Bitboard next = b;
    next.mine ^= next.occupied;
    next.occupied |= order[static_cast<std::size_t>(i)];
    ++next.pieces;
    const int v = -negamax(next, -beta, -alpha);
    if (exhausted_) return 0;
    if (v >= beta) {
      store(v, true);
      return v;
    }
    alpha = std::max(alpha, v);
  }
  store(alpha, false);
  return alpha;
}

// Narrowed by null-window probes.
int Solver::score_within(const Bitboard& b, int low, int high) {
  for (int c = 0; c < kColumnas; ++c)
    if (b.can_play(c) && b.wins_with(c)) return std::max(low, win_score(b.pieces + 1));
  if (b.pieces == kCells) return std::max(low, 0);
  while (low < high) {
    // Probes near zero first: most positions are close to a draw, and the
    // probes far from it are the dearest.
    int mid = low + (high - low) / 2;
    if (mid <= 0 && low / 2 < mid)
      mid = low / 2;
    else if (mid >= 0 && high / 2 > mid)
      mid = high / 2;
    const int r = negamax(b, mid, mid + 1);
    if (exhausted_) return kNoScore;
    if (r <= mid)
      high = r;
    else
      low = r;
  }
  return low;
}

int Solver::score(const Bitboard& b) {
  return score_within(b, -win_score(b.pieces + 2), win_score(b.pieces + 1));
}

int Solver::outcome(const Bitboard& b) {
  const int s = score_within(b, -1, 1);
  return s == kNoScore ? kNoScore : (s > 0) - (s < 0);
}

}  // namespace trivola
