// Drawing calls chosen at random, for the tests that show no stale picture
// can follow from what the drawing layer marks as changed: every graphics
// call the screens make (texts of every face and size, discs, sectors, the
// clear), and the framebuffer's own pixels, runs and lines, at places on the
// screen, across its edges and off it. Graphics must be started
// (ScriptedRun).
#pragma once

#include <random>
#include <string>

namespace trivola::test {

// Makes one drawing call (or sets the drawing state) picked by `random`;
// what it did, for a failure's message. A clear comes about once in 40.
std::string random_drawing_call(std::mt19937& random);

}  // namespace trivola::test
