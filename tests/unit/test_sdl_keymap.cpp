// The keyboard as a PC reports it, from synthetic SDL events: each case is
// the sequence SDL sends for one or more physical presses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_keys.h"
#include "platform/text/cp437.h"

namespace trivola {
namespace {

// Feeds synthetic SDL event sequences to the key translator and compares the key presses that come
// out with expected ones. Small builders make single key and text events, and feed_all runs a
// sequence through one translator and gathers its results. Both sides of a comparison are turned
// into hex strings first, so a mismatch reads as key codes. Tables of cases share one checking
// loop; the modifier sweeps and the fullscreen cases have loops of their own. The order of events
// within a sequence matters, because what a text event yields depends on the key events before it.
// The last test queries the code page table directly.
SDL_Event down(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
  // terminated. A longer string would be cut, possibly in the middle of a UTF-8 sequence, so keep
  // test strings short.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event up(SDL_Keycode sym, SDL_Scancode scancode) {
  // Builds on down with no modifiers and no repeat, then changes only the two fields that tell a
  // release from a press.
  SDL_Event e = down(sym, scancode);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

// A printable key as SDL reports it: the key down, then its text.
std::vector<SDL_Event> typed(SDL_Keycode sym, SDL_Scancode scancode, const char* utf8, Uint16 mod = KMOD_NONE) {
  // The modifiers travel only with the key down. A text event names neither a key nor a modifier,
  // so the translator can link the two by their order alone, and the key down has to come first.
  return {down(sym, scancode, mod), text(utf8)};
}

// A character press carries its code page 437 byte and a zero scan code.
KeyPress ch(std::uint8_t code) { return KeyPress{code, 0}; }
// A zero code marks an extended key, and the scan code then says which one. The same number can
// mean two keys: ext(0x3B) is F1, while ch(0x3B) is a semicolon.
KeyPress ext(std::uint8_t scan) { return KeyPress{0, scan}; }

struct Feed {
  std::vector<KeyPress> presses;
  // A count rather than a flag, so that a toggle repeated by a held key can be told from a single
  // one.
  int fullscreen_toggles = 0;
};

Feed feed_all(const std::vector<SDL_Event>& events) {
  // A new translator for each sequence keeps a pending key of one case from swallowing text in the
  // next. Within a sequence it must be the same object, since it remembers the last key down.
  SdlKeys translator;
  Feed out;
  for (const SDL_Event& e : events) {
    const KeyOutcome o = translator.feed(e);
    // One event may yield no press, one or several: the text "ab" yields two. Appending keeps them
    // in typing order.
    out.presses.insert(out.presses.end(), o.presses.begin(), o.presses.end());
    if (o.toggle_fullscreen) ++out.fullscreen_toggles;
  }
  return out;
}

std::string show(const std::vector<KeyPress>& presses) {
  std::string s;
  char buf[16];
  for (const KeyPress& p : presses) {
    // A press with a nonzero code prints as that code alone, such as "61 " for ch('a'); a zero
    // code prints the scan code behind a prefix, such as "00:48 " for Up. The longest form is six
    // characters and the terminator, well within the buffer.
    std::snprintf(buf, sizeof buf, p.code ? "%02X " : "00:%02X ", p.code ? p.code : p.scan);
    s += buf;
  }
  // An empty list gets a visible word, so a failure against no presses doesn't print a blank
  // string.
  return s.empty() ? "(nothing)" : s;
}

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  // An empty list is a real expectation: the sequence must yield no key press.
  std::vector<KeyPress> expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Feed got = feed_all(c.events);
    EXPECT_EQ(show(got.presses), show(c.expected)) << c.name;
    // Cases in these tables must not toggle fullscreen either. A sequence with Alt+Enter therefore
    // belongs in the table of AltEnterTogglesFullscreenAndIsNotAKey, which has a column for the
    // count.
    EXPECT_EQ(got.fullscreen_toggles, 0) << c.name;
  }
}

TEST(SdlKeymap, FunctionKeysWithEachModifier) {
  // Base scan codes of F1 (F1-F10 run on consecutively) and of F11 (F12 is next).
  struct Mod {
    Uint16 mod;
    std::uint8_t f1;
    // F11 needs a base of its own because the codes jump: without modifiers F10 is 0x3B + 9 =
    // 0x44, but F11 is 0x85.
    std::uint8_t f11;
  };
  const Mod mods[] = {
      {KMOD_NONE, 0x3B, 0x85},  {KMOD_LSHIFT, 0x54, 0x87}, {KMOD_RSHIFT, 0x54, 0x87},
      {KMOD_LCTRL, 0x5E, 0x89}, {KMOD_RCTRL, 0x5E, 0x89},  {KMOD_LALT, 0x68, 0x8B},
      {KMOD_RALT, 0x68, 0x8B},
      // Alt is looked at first, then Ctrl, then Shift, as the BIOS does.
      {KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT, 0x68, 0x8B}, {KMOD_LCTRL | KMOD_LSHIFT, 0x5E, 0x89},
      // Lock keys change nothing.
      {KMOD_NUM | KMOD_CAPS, 0x3B, 0x85},
  };
  for (const Mod& m : mods) {
    for (int n = 0; n < 12; ++n) {
      const auto sym = static_cast<SDL_Keycode>(n < 10 ? SDLK_F1 + n : SDLK_F11 + (n - 10));
      // SDL numbers the scancodes of F1 to F12 without a gap, so one offset serves here.
      const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n);
      // With Shift, n = 9 gives 0x54 + 9 = 0x5D for F10, and n = 11 gives 0x87 + 1 = 0x88 for F12.
      const auto scan = static_cast<std::uint8_t>(n < 10 ? m.f1 + n : m.f11 + (n - 10));
      const Feed got = feed_all({down(sym, sc, m.mod)});
      EXPECT_EQ(show(got.presses), show({ext(scan)})) << "F" << n + 1 << " mod " << m.mod;
    }
  }
}

