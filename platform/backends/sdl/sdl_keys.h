// SDL2's keyboard events described as the platform's neutral key events,
// and fed to the one key translation every backend shares.
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

namespace trivola {

// The neutral description of an SDL key down.
KeyDown key_down_from_sdl(const SDL_KeyboardEvent& key);

class SdlKeys {
 public:
  // Feed every event in the order SDL delivers them; events other than key
  // downs and text input give nothing.
  KeyOutcome feed(const SDL_Event& event);

 private:
  KeyTranslator translator_;
};

}  // namespace trivola
