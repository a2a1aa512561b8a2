// Filled ellipses and circular sectors with a one-pixel outline.
#pragma once

namespace trivola {

// Fills the ellipse in fill_color, then outlines it in outline_color.
void draw_filled_ellipse(int cx, int cy, int rx, int ry, int fill_color, int outline_color);

// A sector from start to end degrees (counter-clockwise, 0 = east), filled
// and outlined the same way; a sweep of 360 degrees or more is the whole disc.
void draw_sector(int cx, int cy, int start_deg, int end_deg, int r, int fill_color, int outline_color);

}  // namespace trivola
