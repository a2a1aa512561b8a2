/*
 * Makes one piece count of the sparse section in three passes: take known entries or measure the
 * cost at play, prove one too dear image per position, then give both images their columns. Images
 * are grouped as runs of equal canonical(), so the frontier must hold them side by side. Threads
 * write only to the slot of their own index, and the shared flag is atomic.
 */
#include "game/book/sparse_section.h"

#include <algorithm>
#include <atomic>

#include "game/book.h"
#include "game/book/book_positions.h"

namespace trivola::book_maker {

PlayCost play_cost(Solvers& s, const Bitboard& b) {
  const SearchResult r = perfect_move(s.play, b, kLevel3Budget);
  // An unproven position counts as one over the budget, so a limit up to the budget makes it too
  // dear.
  return {r, r.solved ? r.positions : kLevel3Budget + 1};
}

SparseLevel write_sparse_level(const std::vector<Bitboard>& frontier, std::uint64_t cost_limit, int threads) {
  const std::size_t n = frontier.size();
  SparseLevel level;
  level.column.assign(n, -1);
  std::vector<PlayCost> cost(n);
  std::vector<std::uint64_t> entry(n, 0);  // 0: none (no key is 0)
  parallel(n, threads, [&](std::size_t i, Solvers& s) {
    if (const auto m = book_move(frontier[i]))
      entry[i] = book_entry(frontier[i], m->column, m->outcome);
    else
      cost[i] = play_cost(s, frontier[i]);
  });
  // The images needing a proof: the first too dear one of each position
  // without an entry yet.
  std::vector<std::size_t> to_prove;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i + 1;
    while (end < n && canonical(frontier[end]) == canonical(frontier[i])) ++end;
    bool has_entry = false;
    for (std::size_t k = i; k < end; ++k) has_entry = has_entry || entry[k];
    // With a limit of 1000, images costing 800 and 1200 give one proof, on the second.
    for (std::size_t k = i; k < end && !has_entry; ++k)
      if (cost[k].positions > cost_limit) {
        to_prove.push_back(k);
        has_entry = true;
      }
    i = end;
  }
  std::atomic<bool> disagrees{false};
  parallel(to_prove.size(), threads, [&](std::size_t j, Solvers& s) {
    const std::size_t i = to_prove[j];
    const SearchResult r = perfect_move(s.proof, frontier[i], ~std::uint64_t{0});
    if (cost[i].move.solved && (r.column != cost[i].move.column || r.outcome != cost[i].move.outcome)) disagrees = true;
    entry[i] = book_entry(frontier[i], r.column, r.outcome);
  });
  level.disagrees = disagrees;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i + 1;
    while (end < n && canonical(frontier[end]) == canonical(frontier[i])) ++end;
    std::uint64_t e = 0;
    // Images without an entry hold 0, so the maximum finds the entry whichever image has it.
    for (std::size_t k = i; k < end; ++k) e = std::max(e, entry[k]);
    if (e) level.entries.push_back(e);
    for (std::size_t k = i; k < end; ++k) {
      level.column[k] = e ? move_in(e, frontier[k]).column : cost[k].move.column;
      if (!e) level.dearest_left = std::max(level.dearest_left, cost[k].positions);
    }
    i = end;
  }
  return level;
}

}  // namespace trivola::book_maker
