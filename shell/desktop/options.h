// The command line, read by the options' table (shell/option_table.h).
// With no options the program plays in a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/modes.h"

namespace trivola {

struct Options {
  std::optional<std::string> keys_path;  // "-" is standard input
  bool headless = false;
  std::optional<std::int64_t> clock_seconds;
  std::string screenshot_path;
  int scale = 0;  // 0: fit the desktop
  bool fullscreen = false;
  GameMode mode;  // the original game unless chosen
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  bool ok = false;
  Options options;
  std::string error;  // when !ok, as typed: print_error shows it on one line
};

ParsedOptions parse_options(int argc, const char* const* argv);

// What --help prints: how to play and the options, ending in a newline.
std::string help_text();

// The line after a usage error.
inline constexpr const char* kHelpHint = "Try 'trivola4 --help'.";

}  // namespace trivola
