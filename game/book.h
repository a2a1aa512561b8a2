// Level 3's opening book: for the positions the computer can meet while it
// follows the book, whatever the human plays, the column perfect play
// chooses and the result it leads to: every one in its first moves, and
// later the few its solver would be slow on. Computed ahead by the
// project's own solver (game/book/make_book.cpp, `make book`); one mirror
// image of each position is stored, the one with the smaller key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/solver.h"

namespace trivola {

// The book's sections, in pieces down: up to kBookDenseLast, every position
// the computer can meet; past it and up to kBookSparseLast, only those
// where level 3's solver would look at more than kBookSparseCost positions
// (about 12 ms natively), or could not prove the move within its budget.
// Later positions cost it less still: the dearest the computer can meet
// with 23 pieces needs 156 941 positions, with 25 72 262, with 27 25 470.
constexpr int kBookDenseLast = 11;
constexpr int kBookSparseLast = 25;
constexpr std::uint64_t kBookSparseCost = 200000;

struct BookMove {
  int column;   // 0 for F1
  int outcome;  // for the side to move: 1 win, 0 tie, -1 loss
};

// The book's bytes: "T4BK", then little-endian 64-bit entries in rising
// order, each a position's key << 8 | column << 4 | (outcome + 1).
// Whether `bytes` are such a book.
bool book_well_formed(std::span<const unsigned char> bytes);

// The book level 3 and the hint read: loaded on first use through
// load_book_bytes (linked in by the front end: built into the desktop
// program, fetched by the browser), an empty book when it cannot be had.
std::optional<BookMove> book_move(const Bitboard& b);
std::size_t book_entries();

// One entry, for the book's maker: the key and column of the mirror image
// with the smaller key.
std::uint64_t book_entry(const Bitboard& b, int column, int outcome);
BookMove entry_move(std::uint64_t entry);
std::uint64_t entry_key(std::uint64_t entry);

// Gives the book's bytes; false when there are none. One of
// game/book_embedded.cpp (generated) or the browser's fetch links it.
bool load_book_bytes(std::span<const unsigned char>& bytes);

}  // namespace trivola
