// For front ends: how one run of the program is set up and ended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace trivola {

struct RunConfig {
  std::unique_ptr<Backend> backend;
  // Keys taken instead of the keyboard, when set. Never dropped.
  std::optional<std::vector<std::uint8_t>> script;
  // time() = clock_seconds + floor(delayed ms / 1000), when set.
  std::optional<std::int64_t> clock_seconds;
  // Called by finish() with the last frame and the exit status, before the
  // backend goes; returns the status to exit with (a front end that cannot
  // save its screenshot turns 0 into 1 here).
  std::function<int(const Framebuffer&, int status)> at_end;
  // The program's name and picture where the backend opens a window: the
  // platform draws no game's icon and knows no game's title.
  std::string window_title;
  ProgramIcon window_icon;
};

// Installs the configuration; done once, before initgraph.
void configure_platform(RunConfig config);

// Ends the program: runs the configuration's at_end, closes the backend,
// then exits with the status.
[[noreturn]] void finish(int status);

}  // namespace trivola
