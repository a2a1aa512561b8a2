#include "game/extras.h"

#include <array>

#include "game/board.h"
#include "game/computer.h"
#include "game/lines.h"
#include "game/search.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screens/board_geometry.h"
#include "screens/hint.h"
#include "screens/screens.h"

namespace trivola {

namespace {

constexpr signed char kBackspace = 8;

constexpr int kWhite = 1, kBlue = 2;  // cell codes

int colour_of(int code) { return code == kWhite ? 15 : 1; }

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
int side_to_move() { return move_count % 2 == 0 ? kWhite : kBlue; }

// The drawing state as the board screen and the pieces leave it: the
// colour and fill of the last piece dropped, or tablero's yellow and white
// before the first. The result line is written in that colour, so a hint
// or an undo must leave it as a game without them would have.
void restore_drawing_state() {
  if (move_count == 0) {
    setcolor(14);
    setfillstyle(SOLID_FILL, 15);
    return;
  }
  const Move& last = moves[move_count - 1];
  const int c = colour_of(tabla[last.row][last.col]);
  setfillstyle(SOLID_FILL, c);
  setcolor(c);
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
void show_hint(int code) {
  if (hint_shown) return;  // the position has not changed
  const std::array<int, kColumnas> outcomes = column_outcomes(tabla, code);
  for (int c = 0; c < kColumnas; ++c) {
    const int o = outcomes[static_cast<std::size_t>(c)];
    hint_outcomes[c] = o == kFullColumn ? kHintNone : o == kNoScore ? kHintUnknown : static_cast<HintOutcome>(o);
  }
  hinted_column = level3_search(tabla, code).column;
  draw_hint(hint_outcomes, hinted_column);
  hint_shown = true;
  restore_drawing_state();
}

void drop(int col, int code) {
  hide_hint();
  tiro(col, code, colour_of(code));
  moves[move_count++] = {linea, columna};
}

// One player takes back its own last move and the computer's answer; in
// two players, the last move alone, and the other side moves next. Returns
// whether the side to move changed.
bool take_back() {
  const int n = mode.players == 2 ? 1 : 2;
  if (move_count < n) return false;
  for (int i = 0; i < n; ++i) {
    const Move m = moves[--move_count];
    tabla[m.row][m.col] = 0;
    erase_piece(hole_x(m.col), hole_y(m.row));
  }
  if (move_count > 0) {
    linea = moves[move_count - 1].row;
    columna = moves[move_count - 1].col;
  }
  hide_hint();
  restore_drawing_state();
  return n == 1;
}

// A turn at the keyboard for the side with pieces `code`, as the original
// human's turn: F1-F7 drop, F8 gives the game to the other side, a full
// board still takes one key and then is a tie. With the assist, H and U
// (or Backspace) too; an extended key's scan code is never one of them.
void keyboard_turn(int code) {
  bool side_changed = false;
  do {
    t_valido = 0;
    key = static_cast<signed char>(getch());
    const bool extended = key == 0;
    if (extended) key = static_cast<signed char>(getch());
    if (key >= kF1 && key <= kF7) {
      const int k = key - kF1;
      if (tabla[0][k] == 0) {
        t_valido = 1;
        drop(k, code);
      }
    } else if (key == kF8) {
      continuar = 1;
      stat = code == kWhite ? 2 : 3;
    } else if (mode.assist && !extended) {
      if (key == 'H' || key == 'h') show_hint(code);
      if (key == 'U' || key == 'u' || key == kBackspace) side_changed = take_back();
    }
  } while (!side_changed && chk_tablero() == 1 && t_valido == 0 && key != kF8 && stat == 0);
  if (chk_tablero() == 0) {
    stat = 1;
    continuar = 1;
  }
}

// The computer's answer. Level 1 is pc itself, which ends the game on a
// four of its own; levels 2 and 3 think, then drop as it does.
void computer_turn() {
  if (mode.level == 1) {
    pc();
    moves[move_count++] = {linea, columna};
    return;
  }
  const int col = mode.level == 2 ? level2_column(tabla, kBlue) : level3_search(tabla, kBlue).column;
  drop(col, kBlue);
  if (linea_de_3(linea, columna, kBlue) == 1) {
    continuar = 1;
    stat = 2;
  }
}

}  // namespace

const GameMode& game_mode() { return mode; }

void choose_game_mode(const GameMode& chosen) {
  mode = chosen;
  if (mode.players == 2)
    set_board_legend({"Jugador 1", "Jugador 2"});
  else
    set_board_legend({"Jugador", "PC"});
}

void play_chosen_game() {
  move_count = 0;
  hint_shown = false;
  hinted_column = -1;
  do {
    const int code = side_to_move();
    keyboard_turn(code);
    if (t_valido == 1 && linea_de_3(linea, columna, code) == 1) {
      stat = code == kWhite ? 3 : 2;
      continuar = 1;
    } else if (mode.players == 1 && t_valido == 1 && stat != 1) {
      computer_turn();
    }
  } while (continuar == 0);
  // F8 ends the game without a move: the result screen shows no hint.
  hide_hint();
}

}  // namespace trivola
