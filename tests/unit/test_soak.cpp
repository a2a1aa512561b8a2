// Ten thousand games in one process, every rule of the checked run kept
// throughout, and the memory it holds the same at the end as after the
// first thousand: nothing grows with the games played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/checked_run.h"

#include "support/sanitizers.h"
#if defined(TRIVOLA_ASAN)
// From the sanitizer runtime (not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trivola::test {
namespace {

// Resident memory of this process in KiB, from /proc; -1 where there is none.
long resident_kib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Bytes the heap has handed out and not had back; -1 where unknown.
long long heap_in_use() {
#if defined(TRIVOLA_ASAN)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
#else
  return -1;
#endif
}

// `games` games of varied length and outcome: J, then up to 30 column keys
// drawn at random (a full column's key is ignored; a game that ends early
// passes the rest to its result line and to the menu, which only redraws),
// F8 to give up whatever is still being played, and a key for the result.
std::vector<std::uint8_t> varied_games(int games) {
  std::vector<std::uint8_t> codes;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) % n;
  };
  for (int g = 0; g < games; ++g) {
    codes.push_back('j');
    // Mostly short games: a long one that ends early hands many keys to the
    // menu, and each of those redraws it.
    const std::uint32_t moves = next(3) == 0 ? next(31) : next(9);
    for (std::uint32_t m = 0; m < moves; ++m) {
      codes.push_back(0);
      codes.push_back(static_cast<std::uint8_t>(0x3B + next(7)));
    }
    codes.insert(codes.end(), {0, 0x42, 'x'});
  }
  return codes;
}

TEST(Soak, LongRunKeepsEveryRuleAndMemoryFlat) {
  constexpr int kGames = 10000;
  constexpr int kWarmUp = 1000;
  if (resident_kib() < 0) GTEST_SKIP() << "no /proc/self/status to read the resident size from";
  const std::vector<std::uint8_t> codes = varied_games(kGames);
  long rss_after_warm_up = -1, rss_highest = -1;
  long long heap_after_warm_up = -1, heap_highest = -1;
  const CheckedRun run = run_checked(codes.data(), codes.size(), kReferenceClock, [&](const CheckedRun& so_far) {
    const int games = so_far.games_finished;
    if (games != kWarmUp && (games < kWarmUp || games % 500 != 0)) return;
    const long long heap = heap_in_use();  // before reading /proc allocates
    const long rss = resident_kib();
    if (games == kWarmUp) {
      heap_after_warm_up = heap;
      rss_after_warm_up = rss;
    } else {
      heap_highest = std::max(heap_highest, heap);
      rss_highest = std::max(rss_highest, rss);
    }
  });
  ASSERT_EQ(run.violation, "");
  EXPECT_EQ(run.games_finished, kGames);
  // Games ended in more than one way (with these keys: about 46 human wins
  // and a tie; the rest computer wins and forfeits).
  EXPECT_GT(run.results[2], 1000) << "computer wins and forfeits";
  EXPECT_GT(run.results[3], 10) << "human wins";
  ASSERT_GT(rss_after_warm_up, 0);
  ASSERT_GT(rss_highest, 0);
  // The heap is counted exactly; the resident size moves a little with
  // allocator and sanitizer bookkeeping even when nothing is kept.
  if (heap_after_warm_up >= 0) {
    EXPECT_LE(heap_highest - heap_after_warm_up, 4096) << "bytes of heap gained over " << kGames - kWarmUp << " games";
  }
  EXPECT_LE(rss_highest - rss_after_warm_up, 1024) << "KiB resident gained over " << kGames - kWarmUp << " games";
  RecordProperty("heap_bytes_after_warm_up", std::to_string(heap_after_warm_up));
  RecordProperty("heap_bytes_highest_after", std::to_string(heap_highest));
  RecordProperty("resident_kib_after_warm_up", std::to_string(rss_after_warm_up));
  RecordProperty("resident_kib_highest_after", std::to_string(rss_highest));
}

}  // namespace
}  // namespace trivola::test
