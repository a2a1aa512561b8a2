// What of the marked rows really changed: a screen drawn again as it was
// (the menu after a key that is no menu item: cleared, then the same texts)
// marks the rows of its texts, but only the pixels that differ from what is
// shown need converting and sending. A backend compares against what it
// shows already (its window surface), so no second copy of the frame is
// kept for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/drawing/framebuffer.h"
#include "platform/presentation/changed_rows.h"

namespace trivola {

// The pixels x0 .. x1 - 1 of row y (`row` its palette indices) that are
// not shown: the span from the first to the last of them, [first, end);
// first == end when all are. Scanned from both ends, so a row costs as much
// as its unchanged pixels at its two ends.
template <typename Shown>
std::pair<int, int> unshown_span(const std::uint8_t* row, int y, int x0, int x1, Shown& shown) {
  // Eight at a time where all are shown: no early exit among them, so the
  // compiler can lay them out side by side.
  constexpr int kStride = 8;
  auto all_shown = [&](int x) {
    bool all = true;
    for (int k = 0; k < kStride; ++k) all &= shown(x + k, y, row[x + k]);
    return all;
  };
  int first = x0;
  while (first + kStride <= x1 && all_shown(first)) first += kStride;
  while (first < x1 && shown(first, y, row[first])) ++first;
  if (first == x1) return {x1, x1};
  int last = x1 - 1;
  while (last - kStride >= first && all_shown(last - kStride + 1)) last -= kStride;
  while (last > first && shown(last, y, row[last])) --last;
  return {first, last + 1};
}

// Each row's span of the pixels of `marked` (the spans the drawing calls
// wrote, or any others) that are not shown, into `rows` (cleared first):
// every marked row is compared, for a backend that sends rectangles of rows
// rather than one box. shown_in_row(y) gives row y's shown(x, y, index), so
// that what a row's pixels are compared with is found once a row.
template <typename ShownInRow>
void unshown_rows(const Framebuffer& fb, const RowSpans& marked, ShownInRow&& shown_in_row, ChangedRows& rows) {
  rows.clear();
  marked.for_each([&](int y, int x0, int x1) {
    auto shown = shown_in_row(y);
    const auto [first, end] = unshown_span(fb.data() + static_cast<std::size_t>(y) * kScreenWidth, y, x0, x1, shown);
    if (first < end) rows.add(y, first, end);
  });
}

}  // namespace trivola
