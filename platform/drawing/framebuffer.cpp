#include "platform/drawing/framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trivola {

const std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {
Framebuffer g_framebuffer{};
ScreenRect g_changed = kWholeScreen;
}  // namespace

Framebuffer& framebuffer() { return g_framebuffer; }

const ScreenRect& changed_rect() { return g_changed; }

void mark_changed(int x0, int y0, int x1, int y1) {
  if (g_changed.empty()) {
    g_changed = ScreenRect{x0, y0, x1, y1};
    return;
  }
  g_changed.x0 = std::min(g_changed.x0, x0);
  g_changed.y0 = std::min(g_changed.y0, y0);
  g_changed.x1 = std::max(g_changed.x1, x1);
  g_changed.y1 = std::max(g_changed.y1, y1);
}

void clear_changed() { g_changed = ScreenRect{}; }

bool framebuffer_dirty() { return !g_changed.empty(); }

void set_framebuffer_dirty(bool dirty) { g_changed = dirty ? kWholeScreen : ScreenRect{}; }

void hline(int x0, int x1, int y, int color) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 > x1) return;
  auto* row = g_framebuffer.data() + static_cast<std::size_t>(y) * kScreenWidth;
  std::fill(row + x0, row + x1 + 1, static_cast<std::uint8_t>(color & 15));
  mark_changed(x0, y, x1 + 1, y + 1);
}

namespace {

// Every pixel of a Bresenham line lies in the box of its end points: a line
// whose ends are both on the screen (nearly all: the stroke fonts' text is
// thousands of short ones) needs no test a pixel, and the changed box grows
// once per line, not once a pixel.
template <bool kOnScreen>
void bresenham_steps(int x0, int y0, int x1, int y1, std::uint8_t value, ScreenRect& drawn) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  std::uint8_t* const pixels = g_framebuffer.data();
  for (;;) {
    if (kOnScreen || (static_cast<unsigned>(x0) < static_cast<unsigned>(kScreenWidth) &&
                      static_cast<unsigned>(y0) < static_cast<unsigned>(kScreenHeight))) {
      pixels[static_cast<std::size_t>(y0) * kScreenWidth + static_cast<std::size_t>(x0)] = value;
      if (!kOnScreen) {
        drawn.x0 = std::min(drawn.x0, x0);
        drawn.y0 = std::min(drawn.y0, y0);
        drawn.x1 = std::max(drawn.x1, x0 + 1);
        drawn.y1 = std::max(drawn.y1, y0 + 1);
      }
    }
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// End points within kNear of the origin (the caller clips the others).
void bresenham(int x0, int y0, int x1, int y1, int color) {
  const auto value = static_cast<std::uint8_t>(color & 15);
  const auto on_screen = [](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight);
  };
  if (on_screen(x0, y0) && on_screen(x1, y1)) {
    ScreenRect unused;
    bresenham_steps<true>(x0, y0, x1, y1, value, unused);
    mark_changed(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    return;
  }
  ScreenRect drawn{kScreenWidth, kScreenHeight, 0, 0};
  bresenham_steps<false>(x0, y0, x1, y1, value, drawn);
  if (!drawn.empty()) mark_changed(drawn.x0, drawn.y0, drawn.x1, drawn.y1);
}

// Cuts the segment to a box a little larger than the screen (Liang-Barsky),
// so that far-off end points cost no more than the visible part.
bool clip_to_screen(double& x0, double& y0, double& x1, double& y1) {
  const double xmin = -2, ymin = -2, xmax = kScreenWidth + 1, ymax = kScreenHeight + 1;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

void line(int x0, int y0, int x1, int y1, int color) {
  constexpr int kNear = 4096;
  auto near = [](int v) { return v > -kNear && v < kNear; };
  if (near(x0) && near(y0) && near(x1) && near(y1)) {
    bresenham(x0, y0, x1, y1, color);
    return;
  }
  double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
  if (!clip_to_screen(fx0, fy0, fx1, fy1)) return;
  bresenham(static_cast<int>(std::lround(fx0)), static_cast<int>(std::lround(fy0)), static_cast<int>(std::lround(fx1)),
            static_cast<int>(std::lround(fy1)), color);
}

}  // namespace trivola
