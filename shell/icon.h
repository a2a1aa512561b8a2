// The program's icon, one drawing for the window and the installed icons:
// the white piece in its brown-rimmed hole, as the board shows it, on a
// tile of the board's black. The tile keeps the white piece apart from a
// light panel, the white and brown keep it apart from a dark one.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/drawing/framebuffer.h"

namespace trivola {

// Never drawn by the icon: where the screen shows it, the icon is see-through.
constexpr int kIconBackground = 3;
constexpr int kMinIconSize = 16;
constexpr int kMaxIconSize = 256;

// Draws the icon `size` pixels square (16 to 256) at the top left of the
// screen, on kIconBackground, and returns the square it fills.
ScreenRect draw_icon(int size);

// The icon as 0xAARRGGBB pixels, row by row, see-through where it is not
// drawn, into argb[0 .. size * size); the screen is left as it was.
void icon_argb(int size, std::uint32_t* argb);

// The same pixels as the platform takes them for a window (RunConfig).
ProgramIcon program_icon(int size);

}  // namespace trivola