// Ctrl moves these keys to codes with no common offset: Left goes from 0x4B to 0x73 (0x28 more),
// PgUp from 0x49 to 0x84 (0x3B more). On the keypad Shift reverses NumLock, so the 3 key with both
// is PgDn again. Keypad 5 has no direction and yields nothing while NumLock is off.
TEST(SdlKeymap, NavigationKeys) {
  expect_cases({
      {"Up", {down(SDLK_UP, SDL_SCANCODE_UP)}, {ext(0x48)}},
      {"Down", {down(SDLK_DOWN, SDL_SCANCODE_DOWN)}, {ext(0x50)}},
      {"Left", {down(SDLK_LEFT, SDL_SCANCODE_LEFT)}, {ext(0x4B)}},
      {"Right", {down(SDLK_RIGHT, SDL_SCANCODE_RIGHT)}, {ext(0x4D)}},
      {"Home", {down(SDLK_HOME, SDL_SCANCODE_HOME)}, {ext(0x47)}},
      {"End", {down(SDLK_END, SDL_SCANCODE_END)}, {ext(0x4F)}},
      {"PgUp", {down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP)}, {ext(0x49)}},
      {"PgDn", {down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN)}, {ext(0x51)}},
      {"Ins", {down(SDLK_INSERT, SDL_SCANCODE_INSERT)}, {ext(0x52)}},
      {"Del", {down(SDLK_DELETE, SDL_SCANCODE_DELETE)}, {ext(0x53)}},
      {"Shift+Down is Down", {down(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_LSHIFT)}, {ext(0x50)}},
      {"Del with NumLock on", {down(SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NUM)}, {ext(0x53)}},
      {"Ctrl+Left", {down(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL)}, {ext(0x73)}},
      {"Ctrl+PgUp", {down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_RCTRL)}, {ext(0x84)}},
      // The keypad navigates while NumLock is off...
      {"keypad 8, NumLock off", {down(SDLK_KP_8, SDL_SCANCODE_KP_8)}, {ext(0x48)}},
      {"keypad 2, NumLock off", {down(SDLK_KP_2, SDL_SCANCODE_KP_2)}, {ext(0x50)}},
      {"keypad 9, NumLock off", {down(SDLK_KP_9, SDL_SCANCODE_KP_9)}, {ext(0x49)}},
      {"keypad 1, NumLock off", {down(SDLK_KP_1, SDL_SCANCODE_KP_1)}, {ext(0x4F)}},
      {"keypad 0, NumLock off", {down(SDLK_KP_0, SDL_SCANCODE_KP_0)}, {ext(0x52)}},
      {"keypad ., NumLock off", {down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD)}, {ext(0x53)}},
      {"keypad 5, NumLock off", {down(SDLK_KP_5, SDL_SCANCODE_KP_5)}, {}},
      // ...and types digits while it is on (or with Shift while it is off).
      {"keypad 8, NumLock on", typed(SDLK_KP_8, SDL_SCANCODE_KP_8, "8", KMOD_NUM), {ch('8')}},
      {"keypad 3 with Shift, NumLock off", typed(SDLK_KP_3, SDL_SCANCODE_KP_3, "3", KMOD_LSHIFT), {ch('3')}},
      {"keypad 3 with Shift, NumLock on", {down(SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NUM | KMOD_LSHIFT)}, {ext(0x51)}},
  });
}

