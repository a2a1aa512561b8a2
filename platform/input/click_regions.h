// The click regions the screens declared, for the platform's pointer.
#pragma once

#include <optional>

#include "platform/input/key_press.h"

namespace trivola {

// The press a click at (x, y) of the picture stands for, if any.
std::optional<KeyPress> click_region_at(int x, int y);

// Forgets every region (the screen was wiped).
void clear_click_regions();

}  // namespace trivola
