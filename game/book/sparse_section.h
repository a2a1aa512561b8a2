// The book's sparse section, one number of pieces at a time: which of the
// positions the computer can meet there level 3's solver would be slow on,
// and their entries.
#pragma once

#include <cstdint>
#include <vector>

#include "game/book/parallel.h"
#include "game/search.h"
#include "game/solver.h"

namespace trivola::book_maker {

// What a sparse section's position costs level 3 at play, in positions; more
// than its budget when it cannot prove it there.
struct PlayCost {
  SearchResult move;
  std::uint64_t positions;
};
PlayCost play_cost(Solvers& s, const Bitboard& b);

// One number of pieces of the sparse section, made: every image's cost at
// play; an entry for each position of which an image costs more than
// `cost_limit` (proven on that image; kept from the --known book where it
// has one); the column each image is answered with, the entry's where there
// is one, as book_move gives it. `frontier` holds both images of each
// position, side by side (with_mirror_images).
struct SparseLevel {
  std::vector<int> column;
  std::vector<std::uint64_t> entries;
  std::uint64_t dearest_left = 0;  // the dearest image answered without an entry
  bool disagrees = false;          // a proof found another move than level 3's solver
};
SparseLevel write_sparse_level(const std::vector<Bitboard>& frontier, std::uint64_t cost_limit, int threads);

}  // namespace trivola::book_maker
