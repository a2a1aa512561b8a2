// A browser's keyboard events described as the platform's neutral key
// events, and fed to the one key translation every backend shares. Plain
// C++, so that the native tests hold it against the window's.
#pragma once

#include <string_view>

#include "platform/input/keyboard.h"

namespace trivola {

// The modifier state of a KeyboardEvent, as the page packs it.
enum BrowserModifier : unsigned {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kMeta = 8,
  kAltGraph = 16,
  kNumLock = 32,
};

// The neutral description of a keydown: `code` is KeyboardEvent.code (the
// key's place: "KeyJ", "F5", "Numpad8"), `key` is KeyboardEvent.key (what it
// stands for: "j", "J", "F5", "ArrowUp", "Dead").
KeyDown key_down_from_browser(std::string_view code, std::string_view key, unsigned modifiers, bool repeat);

class BrowserKeys {
 public:
  // One keydown. A browser gives the typed character in the keydown itself
  // (`key` of one character), where SDL sends it as text after the key down.
  // With Meta (Command) held, a key belongs to the system and the browser,
  // and gives nothing.
  KeyOutcome feed(std::string_view code, std::string_view key, unsigned modifiers, bool repeat);

 private:
  KeyTranslator translator_;
};

}  // namespace trivola
