// The pixels of a clipped one-pixel line (Bresenham, both ends included),
// handed to whoever sets them: the framebuffer's line(), and the text cache,
// which keeps a text's pixels instead of drawing them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/drawing/framebuffer.h"

namespace trivola {

namespace line_detail {

inline bool on_screen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight);
}

// Every pixel of a Bresenham line lies in the box of its end points: a line
// whose ends are both on the screen (nearly all: the stroke fonts' text is
// thousands of short ones) needs no test a pixel, and its box is known
// without growing it a pixel at a time.
template <bool kOnScreen, typename Plot>
void steps(int x0, int y0, int x1, int y1, Plot& plot, ScreenRect& drawn) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (kOnScreen || on_screen(x0, y0)) {
      plot(x0, y0);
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
template <typename Plot>
ScreenRect near_line(int x0, int y0, int x1, int y1, Plot& plot) {
  if (on_screen(x0, y0) && on_screen(x1, y1)) {
    ScreenRect unused;
    steps<true>(x0, y0, x1, y1, plot, unused);
    return ScreenRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  }
  ScreenRect drawn{kScreenWidth, kScreenHeight, 0, 0};
  steps<false>(x0, y0, x1, y1, plot, drawn);
  return drawn.empty() ? ScreenRect{} : drawn;
}

// Cuts the segment to a box a little larger than the screen (Liang-Barsky),
// so that far-off end points cost no more than the visible part.
bool clip_to_screen(double& x0, double& y0, double& x1, double& y1);

}  // namespace line_detail

// Calls plot(x, y) once for each pixel of the line that is on the screen
// (a pixel where the line crosses itself is not repeated: Bresenham never
// does), and returns the box of those pixels (empty when none).
template <typename Plot>
ScreenRect trace_line(int x0, int y0, int x1, int y1, Plot&& plot) {
  constexpr int kNear = 4096;
  auto near = [](int v) { return v > -kNear && v < kNear; };
  if (near(x0) && near(y0) && near(x1) && near(y1)) return line_detail::near_line(x0, y0, x1, y1, plot);
  double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
  if (!line_detail::clip_to_screen(fx0, fy0, fx1, fy1)) return ScreenRect{};
  return line_detail::near_line(static_cast<int>(std::lround(fx0)), static_cast<int>(std::lround(fy0)),
                                static_cast<int>(std::lround(fx1)), static_cast<int>(std::lround(fy1)), plot);
}

}  // namespace trivola
