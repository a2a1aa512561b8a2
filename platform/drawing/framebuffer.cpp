#include "platform/drawing/framebuffer.h"

#include "platform/drawing/line_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace trivola {

const std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {
Framebuffer g_framebuffer{};

// At the start the screen has never been shown and may hold anything.
ScreenMarks anything_anywhere() {
  ScreenMarks m;
  m.changed.add_box(kWholeScreen);
  m.held.add_box(kWholeScreen);
  return m;
}
ScreenMarks g_marks = anything_anywhere();
}  // namespace

Framebuffer& framebuffer() { return g_framebuffer; }

ScreenMarks& screen_marks() { return g_marks; }

const RowSpans& changed_rows() {
  g_marks.fold();
  return g_marks.changed;
}

void clear_changed() {
  g_marks.fold();
  g_marks.changed.clear();
}

void set_changed(const RowSpans& rows) {
  g_marks.written.clear();
  g_marks.changed = rows;
}

bool framebuffer_dirty() { return !g_marks.changed.empty() || !g_marks.written.empty(); }

void set_framebuffer_dirty(bool dirty) {
  if (!dirty) {
    clear_changed();
    return;
  }
  g_marks = anything_anywhere();
}

void clear_screen(std::uint8_t value) {
  if (value == g_marks.cleared_with) {
    // Outside what was written since the last clear (held, once the latest
    // writes are folded in) every pixel holds this value already: a screen
    // redrawn writes its own pixels, not the whole screen's (a quarter of a
    // key's time in the browser went to clearing).
    g_marks.fold();
    g_marks.held.for_each([value](int y, int x0, int x1) {
      std::memset(g_framebuffer.data() + static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x0), value,
                  static_cast<std::size_t>(x1 - x0));
    });
    g_marks.changed.add_spans(g_marks.held);
  } else {
    // The C library's memset stores eight bytes at a time; the array's
    // fill, compiled to WebAssembly, stored one (0.23 ms a screen in the
    // browser).
    std::memset(g_framebuffer.data(), value, g_framebuffer.size());
    g_marks.changed.add_box(kWholeScreen);
  }
  g_marks.held.clear();
  g_marks.written.clear();
  g_marks.cleared_with = value;
}

void hline(int x0, int x1, int y, int color) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kScreenWidth - 1);
  if (x0 > x1) return;
  auto* row = g_framebuffer.data() + static_cast<std::size_t>(y) * kScreenWidth;
  std::fill(row + x0, row + x1 + 1, static_cast<std::uint8_t>(color & 15));
  g_marks.mark(y, x0, x1 + 1);
}

void line(int x0, int y0, int x1, int y1, int color) {
  const auto value = static_cast<std::uint8_t>(color & 15);
  std::uint8_t* const pixels = g_framebuffer.data();
  // Marked a pixel at a time: a slanting line's rows each hold a few.
  trace_line(x0, y0, x1, y1, [&](int x, int y) {
    pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = value;
    g_marks.mark(y, x, x + 1);
  });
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
