/*
 * Gives one byte string two readings. If its first byte reaches kTypedInput, the rest becomes
 * keyboard events, two bytes per step, for run_checked_keyboard. Otherwise the whole input is key
 * script text: key_script_problem judges the parser first, and only an accepted script's codes go
 * on to run_checked.
 */
#include "support/program_input.h"

#include <string>
#include <string_view>

#include "shell/key_script.h"
#include "support/key_script_check.h"

namespace trivola::test {

namespace {

constexpr int kNamedKeys = 38;  // every Key but Key::other

// The UTF-8 of a Latin-1 character.
std::string utf8_of(std::uint8_t c) {
  // 0xE9 becomes 0xC3 0xA9: its top two bits go into the lead byte, the low six into the second.
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

void set_modifiers(KeyDown& key, std::uint8_t op) {
  key.shift = (op & 0x04) != 0;
  key.ctrl = (op & 0x08) != 0;
  key.left_alt = (op & 0x10) != 0;
  // left_alt implies alt, while bit 0x20 alone gives alt without left_alt.
  key.alt = key.left_alt || (op & 0x20) != 0;
  key.num_lock = (op & 0x40) != 0;
  key.repeat = (op & 0x80) != 0;
}

// The character a key without one still has as its symbol, as SDL reports
// it (Enter, Esc, Backspace, Tab, Del).
char32_t symbol_of(Key key) {
  switch (key) {
    case Key::enter: return '\r';
    case Key::escape: return 27;
    case Key::backspace: return 8;
    case Key::tab: return 9;
    case Key::del: return 127;
    default: return 0;
  }
}

// Where a character's key is on a US keyboard, for the keys the BIOS
// reports by place.
char position_of(char32_t symbol) {
  const bool placed = (symbol >= 'a' && symbol <= 'z') || (symbol >= '0' && symbol <= '9') || symbol == '-' || symbol == '=';
  return placed ? static_cast<char>(symbol) : 0;
}

}  // namespace

std::vector<TypedEvent> typed_events(const std::uint8_t* data, std::size_t size) {
  std::vector<TypedEvent> events;
  // The bound drops an odd last byte, so arg is always there to read.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::uint8_t op = data[i], arg = data[i + 1];
    TypedEvent down{TypedEvent::key_down, {}, {}};
    set_modifiers(down.key, op);
    switch (op & 3) {
      case 0:
        // Adding 1 after the modulo skips value 0: arg 0 and 38 both give 1, and 37 gives 38.
        down.key.key = static_cast<Key>(1 + arg % kNamedKeys);
        down.key.symbol = symbol_of(down.key.key);
        events.push_back(down);
        events.push_back({TypedEvent::key_up, {}, {}});
        break;
      case 1:
        // The symbol is the lower-case letter while the text event keeps the case: arg 65 gives
        // symbol `a` and text `A`.
        down.key.symbol = arg >= 'A' && arg <= 'Z' ? static_cast<char32_t>(arg - 'A' + 'a') : arg;
        down.key.position = position_of(down.key.symbol);
        events.push_back(down);
        events.push_back({TypedEvent::text, {}, utf8_of(arg)});
        events.push_back({TypedEvent::key_up, {}, {}});
        break;
      case 2: events.push_back({TypedEvent::text, {}, utf8_of(arg)}); break;
      case 3: events.push_back({TypedEvent::pause, {}, {}, (arg & 1) != 0}); break;
    }
  }
  return events;
}

CheckedRun run_program_input(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxProgramInput) size = kMaxProgramInput;
  if (size > 0 && data[0] >= kTypedInput) return run_checked_keyboard(typed_events(data + 1, size - 1));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckedRun run;
  run.violation = key_script_problem(text);
  if (!run.violation.empty()) return run;
  const KeyScript script = parse_key_script(text, kCheckedScriptName);
  // A refusal in the proper form is a valid outcome, returned with no violation.
  if (!script.ok) return run;
  return run_checked(script.codes.data(), script.codes.size());
}

}  // namespace trivola::test
