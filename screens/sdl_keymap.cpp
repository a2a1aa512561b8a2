#include "screens/sdl_keymap.h"

#include <array>

#include "screens/utf8.h"

namespace trivola {

namespace {

// Unicode of code page 437's bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

KeyPress extended(std::uint8_t scan) { return KeyPress{0, scan}; }
KeyPress character(std::uint8_t code) { return KeyPress{code, 0}; }

KeyOutcome one(KeyPress press) {
  KeyOutcome out;
  out.presses.push_back(press);
  return out;
}

// F1-F12 as the BIOS reports them plain, with Shift, with Ctrl and with Alt.
std::optional<std::uint8_t> function_key_scan(SDL_Keycode sym, bool shift, bool ctrl, bool alt) {
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    const auto n = static_cast<std::uint8_t>(sym - SDLK_F1);
    if (alt) return static_cast<std::uint8_t>(0x68 + n);
    if (ctrl) return static_cast<std::uint8_t>(0x5E + n);
    if (shift) return static_cast<std::uint8_t>(0x54 + n);
    return static_cast<std::uint8_t>(0x3B + n);
  }
  if (sym == SDLK_F11 || sym == SDLK_F12) {
    const auto n = static_cast<std::uint8_t>(sym == SDLK_F12 ? 1 : 0);
    if (alt) return static_cast<std::uint8_t>(0x8B + n);
    if (ctrl) return static_cast<std::uint8_t>(0x89 + n);
    if (shift) return static_cast<std::uint8_t>(0x87 + n);
    return static_cast<std::uint8_t>(0x85 + n);
  }
  return std::nullopt;
}

enum class Nav { none, up, down, left, right, home, end, page_up, page_down, insert, del };

Nav nav_key(SDL_Keycode sym, bool keypad_navigates) {
  switch (sym) {
    case SDLK_UP: return Nav::up;
    case SDLK_DOWN: return Nav::down;
    case SDLK_LEFT: return Nav::left;
    case SDLK_RIGHT: return Nav::right;
    case SDLK_HOME: return Nav::home;
    case SDLK_END: return Nav::end;
    case SDLK_PAGEUP: return Nav::page_up;
    case SDLK_PAGEDOWN: return Nav::page_down;
    case SDLK_INSERT: return Nav::insert;
    case SDLK_DELETE: return Nav::del;
    default: break;
  }
  if (!keypad_navigates) return Nav::none;
  switch (sym) {
    case SDLK_KP_8: return Nav::up;
    case SDLK_KP_2: return Nav::down;
    case SDLK_KP_4: return Nav::left;
    case SDLK_KP_6: return Nav::right;
    case SDLK_KP_7: return Nav::home;
    case SDLK_KP_1: return Nav::end;
    case SDLK_KP_9: return Nav::page_up;
    case SDLK_KP_3: return Nav::page_down;
    case SDLK_KP_0: return Nav::insert;
    case SDLK_KP_PERIOD: return Nav::del;
    default: return Nav::none;
  }
}

std::uint8_t nav_scan(Nav nav, bool ctrl) {
  switch (nav) {
    case Nav::up: return 0x48;
    case Nav::down: return 0x50;
    case Nav::left: return ctrl ? 0x73 : 0x4B;
    case Nav::right: return ctrl ? 0x74 : 0x4D;
    case Nav::home: return ctrl ? 0x77 : 0x47;
    case Nav::end: return ctrl ? 0x75 : 0x4F;
    case Nav::page_up: return ctrl ? 0x84 : 0x49;
    case Nav::page_down: return ctrl ? 0x76 : 0x51;
    case Nav::insert: return 0x52;
    case Nav::del: return 0x53;
    case Nav::none: break;
  }
  return 0;
}

// Set-1 scan codes of the letter keys, by position (what the BIOS reports
// with Alt held, whatever the layout).
std::optional<std::uint8_t> letter_position_scan(SDL_Scancode scancode) {
  static constexpr std::array<std::uint8_t, 26> kScans = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
  };
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return kScans[static_cast<std::size_t>(scancode - SDL_SCANCODE_A)];
  return std::nullopt;
}

