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
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/bitboard_lines.h"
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

// Each thread's solvers: one that proves, with a large table and no
// budget, and one as level 3's at play, which measures what a move costs it.
struct Solvers {
  Solver proof{kTableBits};
  Solver play{kLevel3TableBits};
};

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

// The sparse section keeps both mirror images of a position: where the book
// has no entry, level 3's solver may answer one image with another column
// than the mirror of the other's (centre-first order is not symmetric), and
// may need more positions for it. The images of one position end up side by
// side.
void with_mirror_images(std::vector<Bitboard>& v) {
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(Bitboard::from_key(v[i].mirrored_key()));
  std::sort(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) {
    return canonical(a) != canonical(b) ? canonical(a) < canonical(b) : a.key() < b.key();
  });
  v.erase(std::unique(v.begin(), v.end(), [](const Bitboard& a, const Bitboard& b) { return a.key() == b.key(); }),
          v.end());
}

// The column of a book entry (stored for the image with the smaller key)
// in the image `b`.
BookMove move_in(std::uint64_t entry, const Bitboard& b) {
  BookMove m = entry_move(entry);
  if (b.mirrored_key() < b.key()) m.column = kColumnas - 1 - m.column;
  return m;
}

// Runs `work(i, solvers)` for every i below n on `threads` threads, each
// with its own solvers.
template <class Work>
void parallel(std::size_t n, int threads, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < std::min(static_cast<std::size_t>(threads), n); ++t)
    pool.emplace_back([&] {
      Solvers solvers;
      for (std::size_t i; (i = next++) < n;) work(i, solvers);
    });
  for (auto& t : pool) t.join();
}

