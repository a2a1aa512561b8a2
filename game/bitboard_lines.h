// What the two searches (level 2's and 3's search by depth, and the exact
// solver) both know of a board held as bitboards: column c holds bits 7c
// (bottom row) to 7c + 5 (top row), and bit 7c + 6 stays empty so that
// shifts never carry from one column into the next.
#pragma once

#include <array>
#include <cstdint>

#include "game/board.h"

namespace trivola::bitboard {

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
constexpr Bits bottom_bit(int c) { return Bits{1} << (c * kStride); }

// Centre columns first: they take part in the most lines, so they decide
// most searches soonest.
constexpr std::array<int, kColumnas> kCentreFirst = {3, 2, 4, 1, 5, 0, 6};

// The empty cells where one more piece of `pieces` would complete a four.
constexpr Bits fours_waiting(Bits pieces, Bits occupied) {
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

}  // namespace trivola::bitboard