// These keys yield their press on the key down itself, as the rows without text show. Modifiers
// pick another result for some: Shift+Tab becomes an extended key, and Ctrl+Enter gives 10 instead
// of 13.
TEST(SdlKeymap, ControlCharacterKeys) {
  expect_cases({
      {"Enter", {down(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {ch(13)}},
      {"keypad Enter", {down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}, {ch(13)}},
      {"keypad Enter, NumLock on", {down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM)}, {ch(13)}},
      {"Esc", {down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {ch(27)}},
      {"Backspace", {down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {ch(8)}},
      {"Tab", {down(SDLK_TAB, SDL_SCANCODE_TAB)}, {ch(9)}},
      {"Shift+Tab", {down(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {ext(0x0F)}},
      {"Ctrl+Enter", {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL)}, {ch(10)}},
      // Platforms that send these keys' control characters as text too must
      // not double them.
      {"Enter with its text", typed(SDLK_RETURN, SDL_SCANCODE_RETURN, "\r"), {ch(13)}},
      {"Tab with its text", typed(SDLK_TAB, SDL_SCANCODE_TAB, "\t"), {ch(9)}},
  });
}

// A Ctrl letter yields its place in the alphabet, so C is 3 and Z is 26; Ctrl+[ follows the ASCII
// rule, 0x5B & 0x1F = 27. NUL can't be sent as a character, because a zero code marks an extended
// key, so Ctrl+2 arrives as scan code 3. Ctrl+1 yields no press, yet its text must still be
// dropped.
TEST(SdlKeymap, CtrlLetters) {
  expect_cases({
      {"Ctrl+A", {down(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL)}, {ch(1)}},
      {"Ctrl+C is 3", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)}, {ch(3)}},
      {"Ctrl+S", {down(SDLK_s, SDL_SCANCODE_S, KMOD_RCTRL)}, {ch(19)}},
      {"Ctrl+Z", {down(SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL)}, {ch(26)}},
      {"Ctrl+Shift+C", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT)}, {ch(3)}},
      {"Ctrl+C with Caps Lock", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_CAPS)}, {ch(3)}},
      // The letter comes from the layout (AZERTY: the A key sits where Q is).
      {"Ctrl+A on AZERTY", {down(SDLK_a, SDL_SCANCODE_Q, KMOD_LCTRL)}, {ch(1)}},
      // A layout without Latin letters falls back to the key's position.
      {"Ctrl on a Cyrillic key", {down(0x0441, SDL_SCANCODE_C, KMOD_LCTRL)}, {ch(3)}},
      {"Ctrl+C with text after it", typed(SDLK_c, SDL_SCANCODE_C, "c", KMOD_LCTRL), {ch(3)}},
      {"Ctrl+[ is Esc", {down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL)}, {ch(27)}},
      {"Ctrl+2 is NUL", {down(SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL)}, {ext(3)}},
      {"Ctrl+1 types nothing", typed(SDLK_1, SDL_SCANCODE_1, "1", KMOD_LCTRL), {}},
  });
}

