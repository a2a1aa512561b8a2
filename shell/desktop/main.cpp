// Entry point: reads the options, sets up the screen and the key source,
// then runs the game.
#include <cstdio>
#include <string>

#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/files/standard_streams.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "game/modes.h"
#include "game/menu_loop.h"
#include "shell/desktop/key_file.h"
#include "shell/desktop/options.h"
#include "shell/desktop/screenshot.h"
#include "shell/icon.h"

namespace {

// What the window is called and shows: the installed icons' drawing, at a
// size that panels and window switchers can shrink from.
constexpr const char* kWindowTitle = "TRIVOLA 4";
constexpr int kWindowIconSize = 64;

// What is wrong, in one line, then a line on what would be right (none
// when the line says it all). Status 2.
int refuse(const std::string& line, const std::string& hint) {
  trivola::print_error(line);
  if (!hint.empty()) std::fprintf(stderr, "%s\n", hint.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  trivola::prepare_standard_streams();
  const trivola::ParsedOptions parsed = trivola::parse_options(argc, argv);
  if (!parsed.ok) return refuse(parsed.error, trivola::kHelpHint);
  const trivola::Options& o = parsed.options;
  if (o.help) {
    std::fputs(trivola::help_text().c_str(), stdout);
    return trivola::status_after_output(0);
  }
  if (o.version) {
    std::printf("trivola4 %s\n", TRIVOLA_VERSION);
    return trivola::status_after_output(0);
  }

  trivola::RunConfig config;
  if (o.keys_path) {
    trivola::KeyFile script = trivola::load_key_script(*o.keys_path);
    if (!script.ok) return refuse(script.error, script.unreadable ? trivola::kHelpHint : script.hint);
    config.script = std::move(script.codes);
  }
  if (o.headless) {
    config.backend = trivola::make_headless_backend();
  } else {
    trivola::WindowOptions window;
    window.scale = o.scale;
    window.fullscreen = o.fullscreen;
    config.backend = trivola::make_sdl_backend(window);
    config.window_title = kWindowTitle;
    config.window_icon = trivola::program_icon(kWindowIconSize);
  }
  config.clock_seconds = o.clock_seconds;
  if (!o.screenshot_path.empty()) {
    config.at_end = [path = o.screenshot_path](const trivola::Framebuffer& fb, int status) {
      return trivola::save_screenshot(path, fb, status);
    };
  }
  trivola::configure_platform(std::move(config));
  trivola::choose_game_mode(o.mode);
  trivola::finish(trivola::main());
}
