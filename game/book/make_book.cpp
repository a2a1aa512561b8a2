// make_book: computes level 3's opening book with the game's own solver, or
// checks one whole.
//
//   make_book --write FILE [--last N] [--first M] [--known BOOK] [--threads T]
//   make_book --check FILE [--threads T] [--check-from P]
//
// The book holds every position with the computer (the second player) to
// move and at most N pieces down (default 7) that it can meet while it
// follows the book, whatever the human plays. Positions with fewer than M
// pieces (default 1) are played as level 3 plays them without a book (the
// solver within its budget), and get no entry. The entries of a --known
// book are kept (and its first answers, or their lack), so that a longer
// book grows from a shorter one. --check follows the book
// the same way and proves each entry again: the position's result, the
// result its column leads to, and for a lost position that no column loses
// later; with --check-from P, only the entries with at least P pieces (the
// others are followed, so that every position is reached as in play).
#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/book.h"
#include "game/search.h"
#include "game/solver.h"

namespace trivola {

// A book given with --known: positions whose results are already proven
// (an earlier book's), read where the first answers need them.
std::vector<unsigned char> known_book;
bool load_book_bytes(std::span<const unsigned char>& bytes) {
  bytes = known_book;
  return !known_book.empty();
}

namespace {

constexpr int kTableBits = 24;  // 128 MiB a thread

std::vector<unsigned char> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t canonical(const Bitboard& b) { return std::min(b.key(), b.mirrored_key()); }

// The computer's positions reached from `b` (computer to move) by its
// move `column` and then every human move that does not end the game.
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

// Runs `work(i, solver)` for every i below n on `threads` threads, each
// with its own solver.
template <class Work>
void parallel(std::size_t n, int threads, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      Solver solver(kTableBits);
      for (std::size_t i; (i = next++) < n;) work(i, solver);
    });
  for (auto& t : pool) t.join();
}

int usage() {
  std::fprintf(stderr, "usage: make_book --write FILE [--last N] [--first M] [--known BOOK] [--threads T] | --check FILE [--threads T] [--check-from P]\n");
  return 2;
}

// The pieces of the position whose key this is: in each column the key's
// highest bit sits just above the column's pieces.
int pieces_of_key(std::uint64_t key) {
  int n = 0;
  for (int c = 0; c < kColumnas; ++c) n += std::bit_width((key >> (c * (kFilas + 1))) & 0x7F) - 1;
  return n;
}

// What perfect play proves of one entry, or why it is wrong.
std::string check_entry(Solver& solver, const Bitboard& b, const BookMove& m) {
  solver.new_search(~std::uint64_t{0});
  if (!b.can_play(m.column)) return "its column is full";
  const int outcome = solver.outcome(b);
  if (outcome != m.outcome) return "its result is " + std::to_string(m.outcome) + ", the solver's " + std::to_string(outcome);
  if (b.wins_with(m.column)) return outcome == 1 ? "" : "its column wins";
  Bitboard next = b;
  next.play(m.column);
  if (-solver.outcome(next) != outcome) return "its column leads to another result";
  // Lost: no column may lose later than the book's.
  if (outcome < 0 && solver.score(b) != -solver.score(next)) return "its column loses sooner than another";
  return "";
}