// The codes follow the rows of the keyboard, not the alphabet: Q is 0x10 and P, nine keys on,
// 0x19. The digits run from 0x78 for 1 to 0x81 for 0. Right Alt counts as Alt for the function
// keys, but with a character key it must let the text through, so its meaning depends on the key
// pressed.
TEST(SdlKeymap, AltLettersGiveScanCodesAndSwallowTheirText) {
  expect_cases({
      {"Alt+Q", typed(SDLK_q, SDL_SCANCODE_Q, "q", KMOD_LALT), {ext(0x10)}},
      {"Alt+A", typed(SDLK_a, SDL_SCANCODE_A, "a", KMOD_LALT), {ext(0x1E)}},
      {"Alt+S", typed(SDLK_s, SDL_SCANCODE_S, "s", KMOD_LALT), {ext(0x1F)}},
      {"Alt+M", typed(SDLK_m, SDL_SCANCODE_M, "m", KMOD_LALT), {ext(0x32)}},
      {"Alt+Z", typed(SDLK_z, SDL_SCANCODE_Z, "z", KMOD_LALT), {ext(0x2C)}},
      {"Alt+P", typed(SDLK_p, SDL_SCANCODE_P, "p", KMOD_LALT), {ext(0x19)}},
      {"Alt+Shift+J", typed(SDLK_j, SDL_SCANCODE_J, "J", KMOD_LALT | KMOD_LSHIFT), {ext(0x24)}},
      {"Ctrl+Alt+J is Alt+J", typed(SDLK_j, SDL_SCANCODE_J, "j", KMOD_LALT | KMOD_LCTRL), {ext(0x24)}},
      {"Alt+1", typed(SDLK_1, SDL_SCANCODE_1, "1", KMOD_LALT), {ext(0x78)}},
      {"Alt+0", typed(SDLK_0, SDL_SCANCODE_0, "0", KMOD_LALT), {ext(0x81)}},
      {"Alt+comma types nothing", typed(SDLK_COMMA, SDL_SCANCODE_COMMA, ",", KMOD_LALT), {}},
      // Only the key's own text is swallowed: where no text follows Alt+Q,
      // the next key still types.
      {"Alt+Q then x", {down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT), down(SDLK_x, SDL_SCANCODE_X), text("x")},
       {ext(0x10), ch('x')}},
      {"Ctrl+C then c", {down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), down(SDLK_c, SDL_SCANCODE_C), text("c")},
       {ch(3), ch('c')}},
      // Right Alt is AltGr: it types the layout's third-level characters.
      {"AltGr+Q on a German layout", typed(SDLK_q, SDL_SCANCODE_Q, "@", KMOD_RALT), {ch('@')}},
      {"AltGr+Ctrl (Windows) types too", typed(SDLK_q, SDL_SCANCODE_Q, "@", KMOD_RALT | KMOD_LCTRL), {ch('@')}},
  });
}

// A plain printable key yields nothing on its key down; the press comes from the text, which
// already has Shift, Caps Lock and the layout applied. In the dead key case two key downs and one
// text therefore make one press. Held keys differ in the same way: s repeats through its texts,
// Down through its key downs.
TEST(SdlKeymap, CharactersComeFromTextExactlyOnce) {
  expect_cases({
      {"s", typed(SDLK_s, SDL_SCANCODE_S, "s"), {ch('s')}},
      {"Shift+a", typed(SDLK_a, SDL_SCANCODE_A, "A", KMOD_LSHIFT), {ch('A')}},
      {"Caps Lock a", typed(SDLK_a, SDL_SCANCODE_A, "A", KMOD_CAPS), {ch('A')}},
      {"Shift+1 on US", typed(SDLK_1, SDL_SCANCODE_1, "!", KMOD_LSHIFT), {ch('!')}},
      {"semicolon", typed(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, ";"), {ch(0x3B)}},
      {"space", typed(SDLK_SPACE, SDL_SCANCODE_SPACE, " "), {ch(' ')}},
      {"key up gives nothing", {down(SDLK_j, SDL_SCANCODE_J), text("j"), up(SDLK_j, SDL_SCANCODE_J)}, {ch('j')}},
      // Auto-repeat queues every repeat, like a PC.
      {"held s repeats",
       {down(SDLK_s, SDL_SCANCODE_S), text("s"), down(SDLK_s, SDL_SCANCODE_S, KMOD_NONE, 1), text("s"),
        down(SDLK_s, SDL_SCANCODE_S, KMOD_NONE, 1), text("s")},
       {ch('s'), ch('s'), ch('s')}},
      {"held Down repeats",
       {down(SDLK_DOWN, SDL_SCANCODE_DOWN), down(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 1)},
       {ext(0x50), ext(0x50)}},
      // Text with no key down (an input method committing a word).
      {"committed text", {text("ab")}, {ch('a'), ch('b')}},
      {"dead key then e", {down(SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE), down(SDLK_e, SDL_SCANCODE_E), text("\xC3\xA9")},
       {ch(0x82)}},
  });
}

