// The fixed texts of the menu, credits and instructions screens, in the
// order they are drawn, each with its position, face, size and colour.
#pragma once

#include <span>

namespace trivola {

struct ScreenText {
  int x, y;
  int font, size;
  int color;
  const char* text;
};

std::span<const ScreenText> menu_texts();
std::span<const ScreenText> credits_texts();
std::span<const ScreenText> instructions_texts();

// Makes each text's style and colour current, then writes it.
void write_texts(std::span<const ScreenText> texts);

}  // namespace trivola
