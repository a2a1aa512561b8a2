#include "platform/drawing/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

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

// A run of one colour within a row, as word stores: a disc's rows are a few
// dozen pixels, where starting a string instruction (what compilers make of
// a memset of unknown length) costs more than the stores themselves.
inline void fill_run(std::uint8_t* at, std::int64_t count, std::uint8_t value) {
  if (count < 8) {
    for (std::int64_t i = 0; i < count; ++i) at[i] = value;
    return;
  }
  const std::uint64_t word = value * 0x0101010101010101ull;
  for (std::int64_t i = 0; i + 8 < count; i += 8) std::memcpy(at + i, &word, 8);
  std::memcpy(at + count - 8, &word, 8);
}

// The ellipse's rows from its centre down (the rows up mirror them): the
// half width of row dy, and of its interior, the part that is neither an end
// of the row nor outside the rows above and below (-1: no interior).
struct Rows {
  std::int64_t rx = -1, ry = -1;
  std::vector<std::int64_t> half, inner;
  // The half widths of the rows that hold any pixel, dy = -top .. top, from
  // the top: a disc's rows are marked in one pass over them, apart from the
  // stores of its pixels.
  std::int64_t top = 0;
  std::vector<std::int16_t> widths;
};

// Worked out once for each pair of radii: the game draws its board's holes
// and pieces at two radii, hundreds of times a game.
const Rows& rows_of(const Ellipse& e) {
  constexpr std::size_t kKept = 8;
  static std::array<Rows, kKept> kept;
  static std::size_t next = 0;
  for (const Rows& r : kept)
    if (r.rx == e.rx && r.ry == e.ry) return r;
  Rows& r = kept[next];
  next = (next + 1) % kKept;
  r.rx = e.rx;
  r.ry = e.ry;
  const auto n = static_cast<std::size_t>(e.ry) + 1;
  r.half.resize(n + 1);
  r.inner.resize(n);
  for (std::size_t dy = 0; dy < n; ++dy) r.half[dy] = e.half_width(static_cast<std::int64_t>(dy));
  r.half[n] = -1;
  for (std::size_t dy = 0; dy < n; ++dy)
    r.inner[dy] = std::min({r.half[dy] - 1, r.half[dy == 0 ? 1 : dy - 1], r.half[dy + 1]});
  // The top and bottom rows may be empty (a radius of 0 across).
  r.top = e.ry;
  while (r.half[static_cast<std::size_t>(r.top)] < 0) --r.top;
  r.widths.resize(static_cast<std::size_t>(2 * r.top + 1));
  for (std::int64_t dy = -r.top; dy <= r.top; ++dy)
    r.widths[static_cast<std::size_t>(dy + r.top)] = static_cast<std::int16_t>(r.half[static_cast<std::size_t>(dy < 0 ? -dy : dy)]);
  return r;
}

// Visits every screen row the ellipse touches with its span and the part of
// the span that is outline (pixels with a 4-neighbour outside).
template <typename RowFn>
void for_each_row(std::int64_t cy, const Ellipse& e, RowFn&& fn) {
  const Rows& rows = rows_of(e);
  const std::int64_t y0 = std::max<std::int64_t>(cy - e.ry, 0);
  const std::int64_t y1 = std::min<std::int64_t>(cy + e.ry, kScreenHeight - 1);
  for (std::int64_t y = y0; y <= y1; ++y) {
    const std::int64_t dy = y - cy;
    const auto at = static_cast<std::size_t>(dy < 0 ? -dy : dy);
    const std::int64_t w = rows.half[at];
    if (w < 0) continue;
    fn(y, dy, w, rows.inner[at]);
  }
}

}  // namespace

void draw_filled_ellipse(int cx, int cy, int rx, int ry, int fill_color, int outline_color) {
  const Ellipse e(clamp_radius(rx), clamp_radius(ry));
  const auto fill = static_cast<std::uint8_t>(fill_color & 15), outline = static_cast<std::uint8_t>(outline_color & 15);
  std::uint8_t* const pixels = framebuffer().data();
  // Wholly on the screen (the board's holes and pieces): no row is clipped.
  if (cx - e.rx >= 0 && cx + e.rx < kScreenWidth && cy - e.ry >= 0 && cy + e.ry < kScreenHeight) {
    const Rows& rows = rows_of(e);
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(cy - e.ry) * kScreenWidth + cx;
    // A disc of one colour (every piece the game drops) is one run a row.
    if (fill == outline) {
      for (std::int64_t dy = -e.ry; dy <= e.ry; ++dy, row += kScreenWidth) {
        const std::int64_t w = rows.half[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
        if (w >= 0) fill_run(row - w, 2 * w + 1, fill);
      }
    } else {
      for (std::int64_t dy = -e.ry; dy <= e.ry; ++dy, row += kScreenWidth) {
        const auto at = static_cast<std::size_t>(dy < 0 ? -dy : dy);
        const std::int64_t w = rows.half[at], inner = rows.inner[at];
        if (w < 0) continue;
        if (inner < 0) {
          fill_run(row - w, 2 * w + 1, outline);
          continue;
        }
        fill_run(row - w, w - inner, outline);
        fill_run(row - inner, 2 * inner + 1, fill);
        fill_run(row + inner + 1, w - inner, outline);
      }
    }
    ScreenMarks& marks = screen_marks();
    const int top = static_cast<int>(cy - rows.top), count = static_cast<int>(rows.widths.size());
    marks.written.add_centred(top, count, cx, rows.widths.data());
    return;
  }
  ScreenMarks& marks = screen_marks();
  // Each row: the pixels within `inner` of the centre are fill, the rest of
  // the span outline; only the part on the screen is written.
  for_each_row(cy, e, [&](std::int64_t y, std::int64_t, std::int64_t w, std::int64_t inner) {
    const std::int64_t a = std::max<std::int64_t>(cx - w, 0), b = std::min<std::int64_t>(cx + w, kScreenWidth - 1);
    if (a > b) return;
    std::uint8_t* const row = pixels + y * kScreenWidth;
    const std::int64_t f0 = inner >= 0 ? std::max<std::int64_t>(cx - inner, a) : b + 1;
    const std::int64_t f1 = inner >= 0 ? std::min<std::int64_t>(cx + inner, b) : b;
    if (f0 > f1) {
      fill_run(row + a, b - a + 1, outline);
    } else {
      fill_run(row + a, f0 - a, outline);
      fill_run(row + f0, f1 - f0 + 1, fill);
      fill_run(row + f1 + 1, b - f1, outline);
    }
    marks.mark(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b) + 1);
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
