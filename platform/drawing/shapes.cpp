#include "platform/drawing/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "platform/drawing/framebuffer.h"

namespace trivola {

namespace {

// Radii beyond this cover the whole screen from anywhere that matters, and
// keep the integer arithmetic below within 64 bits.
constexpr std::int64_t kMaxRadius = 16383;

// The ellipse holds the pixel offsets (dx, dy) inside the ellipse of radii
// rx + 1/2 and ry + 1/2, so a circle of radius r holds dx^2 + dy^2 <= r^2 + r.
// Everything is decided in integers, so shapes are exact and symmetric.
struct Ellipse {
  std::int64_t rx, ry;
  std::int64_t a, b, c;  // 4dx^2 a + 4dy^2 b <= c

  Ellipse(std::int64_t rx_, std::int64_t ry_) : rx(rx_), ry(ry_) {
    a = (2 * ry + 1) * (2 * ry + 1);
    b = (2 * rx + 1) * (2 * rx + 1);
    c = a * b;
  }

  bool contains(std::int64_t dx, std::int64_t dy) const {
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    if (dx > rx || dy > ry) return false;
    return 4 * dx * dx * a + 4 * dy * dy * b <= c;
  }

  // The largest dx inside the ellipse on row dy, or -1 when the row is empty.
  std::int64_t half_width(std::int64_t dy) const {
    if (dy < 0) dy = -dy;
    if (dy > ry) return -1;
    const double rest = static_cast<double>(c - 4 * dy * dy * b) / static_cast<double>(4 * a);
    std::int64_t w = static_cast<std::int64_t>(std::sqrt(std::max(rest, 0.0)));
    w = std::min(w, rx);
    while (w >= 0 && !contains(w, dy)) --w;
    while (w < rx && contains(w + 1, dy)) ++w;
    return w;
  }
};

std::int64_t clamp_radius(int r) {
  return std::min<std::int64_t>(std::llabs(static_cast<long long>(r)), kMaxRadius);
}

void put_span(std::int64_t cx, std::int64_t x0, std::int64_t x1, std::int64_t y, int color) {
  if (x0 > x1) return;
  const std::int64_t a = std::clamp<std::int64_t>(cx + x0, -1, kScreenWidth);
  const std::int64_t b = std::clamp<std::int64_t>(cx + x1, -1, kScreenWidth);
  hline(static_cast<int>(a), static_cast<int>(b), static_cast<int>(y), color);
}

// Visits every screen row the ellipse touches with its span and the part of
// the span that is outline (pixels with a 4-neighbour outside).
template <typename RowFn>
void for_each_row(std::int64_t cy, const Ellipse& e, RowFn&& fn) {
  const std::int64_t y0 = std::max<std::int64_t>(cy - e.ry, 0);
  const std::int64_t y1 = std::min<std::int64_t>(cy + e.ry, kScreenHeight - 1);
  for (std::int64_t y = y0; y <= y1; ++y) {
    const std::int64_t dy = y - cy;
    const std::int64_t w = e.half_width(dy);
    if (w < 0) continue;
    // Interior: neither end of the row, and inside the rows above and below.
    const std::int64_t inner = std::min({w - 1, e.half_width(dy - 1), e.half_width(dy + 1)});
    fn(y, dy, w, inner);
  }
}

}  // namespace

void draw_filled_ellipse(int cx, int cy, int rx, int ry, int fill_color, int outline_color) {
  const Ellipse e(clamp_radius(rx), clamp_radius(ry));
  for_each_row(cy, e, [&](std::int64_t y, std::int64_t, std::int64_t w, std::int64_t inner) {
    if (inner >= 0) put_span(cx, -inner, inner, y, fill_color);
    put_span(cx, -w, -std::max<std::int64_t>(inner + 1, 0) , y, outline_color);
    put_span(cx, std::max<std::int64_t>(inner + 1, 0), w, y, outline_color);
  });
}

namespace {

constexpr double kPi = std::numbers::pi;

int normalize_degrees(int deg) {
  int d = deg % 360;
  return d < 0 ? d + 360 : d;
}

// Whether the offset (dx, dy), y down, lies at an angle within [start, start + sweep].
bool in_sweep(std::int64_t dx, std::int64_t dy, double start, double sweep) {
  if (dx == 0 && dy == 0) return true;
  double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / kPi;
  if (angle < 0) angle += 360.0;
  double rel = angle - start;
  if (rel < 0) rel += 360.0;
  return rel <= sweep + 1e-9;
}

}  // namespace

void draw_sector(int cx, int cy, int start_deg, int end_deg, int r, int fill_color, int outline_color) {
  const long long raw_sweep = static_cast<long long>(end_deg) - start_deg;
  if (raw_sweep >= 360 || raw_sweep <= -360) {
    draw_filled_ellipse(cx, cy, r, r, fill_color, outline_color);
    return;
  }
  const int start = normalize_degrees(start_deg);
  const int sweep = normalize_degrees(end_deg - start);
  const Ellipse e(clamp_radius(r), clamp_radius(r));
  const double s = start, sw = sweep;
  auto inside = [&](std::int64_t dx, std::int64_t dy) { return e.contains(dx, dy) && in_sweep(dx, dy, s, sw); };
  for_each_row(cy, e, [&](std::int64_t y, std::int64_t dy, std::int64_t w, std::int64_t) {
    const std::int64_t x0 = std::max<std::int64_t>(-w, -static_cast<std::int64_t>(cx) - 1);
    const std::int64_t x1 = std::min<std::int64_t>(w, kScreenWidth - static_cast<std::int64_t>(cx));
    for (std::int64_t dx = x0; dx <= x1; ++dx) {
      if (!inside(dx, dy)) continue;
      const bool edge = !inside(dx - 1, dy) || !inside(dx + 1, dy) || !inside(dx, dy - 1) || !inside(dx, dy + 1);
      put_pixel(static_cast<int>(cx + dx), static_cast<int>(y), edge ? outline_color : fill_color);
    }
  });
  // The two radii that close the sector.
  for (int deg : {start, start + sweep}) {
    const double a = deg * kPi / 180.0;
    const long long ex = cx + std::llround(std::cos(a) * static_cast<double>(e.rx));
    const long long ey = cy - std::llround(std::sin(a) * static_cast<double>(e.rx));
    if (std::llabs(ex) < (1LL << 30) && std::llabs(ey) < (1LL << 30))
      line(cx, cy, static_cast<int>(ex), static_cast<int>(ey), outline_color);
  }
}

}  // namespace trivola
