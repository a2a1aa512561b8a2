// Starting SDL's video on a driver that shows a window to a person.
//
// Left to itself, SDL falls back on a driver that draws into memory only
// (offscreen, dummy) when no display answers, and the program would then
// run for ever with nothing on screen. Unless the user names a driver
// (SDL_VIDEODRIVER, honoured as it is), only the drivers that open a real
// window or screen are tried, in SDL's own order.
#pragma once

#include <string>

namespace trivola {

// SDL_Init(SDL_INIT_VIDEO) on such a driver. On failure returns false with
// one line of reason in `error` ("no display found (...)" when the user
// named no driver).
bool start_sdl_video(std::string& error);

}  // namespace trivola