// The computer's first answer, one piece down, where the solver alone
// would need hours: each candidate column's result is the worst, for the
// computer, of the positions every human reply leaves (3 pieces), each
// proven by the solver or read from the --known book. The first column in
// centre-first order that wins, else that ties; none when every column
// loses (then no entry: which loses latest is not computed).
std::optional<SearchResult> first_answer(const Bitboard& b, int threads) {
  const unsigned safe = b.safe_columns();
  std::vector<int> candidates;
  for (const int c : {3, 2, 4, 1, 5, 0, 6})
    if (safe >> c & 1) candidates.push_back(c);
  std::optional<SearchResult> tie;
  for (const int c : candidates) {
    Bitboard after = b;
    after.play(c);
    std::vector<int> result(kColumnas, 1);  // for the computer, after each human reply
    parallel(kColumnas, threads, [&](std::size_t h, Solver& solver) {
      const int reply = static_cast<int>(h);
      if (!after.can_play(reply)) return;
      if (after.wins_with(reply)) {
        result[h] = -1;
        return;
      }
      Bitboard next = after;
      next.play(reply);
      if (const auto m = book_move(next)) {
        result[h] = m->outcome;
        return;
      }
      solver.new_search(~std::uint64_t{0});
      result[h] = solver.outcome(next);
    });
    const int worst = *std::min_element(result.begin(), result.end());
    SearchResult r;
    r.column = c;
    r.outcome = worst;
    r.solved = true;
    if (worst == 1) return r;
    if (worst == 0 && !tie) tie = r;
  }
  return tie;
}

}  // namespace

