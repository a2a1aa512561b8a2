// A real window through SDL2: the 640x480 picture at the largest
// whole-number scale that fits the window, centred in black, and in full
// screen (Alt+Enter) at the largest sharp scale that fits the screen
// (platform/presentation/sharp_scaler.h), with a window manager or without
// one; the pointer reported to the platform. Frames are copied straight
// into the window's own surface (no GPU renderer), and only the part that
// changed; waiting for keys blocks on the event queue. Closing the window
// ends the program with status 0.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/backends/sdl/window_options.h"

namespace trivola {

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& options);

}  // namespace trivola
