// The drawing state the graphics calls share: set by setcolor,
// setfillstyle and settextstyle, read by every drawing call after them.
#pragma once

namespace trivola {

struct DrawingState {
  int color = 15;
  int fill_pattern = 1;
  int fill_color = 15;
  int font = 0;
  int charsize = 1;
};

}  // namespace trivola
