// Which groups of 8 pixels of a row a window surface shows in other colours
// than the frame: a window at a whole-number scale compares every row of a
// new screen with its surface, reading it only, so this is the comparison's
// inner loop.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/presentation/palette_scaler.h"

namespace trivola {

// Of pixels x0 .. x1 - 1 of a picture row (`src`, palette indices), the
// span of the groups of 8 where the first output row of their squares
// (`row`, 32-bit pixels, Scale of them a picture pixel; `scale` where Scale
// is 0) shows another colour, [first, end); empty when none does. Reading
// the surface costs far less than writing it: the display's copies leave
// its lines in another processor's cache, and a store must take them back.
template <int Scale>
std::pair<int, int> changed_groups(const std::uint8_t* src, const std::uint8_t* row, int x0, int x1,
                                   const PixelColors& colors, const PixelPairs& pairs, int scale = Scale) {
  constexpr int kGroup = 8;
  int first = x1, end = x1;
  for (int x = x0; x < x1; x += kGroup) {
    const int n = std::min(kGroup, x1 - x);
    std::uint64_t differ = 0;
    int k = 0;
    if (Scale == 1 && n == kGroup) {
      // Two pixels a lookup, the group's eight indices read at once.
      std::uint64_t indices;
      std::memcpy(&indices, src + x, 8);
      std::array<std::uint64_t, 4> had;
      std::memcpy(had.data(), row + static_cast<std::ptrdiff_t>(x) * 4, 32);
      for (int p = 0; p < 4; ++p) {
        const std::uint64_t two = indices >> (16 * p);
        differ |= had[static_cast<std::size_t>(p)] ^ pairs[pixel_pair_of(two)];
      }
      k = kGroup;
    }
    const int s = Scale > 0 ? Scale : scale;
    for (; k < n; ++k) {
      std::uint32_t had;
      std::memcpy(&had, row + static_cast<std::ptrdiff_t>(x + k) * s * 4, 4);
      differ |= had ^ colors[src[x + k] & 15];
    }
    if (differ != 0) {
      if (first == x1) first = x;
      end = x + n;
    }
  }
  return {first, end};
}

}  // namespace trivola
