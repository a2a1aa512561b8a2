// Stroke fonts (Hershey data built into the program) for text faces 5
// (script), 6 (simplex) and 7 (triplex script) at sizes 1-3.
#pragma once

namespace trivola {

// Draws `text` (code page 437 bytes, NUL-terminated) with the top-left
// corner of its box at (x, y), setting only the glyph strokes' pixels.
void draw_stroke_text(int x, int y, const char* text, int face, int size, int color);

// Width in pixels of `text` as draw_stroke_text would advance over it.
int stroke_text_width(const char* text, int face, int size);

// Height in pixels of the text box (top to lowest descender).
int stroke_text_height(int face, int size);

}  // namespace trivola
