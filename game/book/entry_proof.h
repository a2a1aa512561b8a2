// The book's check: what perfect play proves of one entry.
#pragma once

#include <string>

#include "game/book.h"
#include "game/solver.h"

namespace trivola::book_maker {

// Empty when perfect play proves the entry `m` of position `b`: its result,
// the result its column leads to, and for a lost position that no column
// loses later; else why it is wrong.
std::string check_entry(Solver& solver, const Bitboard& b, const BookMove& m);

}  // namespace trivola::book_maker
