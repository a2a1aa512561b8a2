// The browser's entry point. The page hands over the address's parameters
// (the options' table's rows that an address may give) as the bytes
// they stand for, a NUL included, so that each is read as the command line
// reads the same bytes. A bad one is shown in the page with the command
// line's message (the page says which parameter it was), and the game does
// not start. Of a number's value no more is copied than its check and its
// message read: an address may hold megabytes.
#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/modes.h"
#include "game/menu_loop.h"
#include "platform/backends/web/web_backend.h"
#include "platform/text/escape.h"
#include "shell/key_script.h"
#include "shell/option_table.h"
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
  trivola::RunConfig config;
  trivola::PageOptions page;
  trivola::GameMode mode;
  std::optional<std::string> keys;
  std::string error;
  const auto one_line = [](const std::string& text) { return trivola::escape_bytes(text, trivola::Escape::controls); };
  for (const trivola::OptionRow& row : trivola::option_rows()) {
    if (!row.in_address) continue;
    const std::string name(row.name);
    // The key script is read whole, and last, after every number is known
    // good; a number no further than its check and its message read.
    if (row.kind == trivola::ValueKind::file) {
      keys = parameter(name.c_str(), std::string::npos);
      continue;
    }
    const std::optional<std::string> value = parameter(name.c_str());
    if (!value) continue;
    const std::optional<std::int64_t> number = trivola::parse_option_number(row, *value, error);
    if (!number) return refuse(name.c_str(), "trivola4: " + one_line(error));
    const int n = static_cast<int>(*number);
    switch (row.id) {
      case trivola::OptionId::clock: config.clock_seconds = *number; break;
      case trivola::OptionId::scale: page.scale = n; break;
      case trivola::OptionId::players: mode.players = n; break;
      case trivola::OptionId::level: mode.level = n; break;
      case trivola::OptionId::assist: mode.assist = n == 1; break;
      default: break;
    }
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
