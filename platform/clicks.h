// The pointer, for the screens: parts of the picture that a click (or, in
// a browser, a tap) turns into the key the player would otherwise press.
// Each screen declares them when it draws what they stand for; cleardevice
// forgets them all. A click is queued like a key press, so the game reads
// it with getch as it reads keys.
#pragma once

#include <cstdint>

namespace trivola {

// The box [x0, x1) x [y0, y1) of the 640x480 picture gives the press `code`
// (or, with code 0, the two codes 0 and `scan`). Where boxes overlap, the
// one declared last wins.
void add_click_region(int x0, int y0, int x1, int y1, std::uint8_t code, std::uint8_t scan = 0);

}  // namespace trivola
