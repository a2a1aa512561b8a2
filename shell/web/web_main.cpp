// The browser's entry point. The page passes the address's parameters as
// name/value pairs (clock, keys, scale). A bad one is shown in the page
// with the command line's message, and the game does not start.
#include <emscripten.h>

#include <optional>
#include <string>
#include <string_view>

#include "game/menu_loop.h"
#include "platform/backends/web/web_backend.h"
#include "platform/escape.h"
#include "shell/key_script.h"
#include "shell/option_values.h"
#include "platform/run.h"

namespace {

// clang-format off
EM_JS(void, page_refuse, (const char* message), {
  Module["trivolaPage"].refuse(UTF8ToString(message));
});
// clang-format on

int refuse(const std::string& message) {
  page_refuse(message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string_view> clock, keys, scale;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    if (name == "clock") clock = argv[i + 1];
    if (name == "keys") keys = argv[i + 1];
    if (name == "scale") scale = argv[i + 1];
  }

  trivola::RunConfig config;
  trivola::PageOptions page;
  std::string error;
  const auto one_line = [](const std::string& text) { return trivola::escape_bytes(text, trivola::Escape::controls); };
  if (clock) {
    config.clock_seconds = trivola::parse_clock_value(*clock, error);
    if (!config.clock_seconds) return refuse("trivola4: " + one_line(error));
  }
  if (scale) {
    const std::optional<int> value = trivola::parse_scale_value(*scale, error);
    if (!value) return refuse("trivola4: " + one_line(error));
    page.scale = *value;
  }
  if (keys) {
    // Named as a key file called "keys" would be on the command line.
    trivola::KeyScript script = trivola::parse_key_script(*keys, "keys");
    if (!script.ok) return refuse("trivola4: " + script.error);
    config.script = std::move(script.codes);
  }
  config.backend = trivola::make_web_backend(page);
  trivola::configure_platform(std::move(config));
  trivola::finish(trivola::main());
}
