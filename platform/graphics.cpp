#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>

#include "platform/drawing/shapes.h"
#include "platform/drawing/stroke_font.h"
#include "platform/files/standard_streams.h"
#include "platform/input/click_regions.h"
#include "platform/runtime.h"

namespace trivola {

namespace {
// Pattern 0 fills with the background; every other pattern is drawn solid.
int fill_color(const DrawingState& s) { return s.fill_pattern == 0 ? 0 : s.fill_color; }
}  // namespace

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  Runtime& rt = runtime();
  if (rt.graphics_ready) return;
  std::string error = "no screen configured";
  if (rt.config.backend && rt.config.backend->start(error)) {
    rt.graphics_ready = true;
    rt.state = DrawingState{};
    clear_screen(0);
    set_framebuffer_dirty(true);
    // VGA, 640x480 in 16 colours.
    if (graphdriver) *graphdriver = 9;
    if (graphmode) *graphmode = 2;
  } else {
    print_error("cannot open the screen: " + error);
    if (graphdriver) *graphdriver = -2;
  }
}

void cleardevice() {
  require_graphics();
  clear_click_regions();
  // Always black: the drawing layer marks only the rows that held
  // anything since the last clear.
  clear_screen(0);
}

void setcolor(int color) {
  require_graphics();
  runtime().state.color = color & 15;
}

void setfillstyle(int pattern, int color) {
  require_graphics();
  runtime().state.fill_pattern = pattern;
  runtime().state.fill_color = color & 15;
}

void settextstyle(int font, int /*direction: only horizontal text is drawn*/, int charsize) {
  require_graphics();
  DrawingState& s = runtime().state;
  s.font = font;
  s.charsize = std::clamp(charsize, 1, 3);
}

void outtextxy(int x, int y, const char* text) {
  require_graphics();
  if (!text) return;
  const DrawingState& s = runtime().state;
  draw_stroke_text(x, y, text, s.font, s.charsize, s.color);
}

int textwidth(const char* text) {
  require_graphics();
  const DrawingState& s = runtime().state;
  return text ? stroke_text_width(text, s.font, s.charsize) : 0;
}

int textheight(const char* /*text: every text of a face is as tall*/) {
  require_graphics();
  const DrawingState& s = runtime().state;
  return stroke_text_height(s.font, s.charsize);
}

void fillellipse(int x, int y, int xradius, int yradius) {
  require_graphics();
  const DrawingState& s = runtime().state;
  draw_filled_ellipse(x, y, xradius, yradius, fill_color(s), s.color);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
  require_graphics();
  const DrawingState& s = runtime().state;
  draw_sector(x, y, stangle, endangle, radius, fill_color(s), s.color);
}

}  // namespace trivola
