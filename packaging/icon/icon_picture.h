// The program's icon: a white piece in its hole, as the board shows it.
#pragma once

#include "platform/framebuffer.h"

namespace trivola {

// Never drawn by the icon: where the screen shows it, the icon is see-through.
constexpr int kIconBackground = 3;

// Draws the icon `size` pixels square (16 to 256) at the top left of the
// screen, on kIconBackground, and returns the square it fills.
ScreenRect draw_icon_picture(int size);

}  // namespace trivola
