// What a program fuzz input is: its bytes reach the program the ways a
// user's keys do.
//
// An input whose first byte is below 0x80 is the text of a key file, read
// by parse_key_script; the codes of a script it accepts are played, one it
// refuses plays nothing. Any other input is typed at the keyboard: the
// bytes after the first, two at a time, are [op, arg], by op's low bits:
//   0  a key without a character (F1-F12, arrows, Home, End, PgUp, PgDn,
//      Ins, Del, the keypad, Enter, Esc, Backspace, Tab), the 1 + arg % 38th
//      of platform/input/keyboard.h's Key; then its key up;
//   1  a character key: its key down (arg a Latin-1 character), its text,
//      then its key up;
//   2  text alone, `arg` as a Latin-1 character, as an input method
//      commits it;
//   3  a pause: what follows is typed when the program next waits for a
//      key (odd arg), or at its next wait of any kind, a piece's pause
//      included (even arg);
// and for 0 and 1, op's bits 2 to 7 are Shift, Ctrl, left Alt, AltGr,
// Num Lock and auto-repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/checked_run.h"

namespace trivola::test {

// The longest input used: about twenty games, a few milliseconds.
constexpr std::size_t kMaxProgramInput = 512;

// An input whose first byte is this or more is typed at the keyboard.
constexpr std::uint8_t kTypedInput = 0x80;

// The key events of a typed input (the bytes after its first).
std::vector<TypedEvent> typed_events(const std::uint8_t* data, std::size_t size);

// Plays the first kMaxProgramInput bytes of an input with every check of
// run_checked, and of key_script_problem for a key file's text.
CheckedRun run_program_input(const std::uint8_t* data, std::size_t size);

}  // namespace trivola::test
