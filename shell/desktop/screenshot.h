// --screenshot: the last frame saved as a PNG when the program ends.
#pragma once

#include <string>

#include "platform/drawing/framebuffer.h"

namespace trivola {

// Writes `fb` to `path`; a picture that cannot be written is reported on
// standard error and turns a successful status into 1, and a path that
// names no regular file any more (a FIFO, a device) ends the run with 2.
int save_screenshot(const std::string& path, const Framebuffer& fb, int status);

}  // namespace trivola
