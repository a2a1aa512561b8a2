// The whole program run in-process on the headless platform from raw key
// codes, with what must hold whatever the keys checked while it runs:
// after every piece drawing, at every key read and at the end.
//
//   - every cell of tabla is 0, 1 or 2, and gravity holds in every column;
//   - the human has as many pieces as the computer, or one more;
//   - stat and continuar agree (0 and 0 during a game, 1-3 and 1 after);
//     a tie has a full board, a human win a human four, a computer win a
//     computer four or an F8, and a computer four is always its win;
//   - the screen holds only the 16 palette colours, and so does the
//     drawing state.
//
// Shared by the fuzz target and the tests that replay its inputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace trivola::test {

struct CheckedRun {
  std::string violation;             // the first broken rule; empty when none
  int games_finished = 0;            // games that reached their result line
  std::array<int, 4> results{};      // finished games by stat (1 tie, 2, 3)
  int menu_returns = 0;              // times trivola::main returned (S)
  std::uint64_t drawings = 0;        // piece drawings (delays)
  std::uint64_t key_reads = 0;
};

// The clock the runs use, so that they repeat exactly.
constexpr std::int64_t kCheckedRunClock = 1700000000;

// Called as each game reaches its result line, with the run so far.
using GameOverObserver = std::function<void(const CheckedRun&)>;

// Plays `size` codes as the keyboard. trivola::main is started again each
// time it returns (S), until every code is used; the run then stops where
// the program asks for one key more.
CheckedRun run_checked(const std::uint8_t* data, std::size_t size, std::int64_t clock = kCheckedRunClock,
                       const GameOverObserver& on_game_over = nullptr);

// What is wrong with the board, the game state, the drawing state and the
// screen right now; empty when nothing is.
std::string state_problem();

}  // namespace trivola::test
