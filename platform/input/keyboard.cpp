#include "platform/input/keyboard.h"

#include <array>
#include <optional>

#include "platform/input/key_codes.h"
#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace trivola {

namespace {

KeyPress extended(std::uint8_t scan) { return KeyPress{0, scan}; }
KeyPress character(std::uint8_t code) { return KeyPress{code, 0}; }

KeyOutcome one(KeyPress press) {
  KeyOutcome out;
  out.presses.push_back(press);
  return out;
}

bool in(Key key, Key first, Key last) {
  return static_cast<int>(key) >= static_cast<int>(first) && static_cast<int>(key) <= static_cast<int>(last);
}

int offset(Key key, Key first) { return static_cast<int>(key) - static_cast<int>(first); }

// Every key whose code pressed alone comes from the table has a row there.
static_assert([] {
  for (int k = static_cast<int>(Key::f1); k <= static_cast<int>(Key::del); ++k)
    if (press_alone(static_cast<Key>(k)) == KeyPress{}) return false;
  for (const Key k : {Key::enter, Key::escape, Key::backspace, Key::tab})
    if (press_alone(k) == KeyPress{}) return false;
  return true;
}());

// F1-F12 as the BIOS reports them with Shift, with Ctrl, with Alt, and alone.
std::optional<std::uint8_t> function_key_scan(Key key, bool shift, bool ctrl, bool alt) {
  if (in(key, Key::f1, Key::f10)) {
    const auto n = static_cast<std::uint8_t>(offset(key, Key::f1));
    if (alt) return static_cast<std::uint8_t>(0x68 + n);
    if (ctrl) return static_cast<std::uint8_t>(0x5E + n);
    if (shift) return static_cast<std::uint8_t>(0x54 + n);
    return press_alone(key).scan;
  }
  if (key == Key::f11 || key == Key::f12) {
    const auto n = static_cast<std::uint8_t>(key == Key::f12 ? 1 : 0);
    if (alt) return static_cast<std::uint8_t>(0x8B + n);
    if (ctrl) return static_cast<std::uint8_t>(0x89 + n);
    if (shift) return static_cast<std::uint8_t>(0x87 + n);
    return press_alone(key).scan;
  }
  return std::nullopt;
}

// The navigation key a key stands for: the grey keys always, the keypad's
// when it navigates. Key::other when it is neither.
Key nav_key(Key key, bool keypad_navigates) {
  if (in(key, Key::up, Key::del)) return key;
  if (!keypad_navigates) return Key::other;
  switch (key) {
    case Key::kp_8: return Key::up;
    case Key::kp_2: return Key::down;
    case Key::kp_4: return Key::left;
    case Key::kp_6: return Key::right;
    case Key::kp_7: return Key::home;
    case Key::kp_1: return Key::end;
    case Key::kp_9: return Key::page_up;
    case Key::kp_3: return Key::page_down;
    case Key::kp_0: return Key::insert;
    case Key::kp_period: return Key::del;
    default: return Key::other;
  }
}

// With Ctrl the BIOS gives the sideways and paging keys codes of their
// own; the others keep the code they give alone.
std::uint8_t nav_scan(Key nav, bool ctrl) {
  if (ctrl) {
    switch (nav) {
      case Key::left: return 0x73;
      case Key::right: return 0x74;
      case Key::home: return 0x77;
      case Key::end: return 0x75;
      case Key::page_up: return 0x84;
      case Key::page_down: return 0x76;
      default: break;
    }
  }
  return press_alone(nav).scan;
}

// Set-1 scan codes of the letter keys, by position (what the BIOS reports
// with Alt held, whatever the layout).
std::optional<std::uint8_t> letter_position_scan(char position) {
  static constexpr std::array<std::uint8_t, 26> kScans = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
  };
  if (position >= 'a' && position <= 'z') return kScans[static_cast<std::size_t>(position - 'a')];
  return std::nullopt;
}

// Alt with the digit row, minus and equals: 0x78-0x83.
std::optional<std::uint8_t> alt_digit_row_scan(char position) {
  if (position >= '1' && position <= '9') return static_cast<std::uint8_t>(0x78 + (position - '1'));
  if (position == '0') return 0x81;
  if (position == '-') return 0x82;
  if (position == '=') return 0x83;
  return std::nullopt;
}

// The letter a key types in the current layout, for Ctrl+letter; keys of
// non-Latin layouts fall back to their position.
std::optional<char> control_letter(const KeyDown& key) {
  if (key.symbol >= 'a' && key.symbol <= 'z') return static_cast<char>(key.symbol);
  const bool latin_key = key.symbol >= 0x20 && key.symbol < 0x7F;
  if (!latin_key && key.position >= 'a' && key.position <= 'z') return key.position;
  return std::nullopt;
}

// Ctrl with a key that is not a letter: the ASCII control codes a PC gives.
std::optional<KeyPress> control_symbol(char32_t symbol) {
  switch (symbol) {
    case '[': return character(27);
    case '\\': return character(28);
    case ']': return character(29);
    case '6': return character(30);
    case '-': return character(31);
    case ' ': return character(' ');
    case '2': return extended(3);  // NUL, read as 0 then 3
    default: return std::nullopt;
  }
}

}  // namespace

KeyOutcome KeyTranslator::key_down(const KeyDown& key) {
  // Unless this turns out to be a plain printable key, the key down decides
  // the whole press, and the character it types, if any, must not count
  // again. Keys without a character (F1, Enter, the arrows) type no text:
  // text after them is someone else's.
  swallow_text_ = key.symbol >= 0x20 && key.symbol != 0x7F;

  const bool enter = key.key == Key::enter || key.key == Key::kp_enter;
  if (enter && key.alt) {
    KeyOutcome out;
    out.toggle_fullscreen = !key.repeat;
    return out;
  }
  if (const auto scan = function_key_scan(key.key, key.shift, key.ctrl, key.alt)) return one(extended(*scan));
  // Shift turns the keypad the other way round, as on a PC.
  if (const Key nav = nav_key(key.key, key.num_lock == key.shift); nav != Key::other)
    return one(extended(nav_scan(nav, key.ctrl)));
  if (enter) return one(key.ctrl ? character(10) : press_alone(Key::enter));
  switch (key.key) {
    case Key::escape: return one(press_alone(Key::escape));
    case Key::backspace: return one(key.ctrl ? character(127) : press_alone(Key::backspace));
    case Key::tab: return one(key.shift ? extended(0x0F) : press_alone(Key::tab));
    default: break;
  }
  if (key.left_alt) {
    if (const auto scan = letter_position_scan(key.position)) return one(extended(*scan));
    if (const auto scan = alt_digit_row_scan(key.position)) return one(extended(*scan));
    return {};  // Alt with anything else types nothing
  }
  if (key.ctrl && !key.alt) {
    if (const auto letter = control_letter(key)) return one(character(static_cast<std::uint8_t>(*letter - 'a' + 1)));
    if (const auto press = control_symbol(key.symbol)) return one(*press);
    return {};
  }
  // Printable keys (and lone modifiers, which type nothing): the character,
  // if any, arrives as text.
  swallow_text_ = false;
  return {};
}

void KeyTranslator::key_up() { swallow_text_ = false; }

KeyOutcome KeyTranslator::text(std::string_view utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  KeyOutcome out;
  for (const char32_t cp : decode_utf8(utf8)) {
    if (const auto byte = cp437_from_unicode(cp)) out.presses.push_back(character(*byte));
  }
  return out;
}

}  // namespace trivola
