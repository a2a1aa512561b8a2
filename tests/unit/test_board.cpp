// The board state, the piece drop with its fall animation, and the
// board-full test.
#include <gtest/gtest.h>

#include <vector>

#include "game/board.h"
#include "platform/drawing/framebuffer.h"
#include "platform/test_hooks.h"
#include "support/board_text.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

using test::ScriptedRun;

constexpr int kCellX[kColumnas] = {135, 197, 259, 321, 383, 445, 507};
constexpr int kCellY[kFilas] = {170, 220, 270, 320, 370, 420};

// What the screen shows in one column at the moment of one delay: the rows
// whose centre is lit, and the colour just drawn.
struct Frame {
  int colour;
  std::vector<int> lit_rows;
  std::int16_t landing_cell;  // tabla at the landing cell during the pause
  bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
  os << "{colour " << f.colour << ", rows";
  for (int r : f.lit_rows) os << ' ' << r;
  return os << ", cell " << f.landing_cell << '}';
}

void fill_column(int column, int pieces, int code) {
  for (int r = kFilas - 1; r >= kFilas - pieces; --r) tabla[r][column] = static_cast<std::int16_t>(code);
}

struct DropCase {
  int pieces_below;  // already in the column
  int code;
  int colour;
};

class Drop : public ::testing::TestWithParam<DropCase> {};

// For every column: the piece shows in each row it passes and is erased
// again, rests on the column's pieces, and is written only after the last
// drawing. The row is found by the fall itself.
TEST_P(Drop, FallsRowByRowAndLandsOnTheColumn) {
  const DropCase& dc = GetParam();
  const int landing = kFilas - 1 - dc.pieces_below;
  for (int column = 0; column < kColumnas; ++column) {
    ScriptedRun session;
    inicio();
    fill_column(column, dc.pieces_below, 3 - dc.code);
    std::vector<Frame> frames;
    set_delay_observer([&](unsigned ms) {
      EXPECT_EQ(ms, 150u);
      Frame f{drawing_state().color, {}, tabla[landing][column]};
      for (int r = 0; r < kFilas; ++r)
        if (get_pixel(kCellX[column], kCellY[r]) != 0) f.lit_rows.push_back(r);
      frames.push_back(f);
    });
    tiro(column, dc.code, dc.colour);
    set_delay_observer(nullptr);

    std::vector<Frame> expected;
    for (int r = 0; r < landing; ++r) {
      expected.push_back({dc.colour, {r}, 0});
      expected.push_back({0, {}, 0});
    }
    expected.push_back({dc.colour, {landing}, 0});
    EXPECT_EQ(frames, expected) << "column " << column;
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(2 * landing + 1));

    EXPECT_EQ(linea, landing);
    EXPECT_EQ(columna, column);
    EXPECT_EQ(tabla[landing][column], dc.code);
    EXPECT_EQ(test::count_cells(dc.code), 1) << test::board_text();
    EXPECT_EQ(test::count_cells(3 - dc.code), dc.pieces_below) << test::board_text();
    // The landed piece's colour stays current for the result line.
    EXPECT_EQ(drawing_state().color, dc.colour);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, Drop,
                         ::testing::Values(DropCase{0, 1, 15}, DropCase{1, 2, 1}, DropCase{2, 1, 15},
                                           DropCase{3, 2, 1}, DropCase{4, 1, 15}, DropCase{5, 2, 1}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                           return std::to_string(info.param.pieces_below) + "_below_code_" +
                                  std::to_string(info.param.code);
                         });

TEST(Drop, EmptyColumnDrawsEveryRowWithItsPause) {
  ScriptedRun session;
  inicio();
  tiro(2, kWhiteSide, kWhite);
  EXPECT_EQ(session.delays(), 11);
  EXPECT_EQ(session.delayed_ms(), 1650u);
  EXPECT_EQ(linea, 5);
  EXPECT_EQ(columna, 2);
}

TEST(Drop, ColumnWithOnlyTheTopFreeDrawsOnlyTheLanding) {
  ScriptedRun session;
  inicio();
  fill_column(4, 5, 1);
  tiro(4, kBlueSide, kBlue);
  EXPECT_EQ(session.delays(), 1);
  EXPECT_EQ(session.delayed_ms(), 150u);
  EXPECT_EQ(session.delay_colours(), std::vector<int>{1});
  EXPECT_EQ(linea, 0);
  EXPECT_EQ(columna, 4);
  EXPECT_EQ(tabla[0][4], 2);
}

// Pieces drawn at the cell centres of the board screen: a landed piece
// covers its centre and the points 18 pixels either side, nothing of the
// neighbouring cells.
TEST(Drop, PieceIsDrawnAtItsCellCentre) {
  ScriptedRun session;
  inicio();
  tiro(6, kWhiteSide, kWhite);
  const int x = kCellX[6], y = kCellY[5];
  EXPECT_EQ(get_pixel(x, y), kWhite);
  EXPECT_EQ(get_pixel(x - 18, y), kWhite);
  EXPECT_EQ(get_pixel(x + 18, y), kWhite);
  EXPECT_EQ(get_pixel(x, y - 18), kWhite);
  EXPECT_EQ(get_pixel(x, y + 18), kWhite);
  EXPECT_EQ(get_pixel(kCellX[5], y), kBlack);
  EXPECT_EQ(get_pixel(x, kCellY[4]), kBlack);
}

TEST(BoardFull, OneEmptyCellAnywhereIsRoom) {
  ScriptedRun session;
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) {
      for (auto& row : tabla)
        for (auto& cell : row) cell = static_cast<std::int16_t>(1 + (&cell - &tabla[0][0]) % 2);
      tabla[r][c] = 0;
      EXPECT_EQ(chk_tablero(), 1) << "empty cell " << r << "," << c;
    }
}

TEST(BoardFull, FullAndEmptyBoards) {
  ScriptedRun session;
  for (auto& row : tabla)
    for (auto& cell : row) cell = 2;
  EXPECT_EQ(chk_tablero(), 0);
  tabla[0][0] = 1;
  EXPECT_EQ(chk_tablero(), 0);
  inicio();
  EXPECT_EQ(chk_tablero(), 1);
  EXPECT_EQ(session.delays(), 0);
}

TEST(Inicio, ResetsTheBoardAndEveryStateVariableAndDrawsNothing) {
  ScriptedRun session;
  for (auto& row : tabla)
    for (auto& cell : row) cell = 2;
  key = 0x42;
  stat = 3;
  t_valido = 1;
  continuar = 1;
  linea = 4;
  columna = 6;
  const DrawingState before = drawing_state();
  inicio();
  for (int r = 0; r < kFilas; ++r)
    for (int c = 0; c < kColumnas; ++c) EXPECT_EQ(tabla[r][c], 0) << r << "," << c;
  EXPECT_EQ(key, 0);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(t_valido, 0);
  EXPECT_EQ(continuar, 0);
  EXPECT_EQ(linea, 0);
  EXPECT_EQ(columna, 0);
  EXPECT_EQ(session.delays(), 0);
  EXPECT_EQ(drawing_state().color, before.color);
  EXPECT_EQ(drawing_state().fill_color, before.fill_color);
}

}  // namespace
}  // namespace trivola
