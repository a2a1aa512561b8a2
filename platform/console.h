// Keyboard, pause, clock and random numbers.
#pragma once

#include <cstdint>

namespace trivola {

// Blocks until a key; returns 0-255. A key without a character gives 0 and
// then its PC scan code on the next call.
int getch();

// What getch returns for the keys the game plays with: Enter's character,
// and the scan codes of F1-F10, which follow each other from F1's.
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kF1 = 0x3B;
constexpr std::uint8_t kF7 = kF1 + 6;
constexpr std::uint8_t kF8 = kF1 + 7;

// Pauses ms milliseconds (real time in a window, virtual time headless).
void delay(unsigned ms);

// Seconds since 1970, as the run's clock says (see --clock).
std::int64_t time(std::int64_t* t);

// The portable ISO C generator: 32-bit state, 15-bit results.
void srand(unsigned seed);
int rand();
void randomize();       // srand(time & 0xFFFF)
int random(int num);    // rand() * num / 32768, in 32-bit arithmetic

}  // namespace trivola
