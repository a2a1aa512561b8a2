#include "shell/desktop/options.h"

#include <filesystem>
#include <string_view>

#include "platform/files/replace_file.h"
#include "shell/option_values.h"

namespace trivola {

namespace {

// The folder must exist and take new files, and the name must be a
// regular file or none yet: the picture is written there only when the
// program ends, too late to tell the user.
std::string check_screenshot_path(const std::string& path) {
  if (path.empty()) return "--screenshot needs a file name";
  if (!std::filesystem::path(path).has_filename()) return "--screenshot " + path + ": not a file name";
  if (auto problem = replace_problem(path); !problem.empty()) return "--screenshot " + path + ": " + problem;
  return "";
}

}  // namespace

const char* help_text() {
  return "usage: trivola4 [options]\n"
         "Four in a row against the computer, as a 1990s PC game played it.\n"
         "\n"
         "How to play:\n"
         "  at the menu     J plays a game, I shows the instructions, P the credits,\n"
         "                  S quits (either case)\n"
         "  in a game       F1 to F7 drop a white piece into column 1 to 7, F8 gives up\n"
         "  game over, instructions, credits\n"
         "                  any key goes back to the menu\n"
         "  anywhere        Alt+Enter toggles full screen\n"
         "  the mouse       a click on a menu item, a column or Salir F8 is its key;\n"
         "                  on the other screens a click anywhere is a key\n"
         "\n"
         "Options:\n"
         "  (no options)            play in a window\n"
         "  --keys FILE             take keys from FILE ('-' = standard input) instead of the keyboard\n"
         "  --headless              no window; needs --keys; delays pass on a virtual clock\n"
         "  --clock SECONDS         the clock starts at SECONDS and advances only with the delays\n"
         "  --screenshot FILE.png   when the program ends, write the screen to FILE.png\n"
         "  --scale N               window scale, 1 to 16 (default: the largest that fits)\n"
         "  --fullscreen            start in full screen (Alt+Enter toggles)\n"
         "  --players N             1 (default) or 2: two players at one keyboard, white first\n"
         "  --level N               the computer's strength: 1 (default, the original), 2 or 3 (strong)\n"
         "  --assist                H shows where level 3 would play; U or Backspace takes a move back\n"
         "  -h, --help              show this help\n"
         "  -v, -V, --version       show the version\n"
         "\n"
         "The manual page says more: man trivola4\n";
}

ParsedOptions parse_options(int argc, const char* const* argv) {
  ParsedOptions result;
  Options& o = result.options;
  auto fail = [&](std::string message) {
    result.ok = false;
    // Shown as typed; print_error shows its control bytes escaped.
    result.error = std::move(message);
    return result;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool has_inline_value = false;
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      const auto eq = arg.find('=');
      if (eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        has_inline_value = true;
      }
    }
    auto take_value = [&](std::string_view& out) -> bool {
      if (has_inline_value) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const bool takes_value = arg == "--keys" || arg == "--clock" || arg == "--screenshot" || arg == "--scale" ||
                             arg == "--players" || arg == "--level";
    if (has_inline_value && !takes_value) return fail("option " + std::string(arg) + " takes no value");
    std::string_view v;
    if (arg == "--keys") {
      if (!take_value(v) || v.empty()) return fail("--keys needs a file name");
      o.keys_path = std::string(v);
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--clock") {
      if (!take_value(v)) return fail("--clock needs a number of seconds");
      std::string problem;
      o.clock_seconds = parse_clock_value(v, problem);
      if (!o.clock_seconds) return fail(problem);
    } else if (arg == "--screenshot") {
      if (!take_value(v)) return fail("--screenshot needs a file name");
      o.screenshot_path = std::string(v);
      if (auto problem = check_screenshot_path(o.screenshot_path); !problem.empty()) return fail(problem);
    } else if (arg == "--scale") {
      if (!take_value(v)) return fail("--scale needs a number");
      std::string problem;
      const auto scale = parse_scale_value(v, problem);
      if (!scale) return fail(problem);
      o.scale = *scale;
    } else if (arg == "--players" || arg == "--level") {
      const bool players = arg == "--players";
      if (!take_value(v)) return fail(std::string(arg) + " needs a number");
      std::string problem;
      const auto n = players ? parse_players_value(v, problem) : parse_level_value(v, problem);
      if (!n) return fail(problem);
      (players ? o.players : o.level) = *n;
    } else if (arg == "--assist") {
      o.assist = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version" || arg == "-v" || arg == "-V") {
      o.version = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return fail("unknown option " + std::string(arg));
    } else {
      return fail("unexpected argument " + std::string(arg));
    }
  }
  if (o.help || o.version) {
    result.ok = true;
    return result;
  }
  if (o.headless && !o.keys_path) return fail("--headless needs --keys");
  result.ok = true;
  return result;
}

}  // namespace trivola
