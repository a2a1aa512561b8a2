// A long scripted headless session under valgrind's memcheck: hundreds of
// games, the credits and the instructions, and the screenshot written at
// the end, with no memory error and no leak.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/process.h"

#include "support/sanitizers.h"
#include "support/scripted_run.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;

// Games of random length (column keys drawn at random, F8 to give up what
// is left, a key for the result line), with the other screens in between.
std::string long_session(int games) {
  std::string keys;
  std::uint32_t seed = 2024;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) % n;
  };
  for (int g = 0; g < games; ++g) {
    keys += "j";
    const std::uint32_t moves = next(3) == 0 ? next(31) : next(9);
    for (std::uint32_t m = 0; m < moves; ++m) keys += " F" + std::to_string(1 + next(7));
    keys += " F8 x\n";
    if (g % 50 == 0) keys += "p x i x Down x\n";
  }
  return keys + "s\n";
}

// The number after `label` in valgrind's report, -1 when it is missing.
long long reported(const std::string& report, const std::string& label) {
  const std::regex pattern(label + ": *([0-9,]+)");
  std::smatch m;
  if (!std::regex_search(report, m, pattern)) return -1;
  std::string digits = m[1];
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  return std::stoll(digits);
}

TEST(Valgrind, LongHeadlessSessionHasNoMemoryErrorsOrLeaks) {
#if defined(TRIVOLA_ASAN)
  GTEST_SKIP() << "this build uses AddressSanitizer, which cannot run under valgrind; the plain build runs it";
#endif
  if (!find_in_path("valgrind")) {
    if (running_in_ci()) FAIL() << "valgrind is not installed";
    GTEST_SKIP() << "valgrind is not installed";
  }
  const fs::path dir = fs::path(temp_dir()) / ("trivola-valgrind-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path keys = dir / "session.keys";
  const fs::path shot = dir / "end.png";
  const fs::path log = dir / "memcheck.log";
  std::ofstream(keys) << long_session(300);

  ProcessOptions options;
  options.timeout = std::chrono::minutes(5);
  const ProcessResult r = run({"valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
                               "--show-leak-kinds=definite,indirect,possible",
                               "--errors-for-leak-kinds=definite,indirect,possible", "--log-file=" + log.string(),
                               TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", keys.string(),
                               "--screenshot", shot.string()},
                              options);
  std::ifstream in(log);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(r.exited_with(0)) << r.describe() << "\n" << report;
  EXPECT_EQ(reported(report, "ERROR SUMMARY"), 0) << report;
  // Either nothing was left at all, or none of it was lost.
  if (report.find("All heap blocks were freed") == std::string::npos) {
    EXPECT_EQ(reported(report, "definitely lost"), 0) << report;
    EXPECT_EQ(reported(report, "indirectly lost"), 0) << report;
    EXPECT_EQ(reported(report, "possibly lost"), 0) << report;
  }
  EXPECT_TRUE(fs::exists(shot)) << "the session did not reach its end";
  RecordProperty("elapsed_ms", std::to_string(r.elapsed.count()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trivola::test