// Enter shows that order alone doesn't decide: a "\r" after it is dropped in ControlCharacterKeys,
// but an e acute in the same place is typed here. Alt+Q drops one text event at most, and its key
// up ends the wait even if no text came.
TEST(SdlKeymap, TextAnInputMethodCommitsAfterAKeyIsNotSwallowed) {
  // An input method (IBus, Fcitx) takes the keys it composes with: SDL then
  // sends their text later, with no key down of its own. Only the text
  // that comes right after a key down can be that key's.
  const SDL_Event e_acute = text("\xC3\xA9");
  expect_cases({
      {"F1, then e acute", {down(SDLK_F1, SDL_SCANCODE_F1), e_acute}, {ext(0x3B), ch(0x82)}},
      {"F1 down and up, then e acute", {down(SDLK_F1, SDL_SCANCODE_F1), up(SDLK_F1, SDL_SCANCODE_F1), e_acute},
       {ext(0x3B), ch(0x82)}},
      {"F8, then n tilde", {down(SDLK_F8, SDL_SCANCODE_F8), text("\xC3\xB1")}, {ext(0x42), ch(0xA4)}},
      {"Enter, then e acute", {down(SDLK_RETURN, SDL_SCANCODE_RETURN), e_acute}, {ch(13), ch(0x82)}},
      {"Esc, then p", {down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), text("p")}, {ch(27), ch('p')}},
      {"Down, then e acute", {down(SDLK_DOWN, SDL_SCANCODE_DOWN), e_acute}, {ext(0x50), ch(0x82)}},
      {"keypad 8 navigating, then e acute", {down(SDLK_KP_8, SDL_SCANCODE_KP_8), e_acute}, {ext(0x48), ch(0x82)}},
      // A key that types a character keeps its own text from counting, and
      // only that: once it is up, what comes is new.
      {"Alt+Q, its text, then e acute", {down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT), text("q"), e_acute},
       {ext(0x10), ch(0x82)}},
      {"Alt+Q up, then q committed",
       {down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT), up(SDLK_q, SDL_SCANCODE_Q), text("q")}, {ext(0x10), ch('q')}},
      {"Ctrl+A (no text) up, then e acute",
       {down(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), up(SDLK_a, SDL_SCANCODE_A), e_acute}, {ch(1), ch(0x82)}},
  });
}

// Events without a key down leave only the decoding to test. C3 B1 gives (0x03 << 6) | 0x31 =
// 0xF1, n tilde, which is byte 0xA4 in the code page. In the mixed case the literal is split
// before "b", because b is a hex digit and would otherwise become part of the \xB1 escape.
TEST(SdlKeymap, Utf8TextMapsToCodePage437) {
  expect_cases({
      {"n tilde", {text("\xC3\xB1")}, {ch(0xA4)}},
      {"N tilde", {text("\xC3\x91")}, {ch(0xA5)}},
      {"a acute", {text("\xC3\xA1")}, {ch(0xA0)}},
      {"e acute", {text("\xC3\xA9")}, {ch(0x82)}},
      {"i acute", {text("\xC3\xAD")}, {ch(0xA1)}},
      {"o acute", {text("\xC3\xB3")}, {ch(0xA2)}},
      {"u acute", {text("\xC3\xBA")}, {ch(0xA3)}},
      {"u diaeresis", {text("\xC3\xBC")}, {ch(0x81)}},
      {"inverted question", {text("\xC2\xBF")}, {ch(0xA8)}},
      {"inverted exclamation", {text("\xC2\xA1")}, {ch(0xAD)}},
      {"C cedilla", {text("\xC3\x87")}, {ch(0x80)}},
      {"sharp s", {text("\xC3\x9F")}, {ch(0xE1)}},
      {"no-break space", {text("\xC2\xA0")}, {ch(0xFF)}},
      {"full block (3 bytes)", {text("\xE2\x96\x88")}, {ch(0xDB)}},
      {"mixed", {text("a\xC3\xB1" "b")}, {ch('a'), ch(0xA4), ch('b')}},
  });
}

