// Entry point: reads the options, sets up the screen and the key source,
// then runs the game.
#include <cstdio>

#include "screens/headless_backend.h"
#include "screens/platform.h"
#include "screens/sdl_backend.h"
#include "shell/key_script.h"
#include "shell/menu_loop.h"
#include "shell/options.h"

int main(int argc, char** argv) {
  const trivola::ParsedOptions parsed = trivola::parse_options(argc, argv);
  if (!parsed.ok) {
    std::fprintf(stderr, "trivola4: %s\n%s", parsed.error.c_str(), trivola::usage_text());
    return 2;
  }
  const trivola::Options& o = parsed.options;
  if (o.help) {
    std::fputs(trivola::usage_text(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("trivola4 %s\n", TRIVOLA_VERSION);
    return 0;
  }

  trivola::PlatformConfig config;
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
    window.keyboard = !o.keys_path;
    config.backend = trivola::make_sdl_backend(window);
  }
  config.clock_seconds = o.clock_seconds;
  config.screenshot_path = o.screenshot_path;
  trivola::configure_platform(std::move(config));
  trivola::finish(trivola::main());
}
