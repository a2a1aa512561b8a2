// The screen as a PNG file: 640x480, 16-colour palette, exact VGA colours.
#pragma once

#include <optional>
#include <string>

#include "platform/framebuffer.h"

namespace trivola {

// Writes to a temporary file beside `path`, then renames it into place, so
// that `path` is either the whole picture or untouched. On failure returns
// false with the reason in `error` and leaves no file behind.
bool write_png_atomically(const std::string& path, const Framebuffer& fb, std::string& error);

// Reads a 640x480 PNG whose every pixel is one of the 16 VGA colours back
// into palette indices; nullopt (with the reason) otherwise.
std::optional<Framebuffer> read_png_screen(const std::string& path, std::string& error);

}  // namespace trivola
