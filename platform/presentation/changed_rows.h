// What of a frame to hand over, row by row: a new screen (the credits after
// the menu) differs from the one shown only where either has its texts, so
// sending the whole box would make the display copy every pixel for a few
// rows' worth of change. A backend records each row's first and last pixel
// that differs from what it shows, and sends a few rectangles that cover
// them all: bands of neighbouring rows, so that the display gets few
// requests and no pixel that differs is left out.
#pragma once

#include <array>

#include "platform/drawing/row_spans.h"

namespace trivola {

// Each row's span of the pixels that differ, and the rectangles that send
// them.
class ChangedRows : public RowSpans {
 public:
  // As many rectangles as a display is handed at once: each is one request
  // to it, so more would cost more in requests than they spare in pixels.
  static constexpr int kMaxRectangles = 16;

  // Rectangles that together cover every changed pixel, at most
  // kMaxRectangles, into `out`; their count. Each band of consecutive
  // changed rows gives the box of its spans; where there are more bands
  // than that, the neighbours whose joining adds the fewest pixels are
  // joined.
  int rectangles(std::array<ScreenRect, kMaxRectangles>& out) const;
};

}  // namespace trivola
