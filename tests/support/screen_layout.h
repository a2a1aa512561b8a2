// Where every text of every screen must stand and in what colour, face and
// size, written from what the screens must show and not taken from the
// tables they draw with (screens/), so that tests can hold the screens to
// it: a text moved or recoloured there fails against this.
#pragma once

#include <string>
#include <vector>

namespace trivola::test {

struct LaidOutText {
  int x, y;  // the top-left corner of its box
  int font, size;
  int colour;
  std::string text;
};

// Each screen's texts in the order they are drawn. The menu and the
// instructions begin with the frame's title.
const std::vector<LaidOutText>& menu_layout();
const std::vector<LaidOutText>& board_layout();
const std::vector<LaidOutText>& instructions_layout();
// Below its heading and PROGRAMADORES the credits' wording (names, school)
// is the screen's own; where each row stands and how it looks is fixed, so
// those rows take their words from the screen's table.
std::vector<LaidOutText> credits_layout();
// The result line for `stat` (1-3), in `colour`: the last piece's, or the
// board's yellow when no piece was dropped.
LaidOutText result_line_layout(int stat, int colour);

// With two players: the board as white is to move, whose legend names them
// "Jugador 1" (white) and "Jugador 2" (blue), and the result
// line for stat 1 (tie), 2 (blue wins) or 3 (white wins).
const std::vector<LaidOutText>& two_player_board_layout();
LaidOutText two_player_result_line_layout(int stat, int colour);

}  // namespace trivola::test
