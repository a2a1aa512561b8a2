// The whole program run in-process on the headless platform, with what
// must hold whatever the keys checked while it runs: at every piece
// drawing, at every key the game reads, and at the end.
//
// The keys come the way a user's do: the codes of a key script (as
// parse_key_script gives them for a key file), or key events typed at the
// keyboard, turned into codes by the one KeyTranslator and queued with
// push_key_press, the 15-press queue dropping what overflows it. Keys can
// be typed while a piece falls, as well as while the program waits.
//
// The checks, with the screen followed through the menu loop's states
// (menu, game, result line, credits, instructions) by the codes read:
//   - every cell of tabla is 0, 1 or 2, and gravity holds in every column;
//   - the human has as many pieces as the computer, or one more;
//   - stat and continuar agree (0 and 0 during a game, 1-3 and 1 after);
//     a tie has a full board, a human win a human four, a computer win a
//     computer four or an F8, and a computer four is always its win;
//   - during a game every cell on the screen shows what tabla holds (an
//     empty hole, or a piece of its side's colour, the hole's rim intact),
//     but for the one piece falling while it is drawn; no piece is drawn
//     outside a game;
//   - the result line is the text for stat at its place, in the colour of
//     the last piece placed (yellow when there was none), and nothing else
//     is drawn below the board;
//   - the menu, the credits and the instructions look the same every time.
//
// The menu loop's state decides what the screen must show: so the checks at
// a key read look at the screen the key was awaited on, and where the keys
// run out, at the screen the program is left waiting on.
//
// Shared by the fuzz target and the tests that replay its inputs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "support/scripted_run.h"

namespace trivola::test {

struct CheckedRun {
  std::string violation;             // the first broken rule; empty when none
  int games_finished = 0;            // games that reached their result line
  std::array<int, 4> results{};      // finished games by stat (1 tie, 2, 3)
  int menu_returns = 0;              // times trivola::main returned (S)
  std::uint64_t drawings = 0;        // piece drawings (delays)
  std::uint64_t key_reads = 0;       // codes the game read
};

// Called as each game reaches its result line, with the run so far.
using GameOverObserver = std::function<void(const CheckedRun&)>;

// Plays `codes` as a key script, the games in `mode`. trivola::main is
// started again each time it returns (S), until every code is used; the
// run then stops where the program asks for one key more. In a chosen mode
// the same rules hold, as that mode has them: with two players either side
// may give up, and the result line names the players; a piece taken back
// leaves the board and the screen, and the result line takes the colour
// of the last piece still on the board.
CheckedRun run_checked(const std::uint8_t* codes, std::size_t size, std::int64_t clock = kReferenceClock,
                       const GameOverObserver& on_game_over = nullptr, const GameMode& mode = {});

// One thing the user does at the keyboard.
struct TypedEvent {
  enum Kind { key_down, key_up, text, pause } kind = pause;
  KeyDown key;       // key_down
  std::string utf8;  // text
  // pause: the typing goes on when the program next waits for a key; else
  // at its next wait of any kind (for a key, or in a piece's pause).
  bool until_key_wait = false;
};

// Types `events` at the keyboard, up to a pause at a time, at the program's
// waits. Ends, as above, where the program waits for a key once they are
// all typed.
CheckedRun run_checked_keyboard(const std::vector<TypedEvent>& events, std::int64_t clock = kReferenceClock,
                                const GameOverObserver& on_game_over = nullptr);

// What is wrong with the board and the game state right now; empty when
// nothing is.
std::string state_problem();

// What the screen shows wrong of tabla right now; with `falling`, one empty
// cell may show the piece being drawn on its way down.
std::string cells_problem(bool falling = false);

// What is wrong with the rows below the board for the result line of
// `stat` in `colour`, with `players` players.
std::string result_line_problem(int stat, int colour, int players = 1);

}  // namespace trivola::test
