// Colours mixed channel by channel, and palette indices paired, in loops
// the compiler works sixteen bytes at a time: what the sharp scaler makes
// its rows and tables of.
#pragma once

#include <cstdint>

namespace trivola {

// f(j) for j in [0, n): first in a loop whose count is a whole number of
// sixteens, which even GCC's cheapest vector cost model (-O2's) works
// sixteen at a time, as it needs no loop of its own for the rest; then
// the rest.
template <typename F>
inline void in_sixteens(int n, F f) {
  const int whole = n / 16 * 16;
  for (int j = 0; j < whole; ++j) f(j);
  for (int j = whole; j < n; ++j) f(j);
}

// Byte a with `share` 256ths, byte b with the rest, to the nearest: one
// channel of two colours mixed. The sum is at most 255 * 256 + 128, so it
// is worked out in 16 bits, which lets the compiler mix eight or sixteen
// bytes at once.
inline std::uint8_t mix_byte(std::uint8_t a, std::uint8_t b, std::uint16_t share) {
  const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(a * share) +
                                              static_cast<std::uint16_t>(b * (256 - share)) + 128);
  return static_cast<std::uint8_t>(sum >> 8);
}

// Colours a[i] and b[i] mixed channel by channel for i in [0, n), byte j
// of them with share(j). A colour's spare top byte is 0 and stays 0.
template <typename Share>
inline void mix_colours(const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t* out, Share share) {
  const auto* __restrict pa = reinterpret_cast<const std::uint8_t*>(a);
  const auto* __restrict pb = reinterpret_cast<const std::uint8_t*>(b);
  auto* __restrict po = reinterpret_cast<std::uint8_t*>(out);
  in_sixteens(4 * n, [&](int j) { po[j] = mix_byte(pa[j], pb[j], share(j)); });
}

// With one share for all.
inline void mix_colours(const std::uint32_t* a, const std::uint32_t* b, std::uint16_t share, int n, std::uint32_t* out) {
  mix_colours(a, b, n, out, [share](int) { return share; });
}

// Pairs of colours, a[i] in the high four bits, b[i] in the low, for i in [0, n).
inline void pair_colours(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, int n, std::uint8_t* __restrict out) {
  in_sixteens(n, [&](int i) { out[i] = static_cast<std::uint8_t>(((a[i] & 15) << 4) | (b[i] & 15)); });
}

}  // namespace trivola
