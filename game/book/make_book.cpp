// make_book: computes level 3's opening book with the game's own solver, or
// checks one whole.
//
//   make_book --write FILE [--last N] [--first M] [--sparse-last S] [--sparse-cost C] [--known BOOK] [--threads T]
//   make_book --check FILE [--last N] [--sparse-last S] [--sparse-cost C] [--threads T] [--check-from P]
//
// The book holds every position with the computer (the second player) to
// move and at most N pieces down that it can meet while it follows the
// book, whatever the human plays. Positions with fewer than M pieces
// (default 1) are played as level 3 plays them without a book (the solver
// within its budget), and get no entry. Past N pieces and up to S, the book
// is sparse: of the positions the computer can meet there, only those
// level 3's solver would need more than C positions for at play (or cannot
// prove within its budget) get an entry, and the others are played as
// level 3 plays them. N, S and C default to the book's own (game/book.h).
// The entries of a --known book are kept (and its first answers; a missing
// one is computed), so that a longer book grows from a shorter one. --check
// follows the book the same way and proves each entry again: the
// position's result, the result its column leads to, and for a lost
// position that no column loses later; in the sparse section it also measures
// each position without an entry, which must cost level 3 at most C
// positions. With --check-from P, only the positions with at least P
// pieces are proven (the others are followed, so that every position is
// reached as in play).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/book.h"
#include "game/book/book_positions.h"
#include "game/book/entry_proof.h"
#include "game/book/first_answer.h"
#include "game/book/parallel.h"
#include "game/book/sparse_section.h"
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

using namespace book_maker;

std::vector<unsigned char> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int usage() {
  std::fprintf(stderr,
               "usage: make_book --write FILE [--last N] [--first M] [--sparse-last S] [--sparse-cost C] [--known BOOK] [--threads T]\n"
               "       make_book --check FILE [--last N] [--sparse-last S] [--sparse-cost C] [--threads T] [--check-from P]\n");
  return 2;
}

}  // namespace

