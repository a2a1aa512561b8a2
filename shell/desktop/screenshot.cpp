#include "shell/desktop/screenshot.h"

#include <cstdio>

#include "platform/png_io.h"

namespace trivola {

int save_screenshot(const std::string& path, const Framebuffer& fb, int status) {
  std::string error;
  if (write_png_atomically(path, fb, error)) return status;
  std::fprintf(stderr, "trivola4: cannot write screenshot %s: %s\n", path.c_str(), error.c_str());
  return status == 0 ? 1 : status;
}

}  // namespace trivola
