// The 640x480 screen as palette indices 0-15, and the 16-colour VGA palette.
#pragma once

#include <array>
#include <cstdint>

namespace trivola {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// 0xRRGGBB for each of the 16 colours.
extern const std::array<std::uint32_t, 16> kVgaPalette;

Framebuffer& framebuffer();

// Set whenever a pixel may have changed; cleared by whoever shows the frame.
bool framebuffer_dirty();
void set_framebuffer_dirty(bool dirty);

// Clipped: coordinates off the screen are ignored.
inline void put_pixel(int x, int y, int color) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight)) {
    framebuffer()[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(color & 15);
    set_framebuffer_dirty(true);
  }
}

inline int get_pixel(int x, int y) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight))
    return framebuffer()[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
  return 0;
}

// A clipped horizontal run x0..x1 inclusive.
void hline(int x0, int x1, int y, int color);

// A clipped one-pixel line (Bresenham), both ends included.
void line(int x0, int y0, int x1, int y1, int color);

}  // namespace trivola
