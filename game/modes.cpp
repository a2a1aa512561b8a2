#include "game/modes.h"

#include <array>

#include "game/board.h"
#include "game/computer.h"
#include "game/search.h"
#include "game/turn_steps.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/hint.h"
#include "screens/screens.h"

namespace trivola {

namespace {

GameMode mode;

// The pieces of the game in the order they were dropped, for undo.
struct Move {
  int row, col;
};
Move moves[kFilas * kColumnas];
int move_count = 0;

// The hint on the screen: each column's outcome and the lit column.
bool hint_shown = false;
HintOutcome hint_outcomes[kColumnas];
int hinted_column = -1;  // -1: none lit

// White moves when both sides have as many pieces.
int side_to_move() { return move_count % 2 == 0 ? kWhiteSide : kBlueSide; }

// The drawing state as the board screen and the pieces leave it: the
// colour and fill of the last piece dropped, or tablero's yellow and white
// before the first. The result line is written in that colour, so a hint,
// an undo or the turn's mark must leave it as a game without them would.
void restore_drawing_state() {
  if (move_count == 0) {
    setcolor(kYellow);
    setfillstyle(SOLID_FILL, kWhite);
    return;
  }
  const Move& last = moves[move_count - 1];
  const int c = piece_colour(tabla[last.row][last.col]);
  setfillstyle(SOLID_FILL, c);
  setcolor(c);
}

// With two players, the label of the side to move stands out; none once
// the game is over.
void show_turn(int side) {
  if (mode.players != 2) return;
  mark_turn(side == kWhiteSide ? Turn::white : side == kBlueSide ? Turn::blue : Turn::none);
  restore_drawing_state();
}

void hide_hint() {
  if (!hint_shown) return;
  erase_hint(hint_outcomes, hinted_column);
  hint_shown = false;
  hinted_column = -1;
  restore_drawing_state();
}

// What each column leads to, and level 3's column lit. A column the solver
// cannot prove within level 3's budget (in two players' games, off the
// book's lines) shows "?": an honest "not known" rather than a guess.
void show_hint(int side) {
  if (hint_shown) return;  // the position has not changed
  const std::array<int, kColumnas> outcomes = column_outcomes(tabla, side);
  for (int c = 0; c < kColumnas; ++c) {
    const int o = outcomes[static_cast<std::size_t>(c)];
    hint_outcomes[c] = o == kFullColumn ? kHintNone : o == kNoScore ? kHintUnknown : static_cast<HintOutcome>(o);
  }
  hinted_column = level3_search(tabla, side).column;
  draw_hint(hint_outcomes, hinted_column);
  hint_shown = true;
  restore_drawing_state();
}

void record_move() {
  moves[move_count++] = {linea, columna};
  hide_hint();
}

// The moves an undo takes back: one player's own last move and the
// computer's answer after it, if it answered (a winning move has none); with
// two players, the last move alone. None when there are not as many.
int moves_to_take_back() {
  const int n = mode.players == 2 || move_count % 2 == 1 ? 1 : 2;
  return move_count < n ? 0 : n;
}

// Takes the moves off the board at once, without ficha's pause. Returns
// how many it took.
int take_back() {
  const int n = moves_to_take_back();
  for (int i = 0; i < n; ++i) {
    const Move m = moves[--move_count];
    tabla[m.row][m.col] = 0;
    draw_piece(hole_x(m.col), hole_y(m.row), kBlack);
  }
  if (move_count > 0) {
    linea = moves[move_count - 1].row;
    columna = moves[move_count - 1].col;
  }
  hide_hint();
  restore_drawing_state();
  return n;
}

// A turn at the keyboard for the side with pieces `side`, as the original
// human's turn (the same steps): F1-F7 drop, F8 gives the game to the other
// side. With the assist, H and U (or Backspace) too; an extended key's scan
// code is never one of them.
void keyboard_turn(int side) {
  show_turn(side);
  bool side_changed = false;
  do {
    t_valido = 0;
    const bool extended = read_turn_key();
    act_on_turn_key(side);
    if (t_valido == 1) record_move();
    if (key == kF8 || t_valido == 1 || !mode.assist || extended) continue;
    if (key == 'H' || key == 'h') show_hint(side);
    if (key == 'U' || key == 'u' || key == kBackspace) side_changed = take_back() == 1;
  } while (!side_changed && chk_tablero() == 1 && t_valido == 0 && key != kF8 && stat == 0);
  end_if_board_full();
}

// The computer's answer. Level 1 is pc itself, which ends the game on a
// four of its own; levels 2 and 3 think, then drop as it does.
void computer_turn() {
  if (mode.level == 1) {
    pc();
    moves[move_count++] = {linea, columna};
    return;
  }
  const int col = mode.level == 2 ? level2_column(tabla, kBlueSide) : level3_search(tabla, kBlueSide).column;
  tiro(col, kBlueSide, piece_colour(kBlueSide));
  record_move();
  ends_with_four(kBlueSide);
}

// Turns until the game is over. Unlike the original, a full board is a tie
// as soon as its last piece lands, without waiting for one more key.
void play_on() {
  do {
    const int side = side_to_move();
    keyboard_turn(side);
    if (t_valido == 1 && ends_with_four(side)) break;
    if (mode.players == 1 && t_valido == 1 && stat != kTie) computer_turn();
    if (continuar == 0) end_if_board_full();
  } while (continuar == 0);
  // F8 ends the game without a move: the result screen shows no hint.
  hide_hint();
  show_turn(0);
}

// The board screen drawn anew with the pieces still in play: the screen a
// game that never had the moves taken back would show.
void redraw_board() {
  tablero();
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c)
      if (tabla[r][c] != 0) draw_piece(hole_x(c), hole_y(r), piece_colour(tabla[r][c]));
  restore_drawing_state();
}

}  // namespace

const GameMode& game_mode() { return mode; }

void choose_game_mode(const GameMode& chosen) {
  mode = chosen;
  name_the_sides(mode.players);
}

void play_chosen_game() {
  move_count = 0;
  hint_shown = false;
  hinted_column = -1;
  play_on();
}

bool take_back_at_the_end(int code) {
  if (!mode.assist || (code != 'U' && code != 'u' && code != kBackspace)) return false;
  take_back();
  stat = 0;
  continuar = 0;
  redraw_board();
  play_on();
  return true;
}

}  // namespace trivola
