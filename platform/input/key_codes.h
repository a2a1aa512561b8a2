// The keys that have names, and the PC code each gives pressed alone (no
// Shift, Ctrl or Alt): the one table that the keyboard's translation
// (keyboard.cpp) and the key scripts' names and hint line read.
#pragma once

#include "platform/input/key_press.h"
#include "platform/input/keyboard.h"
#include "platform/pc_keys.h"

namespace trivola {

struct NamedKey {
  const char* name;  // as a person writes it; read without regard to case
  Key key;           // Key::other for Space, which only ever comes as text
  KeyPress press;    // {code, 0}, or {0, scan} for a key read as 0 then scan
};

inline constexpr NamedKey kNamedKeys[] = {
    {"F1", Key::f1, {0, kF1}},
    {"F2", Key::f2, {0, kF1 + 1}},
    {"F3", Key::f3, {0, kF1 + 2}},
    {"F4", Key::f4, {0, kF1 + 3}},
    {"F5", Key::f5, {0, kF1 + 4}},
    {"F6", Key::f6, {0, kF1 + 5}},
    {"F7", Key::f7, {0, kF7}},
    {"F8", Key::f8, {0, kF8}},
    {"F9", Key::f9, {0, kF1 + 8}},
    {"F10", Key::f10, {0, kF1 + 9}},
    {"F11", Key::f11, {0, 0x85}},
    {"F12", Key::f12, {0, 0x86}},
    {"Up", Key::up, {0, 0x48}},
    {"Down", Key::down, {0, 0x50}},
    {"Left", Key::left, {0, 0x4B}},
    {"Right", Key::right, {0, 0x4D}},
    {"Home", Key::home, {0, 0x47}},
    {"End", Key::end, {0, 0x4F}},
    {"PgUp", Key::page_up, {0, 0x49}},
    {"PgDn", Key::page_down, {0, 0x51}},
    {"Ins", Key::insert, {0, 0x52}},
    {"Del", Key::del, {0, 0x53}},
    
    {"Enter", Key::enter, {kEnter, 0}},
    {"Esc", Key::escape, {27, 0}},
    {"Tab", Key::tab, {9, 0}},
    {"Backspace", Key::backspace, {kBackspace, 0}},
    {"Space", Key::other, {' ', 0}},
};

// What `key` gives pressed alone; nothing ({0, 0}) for a key not in the
// table.
constexpr KeyPress press_alone(Key key) {
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key && key != Key::other) return named.press;
  return {};
}

}  // namespace trivola
