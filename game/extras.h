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

// Chooses the mode for the games that follow, and the names the board's
// legend gives the sides.
void choose_game_mode(const GameMode& mode);

// juego for any mode but the original: from the empty board to the end,
// with stat as juego leaves it (1 tie, 2 blue wins, 3 white wins).
void play_chosen_game();

}  // namespace trivola
