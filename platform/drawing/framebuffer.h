// The 640x480 screen as palette indices 0-15, and the 16-colour VGA palette.
#pragma once

#include <array>
#include <cstdint>

#include "platform/drawing/row_spans.h"
#include "platform/drawing/screen_size.h"

namespace trivola {

using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// 0xRRGGBB for each of the 16 colours.
extern const std::array<std::uint32_t, 16> kVgaPalette;

Framebuffer& framebuffer();

// What the drawing calls wrote, row by row: showing a frame looks at the
// rows it changed alone, and a clear marks only the rows that held
// anything, so that a new screen is compared where either screen drew.
// A drawing call marks `written` alone, one record a pixel rather than two;
// it is folded into the other two when the frame is shown or the screen
// cleared.
struct ScreenMarks {
  // Written since the frame was last shown or the screen last cleared,
  // whichever came later.
  RowSpans written;
  // What clears marked since the frame was last shown, and what was
  // written then once folded in; cleared by whoever shows the frame.
  RowSpans changed;
  // Written since the last clear, up to the last fold: outside these spans
  // and `written` every pixel holds the value that clear wrote.
  RowSpans held;
  // The value the last clear wrote; -1 when the screen holds anything.
  int cleared_with = -1;

  void mark(int y, int x0, int x1) { written.add(y, x0, x1); }
  // `written` into what is to be shown and what the screen holds.
  void fold() {
    if (written.empty()) return;
    changed.add_spans(written);
    held.add_spans(written);
    written.clear();
  }
};

ScreenMarks& screen_marks();

// Pixels x0 .. x1 - 1 of row y were written (x0 < x1, within the screen).
inline void mark_row(int y, int x0, int x1) { screen_marks().mark(y, x0, x1); }

// What changed since the frame was last shown, row by row.
const RowSpans& changed_rows();
void clear_changed();
// What changed since the frame was shown is `rows` again, and what was
// written since `rows` was read is forgotten: for a drawing made and taken
// back (the icon's), whose pixels are as they were.
void set_changed(const RowSpans& rows);

// Whether anything was written since the frame was last shown; setting it
// marks the whole screen (and a screen that may hold anything anywhere),
// clearing it forgets what changed.
bool framebuffer_dirty();
void set_framebuffer_dirty(bool dirty);

// Every pixel `value`. Marks changed the rows that held anything since the
// last clear, each within its span; every row when the last clear wrote
// another value.
void clear_screen(std::uint8_t value);

// Clipped: coordinates off the screen are ignored.
inline void put_pixel(int x, int y, int color) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight)) {
    framebuffer()[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(color & 15);
    mark_row(y, x, x + 1);
  }
}

inline int get_pixel(int x, int y) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight))
    return framebuffer()[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
  return 0;
}

// A clipped horizontal run x0..x1 inclusive.
void hline(int x0, int x1, int y, int color);

// A clipped one-pixel line (Bresenham), both ends included.
void line(int x0, int y0, int x1, int y1, int color);

}  // namespace trivola
