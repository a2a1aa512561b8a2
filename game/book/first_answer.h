// The computer's first answer, one piece down, where the solver alone
// would need hours.
#pragma once

#include <optional>

#include "game/search.h"
#include "game/solver.h"

namespace trivola::book_maker {

// Each candidate column's result is the worst, for the computer, of the
// positions every human reply leaves (3 pieces), each proven by the solver
// or read from the --known book. The first column in centre-first order
// that wins, else that ties, else the one that loses latest; none when even
// that is not found.
std::optional<SearchResult> first_answer(const Bitboard& b, int threads);

}  // namespace trivola::book_maker
