// The screen, or a part of it, as a PNG file: 16-colour palette, exact VGA
// colours.
#pragma once

#include <optional>
#include <string>

#include "platform/drawing/framebuffer.h"
#include "platform/files/replace_file.h"

namespace trivola {

// Writes to a temporary file beside `path`, then renames it into place
// (replace_file.h: links followed, permissions kept, anything but a
// regular file refused), so that `path` is either the whole picture or
// untouched. Anything but `written` leaves the reason in `error` and no
// file behind.
WriteOutcome write_png_atomically(const std::string& path, const Framebuffer& fb, std::string& error);

// The same for the part `area` of the screen (within it, not empty), as a
// picture of that size; pixels of colour `transparent`, when given, are
// see-through. The build draws the program's icons with it.
WriteOutcome write_png_area_atomically(const std::string& path, const Framebuffer& fb, const ScreenRect& area,
                                       std::optional<int> transparent, std::string& error);

// Reads a 640x480 PNG whose every pixel is one of the 16 VGA colours back
// into palette indices; nullopt (with the reason) otherwise.
std::optional<Framebuffer> read_png_screen(const std::string& path, std::string& error);

}  // namespace trivola
