// Frames that differ from the one before in few and scattered places: a
// corner pixel, the last row and column, pixels strewn over more rows than
// a backend sends rectangles, a whole band, a new screen, a screen that
// plainly changed but in part, and one frame that changes nothing. A window shown them in turn must show each exactly:
// a pixel that a backend left out of what it sent stays stale on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/drawing/framebuffer.h"

namespace trivola::test {

inline constexpr int kFramePatternCount = 8;

// Frame n of the sequence (0 .. kFramePatternCount - 1).
inline Framebuffer frame_pattern(int n) {
  Framebuffer fb;
  fb.fill(1);
  auto set = [&fb](int x, int y, int colour) {
    fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
  };
  auto get = [&fb](int x, int y) { return fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)]; };
  if (n >= 1)
    for (const auto& [x, y] : {std::pair{0, 0}, {kScreenWidth - 1, 0}, {0, kScreenHeight - 1}, {kScreenWidth - 1, kScreenHeight - 1}})
      set(x, y, 15);
  if (n >= 2) {
    for (int y = 0; y < kScreenHeight; ++y) set(kScreenWidth - 1, y, 14);
    for (int x = 0; x < kScreenWidth; ++x) set(x, kScreenHeight - 1, 2);
  }
  if (n >= 3)
    for (int i = 0; i < 200; ++i) {
      const int x = i * 97 % kScreenWidth, y = i * 53 % kScreenHeight;
      set(x, y, get(x, y) ^ 8);
    }
  if (n >= 4) {
    for (int x = 0; x < kScreenWidth; ++x) set(x, 100, 4), set(x, 101, 6);
    set(0, 240, 12);
    set(kScreenWidth - 1, 241, 12);
  }
  if (n >= 5) {
    fb.fill(0);
    set(kScreenWidth / 2, kScreenHeight / 2, 15);
  }
  if (n >= 6) {
    // Plainly changed, as a new screen is, but not everywhere: every other
    // row in part, and the last pixel.
    for (int y = 0; y < kScreenHeight; y += 2)
      for (int x = y % 3; x < kScreenWidth; x += 4) set(x, y, 9);
    set(kScreenWidth - 1, kScreenHeight - 1, 14);
  }
  return fb;  // frame 7: as frame 6
}

}  // namespace trivola::test
