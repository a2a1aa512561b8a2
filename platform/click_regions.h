// The click regions the screens declared, for the platform and its
// backends.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace trivola {

// The press a click at (x, y) of the picture stands for, if any.
std::optional<KeyPress> click_region_at(int x, int y);

// Forgets every region (the screen was wiped).
void clear_click_regions();

// Counts every change of the regions, so that a backend can tell when the
// pointer's shape needs looking at again.
std::uint64_t click_regions_version();

}  // namespace trivola
