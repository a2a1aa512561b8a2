// SDL2's keyboard events described as the platform's neutral key events,
// and fed to the one key translation every backend shares.
#pragma once

#include <SDL.h>

#include "platform/input/keyboard.h"

namespace trivola {

// The neutral description of an SDL key down.
KeyDown key_down_from_sdl(const SDL_KeyboardEvent& key);

class SdlKeys {
 public:
  // Feed every keyboard event (key down, key up, text input) in the order
  // SDL delivers them; only key downs and text give presses.
  KeyOutcome feed(const SDL_Event& event);

 private:
  KeyTranslator translator_;
};

}  // namespace trivola
