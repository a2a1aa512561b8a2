// The 640x480 screen as palette indices 0-15, and the 16-colour VGA palette.
#pragma once

#include <array>
#include <cstdint>

#include "platform/drawing/screen_size.h"

namespace trivola {

using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// 0xRRGGBB for each of the 16 colours.
extern const std::array<std::uint32_t, 16> kVgaPalette;

Framebuffer& framebuffer();

// A box of pixels, [x0, x1) x [y0, y1).
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

constexpr ScreenRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The part of the framebuffer written since the frame was last shown, so
// that showing it converts only that part. Cleared by whoever shows it.
const ScreenRect& changed_rect();
void mark_changed(int x0, int y0, int x1, int y1);  // within the screen
void clear_changed();

// Whether anything was written since the frame was last shown; setting it
// marks the whole screen, clearing it forgets what changed.
bool framebuffer_dirty();
void set_framebuffer_dirty(bool dirty);

// Clipped: coordinates off the screen are ignored.
inline void put_pixel(int x, int y, int color) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight)) {
    framebuffer()[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(color & 15);
    mark_changed(x, y, x + 1, y + 1);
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
