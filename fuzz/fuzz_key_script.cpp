// Arbitrary text as a key script.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/key_script_check.h"

// Views the bytes as text without copying, and aborts on a non-empty problem so that libFuzzer
// records the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string problem = trivola::test::key_script_problem(text);
  if (!problem.empty()) {
    std::fprintf(stderr, "broken: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
