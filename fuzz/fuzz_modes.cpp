// The games in the modes a player may choose (two players, levels 2 and 3,
// the assist's hint and undo), the mode chosen by the input's first byte
// and the keys that matter there, H and U at any moment included
// (tests/support/modes_input.h); after every key and piece drawn, each
// cell of the board on the screen must show its piece's colour or an empty
// hole, with the rest of checked_run.h's rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/modes_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trivola::test::CheckedRun run = trivola::test::run_modes_input(data, size);
  if (!run.violation.empty()) {
    std::fprintf(stderr, "broken: %s\n", run.violation.c_str());
    std::abort();
  }
  return 0;
}
