// The positions the book's maker follows: the computer's positions, one
// mirror image or both, and the column an entry gives in either image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/book.h"
#include "game/solver.h"

namespace trivola::book_maker {

// The same for both mirror images of a position.
inline std::uint64_t canonical(const Bitboard& b) { return std::min(b.key(), b.mirrored_key()); }

// The computer's positions reached from `b` (computer to move) by its
// move `column` and then every human move that does not end the game.
void replies(Bitboard b, int column, std::vector<Bitboard>& out);

// One image of each position, in the order of canonical().
void dedupe(std::vector<Bitboard>& v);

// Both images of each position, side by side.
void with_mirror_images(std::vector<Bitboard>& v);

// The column of a book entry (stored for the image with the smaller key)
// in the image `b`.
BookMove move_in(std::uint64_t entry, const Bitboard& b);

}  // namespace trivola::book_maker
