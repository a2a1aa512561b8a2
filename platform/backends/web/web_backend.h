// The browser: frames go to the page's canvas, keys and the pointer come
// from the page's events, and every wait hands control back to the browser
// (Asyncify), so that the page stays responsive while the game's C++ code
// blocks in getch or delay.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace trivola {

struct PageOptions {
  int scale = 0;  // 0: the largest integer scale that fits the window
};

std::unique_ptr<Backend> make_web_backend(const PageOptions& options);

}  // namespace trivola
