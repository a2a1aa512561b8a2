#include "game/book/book_positions.h"

#include <algorithm>

namespace trivola::book_maker {

void replies(Bitboard b, int column, std::vector<Bitboard>& out) {
  if (column < 0 || b.wins_with(column)) return;
  b.play(column);
  if (b.pieces == kFilas * kColumnas) return;
  for (int c = 0; c < kColumnas; ++c) {
    if (!b.can_play(c) || b.wins_with(c)) continue;
    Bitboard next = b;
    next.play(c);
    if (next.pieces < kFilas * kColumnas) out.push_back(next);
  }
}

void dedupe(std::vector<Bitboard>& v) {
  std::sort(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) { return canonical(a) < canonical(b); });
  v.erase(std::unique(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) { return canonical(a) == canonical(b); }),
          v.end());
}

// The sparse section keeps both mirror images of a position: where the book
// has no entry, level 3's solver may answer one image with another column
// than the mirror of the other's (centre-first order is not symmetric), and
// may need more positions for it.
void with_mirror_images(std::vector<Bitboard>& v) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(Bitboard::from_key(v[i].mirrored_key()));
  std::sort(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) {
    return canonical(a) != canonical(b) ? canonical(a) < canonical(b) : a.key() < b.key();
  });
  v.erase(std::unique(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) { return a.key() == b.key(); }),
          v.end());
}

BookMove move_in(std::uint64_t entry, const Bitboard& b) {
  BookMove m = entry_move(entry);
  if (b.mirrored_key() < b.key()) m.column = kColumnas - 1 - m.column;
  return m;
}

}  // namespace trivola::book_maker
