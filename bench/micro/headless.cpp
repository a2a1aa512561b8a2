/*
 * Turns key-script text into codes, starts a headless platform on them and runs the program until
 * they are used up. start_headless installs the handler that throws ScriptEnded, and
 * run_program_until_script_ends catches it, so the start must come first.
 */
#include "micro/headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/graphics.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/test_hooks.h"
#include "shell/key_script.h"
#include "game/menu_loop.h"

namespace trivola::bench {

std::vector<std::uint8_t> key_codes(std::string_view text) {
  KeyScript script = parse_key_script(text, "benchmark");
  if (!script.ok) {
    std::fprintf(stderr, "%s\n", script.error.c_str());
    std::abort();
  }
  // A member of a local is not moved implicitly on return, so without std::move the codes would be
  // copied.
  return std::move(script.codes);
}

void start_headless(std::vector<std::uint8_t> script, std::optional<std::int64_t> clock) {
  RunConfig config;
  config.backend = make_headless_backend();
  config.script = std::move(script);
  config.clock_seconds = clock;
  configure_platform(std::move(config));
  set_script_end_handler([] { throw ScriptEnded{}; });
  int gd = DETECT;
  int gm = 0;
  initgraph(&gd, &gm, "c:\\tc\\bgi");
}

void run_program_until_script_ends() {
  try {
    trivola::main();
  } catch (const ScriptEnded&) {
  }
}

}  // namespace trivola::bench
