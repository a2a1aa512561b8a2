// What a player may choose beyond the original game: two players at one
// keyboard, a stronger computer, and a hint and undo. With nothing chosen
// the game is the original one and none of this runs.
#pragma once

namespace trivola {

struct GameMode {
  int players = 1;      // 2: white and blue both at the keyboard
  int level = 1;        // the computer's: 1 the original's rules, 2, 3
  bool assist = false;  // H shows level 3's move, U or Backspace takes moves back

  friend bool operator==(const GameMode&, const GameMode&) = default;
};

// The mode every game is played in; the original game by default.
const GameMode& game_mode();

// Chooses the mode for the games that follow, and the names the board and
// the result lines give the sides.
void choose_game_mode(const GameMode& mode);

// juego for any mode but the original: from the empty board to the end,
// with stat as juego leaves it (1 tie, 2 blue wins, 3 white wins).
void play_chosen_game();

// At the result line, the key `code` (as getch gave it) was pressed. With
// the assist, U and Backspace take back the last move (and the computer's
// answer to it), the board is shown again without them and the game goes
// on until it is over again: then returns true, with the result line to be
// written anew. Any other key, or without the assist: false, nothing done.
bool take_back_at_the_end(int code);

}  // namespace trivola
