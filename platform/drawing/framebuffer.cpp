#include "platform/drawing/framebuffer.h"

#include "platform/drawing/line_pixels.h"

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

void line(int x0, int y0, int x1, int y1, int color) {
  const auto value = static_cast<std::uint8_t>(color & 15);
  std::uint8_t* const pixels = g_framebuffer.data();
  const ScreenRect drawn = trace_line(x0, y0, x1, y1, [&](int x, int y) {
    pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = value;
  });
  if (!drawn.empty()) mark_changed(drawn.x0, drawn.y0, drawn.x1, drawn.y1);
}

namespace line_detail {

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

}  // namespace line_detail

}  // namespace trivola
