// A real window through SDL2: the 640x480 picture at an integer scale,
// letterboxed in black when the window is resized, Alt+Enter for
// fullscreen, the pointer reported to the platform. Frames are copied straight into the window's own surface
// (no GPU renderer), and only the part that changed; waiting for keys
// blocks on the event queue. Closing the window ends the program with
// status 0.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace trivola {

struct WindowOptions {
  int scale = 0;           // 0: the largest integer scale that fits the desktop
  bool fullscreen = false;
};

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options);

}  // namespace trivola