// Alt with the digit row, minus and equals: 0x78-0x83.
std::optional<std::uint8_t> alt_digit_row_scan(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_MINUS) return 0x82;
  if (scancode == SDL_SCANCODE_EQUALS) return 0x83;
  return std::nullopt;
}

// The letter a key types in the current layout, for Ctrl+letter; keys of
// non-Latin layouts fall back to their position.
std::optional<char> control_letter(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return static_cast<char>(keysym.sym);
  const bool latin_key = keysym.sym >= 0x20 && keysym.sym < 0x7F;
  if (!latin_key && keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
  return std::nullopt;
}

// Ctrl with a key that is not a letter: the ASCII control codes a PC gives.
std::optional<KeyPress> control_symbol(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LEFTBRACKET: return character(27);
    case SDLK_BACKSLASH: return character(28);
    case SDLK_RIGHTBRACKET: return character(29);
    case SDLK_6: return character(30);
    case SDLK_MINUS: return character(31);
    case SDLK_SPACE: return character(' ');
    case SDLK_2: return extended(3);  // NUL, read as 0 then 3
    default: return std::nullopt;
  }
}

}  // namespace

KeyOutcome KeyTranslator::feed(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: return key_down(event.key);
    case SDL_TEXTINPUT: return text_input(event.text);
    default: return {};
  }
}

KeyOutcome KeyTranslator::key_down(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& keysym = key.keysym;
  const SDL_Keycode sym = keysym.sym;
  const unsigned mod = keysym.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  // Right Alt is AltGr on most layouts, where it types characters.
  const bool left_alt = (mod & KMOD_LALT) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  // Unless this turns out to be a plain printable key, the key down decides
  // the whole press and its text must not count again.
  swallow_text_ = true;

  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (enter && alt) {
    KeyOutcome out;
    out.toggle_fullscreen = key.repeat == 0;
    return out;
  }
  if (const auto scan = function_key_scan(sym, shift, ctrl, alt)) return one(extended(*scan));
  // Shift turns the keypad the other way round, as on a PC.
  if (const Nav nav = nav_key(sym, num_lock == shift); nav != Nav::none) return one(extended(nav_scan(nav, ctrl)));
  if (enter) return one(character(ctrl ? 10 : 13));
  switch (sym) {
    case SDLK_ESCAPE: return one(character(27));
    case SDLK_BACKSPACE: return one(character(ctrl ? 127 : 8));
    case SDLK_TAB: return one(shift ? extended(0x0F) : character(9));
    default: break;
  }
  if (left_alt) {
    if (const auto scan = letter_position_scan(keysym.scancode)) return one(extended(*scan));
    if (const auto scan = alt_digit_row_scan(keysym.scancode)) return one(extended(*scan));
    return {};  // Alt with anything else types nothing
  }
  if (ctrl && !alt) {
    if (const auto letter = control_letter(keysym)) return one(character(static_cast<std::uint8_t>(*letter - 'a' + 1)));
    if (const auto press = control_symbol(sym)) return one(*press);
    return {};
  }
  // Printable keys (and lone modifiers, which type nothing): the character,
  // if any, arrives as text.
  swallow_text_ = false;
  return {};
}

KeyOutcome KeyTranslator::text_input(const SDL_TextInputEvent& text) {
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  KeyOutcome out;
  for (const char32_t cp : decode_utf8(text.text)) {
    if (const auto byte = cp437_from_unicode(cp)) out.presses.push_back(character(*byte));
  }
  return out;
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  if (cp < 0xA0) return std::nullopt;  // controls, DEL and C1 controls
  for (std::size_t i = 0; i < kCp437High.size(); ++i) {
    if (kCp437High[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  }
  // Look-alikes that fonts and keyboards give instead of the code page's own.
  if (cp == 0x03B2) return 0xE1;  // Greek beta for sharp s
  if (cp == 0x03BC) return 0xE6;  // Greek mu for micro sign
  return std::nullopt;
}

}  // namespace trivola
