/*
 * Reads the command line once, left to right, into an Options, and stops at the first problem with
 * a message for the user. Each word is looked up in the option table, whose row says whether a
 * value is needed and of what kind; the switch then stores it. Rules that involve several options
 * wait until the loop has seen them all.
 */
#include "shell/desktop/options.h"

#include <string_view>

#include "platform/files/replace_file.h"
#include "platform/text/escape.h"
#include "shell/option_table.h"
#include "shell/option_values.h"

namespace trivola {

namespace {

// The folder must exist and take new files, and the name must be a
// regular file or none yet: the picture is written there only when the
// program ends, too late to tell the user.
std::string check_screenshot_path(const std::string& path) {
  // This test has to come first, because back() on an empty string is undefined.
  if (path.empty()) return "--screenshot needs a file name";
  // A name ending in '/' names a folder's inside, not a file in it.
  if (path.back() == '/') return "--screenshot " + path + ": not a file name";
  if (auto problem = replace_problem(path); !problem.empty()) return "--screenshot " + path + ": " + problem;
  return "";
}

}  // namespace

// The option list comes from options_help(), but the playing instructions are plain text here and
// must be edited by hand when a key changes.
std::string help_text() {
  return std::string(
             "usage: trivola4 [options]\n"
             "Four in a row against the computer, as a 1990s PC game played it.\n"
             "\n"
             "How to play:\n"
             "  at the menu     J plays a game, I shows the instructions, P the credits,\n"
             "                  S quits (either case)\n"
             "  in a game       F1 to F7 drop a white piece into column 1 to 7, F8 gives up\n"
             "  with --assist   H writes over each column what it leads to (Gana, Tablas,\n"
             "                  Pierde) and lights level 3's column; U or Backspace\n"
             "                  takes back your last move and the computer's answer (with two\n"
             "                  players, the last move), in a game and at its result line,\n"
             "                  where the game then goes on\n"
             "  game over, instructions, credits\n"
             "                  any key goes back to the menu\n"
             "  anywhere        Alt+Enter toggles full screen\n"
             "  the mouse       a click on a menu item, a column or Salir F8 is its key;\n"
             "                  on the other screens a click anywhere is a key\n"
             "\n"
             "Options:\n"
             "  (no options)            play in a window\n") +
         options_help() +
         "\n"
         "The manual page says more: man trivola4\n";
}

ParsedOptions parse_options(int argc, const char* const* argv) {
  ParsedOptions result;
  Options& o = result.options;
  // Returns a copy of `result`, so `return fail(...)` ends the parse. Options stored before the
  // error are still in it, and callers must look at `ok` before using them.
  auto fail = [&](std::string message) {
    result.ok = false;
    // Shown as typed; print_error shows its control bytes escaped.
    result.error = std::move(message);
    return result;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> value;
    // Splits at the first '=' only: "--keys=a=b" gives "--keys" and "a=b". "--keys=" gives an
    // empty value, which is not the same as no value. A bare "--" and words with a single dash are
    // looked up whole.
    if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const OptionRow* row = find_option(arg);
    if (!row) {
      if (!arg.empty() && arg[0] == '-') return fail("unknown option " + std::string(arg));
      return fail("unexpected argument " + std::string(arg));
    }
    if (row->kind == ValueKind::none) {
      if (value) return fail("option " + std::string(arg) + " takes no value");
    } else if (!value) {
      // The next word is taken as the value whatever it looks like, which is how "--keys -"
      // reaches standard input. The extra ++i keeps the loop from reading that word as an option.
      if (i + 1 >= argc) return fail(std::string(arg) + " needs " + std::string(row->needs));
      value = argv[++i];
    }
    std::string problem;
    std::optional<std::int64_t> number;
    if (row->kind == ValueKind::number) {
      number = parse_option_number(*row, *value, problem);
      if (!number) return fail(problem);
    }
    // The cases dereference `value` and `number` unchecked, so they depend on the table: clock,
    // scale, players and level must be rows of kind number, and keys and screenshot must be of a
    // kind that takes a value. When an option is repeated, the later value replaces the earlier
    // one.
    switch (row->id) {
      case OptionId::keys:
        if (value->empty()) return fail("--keys needs a file name");
        o.keys_path = std::string(*value);
        break;
      case OptionId::headless: o.headless = true; break;
      case OptionId::clock: o.clock_seconds = *number; break;
      case OptionId::screenshot:
        o.screenshot_path = std::string(*value);
        // The path is checked during the loop, so a bad one is refused even if --help follows it.
        if (auto why = check_screenshot_path(o.screenshot_path); !why.empty()) return fail(why);
        break;
      case OptionId::scale: o.scale = static_cast<int>(*number); break;
      case OptionId::fullscreen: o.fullscreen = true; break;
      case OptionId::players: o.mode.players = static_cast<int>(*number); break;
      case OptionId::level: o.mode.level = static_cast<int>(*number); break;
      case OptionId::assist: o.mode.assist = true; break;
      case OptionId::help: o.help = true; break;
      case OptionId::version: o.version = true; break;
    }
  }
  // Returning before the check below lets "--headless --help" print the help. A bad option
  // anywhere has already failed by now, even beside --help.
  if (o.help || o.version) {
    result.ok = true;
    return result;
  }
  // Tested after the loop so that the two options may come in either order. The reverse is
  // allowed: --keys without --headless plays the script in a window.
  if (o.headless && !o.keys_path) return fail("--headless needs --keys");
  result.ok = true;
  return result;
}

}  // namespace trivola
