// What a modes fuzz input is: the games played in a mode the input
// chooses, with the keys that matter in the modes at any moment.
//
// The first byte chooses the mode: bit 0 two players, bits 1-2 the level
// (0 and 3 are level 1, 1 is level 2, 2 is level 3), bit 3 set turns the
// assist off (so that most inputs have H and U). Every byte after it is
// one key, the byte modulo kModesKeys choosing from: J, F1-F7, F8, H, h,
// U, u, Backspace, S, P, I, a key that is no command (x), the extended Up
// and Del (their scan codes are H's and S's), and F1 and F7 as the plain
// characters that share their codes (; and A).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/modes.h"
#include "support/checked_run.h"

namespace trivola::test {

// The longest input used: level 3's searches make a key slow.
constexpr std::size_t kMaxModesInput = 160;

// How many keys a byte chooses from.
constexpr int kModesKeys = 22;

GameMode mode_of_input(std::uint8_t first);

// The codes the bytes after the first stand for.
std::vector<std::uint8_t> modes_codes(const std::uint8_t* data, std::size_t size);

// Plays the first kMaxModesInput bytes of an input with every check of
// run_checked in the input's mode.
CheckedRun run_modes_input(const std::uint8_t* data, std::size_t size);

}  // namespace trivola::test