int make_book_main(int argc, char** argv) {
  const char* write = nullptr;
  const char* check = nullptr;
  int last = 7, first = 1, threads = 6;
  int check_from = 0;  // --check: entries with fewer pieces are followed, not proven again
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--write") write = argv[++i];
    else if (a == "--check") check = argv[++i];
    else if (a == "--last") last = std::atoi(argv[++i]);
    else if (a == "--first") first = std::atoi(argv[++i]);
    else if (a == "--known") known_book = read_file(argv[++i]);
    else if (a == "--check-from") check_from = std::atoi(argv[++i]);
    else if (a == "--threads") threads = std::clamp(std::atoi(argv[++i]), 1, 6);
    else return usage();
  }
  if (!write == !check) return usage();
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::uint64_t> entries;  // --check: the book's; --write: made here
  if (check) {
    const std::vector<unsigned char> bytes = read_file(check);
    if (!book_well_formed(bytes)) {
      std::fprintf(stderr, "make_book: %s is no book\n", check);
      return 1;
    }
    for (std::size_t at = 4; at < bytes.size(); at += 8) {
      std::uint64_t e = 0;
      for (int k = 7; k >= 0; --k) e = e << 8 | bytes[at + static_cast<std::size_t>(k)];
      entries.push_back(e);
    }
    known_book = bytes;  // its later entries are proven in turn below
    first = 99, last = 0;
    for (const std::uint64_t e : entries) {
      first = std::min(first, pieces_of_key(entry_key(e)));
      last = std::max(last, pieces_of_key(entry_key(e)));
    }
  }
  auto find = [&](const Bitboard& b) -> const std::uint64_t* {
    const std::uint64_t key = canonical(b);
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](std::uint64_t e, std::uint64_t k) { return entry_key(e) < k; });
    return it != entries.end() && entry_key(*it) == key ? &*it : nullptr;
  };
  auto move_of = [](const std::uint64_t e, const Bitboard& b) {
    BookMove m = entry_move(e);
    if (b.mirrored_key() < b.key()) m.column = kColumnas - 1 - m.column;
    return m;
  };

  book_entries();  // the known book read now, before any thread looks into it
  // The computer's first positions: one human piece down.
  std::vector<Bitboard> frontier;
  for (int c = 0; c < kColumnas; ++c) {
    Bitboard b;
    b.play(c);
    frontier.push_back(b);
  }
  dedupe(frontier);
  std::vector<std::uint64_t> made;
  std::size_t wrong = 0, missing = 0, proven = 0;
  std::mutex mutex;
  for (int pieces = 1; pieces <= last && !frontier.empty(); pieces += 2) {
    std::vector<int> column(frontier.size(), -1);
    if (pieces < first) {
      // Before the book: as level 3 plays without one.
      for (std::size_t i = 0; i < frontier.size(); ++i) column[i] = level3_without_book(frontier[i]).column;
    } else if (check && pieces < check_from) {
      // Followed as level 3 plays: the book's column, else its own (the
      // answer to the centre).
      for (std::size_t i = 0; i < frontier.size(); ++i) {
        const std::uint64_t* e = find(frontier[i]);
        column[i] = e ? move_of(*e, frontier[i]).column : level3_without_book(frontier[i]).column;
      }
    } else if (pieces == 1) {
      for (std::size_t i = 0; i < frontier.size(); ++i) {
        // A --known book's first answers are kept, and so is its lack of
        // one (a lost position, where no answer is computed).
        std::optional<SearchResult> r;
        if (write && !known_book.empty()) {
          if (const auto m = book_move(frontier[i])) r = SearchResult{m->column, m->outcome, true, true, 0};
        } else {
          r = first_answer(frontier[i], threads);
        }
        column[i] = r ? r->column : level3_without_book(frontier[i]).column;
        const std::uint64_t* e = check ? find(frontier[i]) : nullptr;
        if (write && r) made.push_back(book_entry(frontier[i], r->column, r->outcome));
        if (check && (r.has_value() != (e != nullptr) ||
                      (r && (move_of(*e, frontier[i]).column != r->column || move_of(*e, frontier[i]).outcome != r->outcome)))) {
          ++wrong;
          std::fprintf(stderr, "make_book: the first answer in the position of key %llu is not the solver's\n",
                       static_cast<unsigned long long>(frontier[i].key()));
        }
        if (check && e) {
          column[i] = move_of(*e, frontier[i]).column;
          ++proven;
        }
        std::fprintf(stderr, "make_book: first answer %zu of %zu, %.0f s so far\n", i + 1, frontier.size(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    } else if (write) {
      std::vector<std::uint64_t> level(frontier.size());
      parallel(frontier.size(), threads, [&](std::size_t i, Solver& solver) {
        // A position the --known book holds keeps its entry (book-check
        // proves it again), so a longer book starts from a shorter one.
        if (const auto m = book_move(frontier[i])) {
          column[i] = m->column;
          level[i] = book_entry(frontier[i], m->column, m->outcome);
          return;
        }
        const SearchResult r = perfect_move(solver, frontier[i], ~std::uint64_t{0});
        column[i] = r.column;
        level[i] = book_entry(frontier[i], r.column, r.outcome);
      });
      made.insert(made.end(), level.begin(), level.end());
    } else {
      for (std::size_t i = 0; i < frontier.size(); ++i)
        if (const std::uint64_t* e = find(frontier[i])) column[i] = move_of(*e, frontier[i]).column;
      proven += frontier.size();
      parallel(frontier.size(), threads, [&](std::size_t i, Solver& solver) {
        const std::uint64_t* e = find(frontier[i]);
        const std::string problem = e ? check_entry(solver, frontier[i], move_of(*e, frontier[i])) : "no entry";
        if (problem.empty()) return;
        const std::lock_guard<std::mutex> lock(mutex);
        ++(e ? wrong : missing);
        std::fprintf(stderr, "make_book: the position of key %llu (%d pieces): %s\n",
                     static_cast<unsigned long long>(frontier[i].key()), frontier[i].pieces, problem.c_str());
      });
    }
    std::fprintf(stderr, "make_book: %zu positions with %d pieces, %.0f s so far\n", frontier.size(), pieces,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::vector<Bitboard> next;
    for (std::size_t i = 0; i < frontier.size(); ++i) replies(frontier[i], column[i], next);
    dedupe(next);
    frontier = std::move(next);
  }
  if (check) {
    std::fprintf(stderr, "make_book: %zu of the book's %zu entries proven again, %zu wrong, %zu positions without one\n",
                 proven - missing, entries.size(), wrong, missing);
    return wrong || missing ? 1 : 0;
  }
  std::sort(made.begin(), made.end());
  std::ofstream out(write, std::ios::binary);
  out.write("T4BK", 4);
  for (const std::uint64_t e : made)
    for (int k = 0; k < 8; ++k) out.put(static_cast<char>(e >> (8 * k) & 0xFF));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_book: cannot write %s\n", write);
    return 1;
  }
  std::fprintf(stderr, "make_book: %zu entries written to %s\n", made.size(), write);
  return 0;
}

}  // namespace trivola

int main(int argc, char** argv) { return trivola::make_book_main(argc, argv); }