int make_book_main(int argc, char** argv) {
  const char* write = nullptr;
  const char* check = nullptr;
  int last = kBookDenseLast, first = 1, threads = 6, sparse_last = kBookSparseLast;
  std::uint64_t sparse_cost = kBookSparseCost;
  int check_from = 0;  // --check: entries with fewer pieces are followed, not proven again
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--write") write = argv[++i];
    else if (a == "--check") check = argv[++i];
    else if (a == "--last") last = std::atoi(argv[++i]);
    else if (a == "--first") first = std::atoi(argv[++i]);
    else if (a == "--sparse-last") sparse_last = std::atoi(argv[++i]);
    else if (a == "--sparse-cost") sparse_cost = std::strtoull(argv[++i], nullptr, 10);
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
    first = 99;
    for (const std::uint64_t e : entries) {
      const int pieces = Bitboard::from_key(entry_key(e)).pieces;
      first = std::min(first, pieces);
      sparse_last = std::max(sparse_last, pieces);  // no entry goes unproven
    }
  }
  sparse_last = std::max(sparse_last, last);
  // --check: the entries some position of the book's whole section reaches; the
  // others would never be played.
  std::vector<std::atomic<bool>> reached(entries.size());
  auto find = [&](const Bitboard& b) -> const std::uint64_t* {
    const std::uint64_t key = canonical(b);
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](std::uint64_t e, std::uint64_t k) { return entry_key(e) < k; });
    if (it == entries.end() || entry_key(*it) != key) return nullptr;
    reached[static_cast<std::size_t>(it - entries.begin())] = true;
    return &*it;
  };
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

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
  auto report = [&](const Bitboard& b, const std::string& problem, bool has_entry) {
    const std::lock_guard<std::mutex> lock(mutex);
    ++(has_entry ? wrong : missing);
    std::fprintf(stderr, "make_book: the position of key %llu (%d pieces): %s\n",
                 static_cast<unsigned long long>(b.key()), b.pieces, problem.c_str());
  };
  for (int pieces = 1; pieces <= sparse_last && !frontier.empty(); pieces += 2) {
    std::vector<int> column(frontier.size(), -1);
    const bool sparse = pieces > last;
    if (pieces < first) {
      // Before the book: as level 3 plays without one.
      for (std::size_t i = 0; i < frontier.size(); ++i) column[i] = level3_without_book(frontier[i]).column;
    } else if (check && pieces < check_from) {
      // Followed as level 3 plays: the book's column, else its own.
      parallel(frontier.size(), threads, [&](std::size_t i, Solvers& s) {
        if (const std::uint64_t* e = find(frontier[i])) {
          column[i] = move_in(*e, frontier[i]).column;
          return;
        }
        const PlayCost c = play_cost(s, frontier[i]);
        if (c.move.solved) {
          column[i] = c.move.column;
          return;
        }
        const std::lock_guard<std::mutex> lock(mutex);  // the search by depth's table is level 3's one
        column[i] = level3_without_book(frontier[i]).column;
      });
    } else if (pieces == 1) {
      for (std::size_t i = 0; i < frontier.size(); ++i) {
        // A --known book's first answers are kept.
        std::optional<SearchResult> r;
        if (write && !known_book.empty())
          if (const auto m = book_move(frontier[i])) r = SearchResult{m->column, m->outcome, true, true, 0};
        if (!r) r = first_answer(frontier[i], threads);
        column[i] = r ? r->column : level3_without_book(frontier[i]).column;
        const std::uint64_t* e = check ? find(frontier[i]) : nullptr;
        if (write && r) made.push_back(book_entry(frontier[i], r->column, r->outcome));
        if (check && (r.has_value() != (e != nullptr) ||
                      (r && (move_in(*e, frontier[i]).column != r->column || move_in(*e, frontier[i]).outcome != r->outcome)))) {
          ++wrong;
          std::fprintf(stderr, "make_book: the first answer in the position of key %llu is not the solver's\n",
                       static_cast<unsigned long long>(frontier[i].key()));
        }
        if (check && e) {
          column[i] = move_in(*e, frontier[i]).column;
          ++proven;
        }
        std::fprintf(stderr, "make_book: first answer %zu of %zu, %.0f s so far\n", i + 1, frontier.size(), seconds());
      }
    } else if (write && sparse) {
      SparseLevel level = write_sparse_level(frontier, sparse_cost, threads);
      if (level.disagrees) {
        std::fprintf(stderr, "make_book: a position with %d pieces where level 3's solver proves another move\n", pieces);
        return 1;
      }
      column = std::move(level.column);
      made.insert(made.end(), level.entries.begin(), level.entries.end());
      std::fprintf(stderr, "make_book: %zu entries with %d pieces; the dearest position left to the solver costs %llu\n",
                   level.entries.size(), pieces, static_cast<unsigned long long>(level.dearest_left));
    } else if (write) {
      std::vector<std::uint64_t> level(frontier.size());
      parallel(frontier.size(), threads, [&](std::size_t i, Solvers& s) {
        // A position the --known book holds keeps its entry (book-check
        // proves it again), so a longer book starts from a shorter one.
        if (const auto m = book_move(frontier[i])) {
          column[i] = m->column;
          level[i] = book_entry(frontier[i], m->column, m->outcome);
          return;
        }
        const SearchResult r = perfect_move(s.proof, frontier[i], ~std::uint64_t{0});
        column[i] = r.column;
        level[i] = book_entry(frontier[i], r.column, r.outcome);
      });
      made.insert(made.end(), level.begin(), level.end());
    } else {
      std::atomic<std::size_t> found{0};
      parallel(frontier.size(), threads, [&](std::size_t i, Solvers& s) {
        const std::uint64_t* e = find(frontier[i]);
        if (e) {
          column[i] = move_in(*e, frontier[i]).column;
          // Proven once, on the first of the position's images.
          if (i > 0 && canonical(frontier[i - 1]) == canonical(frontier[i])) return;
          ++found;
          if (const std::string problem = check_entry(s.proof, frontier[i], move_in(*e, frontier[i])); !problem.empty())
            report(frontier[i], problem, true);
          return;
        }
        if (!sparse) {
          report(frontier[i], "no entry", false);
          return;
        }
        // No entry: level 3's solver must prove it within the cost.
        const PlayCost c = play_cost(s, frontier[i]);
        column[i] = c.move.column;
        if (c.positions > sparse_cost)
          report(frontier[i], "no entry, and level 3's solver costs " + std::to_string(c.positions) + " positions", false);
      });
      proven += found;
    }
    std::fprintf(stderr, "make_book: %zu positions with %d pieces, %.0f s so far\n", frontier.size(), pieces, seconds());
    if (pieces + 2 > sparse_last) break;
    std::vector<Bitboard> next;
    for (std::size_t i = 0; i < frontier.size(); ++i) replies(frontier[i], column[i], next);
    if (pieces + 2 > last)
      with_mirror_images(next);
    else
      dedupe(next);
    frontier = std::move(next);
  }
  if (check) {
    const auto unreached = static_cast<std::size_t>(std::count(reached.begin(), reached.end(), false));
    std::fprintf(stderr,
                 "make_book: %zu of the book's %zu entries proven again, %zu wrong, %zu positions without one, "
                 "%zu entries no position reaches\n",
                 proven - wrong, entries.size(), wrong, missing, unreached);
    return wrong || missing || unreached ? 1 : 0;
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
  std::fprintf(stderr, "make_book: %zu entries written to %s in %.0f s\n", made.size(), write, seconds());
  return 0;
}

}  // namespace trivola

int main(int argc, char** argv) { return trivola::make_book_main(argc, argv); }
