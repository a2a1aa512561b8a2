// Runs the whole program in-process from a key script, on a backend that
// keeps every frame shown, so tests can see each screen the program waited on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/extras.h"
#include "platform/framebuffer.h"

namespace trivola::test {

struct MenuRunResult {
  bool returned = false;      // trivola::main returned (S at the menu)
  int status = -1;            // what it returned
  bool script_ended = false;  // it asked for one key more than the script held
  std::vector<Framebuffer> frames;  // one per wait for a key, in order
  std::vector<int> delay_colours;   // drawing colour at each delay (one per piece drawing)
};

// The clock the golden screenshots are made with (scripts/make-golden.sh).
constexpr std::int64_t kGoldenClock = 1700000000;

// Games are played in `mode` (then the original's again once it returns).
MenuRunResult run_program(const std::vector<std::uint8_t>& script, std::int64_t clock = kGoldenClock,
                          const GameMode& mode = {});

}  // namespace trivola::test
