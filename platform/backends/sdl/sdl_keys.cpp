/*
 * Turns SDL key events into the neutral form the shared translator takes. A key down is described
 * three ways at once: by a named key, by the character the layout gives it, and by its physical
 * position, with the modifiers beside them. Key downs, text and key ups all go to one translator,
 * so it sees them as a single sequence.
 */
#include "platform/backends/sdl/sdl_keys.h"

namespace trivola {

namespace {

Key key_of(SDL_Keycode sym) {
  // SDL numbers F1 to F12 consecutively, and Key must do the same from f1: SDLK_F5 is 4 past
  // SDLK_F1 and gives f1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::f1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_HOME: return Key::home;
    case SDLK_END: return Key::end;
    case SDLK_PAGEUP: return Key::page_up;
    case SDLK_PAGEDOWN: return Key::page_down;
    case SDLK_INSERT: return Key::insert;
    case SDLK_DELETE: return Key::del;
    case SDLK_KP_0: return Key::kp_0;
    case SDLK_KP_1: return Key::kp_1;
    case SDLK_KP_2: return Key::kp_2;
    case SDLK_KP_3: return Key::kp_3;
    case SDLK_KP_4: return Key::kp_4;
    case SDLK_KP_5: return Key::kp_5;
    case SDLK_KP_6: return Key::kp_6;
    case SDLK_KP_7: return Key::kp_7;
    case SDLK_KP_8: return Key::kp_8;
    case SDLK_KP_9: return Key::kp_9;
    case SDLK_KP_PERIOD: return Key::kp_period;
    case SDLK_KP_ENTER: return Key::kp_enter;
    case SDLK_RETURN: return Key::enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_TAB: return Key::tab;
    // Letters and digits end here too; symbol and position tell them apart.
    default: return Key::other;
  }
}

// SDL's scan codes are USB usage positions: A-Z, then 1-9 and 0.
char position_of(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  // Zero comes after 9 in scan codes, so counting on from '1' would give ':'.
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode == SDL_SCANCODE_MINUS) return '-';
  if (scancode == SDL_SCANCODE_EQUALS) return '=';
  return 0;
}

}  // namespace

// Return (keycode 13) gets both Key::enter and symbol 13; an arrow's keycode carries the mask, so
// its symbol keeps the default.
KeyDown key_down_from_sdl(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  const unsigned mod = keysym.mod;
  KeyDown key;
  key.key = key_of(keysym.sym);
  // Keycodes without the scancode mask are the layout's characters.
  if (keysym.sym > 0 && (keysym.sym & SDLK_SCANCODE_MASK) == 0) key.symbol = static_cast<char32_t>(keysym.sym);
  key.position = position_of(keysym.scancode);
  key.shift = (mod & KMOD_SHIFT) != 0;
  key.ctrl = (mod & KMOD_CTRL) != 0;
  key.alt = (mod & KMOD_ALT) != 0;
  // KMOD_ALT covers both Alt keys, so right Alt alone sets alt but not left_alt.
  key.left_alt = (mod & KMOD_LALT) != 0;
  key.num_lock = (mod & KMOD_NUM) != 0;
  key.repeat = event.repeat != 0;
  return key;
}

KeyOutcome SdlKeys::feed(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: return translator_.key_down(key_down_from_sdl(event.key));
    case SDL_TEXTINPUT: return translator_.text(event.text.text);
    case SDL_KEYUP: translator_.key_up(); return {};
    default: return {};
  }
}

}  // namespace trivola
