// Key presses as a PC keyboard would give them, from any backend's key
// events: a character code, or 0 followed by a BIOS scan code. Every backend
// describes its events the same neutral way, so the window and the browser
// give exactly the same codes.
//
// Systems report a printable key twice: a key down, then the text it typed.
// Characters are taken from the text (so Shift, Caps Lock, dead keys and
// keyboard layouts behave as the user expects), everything else from the key
// down. When a key down that types a character has already decided what
// the key means (Alt+X, Ctrl+X), the text that comes right after it is
// swallowed, so one press never gives two keys. Only that text: an input
// method commits its text later, with no key down of its own, and that text
// counts even after a key that types nothing (F1, Enter).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/key_press.h"

namespace trivola {

// Keys known by what they do. Everything else is Key::other and known by its
// symbol and position.
enum class Key : std::uint8_t {
  other,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  up, down, left, right, home, end, page_up, page_down, insert, del,
  kp_0, kp_1, kp_2, kp_3, kp_4, kp_5, kp_6, kp_7, kp_8, kp_9, kp_period, kp_enter,
  enter, escape, backspace, tab,
};

struct KeyDown {
  Key key = Key::other;
  // The character the key stands for in the current layout, unshifted where
  // the system says so (0 when it has none): Ctrl+letter follows the layout.
  char32_t symbol = 0;
  // The key's place on a US keyboard, for the keys the BIOS reports by place
  // whatever the layout (Alt+letter, Alt+digit row): 'a'-'z', '0'-'9', '-'
  // or '='; 0 for any other key.
  char position = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool left_alt = false;  // Alt other than AltGr, which types characters
  bool num_lock = false;
  bool repeat = false;    // held down, repeating
};

struct KeyOutcome {
  std::vector<KeyPress> presses;
  bool toggle_fullscreen = false;  // Alt+Enter, which is not a key
};

class KeyTranslator {
 public:
  // Feed key downs and typed text in the order the system delivers them.
  KeyOutcome key_down(const KeyDown& key);
  KeyOutcome text(std::string_view utf8);
  // A key came up: by then the text of the key down before it, if it had
  // any, has come.
  void key_up();

 private:
  // Set by a key down that types a character but stands for the whole
  // press; cleared by the next event of any kind, so that it only ever eats
  // that key's own text.
  bool swallow_text_ = false;
};

}  // namespace trivola
