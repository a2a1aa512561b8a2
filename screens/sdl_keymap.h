// SDL2 keyboard events turned into the key presses a PC keyboard would
// give: a character code, or 0 followed by a BIOS scan code.
//
// SDL reports a printable key twice, as SDL_KEYDOWN and then SDL_TEXTINPUT.
// Characters are taken from the text (so Shift, Caps Lock, dead keys and
// keyboard layouts behave as the user expects), everything else from the
// key-down. When a key-down has already decided what a key means (Alt+X,
// Ctrl+X), the text that follows it is swallowed, so one press never gives
// two keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trivola {

struct KeyPress {
  std::uint8_t code = 0;  // the character; 0 for a key read as 0 then `scan`
  std::uint8_t scan = 0;

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

struct KeyOutcome {
  std::vector<KeyPress> presses;
  bool toggle_fullscreen = false;  // Alt+Enter, which is not a key
};

class KeyTranslator {
 public:
  // Feed every event in the order SDL delivers them; events other than key
  // downs and text input give nothing.
  KeyOutcome feed(const SDL_Event& event);

 private:
  KeyOutcome key_down(const SDL_KeyboardEvent& key);
  KeyOutcome text_input(const SDL_TextInputEvent& text);

  // Set by a key down that stands for the whole press; cleared by the next
  // key down, so that it only ever eats that key's own text.
  bool swallow_text_ = false;
};

// The code page 437 byte for a Unicode code point, when it has one (control
// characters have none: they come from key downs, not text).
std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point);

}  // namespace trivola
