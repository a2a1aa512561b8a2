// The fixed texts of the menu, credits and instructions screens, in the
// order they are drawn, each with its position, face, size and colour.
//
// tests/support/screen_layout.cpp keeps a table of its own of where every
// text of every screen (these, the board's and the result lines) must
// stand and in what colour, and the tests hold the screens to it: a change
// of place or colour that is meant is made there too.
#pragma once

#include <span>

namespace trivola {

struct ScreenText {
  int x, y;
  int font, size;
  int colour;
  const char* text;
};

std::span<const ScreenText> menu_texts();
std::span<const ScreenText> credits_texts();
std::span<const ScreenText> instructions_texts();

// Makes each text's style and colour current, then writes it.
void write_texts(std::span<const ScreenText> texts);

}  // namespace trivola
