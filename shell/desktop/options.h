// The command line. With no options the program plays in a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trivola {

struct Options {
  std::optional<std::string> keys_path;  // "-" is standard input
  bool headless = false;
  std::optional<std::int64_t> clock_seconds;
  std::string screenshot_path;
  int scale = 0;  // 0: fit the desktop
  bool fullscreen = false;
  int players = 1;
  int level = 1;  // the computer's; 1 is the original's rules
  bool assist = false;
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
const char* help_text();

// The line after a usage error.
inline constexpr const char* kHelpHint = "Try 'trivola4 --help'.";

}  // namespace trivola
