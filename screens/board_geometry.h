// Where the board sits on the picture: the board screen draws its holes
// here, the game drops its pieces into them, and a click on a column is
// found by them.
#pragma once

namespace trivola {

constexpr int kBoardRows = 6;
constexpr int kBoardColumns = 7;

constexpr int kColumnStep = 62;  // between the centres of two columns
constexpr int kRowStep = 50;
constexpr int kHoleRadius = 23;
// Two pixels smaller, a piece leaves a black ring inside the hole's rim.
constexpr int kPieceRadius = 21;

// The centre of the hole in row `row` (0 at the top), column `column`.
constexpr int hole_x(int column) { return 135 + kColumnStep * column; }
constexpr int hole_y(int row) { return 170 + kRowStep * row; }

}  // namespace trivola