// What has no byte disappears without a placeholder, and its neighbours are still typed. C0 AF
// would decode to 0x2F if overlong forms were accepted, so a slash in the result means the check
// is gone. ED A0 80 would be U+D800, a surrogate and not a character. The letter after the bad
// bytes shows that decoding picks up again; z is no hex digit, so it can't extend the escape
// before it.
TEST(SdlKeymap, CharactersOutsideCodePage437AreIgnored) {
  expect_cases({
      {"euro sign", {text("\xE2\x82\xAC")}, {}},
      {"CJK", {text("\xE6\x97\xA5")}, {}},
      {"emoji (4 bytes)", {text("\xF0\x9F\x98\x80")}, {}},
      {"A acute, not in the code page", {text("\xC3\x81")}, {}},
      {"DEL", {text("\x7F")}, {}},
      {"C1 control", {text("\xC2\x85")}, {}},
      {"unknown among known", {text("x\xE2\x82\xACy")}, {ch('x'), ch('y')}},
      // Malformed UTF-8 loses only the bad bytes.
      {"stray continuation", {text("\x80z")}, {ch('z')}},
      {"overlong slash", {text("\xC0\xAFz")}, {ch('z')}},
      {"truncated sequence", {text("z\xC3")}, {ch('z')}},
      {"surrogate", {text("\xED\xA0\x80z")}, {ch('z')}},
  });
}

TEST(SdlKeymap, ModifierAndLockKeysAloneGiveNothing) {
  const SDL_Keycode syms[] = {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT,     SDLK_RALT,
                              SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,  SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK};
  // Each key is tried with other modifiers held, as when Shift goes down during Ctrl. Under Ctrl a
  // key without a Latin letter falls back to its position, and a modifier key must not turn into a
  // character that way.
  const Uint16 mods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_RALT};
  for (const SDL_Keycode sym : syms) {
    for (const Uint16 mod : mods) {
      const Feed got = feed_all({down(sym, SDL_GetScancodeFromKey(sym), mod)});
      EXPECT_EQ(show(got.presses), show({})) << SDL_GetKeyName(sym) << " mod " << mod;
    }
  }
}

TEST(SdlKeymap, AltEnterTogglesFullscreenAndIsNotAKey) {
  struct Toggle {
    const char* name;
    std::vector<SDL_Event> events;
    // The held case expects 1 from three key downs, because the last two are marked as repeats.
    // The twice case expects 2, even with no key up between its presses.
    int toggles;
  };
  const Toggle cases[] = {
      {"left Alt+Enter", {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)}, 1},
      {"right Alt+Enter", {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)}, 1},
      {"Alt+keypad Enter", {down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM)}, 1},
      {"with its text", typed(SDLK_RETURN, SDL_SCANCODE_RETURN, "\r", KMOD_LALT), 1},
      // Holding the keys toggles once, not on every repeat.
      {"held",
       {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, 1),
        down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, 1)},
       1},
      {"twice", {down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), down(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)},
       2},
  };
  for (const Toggle& c : cases) {
    const Feed got = feed_all(c.events);
    // The Enter must not reach the program as 13 as well, neither from the key down nor from the
    // "\r" that may follow.
    EXPECT_EQ(show(got.presses), show({})) << c.name;
    EXPECT_EQ(got.fullscreen_toggles, c.toggles) << c.name;
  }
}

TEST(SdlKeymap, OtherEventsGiveNothing) {
  SdlKeys translator;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  EXPECT_TRUE(translator.feed(e).presses.empty());
  e.type = SDL_TEXTEDITING;
  // Editing text is a composition still in progress; only SDL_TEXTINPUT delivers committed text. A
  // non-empty string makes sure there is something to ignore.
  std::strcpy(e.edit.text, "x");
  EXPECT_TRUE(translator.feed(e).presses.empty());
}

TEST(SdlKeymap, EveryCodePage437HighByteHasOneCharacter) {
  // Decoding each byte's character back must give that byte: the table has
  // no duplicates, so a typed character can't land on the wrong byte.
  int mapped = 0;
  // The range runs from the no-break space, which is byte 0xFF, past the box drawing and block
  // characters such as U+2588.
  for (char32_t cp = 0xA0; cp < 0x2600; ++cp) {
    // Greek beta and mu stay out of the count because code page 437 uses one byte for beta and
    // sharp s, and one for mu and the micro sign. Counting them too could take the sum past 128.
    if (const auto byte = cp437_from_unicode(cp); byte && *byte >= 0x80 && cp != 0x03B2 && cp != 0x03BC) ++mapped;
  }
  // Bytes 0x80 to 0xFF make 128.
  EXPECT_EQ(mapped, 128);
  // Tab has no byte here, so its press can come only from the key down. The tilde is the last
  // printable ASCII character.
  EXPECT_EQ(cp437_from_unicode(U'\t'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(U'~'), std::uint8_t{'~'});
}

}  // namespace
}  // namespace trivola
