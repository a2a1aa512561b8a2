#include "platform/backends/web/browser_keys.h"

#include <string>

#include "platform/text/utf8.h"

namespace trivola {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// KeyboardEvent.key values of the keys known by what they do. The keypad is
// told by KeyboardEvent.code instead: with Num Lock off its keys report
// "ArrowUp" and so on, and the translation decides that itself.
constexpr NamedKey kByKey[] = {
    {"F1", Key::f1},           {"F2", Key::f2},         {"F3", Key::f3},       {"F4", Key::f4},
    {"F5", Key::f5},           {"F6", Key::f6},         {"F7", Key::f7},       {"F8", Key::f8},
    {"F9", Key::f9},           {"F10", Key::f10},       {"F11", Key::f11},     {"F12", Key::f12},
    {"ArrowUp", Key::up},      {"ArrowDown", Key::down}, {"ArrowLeft", Key::left}, {"ArrowRight", Key::right},
    {"Home", Key::home},       {"End", Key::end},       {"PageUp", Key::page_up}, {"PageDown", Key::page_down},
    {"Insert", Key::insert},   {"Delete", Key::del},    {"Enter", Key::enter}, {"Escape", Key::escape},
    {"Backspace", Key::backspace}, {"Tab", Key::tab},
};

constexpr NamedKey kByCode[] = {
    {"Numpad0", Key::kp_0}, {"Numpad1", Key::kp_1}, {"Numpad2", Key::kp_2},       {"Numpad3", Key::kp_3},
    {"Numpad4", Key::kp_4}, {"Numpad5", Key::kp_5}, {"Numpad6", Key::kp_6},       {"Numpad7", Key::kp_7},
    {"Numpad8", Key::kp_8}, {"Numpad9", Key::kp_9}, {"NumpadDecimal", Key::kp_period}, {"NumpadEnter", Key::kp_enter},
};

Key key_of(std::string_view code, std::string_view key) {
  for (const NamedKey& k : kByCode)
    if (code == k.name) return k.key;
  for (const NamedKey& k : kByKey)
    if (key == k.name) return k.key;
  return Key::other;
}

// The key's place on a US keyboard, from KeyboardEvent.code.
char position_of(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return 0;
}

// The one character `key` types, if it is one (named keys such as "Enter"
// or "Dead" are not).
char32_t typed_character(std::string_view key) {
  char32_t cp = 0;
  if (key.empty() || utf8_sequence(key, 0, cp) != key.size()) return 0;
  return cp;
}

}  // namespace

KeyDown key_down_from_browser(std::string_view code, std::string_view key, unsigned modifiers, bool repeat) {
  KeyDown down;
  down.key = key_of(code, key);
  // The layout's character; a browser gives it shifted, SDL's key symbol
  // does not, and only Ctrl+letter reads it.
  char32_t symbol = typed_character(key);
  if (symbol >= 'A' && symbol <= 'Z') symbol = symbol - 'A' + 'a';
  down.symbol = symbol;
  down.position = position_of(code);
  down.shift = (modifiers & kShift) != 0;
  down.ctrl = (modifiers & kCtrl) != 0;
  down.alt = (modifiers & kAlt) != 0;
  // AltGr types characters; a browser reports it as AltGraph (with Ctrl and
  // Alt as well, on some systems).
  down.left_alt = down.alt && (modifiers & kAltGraph) == 0;
  down.num_lock = (modifiers & kNumLock) != 0;
  down.repeat = repeat;
  return down;
}

KeyOutcome BrowserKeys::feed(std::string_view code, std::string_view key, unsigned modifiers, bool repeat) {
  if ((modifiers & kMeta) != 0) return {};
  KeyOutcome out = translator_.key_down(key_down_from_browser(code, key, modifiers, repeat));
  if (typed_character(key) != 0) {
    KeyOutcome typed = translator_.text(key);
    out.presses.insert(out.presses.end(), typed.presses.begin(), typed.presses.end());
  }
  return out;
}

}  // namespace trivola
