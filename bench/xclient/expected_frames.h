// The pictures the measurements wait for: trivola4's screens as the
// program itself draws them headless, and the baseline's two colours.
#pragma once

#include <optional>
#include <string>

#include "xclient/screen_watch.h"

namespace trivola::bench {

// Runs `exe` headless on `keys` (key-script text) and returns the screen it
// ends on, as a 640x480 picture; nullopt with the reason in `error`.
std::optional<Picture> trivola_screen(const std::string& exe, const std::string& keys, std::string& error);

Picture solid_picture(int width, int height, std::uint32_t rgb);

// `picture` (640x480) as a full screen of width x height shows it: at the
// largest sharp scale, centred, on black.
Picture full_screen_picture(const Picture& picture, int width, int height);

}  // namespace trivola::bench
