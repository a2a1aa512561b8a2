/*
 * Plays the script in a child process that saves its screen to a temporary PNG, then reads that
 * file back as the result.
 */
#include "support/headless_screen.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/files/png_io.h"
#include "support/process.h"

namespace trivola::test {

std::optional<Framebuffer> headless_screen(const std::string& exe, const std::string& keys, std::int64_t clock,
                                           std::string* error) {
  // The process id keeps test processes running side by side apart, and the atomic counter keeps
  // calls within one process apart.
  static std::atomic<int> runs{0};
  const std::string path = temp_dir() + "/trivola-headless-screen-" + std::to_string(::getpid()) + "-" +
                           std::to_string(runs++) + ".png";
  ProcessOptions options;
  options.stdin_text = keys;
  const ProcessResult r =
      run({exe, "--headless", "--clock", std::to_string(clock), "--keys", "-", "--screenshot", path}, options);
  std::string why = exe + " --headless: " + r.describe();
  std::optional<Framebuffer> fb = r.exited_with(0) ? read_png_screen(path, why) : std::nullopt;
  // Done after the read, and on a failed run too.
  std::remove(path.c_str());
  if (!fb && error) *error = why;
  return fb;
}

}  // namespace trivola::test
