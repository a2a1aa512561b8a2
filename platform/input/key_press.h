// One key press as a PC's keyboard gives it, the unit every part of the
// platform passes around: translated keys, clicks, the type-ahead queue.
#pragma once

#include <cstdint>

namespace trivola {

struct KeyPress {
  std::uint8_t code = 0;  // the character; 0 for a key read as 0 then `scan`
  std::uint8_t scan = 0;

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

}  // namespace trivola
