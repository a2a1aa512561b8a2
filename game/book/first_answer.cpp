#include "game/book/first_answer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/bitboard_lines.h"
#include "game/book.h"
#include "game/book/parallel.h"

namespace trivola::book_maker {

namespace {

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

}  // namespace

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

}  // namespace trivola::book_maker