int usage() {
  std::fprintf(stderr,
               "usage: make_book --write FILE [--last N] [--first M] [--sparse-last S] [--sparse-cost C] [--known BOOK] [--threads T]\n"
               "       make_book --check FILE [--last N] [--sparse-last S] [--sparse-cost C] [--threads T] [--check-from P]\n");
  return 2;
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

// The piece a loss with this score (for the side to move at `pieces`)
// comes with: the opponent's last piece that can make it.
int losing_piece(int score, int pieces) {
  int n = 44 + 2 * score;
  if (n % 2 != pieces % 2) --n;  // the opponent's pieces have the other parity
  return n;
}

// When every first answer loses: the column that loses latest, the first
// in centre-first order among the latest, as perfect_move chooses. A
// column's score is the lowest its human replies leave, so it is at least
// t when every reply's is, which one null-window probe tells for each
// reply the book does not already show won or drawn for the computer;
// t is tried from the latest loss (-1) down, so the first column that
// passes is the one.
std::optional<SearchResult> latest_loss(const Bitboard& b, const std::vector<int>& candidates, int threads) {
  const auto start = std::chrono::steady_clock::now();
  for (int t = -1; t >= -win_score(b.pieces + 2); --t)
    for (const int c : candidates) {
      Bitboard after = b;
      after.play(c);
      std::vector<int> holds(kColumnas, 1);
      parallel(kColumnas, threads, [&](std::size_t h, Solvers& s) {
        const int reply = static_cast<int>(h);
        if (!after.can_play(reply)) return;
        if (after.wins_with(reply)) {
          holds[h] = 0;
          return;
        }
        Bitboard next = after;
        next.play(reply);
        if (const auto m = book_move(next); m && m->outcome >= 0) return;
        s.proof.new_search(~std::uint64_t{0});
        holds[h] = s.proof.score_within(next, t - 1, t) >= t;
      });
      if (std::find(holds.begin(), holds.end(), 0) != holds.end()) continue;
      std::fprintf(stderr, "make_book: column %d loses latest, with piece %d of the game (%.0f s)\n", c + 1,
                   losing_piece(t, b.pieces), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      SearchResult r;
      r.column = c;
      r.outcome = -1;
      r.solved = true;
      return r;
    }
  return std::nullopt;
}

// The computer's first answer, one piece down, where the solver alone
// would need hours: each candidate column's result is the worst, for the
// computer, of the positions every human reply leaves (3 pieces), each
// proven by the solver or read from the --known book. The first column in
// centre-first order that wins, else that ties, else the one that loses
// latest (latest_loss).
std::optional<SearchResult> first_answer(const Bitboard& b, int threads) {
  const unsigned safe = b.safe_columns();
  std::vector<int> candidates;
  for (const int c : bitboard::kCentreFirst)
    if (safe >> c & 1) candidates.push_back(c);
  std::optional<SearchResult> tie;
  for (const int c : candidates) {
    Bitboard after = b;
    after.play(c);
    std::vector<int> result(kColumnas, 1);  // for the computer, after each human reply
    parallel(kColumnas, threads, [&](std::size_t h, Solvers& s) {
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
      s.proof.new_search(~std::uint64_t{0});
      result[h] = s.proof.outcome(next);
    });
    const int worst = *std::min_element(result.begin(), result.end());
    SearchResult r;
    r.column = c;
    r.outcome = worst;
    r.solved = true;
    if (worst == 1) return r;
    if (worst == 0 && !tie) tie = r;
  }
  return tie ? tie : latest_loss(b, candidates, threads);
}

// What a sparse section's position costs level 3 at play, in positions; more
// than its budget when it cannot prove it there.
struct PlayCost {
  SearchResult move;
  std::uint64_t positions;
};
PlayCost play_cost(Solvers& s, const Bitboard& b) {
  const SearchResult r = perfect_move(s.play, b, kLevel3Budget);
  return {r, r.solved ? r.positions : kLevel3Budget + 1};
}

// One number of pieces of the sparse section, made: every image's cost at
// play; an entry for each position of which an image costs more than
// `cost_limit` (proven on that image; kept from the --known book where it
// has one); the column each image is answered with, the entry's where there
// is one, as book_move gives it.
struct SparseLevel {
  std::vector<int> column;
  std::vector<std::uint64_t> entries;
  std::uint64_t dearest_left = 0;  // the dearest image answered without an entry
  bool disagrees = false;          // a proof found another move than level 3's solver
};
SparseLevel write_sparse_level(const std::vector<Bitboard>& frontier, std::uint64_t cost_limit, int threads) {
  const std::size_t n = frontier.size();
  SparseLevel level;
  level.column.assign(n, -1);
  std::vector<PlayCost> cost(n);
  std::vector<std::uint64_t> entry(n, 0);  // 0: none (no key is 0)
  parallel(n, threads, [&](std::size_t i, Solvers& s) {
    if (const auto m = book_move(frontier[i]))
      entry[i] = book_entry(frontier[i], m->column, m->outcome);
    else
      cost[i] = play_cost(s, frontier[i]);
  });
  // The images needing a proof: the first too dear one of each position
  // without an entry yet.
  std::vector<std::size_t> to_prove;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i + 1;
    while (end < n && canonical(frontier[end]) == canonical(frontier[i])) ++end;
    bool has_entry = false;
    for (std::size_t k = i; k < end; ++k) has_entry = has_entry || entry[k];
    for (std::size_t k = i; k < end && !has_entry; ++k)
      if (cost[k].positions > cost_limit) {
        to_prove.push_back(k);
        has_entry = true;
      }
    i = end;
  }
  std::atomic<bool> disagrees{false};
  parallel(to_prove.size(), threads, [&](std::size_t j, Solvers& s) {
    const std::size_t i = to_prove[j];
    const SearchResult r = perfect_move(s.proof, frontier[i], ~std::uint64_t{0});
    if (cost[i].move.solved && (r.column != cost[i].move.column || r.outcome != cost[i].move.outcome)) disagrees = true;
    entry[i] = book_entry(frontier[i], r.column, r.outcome);
  });
  level.disagrees = disagrees;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i + 1;
    while (end < n && canonical(frontier[end]) == canonical(frontier[i])) ++end;
    std::uint64_t e = 0;
    for (std::size_t k = i; k < end; ++k) e = std::max(e, entry[k]);
    if (e) level.entries.push_back(e);
    for (std::size_t k = i; k < end; ++k) {
      level.column[k] = e ? move_in(e, frontier[k]).column : cost[k].move.column;
      if (!e) level.dearest_left = std::max(level.dearest_left, cost[k].positions);
    }
    i = end;
  }
  return level;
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
