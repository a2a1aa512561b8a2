// The whole program, headless, with its keys coming the ways a user's do:
// the bytes are a key file's text or key events typed at the keyboard
// (tests/support/program_input.h). Menu, games, credits, instructions and
// result lines, with the board, the game state and the screen checked at
// every drawing and key read (tests/support/checked_run.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/program_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trivola::test::CheckedRun run = trivola::test::run_program_input(data, size);
  if (!run.violation.empty()) {
    std::fprintf(stderr, "broken: %s\n", run.violation.c_str());
    std::abort();
  }
  return 0;
}
