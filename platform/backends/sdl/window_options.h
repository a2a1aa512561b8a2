// How the desktop's front end asks for its window (sdl_backend.h).
#pragma once

namespace trivola {

struct WindowOptions {
  int scale = 0;           // 0: the largest integer scale that fits the desktop;
                           // a larger one is reduced to it, with a line on stderr
  bool fullscreen = false;
};

}  // namespace trivola
