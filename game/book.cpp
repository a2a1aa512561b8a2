/*
 * Finds a position's move by binary search over sorted 64-bit entries. The bytes are loaded and
 * checked on first use; if that fails the book stays empty and lookups return nothing. A position
 * and its mirror image share one entry, so book_entry and book_move must flip columns alike.
 */
#include "game/book.h"

#include <algorithm>
#include <cstring>

namespace trivola {

namespace {

constexpr char kMagic[4] = {'T', '4', 'B', 'K'};
constexpr std::size_t kEntrySize = 8;

std::uint64_t read_entry(const unsigned char* p) {
  std::uint64_t v = 0;
  // Building from the highest byte down gives the same value on any host byte order.
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct Book {
  std::span<const unsigned char> bytes;
  bool tried = false;

  std::size_t size() const { return bytes.empty() ? 0 : (bytes.size() - sizeof kMagic) / kEntrySize; }
  std::uint64_t at(std::size_t i) const { return read_entry(bytes.data() + sizeof kMagic + i * kEntrySize); }
};

Book& book() {
  static Book b;
  if (!b.tried) {
    // Set before loading, so a failed load is not repeated.
    b.tried = true;
    std::span<const unsigned char> bytes;
    // Only a view is kept, so the loaded bytes must stay alive.
    if (load_book_bytes(bytes) && book_well_formed(bytes)) b.bytes = bytes;
  }
  return b;
}

}  // namespace

bool book_well_formed(std::span<const unsigned char> bytes) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  if ((bytes.size() - sizeof kMagic) % kEntrySize != 0) return false;
  std::uint64_t last = 0;
  for (std::size_t at = sizeof kMagic; at < bytes.size(); at += kEntrySize) {
    const std::uint64_t e = read_entry(bytes.data() + at);
    const BookMove m = entry_move(e);
    // Keys must rise strictly, which the search relies on and which rules out duplicates; the
    // first entry has no predecessor.
    if (m.column >= kColumnas || m.outcome < -1 || m.outcome > 1 || (at > sizeof kMagic && entry_key(e) <= entry_key(last)))
      return false;
    last = e;
  }
  return true;
}

std::uint64_t entry_key(std::uint64_t entry) { return entry >> 8; }

BookMove entry_move(std::uint64_t entry) {
  return {static_cast<int>(entry >> 4 & 0xF), static_cast<int>(entry & 0xF) - 1};
}

std::uint64_t book_entry(const Bitboard& b, int column, int outcome) {
  std::uint64_t key = b.key();
  if (const std::uint64_t m = b.mirrored_key(); m < key) {
    key = m;
    column = kColumnas - 1 - column;
  }
  // Column 3 with a win gives the low byte 0x32, as outcomes -1 to 1 are stored as 0 to 2.
  return key << 8 | static_cast<std::uint64_t>(column) << 4 | static_cast<std::uint64_t>(outcome + 1);
}

std::optional<BookMove> book_move(const Bitboard& b) {
  const Book& bk = book();
  const std::uint64_t key = b.key(), mirrored = b.mirrored_key();
  const std::uint64_t wanted = std::min(key, mirrored);
  std::size_t lo = 0, hi = bk.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (entry_key(bk.at(mid)) < wanted)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == bk.size() || entry_key(bk.at(lo)) != wanted) return std::nullopt;
  BookMove m = entry_move(bk.at(lo));
  // The stored column belongs to the mirror image: 1 becomes 5. Equal keys need no flip.
  if (mirrored < key) m.column = kColumnas - 1 - m.column;
  return m;
}

std::size_t book_entries() { return book().size(); }

}  // namespace trivola
