#include "support/headless_screen.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/png_io.h"
#include "support/process.h"

namespace trivola::test {

std::optional<Framebuffer> headless_screen(const std::string& keys, std::int64_t clock) {
  static std::atomic<int> runs{0};
  const std::string path = temp_dir() + "/trivola-headless-screen-" + std::to_string(::getpid()) + "-" +
                           std::to_string(runs++) + ".png";
  ProcessOptions options;
  options.stdin_text = keys;
  const ProcessResult r =
      run({TRIVOLA_EXE, "--headless", "--clock", std::to_string(clock), "--keys", "-", "--screenshot", path}, options);
  std::string error;
  std::optional<Framebuffer> fb = r.exited_with(0) ? read_png_screen(path, error) : std::nullopt;
  std::remove(path.c_str());
  return fb;
}

}  // namespace trivola::test
