// The browser's keyboard events give exactly the codes the window gives for
// the same presses: each case is one physical press as SDL reports it and as
// a browser's keydown describes it (code, key, modifiers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/backends/web/browser_keys.h"

namespace trivola {
namespace {

// Runs each physical press through two translators, SdlKeys and BrowserKeys, and checks both
// against one hand-written list of expected codes. A table row holds the press in both
// descriptions; from_sdl and from_browser feed it to a new translator, and show turns the outcome
// into text for comparison. Two further tests use the browser side alone: presses with Meta held,
// and a series fed to one translator to see that nothing carries over from key to key.
struct SdlPress {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Uint16 mod;
  // Null means no text event follows. It is set for Alt+J too, where the text must add nothing to
  // the scan code.
  const char* text;  // the text SDL sends after the key down, if any
};

struct BrowserPress {
  // The key's position, whatever the layout: Ctrl+A on AZERTY has code KeyQ but key "a", and must
  // give 1, A's control code.
  const char* code;
  const char* key;
  unsigned modifiers;
};

struct Case {
  const char* name;
  SdlPress sdl;
  BrowserPress browser;
  // In the order given; empty when the press must yield no code, as for Shift alone.
  std::vector<KeyPress> expected;
  bool fullscreen = false;
};

KeyPress ch(std::uint8_t code) { return KeyPress{code, 0}; }
KeyPress ext(std::uint8_t scan) { return KeyPress{0, scan}; }

// Writes an outcome as text, so a failed comparison prints readable codes: 'j' becomes "6A " and
// F1 becomes "00:3B ".
std::string show(const KeyOutcome& o) {
  std::string s;
  char buf[16];
  for (const KeyPress& p : o.presses) {
    // A zero code marks an extended key, so its scan is printed after "00:"; this keeps ';' (3B)
    // distinct from F1 (00:3B).
    std::snprintf(buf, sizeof buf, p.code ? "%02X " : "00:%02X ", p.code ? p.code : p.scan);
    s += buf;
  }
  if (o.toggle_fullscreen) s += "fullscreen";
  // Reached with an empty string only if there are no presses and no fullscreen toggle, so
  // "(nothing)" rules out both.
  return s.empty() ? "(nothing)" : s;
}

// Plays the key down and then, if there is one, its text event, and joins the presses of both in
// that order.
KeyOutcome from_sdl(const SdlPress& p) {
  SdlKeys keys;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = p.sym;
  e.key.keysym.scancode = p.scancode;
  e.key.keysym.mod = p.mod;
  KeyOutcome out = keys.feed(e);
  if (p.text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the buffer; as the event was zeroed, that last byte ends
    // the string.
    std::strncpy(t.text.text, p.text, sizeof t.text.text - 1);
    // Must go to the same translator as the key down: what that key already gave decides whether
    // the text still counts.
    const KeyOutcome typed = keys.feed(t);
    out.presses.insert(out.presses.end(), typed.presses.begin(), typed.presses.end());
  }
  return out;
}

KeyOutcome from_browser(const BrowserPress& p) {
  // A new translator for each call, so no row of the table depends on the one before it.
  BrowserKeys keys;
  return keys.feed(p.code, p.key, p.modifiers, false);
}

constexpr unsigned kNone = 0;

TEST(BrowserKeys, GiveTheWindowsCodesForTheSamePresses) {
  // Plain F1 to F8 are 3A plus their number (F5 is 3F), while F12 is 86, outside that run. Shift,
  // Ctrl and Alt move the function keys to other ranges: Shift+F5 is 58, Ctrl+F5 is 62. The n with
  // tilde arrives as the UTF-8 bytes C3 B1 and leaves as A4, its place in code page 437. AltGr+Q
  // carries the Alt flag as well, yet must type '@' and not give Alt+Q's scan code.
  const std::vector<Case> cases = {
      {"F1", {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, nullptr}, {"F1", "F1", kNone}, {ext(0x3B)}},
      {"F5", {SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, nullptr}, {"F5", "F5", kNone}, {ext(0x3F)}},
      {"F8", {SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, nullptr}, {"F8", "F8", kNone}, {ext(0x42)}},
      {"F12", {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, nullptr}, {"F12", "F12", kNone}, {ext(0x86)}},
      {"Shift+F5", {SDLK_F5, SDL_SCANCODE_F5, KMOD_LSHIFT, nullptr}, {"F5", "F5", kShift}, {ext(0x58)}},
      {"Ctrl+F5", {SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL, nullptr}, {"F5", "F5", kCtrl}, {ext(0x62)}},
      {"Alt+F4", {SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, nullptr}, {"F4", "F4", kAlt}, {ext(0x6B)}},
      {"Up", {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, nullptr}, {"ArrowUp", "ArrowUp", kNone}, {ext(0x48)}},
      {"Ctrl+Left", {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, nullptr}, {"ArrowLeft", "ArrowLeft", kCtrl}, {ext(0x73)}},
      {"PgDn", {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, nullptr}, {"PageDown", "PageDown", kNone}, {ext(0x51)}},
      {"Del", {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, nullptr}, {"Delete", "Delete", kNone}, {ext(0x53)}},
      // The keypad: the browser names its keys by what they do now; the
      // translation decides from Num Lock, as for the window.
      {"keypad 8, Num Lock off", {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, nullptr}, {"Numpad8", "ArrowUp", kNone},
       {ext(0x48)}},
      {"keypad 8, Num Lock on", {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "8"}, {"Numpad8", "8", kNumLock}, {ch('8')}},
      {"keypad 5, Num Lock off", {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, nullptr}, {"Numpad5", "Clear", kNone}, {}},
      {"keypad Enter", {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, nullptr}, {"NumpadEnter", "Enter", kNone},
       {ch(13)}},
      {"Enter", {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, nullptr}, {"Enter", "Enter", kNone}, {ch(13)}},
      {"Ctrl+Enter", {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, nullptr}, {"Enter", "Enter", kCtrl}, {ch(10)}},
      {"Alt+Enter", {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, nullptr}, {"Enter", "Enter", kAlt}, {}, true},
      {"Esc", {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr}, {"Escape", "Escape", kNone}, {ch(27)}},
      {"Backspace", {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr}, {"Backspace", "Backspace", kNone},
       {ch(8)}},
      {"Ctrl+Backspace", {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, nullptr},
       {"Backspace", "Backspace", kCtrl}, {ch(127)}},
      {"Tab", {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, nullptr}, {"Tab", "Tab", kNone}, {ch(9)}},
      {"Shift+Tab", {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr}, {"Tab", "Tab", kShift}, {ext(0x0F)}},
      {"Space", {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " "}, {"Space", " ", kNone}, {ch(' ')}},
      {"j", {SDLK_j, SDL_SCANCODE_J, KMOD_NONE, "j"}, {"KeyJ", "j", kNone}, {ch('j')}},
      {"Shift+J", {SDLK_j, SDL_SCANCODE_J, KMOD_LSHIFT, "J"}, {"KeyJ", "J", kShift}, {ch('J')}},
      {"semicolon, F1's code", {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, ";"}, {"Semicolon", ";", kNone},
       {ch(';')}},
      {"Shift+1", {SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!"}, {"Digit1", "!", kShift}, {ch('!')}},
      {"Spanish n with tilde", {0xF1, SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xC3\xB1"}, {"Semicolon", "\xC3\xB1", kNone},
       {ch(0xA4)}},
      {"euro sign: none in code page 437", {SDLK_e, SDL_SCANCODE_E, KMOD_RALT, "\xE2\x82\xAC"},
       {"KeyE", "\xE2\x82\xAC", kAltGraph}, {}},
      {"AltGr+Q on a German layout", {SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, "@"}, {"KeyQ", "@", kAlt | kAltGraph},
       {ch('@')}},
      {"Ctrl+A", {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, nullptr}, {"KeyA", "a", kCtrl}, {ch(1)}},
      {"Ctrl+Shift+C", {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, nullptr}, {"KeyC", "C", kCtrl | kShift},
       {ch(3)}},
      {"Ctrl+A on AZERTY", {SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL, nullptr}, {"KeyQ", "a", kCtrl}, {ch(1)}},
      {"Ctrl+[", {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, nullptr}, {"BracketLeft", "[", kCtrl},
       {ch(27)}},
      {"Ctrl+2", {SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL, nullptr}, {"Digit2", "2", kCtrl}, {ext(3)}},
      {"Alt+J", {SDLK_j, SDL_SCANCODE_J, KMOD_LALT, "j"}, {"KeyJ", "j", kAlt}, {ext(0x24)}},
      {"Alt+1", {SDLK_1, SDL_SCANCODE_1, KMOD_LALT, "1"}, {"Digit1", "1", kAlt}, {ext(0x78)}},
      {"Shift alone", {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, nullptr}, {"ShiftLeft", "Shift", kShift}, {}},
      {"a dead key", {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, nullptr}, {"Quote", "Dead", kNone}, {}},
  };
  for (const Case& c : cases) {
    KeyOutcome want;
    want.presses = c.expected;
    want.toggle_fullscreen = c.fullscreen;
    // Each side is compared with the expected codes, not with the other, so a failure tells which
    // translator is wrong and two equal mistakes don't pass.
    EXPECT_EQ(show(from_sdl(c.sdl)), show(want)) << "window: " << c.name;
    EXPECT_EQ(show(from_browser(c.browser)), show(want)) << "browser: " << c.name;
  }
}

// With Command (Meta) held a key is the system's and the browser's: it
// gives the game nothing, so the page leaves it to them.
TEST(BrowserKeys, MetaKeysAreLeftToTheBrowser) {
  // Without Meta these would give 'r', 'w', F5's scan code and the fullscreen toggle.
  for (const BrowserPress& p : {BrowserPress{"KeyR", "r", kMeta}, BrowserPress{"KeyW", "w", kMeta},
                                BrowserPress{"F5", "F5", kMeta}, BrowserPress{"Enter", "Enter", kMeta | kAlt}}) {
    EXPECT_EQ(show(from_browser(p)), "(nothing)") << p.code;
  }
}

// The browser gives the character in the keydown itself; a key the
// keydown already decided (Alt+letter) must not type it too, and the next
// key is read afresh.
TEST(BrowserKeys, OnePressIsOneKey) {
  // One translator for the whole series, unlike from_browser, so anything left over from a press
  // would show in the next.
  BrowserKeys keys;
  EXPECT_EQ(show(keys.feed("KeyQ", "q", kAlt, false)), "00:10 ");
  EXPECT_EQ(show(keys.feed("KeyX", "x", kNone, false)), "78 ");
  // The same key with and without Ctrl: first control code 3, then the plain letter 63.
  EXPECT_EQ(show(keys.feed("KeyC", "c", kCtrl, false)), "03 ");
  EXPECT_EQ(show(keys.feed("KeyC", "c", kNone, false)), "63 ");
  EXPECT_EQ(show(keys.feed("F2", "F2", kNone, true)), "00:3C ");
}

}  // namespace
}  // namespace trivola
