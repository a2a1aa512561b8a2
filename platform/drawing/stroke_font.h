// Stroke fonts (Hershey data built into the program) for text faces 5
// (script), 6 (simplex) and 7 (triplex script) at sizes 1-3.
//
// A text's box: its top is the top of the face's capitals and ascenders
// (only brackets, braces, parentheses, '/', '|', '#' and '$' reach up to 3
// pixels above it); its bottom is the lowest descender of any letter of the
// face; its width is the sum of the letters' advances. Text is code page
// 437: besides ASCII 32-126 it draws the accented lowercase vowels, ñ, ¿
// and ¡; other bytes draw nothing and advance like a blank. All arithmetic
// is integer, so the same call sets the same pixels on every build.
// Faces other than 5-7 draw nothing and measure 0; sizes below 1 or above
// 3 are drawn as 1 or 3.
#pragma once

#include <cstdint>
#include <vector>

namespace trivola {

// Draws `text` (code page 437 bytes, NUL-terminated; nullptr draws nothing)
// with the top-left corner of its box at (x, y), in one-pixel strokes of
// `color`. Only the strokes' pixels are set; the screen clips them. A text
// is stroked once for its place, face, size and bytes; drawing it again, in
// any colour, sets the pixels kept from then (text_cache.cpp).
void draw_stroke_text(int x, int y, const char* text, int face, int size, int color);

// The framebuffer offsets (y * width + x) of the pixels draw_stroke_text
// sets, appended to `pixels` in stroke order; a pixel two strokes cross
// comes more than once.
void stroke_text_pixels(int x, int y, const char* text, int face, int size, std::vector<std::uint32_t>& pixels);

// Width in pixels of `text` as draw_stroke_text would advance over it.
int stroke_text_width(const char* text, int face, int size);

// Height in pixels of the text box (top to lowest descender).
int stroke_text_height(int face, int size);

}  // namespace trivola
