// What getch returns for the keys the game plays with: Enter's and
// Backspace's characters (Backspace takes a move back in the modes), and
// the scan codes of F1-F10, which follow each other from F1's. Read by
// the game through console.h, and by the platform's table of named keys
// (input/key_codes.h), which gives every other key's.
#pragma once

#include <cstdint>

namespace trivola {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kF1 = 0x3B;
constexpr std::uint8_t kF7 = kF1 + 6;
constexpr std::uint8_t kF8 = kF1 + 7;

}  // namespace trivola
