// Palette indices turned into a backend's pixels at an integer scale: one
// source row segment becomes `scale` copies of each pixel. The common case,
// 32-bit pixels at a small scale, has the scale known to the compiler so
// that each source pixel becomes a few plain stores.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace trivola {

// The 16 colours as pixel values of some format.
using PixelColors = std::array<std::uint32_t, 16>;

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
