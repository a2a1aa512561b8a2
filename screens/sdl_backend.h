// A real window through SDL2.
#pragma once

#include <memory>

#include "screens/platform.h"

namespace trivola {

struct WindowOptions {
  int scale = 0;           // 0: the largest integer scale that fits the desktop
  bool fullscreen = false;
  bool keyboard = true;    // false when keys come from a script
};

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options);

}  // namespace trivola
