// Arbitrary bytes as the keyboard of the whole program, headless: menu,
// games, credits, instructions and result lines, with the board, game
// state and screen checked at every drawing and key read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/checked_run.h"

namespace {

// Bounds the work of one input: about twenty games at most, a few milliseconds.
constexpr std::size_t kMaxKeys = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxKeys) size = kMaxKeys;
  const trivola::test::CheckedRun run = trivola::test::run_checked(data, size);
  if (!run.violation.empty()) {
    std::fprintf(stderr, "broken: %s\n", run.violation.c_str());
    std::abort();
  }
  return 0;
}
