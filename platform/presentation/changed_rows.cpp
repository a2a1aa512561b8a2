/*
 * Gathers touching changed rows into bands from top to bottom, then merges neighbouring bands
 * until they fit the caller's array. The bands stay in that order and never overlap, which the
 * merge cost relies on.
 */
#include "platform/presentation/changed_rows.h"

#include <algorithm>

namespace trivola {

namespace {

long long area(const ScreenRect& r) { return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); }

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
  return ScreenRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

int ChangedRows::rectangles(std::array<ScreenRect, kMaxRectangles>& out) const {
  // At most one band in two rows: an unchanged row ends each but the last.
  std::array<ScreenRect, (kScreenHeight + 1) / 2> bands;
  std::size_t count = 0;
  bool open = false;
  for (int y = top(); y < bottom(); ++y) {
    if (first(y) >= end(y)) {
      open = false;
      continue;
    }
    const ScreenRect row{first(y), y, end(y), y + 1};
    if (open) {
      bands[count - 1] = unite(bands[count - 1], row);
    } else {
      bands[count++] = row;
      open = true;
    }
  }
  while (count > static_cast<std::size_t>(kMaxRectangles)) {
    std::size_t best = 0;
    long long best_cost = -1;
    for (std::size_t i = 0; i + 1 < count; ++i) {
      // Unchanged pixels that joining the two would add: rows 0 and 5, both spanning columns 0 to
      // 9, cost 60 - 10 - 10 = 40. It is never negative, so -1 can mean no pair yet.
      const long long cost = area(unite(bands[i], bands[i + 1])) - area(bands[i]) - area(bands[i + 1]);
      if (best_cost < 0 || cost < best_cost) {
        best = i;
        best_cost = cost;
      }
    }
    bands[best] = unite(bands[best], bands[best + 1]);
    // Closes the gap at best + 1, keeping index neighbours adjacent on screen.
    std::copy(bands.begin() + static_cast<std::ptrdiff_t>(best) + 2, bands.begin() + static_cast<std::ptrdiff_t>(count),
              bands.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    --count;
  }
  // Entries of `out` past the count keep their old contents.
  std::copy(bands.begin(), bands.begin() + static_cast<std::ptrdiff_t>(count), out.begin());
  return static_cast<int>(count);
}

}  // namespace trivola
