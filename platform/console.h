// Keyboard, pause, clock and random numbers.
#pragma once

#include <cstdint>

#include "platform/pc_keys.h"

namespace trivola {

// Blocks until a key; returns 0-255. A key without a character gives 0 and
// then its PC scan code on the next call (kEnter, kF1... in pc_keys.h).
int getch();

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
