// Palette indices turned into a backend's pixels at an integer scale: one
// source row segment becomes `scale` copies of each pixel. The common case,
// 32-bit pixels at a small scale, has the scale known to the compiler so
// that each source pixel becomes a few plain stores.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trivola {

// The 16 colours as pixel values of some format.
using PixelColors = std::array<std::uint32_t, 16>;

// Two neighbouring pixels' values, the left one first in memory, for each
// pair of palette indices (left | right << 4): one lookup for two pixels,
// where a row is compared or converted eight indices at a time.
using PixelPairs = std::array<std::uint64_t, 256>;

inline PixelPairs pixel_pairs(const PixelColors& colors) {
  PixelPairs pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::array<std::uint32_t, 2> both{colors[i & 15], colors[i >> 4]};
    std::memcpy(&pairs[i], both.data(), 8);
  }
  return pairs;
}

// The pair of the two palette indices in the low two bytes of `indices`
// (the left one in the lowest), as pixel_pairs numbers them.
inline std::size_t pixel_pair_of(std::uint64_t indices) {
  return static_cast<std::size_t>((indices & 0x0F) | ((indices >> 4) & 0xF0));
}

template <int Scale>
void scale_row32(const std::uint8_t* src, int count, const PixelColors& colors, std::uint8_t* dst) {
  std::uint32_t run[Scale];
  for (int i = 0; i < count; ++i) {
    const std::uint32_t value = colors[src[i] & 15];
    for (int k = 0; k < Scale; ++k) run[k] = value;
    std::memcpy(dst, run, sizeof run);
    dst += sizeof run;
  }
}

// Writes one scaled row segment as pixels of `Bytes` bytes each: 4, or 2
// for a 16-bit display.
template <int Bytes>
void scale_row(const std::uint8_t* src, int count, int scale, const PixelColors& colors, std::uint8_t* dst) {
  static_assert(Bytes == 4 || Bytes == 2);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t value = colors[src[i] & 15];
    for (int k = 0; k < scale; ++k) {
      if constexpr (Bytes == 4) {
        std::memcpy(dst, &value, 4);
      } else {
        const auto v16 = static_cast<std::uint16_t>(value);
        std::memcpy(dst, &v16, 2);
      }
      dst += Bytes;
    }
  }
}

// Whether scale_row_any writes pixels of this many bytes.
constexpr bool scalable_pixel_bytes(int bytes) { return bytes == 4 || bytes == 2; }

// Any scale, pixels of 4 or 2 bytes: picks the fastest of the above.
inline void scale_row_any(const std::uint8_t* src, int count, int scale, int bytes, const PixelColors& colors,
                          std::uint8_t* dst) {
  if (bytes == 2) {
    scale_row<2>(src, count, scale, colors, dst);
    return;
  }
  switch (scale) {
    case 1: scale_row32<1>(src, count, colors, dst); return;
    case 2: scale_row32<2>(src, count, colors, dst); return;
    case 3: scale_row32<3>(src, count, colors, dst); return;
    case 4: scale_row32<4>(src, count, colors, dst); return;
    default: scale_row<4>(src, count, scale, colors, dst); return;
  }
}

}  // namespace trivola
