/*
 * Tests the claims of one entry in turn and returns at the first that fails, so each later step
 * can rely on the earlier ones.
 */
#include "game/book/entry_proof.h"

namespace trivola::book_maker {

std::string check_entry(Solver& solver, const Bitboard& b, const BookMove& m) {
  solver.new_search(~std::uint64_t{0});
  if (!b.can_play(m.column)) return "its column is full";
  const int outcome = solver.outcome(b);
  if (outcome != m.outcome) return "its result is " + std::to_string(m.outcome) + ", the solver's " + std::to_string(outcome);
  if (b.wins_with(m.column)) return outcome == 1 ? "" : "its column wins";
  Bitboard next = b;
  next.play(m.column);
  // The other side moves in `next`, so its result is negated: a won column gives -1 there.
  if (-solver.outcome(next) != outcome) return "its column leads to another result";
  // Lost: no column may lose later than the book's.
  if (outcome < 0 && solver.score(b) != -solver.score(next)) return "its column loses sooner than another";
  return "";
}

}  // namespace trivola::book_maker
