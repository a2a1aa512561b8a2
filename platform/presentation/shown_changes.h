// What of a changed box really changed: a screen drawn again as it was (the
// menu after a key that is no menu item: cleared, then the same texts) marks
// the whole screen, but only the pixels that differ from what is shown need
// converting and sending. A backend compares against what it shows already
// (its window surface, the last frame it sent), so no second copy of the
// frame is kept for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/drawing/framebuffer.h"
#include "platform/presentation/changed_rows.h"

namespace trivola {

// The smallest box holding every pixel of `box` for which shown(x, y,
// index) is false, `index` being the frame's palette index there; empty
// when all are shown already. Rows are scanned from both ends, so a row
// costs as much as its unchanged pixels at its two ends.
//
// A box that plainly changed (a new screen) is given back as it is, after
// a look at one pixel in 16 of every 8th row: where more than one in 32 of
// those differs, comparing it whole would cost as much as converting it,
// for a box hardly smaller (the credits after the menu: both mostly black,
// their texts apart). Sending more than differs is never wrong; only a box
// that may be the same is compared.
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

// Whether `box` plainly changed (a new screen), after a look at one pixel
// in 16 of every 8th row: more than one in 32 of those differs. Comparing
// such a box pixel by pixel costs as much as converting it.
//
// unshown_part: the smallest box holding every pixel of `box` for which
// shown(x, y, index) is false, `index` being the frame's palette index
// there; empty when all are shown already. A box that plainly changed is
// given back as it is, for a box hardly smaller (the credits after the
// menu: both mostly black, their texts apart). Sending more than differs is
// never wrong; only a box that may be the same is compared.
template <typename Shown>
bool plainly_changed(const Framebuffer& fb, const ScreenRect& box, Shown&& shown) {
  int looked = 0, differ = 0;
  for (int y = box.y0; y < box.y1; y += 8) {
    const std::uint8_t* row = fb.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = box.x0; x < box.x1; x += 16, ++looked) differ += shown(x, y, row[x]) ? 0 : 1;
  }
  return differ * 32 > looked;
}

template <typename Shown>
ScreenRect unshown_part(const Framebuffer& fb, const ScreenRect& box, Shown&& shown) {
  if (box.empty()) return ScreenRect{};
  if (plainly_changed(fb, box, shown)) return box;
  ScreenRect out{box.x1, box.y1, box.x0, box.y0};
  for (int y = box.y0; y < box.y1; ++y) {
    const auto [first, end] = unshown_span(fb.data() + static_cast<std::size_t>(y) * kScreenWidth, y, box.x0, box.x1, shown);
    if (first == end) continue;
    out.x0 = std::min(out.x0, first);
    out.x1 = std::max(out.x1, end);
    out.y0 = std::min(out.y0, y);
    out.y1 = y + 1;
  }
  return out.empty() ? ScreenRect{} : out;
}

// Each row's span of the pixels of `box` that are not shown, into `rows`
// (cleared first): every row is compared, a new screen's too, for a
// backend that sends rectangles of rows rather than one box.
// shown_in_row(y) gives row y's shown(x, y, index), so that what a row's
// pixels are compared with is found once a row.
template <typename ShownInRow>
void unshown_rows(const Framebuffer& fb, const ScreenRect& box, ShownInRow&& shown_in_row, ChangedRows& rows) {
  rows.clear();
  if (box.empty()) return;
  for (int y = box.y0; y < box.y1; ++y) {
    auto shown = shown_in_row(y);
    const auto [first, end] = unshown_span(fb.data() + static_cast<std::size_t>(y) * kScreenWidth, y, box.x0, box.x1, shown);
    if (first < end) rows.add(y, first, end);
  }
}

}  // namespace trivola
