#include "shell/desktop/screenshot.h"

#include <cstdio>

#include "platform/files/png_io.h"
#include "platform/files/standard_streams.h"

namespace trivola {

int save_screenshot(const std::string& path, const Framebuffer& fb, int status) {
  std::string error;
  const WriteOutcome outcome = write_png_atomically(path, fb, error);
  if (outcome == WriteOutcome::written) return status;
  print_error("cannot write screenshot " + path + ": " + error);
  // What the path names became something the program does not replace: the
  // status of a usage error, as when it was so at the start.
  if (outcome == WriteOutcome::refused) return 2;
  return status == 0 ? 1 : status;
}

}  // namespace trivola
