// Entry point: reads the options, sets up the screen and the key source,
// then runs the game.
#include <cstdio>

#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/standard_streams.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "game/menu_loop.h"
#include "shell/key_file.h"
#include "shell/options.h"
#include "shell/screenshot.h"

int main(int argc, char** argv) {
  trivola::prepare_standard_streams();
  const trivola::ParsedOptions parsed = trivola::parse_options(argc, argv);
  // Exit status 2 covers refused options and refused key scripts alike, and both return before any
  // backend is made.
  if (!parsed.ok) {
    std::fprintf(stderr, "trivola4: %s\n%s", parsed.error.c_str(), trivola::usage_text());
    return 2;
  }
  const trivola::Options& o = parsed.options;
  // Help is tested before version, so a command line with both prints only the help.
  if (o.help) {
    std::fputs(trivola::usage_text(), stdout);
    return trivola::status_after_output(0);
  }
  if (o.version) {
    std::printf("trivola4 %s\n", TRIVOLA_VERSION);
    return trivola::status_after_output(0);
  }

  trivola::RunConfig config;
  if (o.keys_path) {
    trivola::KeyScript script = trivola::load_key_script(*o.keys_path);
    if (!script.ok) {
      if (script.unreadable)
        std::fprintf(stderr, "trivola4: %s\n%s", script.error.c_str(), trivola::usage_text());
      else
        std::fprintf(stderr, "%s\n", script.error.c_str());
      return 2;
    }
    config.script = std::move(script.codes);
  }
  if (o.headless) {
    config.backend = trivola::make_headless_backend();
  } else {
    trivola::WindowOptions window;
    window.scale = o.scale;
    window.fullscreen = o.fullscreen;
    // A key script replaces the keyboard even when a window is shown.
    window.keyboard = !o.keys_path;
    config.backend = trivola::make_sdl_backend(window);
  }
  config.clock_seconds = o.clock_seconds;
  if (!o.screenshot_path.empty()) {
    // The path is captured by copy, so the callback, which is called at the end of the run, does
    // not depend on the parsed options.
    config.at_end = [path = o.screenshot_path](const trivola::Framebuffer& fb, int status) {
      return trivola::save_screenshot(path, fb, status);
    };
  }
  // The configuration must be handed over before the game starts, and config is moved from here,
  // so nothing may read it afterwards.
  trivola::configure_platform(std::move(config));
  trivola::finish(trivola::main());
}
