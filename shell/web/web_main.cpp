// The browser's entry point. The page hands over the address's parameters
// (clock, keys, scale, and the modes: players, level, assist) as the bytes
// they stand for, a NUL included, so that each is read as the command line
// reads the same bytes. A bad one is shown in the page with the command
// line's message (the page says which parameter it was), and the game does
// not start. Of a number's value no more is copied than its check and its
// message read: an address may hold megabytes.
#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/extras.h"
#include "game/menu_loop.h"
#include "platform/backends/web/web_backend.h"
#include "platform/text/escape.h"
#include "shell/key_script.h"
#include "shell/option_values.h"
#include "platform/run.h"

namespace {

// clang-format off
EM_JS(void, page_refuse, (const char* name, const char* message), {
  Module["trivolaPage"].refuse(UTF8ToString(name), UTF8ToString(message));
});

// The parameter's size in bytes, -1 when the address has none.
EM_JS(int, page_parameter_size, (const char* name), {
  const value = Module["trivolaPage"].parameter(UTF8ToString(name));
  return value === null ? -1 : value.length;
});

EM_JS(void, page_parameter_copy, (const char* name, char* out, int size), {
  HEAPU8.set(Module["trivolaPage"].parameter(UTF8ToString(name)).subarray(0, size), out);
});
// clang-format on

// At most `longest` bytes of the value.
std::optional<std::string> parameter(const char* name, std::size_t longest = trivola::kLongestShownValue + 1) {
  const int size = page_parameter_size(name);
  if (size < 0) return std::nullopt;
  std::string value(std::min(static_cast<std::size_t>(size), longest), '\0');
  if (!value.empty()) page_parameter_copy(name, value.data(), static_cast<int>(value.size()));
  return value;
}

int refuse(const char* name, const std::string& message) {
  page_refuse(name, message.c_str());
  return 2;
}

}  // namespace

int main() {
  const std::optional<std::string> clock = parameter("clock"), scale = parameter("scale");
  // A key script may be long: it is read whole.
  const std::optional<std::string> keys = parameter("keys", std::string::npos);
  const std::optional<std::string> players = parameter("players"), level = parameter("level"),
                                   assist = parameter("assist");

  trivola::RunConfig config;
  trivola::PageOptions page;
  std::string error;
  const auto one_line = [](const std::string& text) { return trivola::escape_bytes(text, trivola::Escape::controls); };
  if (clock) {
    config.clock_seconds = trivola::parse_clock_value(*clock, error);
    if (!config.clock_seconds) return refuse("clock", "trivola4: " + one_line(error));
  }
  if (scale) {
    const std::optional<int> value = trivola::parse_scale_value(*scale, error);
    if (!value) return refuse("scale", "trivola4: " + one_line(error));
    page.scale = *value;
  }
  trivola::GameMode mode;
  if (players) {
    const std::optional<int> value = trivola::parse_players_value(*players, error);
    if (!value) return refuse("players", "trivola4: " + one_line(error));
    mode.players = *value;
  }
  if (level) {
    const std::optional<int> value = trivola::parse_level_value(*level, error);
    if (!value) return refuse("level", "trivola4: " + one_line(error));
    mode.level = *value;
  }
  if (assist) {
    const std::optional<bool> value = trivola::parse_assist_value(*assist, error);
    if (!value) return refuse("assist", "trivola4: " + one_line(error));
    mode.assist = *value;
  }
  if (keys) {
    // Named as a key file called "keys" would be on the command line.
    trivola::KeyScript script = trivola::parse_key_script(*keys, "keys");
    if (!script.ok) return refuse("keys", "trivola4: " + script.error);
    config.script = std::move(script.codes);
  }
  config.backend = trivola::make_web_backend(page);
  trivola::configure_platform(std::move(config));
  trivola::choose_game_mode(mode);
  trivola::finish(trivola::main());
}
