// The book's maker's threads: work shared out over positions, each thread
// with solvers of its own.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "game/search.h"
#include "game/solver.h"

namespace trivola::book_maker {

constexpr int kTableBits = 24;  // 128 MiB a thread

// Each thread's solvers: one that proves, with a large table and no
// budget, and one as level 3's at play, which measures what a move costs it.
struct Solvers {
  Solver proof{kTableBits};
  Solver play{kLevel3TableBits};
};

// Runs `work(i, solvers)` for every i below n on `threads` threads, each
// with its own solvers.
template <class Work>
void parallel(std::size_t n, int threads, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < std::min(static_cast<std::size_t>(threads), n); ++t)
    pool.emplace_back([&] {
      Solvers solvers;
      for (std::size_t i; (i = next++) < n;) work(i, solvers);
    });
  for (auto& t : pool) t.join();
}

}  // namespace trivola::book_maker
