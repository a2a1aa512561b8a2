// What of a frame to hand over, row by row: a new screen (the credits after
// the menu) differs from the one shown only where either has its texts, so
// sending the whole box would make the display copy every pixel for a few
// rows' worth of change. A backend records each row's first and last pixel
// that differs from what it shows, and sends a few rectangles that cover
// them all: bands of neighbouring rows, so that the display gets few
// requests and no pixel that differs is left out.
#pragma once

#include <array>
#include <cstdint>

#include "platform/drawing/framebuffer.h"

namespace trivola {

class ChangedRows {
 public:
  // As many rectangles as a display is handed at once: each is one request
  // to it, so more would cost more in requests than they spare in pixels.
  static constexpr int kMaxRectangles = 16;

  ChangedRows() { clear(); }

  // No row changed.
  void clear();
  // Pixels x0 .. x1 - 1 of row y differ (x0 < x1, within the screen); a row
  // given twice keeps the span covering both.
  void add(int y, int x0, int x1);
  bool empty() const { return top_ >= bottom_; }
  // Row y's span [first(y), end(y)); first(y) >= end(y) when it is unchanged.
  int first(int y) const { return first_[static_cast<std::size_t>(y)]; }
  int end(int y) const { return end_[static_cast<std::size_t>(y)]; }

  // Rectangles that together cover every changed pixel, at most
  // kMaxRectangles, into `out`; their count. Each band of consecutive
  // changed rows gives the box of its spans; where there are more bands
  // than that, the neighbours whose joining adds the fewest pixels are
  // joined.
  int rectangles(std::array<ScreenRect, kMaxRectangles>& out) const;

 private:
  std::array<std::int16_t, kScreenHeight> first_;
  std::array<std::int16_t, kScreenHeight> end_;
  int top_ = kScreenHeight;  // the changed rows lie in [top_, bottom_)
  int bottom_ = 0;
};

}  // namespace trivola
