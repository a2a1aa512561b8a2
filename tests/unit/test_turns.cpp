// The human's turn and the turn loop, driven by scripted keys on the
// headless platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/turns.h"
#include "platform/console.h"
#include "support/board_text.h"
#include "support/scripted_run.h"
#include "support/test_names.h"

namespace trivola {
namespace {

using test::BoardRows;
using test::ch;
using test::F;
using test::ScriptedRun;
using test::keys;
using test::ScriptEnded;

using Script = std::vector<std::uint8_t>;

// A full board with no line of four anywhere.
constexpr BoardRows kFullNoLine = {"XXOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX"};

// The colours of the pieces that came to rest, in order: a drawing in a
// side's colour not followed by an erasing one.
std::vector<int> landings(const std::vector<int>& colours) {
  std::vector<int> out;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colours[i] != 0 && (i + 1 == colours.size() || colours[i + 1] != 0)) out.push_back(colours[i]);
  return out;
}

struct ColumnKey {
  const char* name;
  Script script;
  int column;
};

void PrintTo(const ColumnKey& k, std::ostream* os) { *os << k.name; }

class ColumnKeys : public ::testing::TestWithParam<ColumnKey> {};

TEST_P(ColumnKeys, DropAPieceIntoTheirColumn) {
  const ColumnKey& k = GetParam();
  ScriptedRun session(k.script);
  inicio();
  jugador();
  EXPECT_EQ(t_valido, 1);
  EXPECT_EQ(linea, 5);
  EXPECT_EQ(columna, k.column);
  EXPECT_EQ(tabla[5][k.column], 1);
  EXPECT_EQ(test::count_cells(1), 1);
  EXPECT_EQ(key, 0x3B + k.column);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(continuar, 0);
  EXPECT_EQ(landings(session.delay_colours()), std::vector<int>{15});
}

const ColumnKey kColumnKeys[] = {
    {"F1", F(1), 0}, {"F2", F(2), 1}, {"F3", F(3), 2}, {"F4", F(4), 3},
    {"F5", F(5), 4}, {"F6", F(6), 5}, {"F7", F(7), 6},
    // The same codes typed as plain characters.
    {"semicolon", ch(';'), 0}, {"less", ch('<'), 1}, {"equals", ch('='), 2}, {"greater", ch('>'), 3},
    {"question", ch('?'), 4}, {"at", ch('@'), 5}, {"A", ch('A'), 6},
    // An extended key whose scan code is a column key's.
    {"extended_0x41", Script{0, 0x41}, 6},
};

INSTANTIATE_TEST_SUITE_P(Turns, ColumnKeys, ::testing::ValuesIn(kColumnKeys),
                         [](const ::testing::TestParamInfo<ColumnKey>& info) { return std::string(info.param.name); });

class ForfeitKeys : public ::testing::TestWithParam<Script> {};

TEST_P(ForfeitKeys, EndTheGameForTheComputerWithoutAPiece) {
  ScriptedRun session(GetParam());
  inicio();
  juego();
  EXPECT_EQ(stat, 2);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(t_valido, 0);
  EXPECT_EQ(key, 0x42);
  EXPECT_EQ(test::count_cells(1) + test::count_cells(2), 0);
  EXPECT_EQ(session.delays(), 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, ForfeitKeys, ::testing::Values(F(8), ch('B')),
                         [](const auto& info) { return info.param.size() == 2 ? "F8" : "B"; });

// Keys that mean nothing are passed over without a drawing; the column key
// after them is the one that plays.
TEST(Turns, OtherKeysDoNothing) {
  Script script;
  for (char c = 'C'; c <= 'Z'; ++c) script.push_back(static_cast<std::uint8_t>(c));
  for (char c = 'a'; c <= 'z'; ++c) script.push_back(static_cast<std::uint8_t>(c));
  for (char c = '0'; c <= '9'; ++c) script.push_back(static_cast<std::uint8_t>(c));
  script = keys({script, ch('\r'), ch(27), ch(' '), ch(':'), ch('C'), F(9), F(10),
                 Script{0, 0x48}, Script{0, 0x50}, Script{0, 0x4B}, Script{0, 0x4D},  // arrows
                 Script{0, 0x53}, Script{0, 0x3A}, Script{0, 0x43}, Script{0, 0},
                 Script{0xFF}, Script{0xBB},  // codes that read as negative chars
                 F(3)});
  ScriptedRun session(script);
  inicio();
  jugador();
  EXPECT_EQ(t_valido, 1);
  EXPECT_EQ(columna, 2);
  EXPECT_EQ(test::count_cells(1), 1);
  EXPECT_EQ(session.delays(), 11);
  EXPECT_EQ(stat, 0);
}

TEST(Turns, AnIgnoredKeyLeavesTheTurnWaiting) {
  for (const Script& script : {ch('a'), ch('b'), F(9), ch('1')}) {
    ScriptedRun session(script);
    inicio();
    EXPECT_THROW(jugador(), ScriptEnded);
    EXPECT_EQ(session.delays(), 0);
    EXPECT_EQ(stat, 0);
  }
}

TEST(Turns, FullColumnIsIgnored) {
  ScriptedRun session(keys({F(3), ch('='), F(1)}));
  inicio();
  test::set_board({"..X....", "..O....", "..X....", "..O....", "..X....", "..O...."});
  jugador();
  EXPECT_EQ(columna, 0);
  EXPECT_EQ(linea, 5);
  EXPECT_EQ(session.delays(), 11);  // only the piece in column 0 was drawn
  EXPECT_EQ(test::count_cells(1), 4);
}

// The key is read before the board is looked at: a full board takes one
// more key, whatever it is, and then the game is a tie.
TEST(Turns, FullBoardWaitsForOneKeyThenTies) {
  for (const Script& script : {ch('x'), F(8), F(1), ch('B'), F(10)}) {
    ScriptedRun session(script);
    inicio();
    test::set_board(kFullNoLine);
    jugador();
    EXPECT_EQ(stat, 1);
    EXPECT_EQ(continuar, 1);
    EXPECT_EQ(t_valido, 0);
    EXPECT_EQ(session.delays(), 0);
    // Both codes of an extended key were taken: nothing is left over.
    EXPECT_THROW(getch(), ScriptEnded);
  }
  // With no key at all the turn is still waiting.
  ScriptedRun session;
  inicio();
  test::set_board(kFullNoLine);
  EXPECT_THROW(jugador(), ScriptEnded);
}

TEST(Turns, HumanPieceFillingTheBoardTiesWithoutAComputerMove) {
  ScriptedRun session(F(1));
  inicio();
  test::set_board(kFullNoLine);
  tabla[0][0] = 0;
  juego();
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(tabla[0][0], 1);
  EXPECT_EQ(landings(session.delay_colours()), std::vector<int>{15});
}

TEST(Turns, HumanFourOnTheLastCellWinsOverTheTie) {
  ScriptedRun session(F(1));
  inicio();
  test::set_board(kFullNoLine);
  // Row 0 becomes . X X X O X O: the last cell completes the human's four.
  tabla[0][0] = 0;
  tabla[0][2] = 1;
  tabla[0][3] = 1;
  tabla[0][4] = 2;
  juego();
  EXPECT_EQ(stat, 3);
  EXPECT_EQ(continuar, 1);
}

// The 42nd piece is the computer's: the human then presses one more key and
// the game is a tie.
TEST(Turns, ComputerFillingTheBoardLeavesOneKeyToTie) {
  BoardRows almost = kFullNoLine;
  almost[0] = "..OOXXO";
  {
    ScriptedRun session(F(1));
    inicio();
    test::set_board(almost);
    EXPECT_THROW(juego(), ScriptEnded);
    EXPECT_EQ(tabla[0][0], 1);
    EXPECT_EQ(tabla[0][1], 2);
    EXPECT_EQ(stat, 0);
    EXPECT_EQ(landings(session.delay_colours()), (std::vector<int>{15, 1}));
  }
  ScriptedRun session(keys({F(1), F(8)}));
  inicio();
  test::set_board(almost);
  juego();
  EXPECT_EQ(stat, 1);
  EXPECT_EQ(continuar, 1);
}

TEST(Turns, HumanFourEndsTheGameBeforeTheComputerMoves) {
  ScriptedRun session(F(4));
  inicio();
  test::set_board({".......", ".......", ".......", ".......", "OO.....", "XXX...O"});
  juego();  // no second key is asked for
  EXPECT_EQ(stat, 3);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(tabla[5][3], 1);
  EXPECT_EQ(test::count_cells(2), 3);
  EXPECT_EQ(landings(session.delay_colours()), std::vector<int>{15});
}

struct ComputerFourCase {
  const char* name;
  BoardRows board;
  Script human_key;
  int row, column;  // where the computer's four is completed
};

void PrintTo(const ComputerFourCase& c, std::ostream* os) { *os << c.name; }

class ComputerFour : public ::testing::TestWithParam<ComputerFourCase> {};

// The script holds the human's one key: asking for another would throw.
TEST_P(ComputerFour, EndsTheGameWithoutAnotherHumanTurn) {
  const ComputerFourCase& c = GetParam();
  ScriptedRun session(c.human_key);
  inicio();
  test::set_board(c.board);
  EXPECT_NO_THROW(juego()) << test::board_text();
  EXPECT_EQ(stat, 2);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(tabla[c.row][c.column], 2);
  EXPECT_EQ(linea, c.row);
  EXPECT_EQ(columna, c.column);
  EXPECT_EQ(landings(session.delay_colours()), (std::vector<int>{15, 1}));
}

const ComputerFourCase kComputerFourCases[] = {
    {"its_own_four_elsewhere",
     {".......", ".......", ".......", "......O", "......O", "X.X...O"}, F(1), 2, 6},
    // F3 makes the human's three; blocking it completes the computer's row,
    // or its rising diagonal. The original let the game go on here.
    {"block_completes_its_row",
     {".......", ".......", ".......", ".......", "X......", "XX..OOO"}, F(3), 5, 3},
    {"block_completes_its_diagonal",
     {".......", ".......", "......O", ".....OX", "X...OXO", "XX..OXO"}, F(3), 5, 3},
    // The block is the 42nd piece: the computer's win, not a tie.
    {"block_fills_the_board",
     {"XXX.OO.", "OXXOXOO", "OOXOXXX", "XXOOXXO", "OOXXOOX", "XOOOXXO"}, F(7), 0, 3},
};

INSTANTIATE_TEST_SUITE_P(Turns, ComputerFour, ::testing::ValuesIn(kComputerFourCases),
                         [](const ::testing::TestParamInfo<ComputerFourCase>& info) {
                           return std::string(info.param.name);
                         });

// Keys typed ahead wait in order: the second column key is the human's next
// move, after the computer's answer, and F8 then ends the game at once.
TEST(Turns, TypedAheadKeysAreTakenInOrder) {
  ScriptedRun session(keys({F(1), F(1), ch('z'), F(8)}), 1000);
  inicio();
  juego();  // returns on F8 without asking for another key
  EXPECT_EQ(stat, 2);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(tabla[5][0], 1);
  EXPECT_EQ(test::count_cells(1), 2);
  EXPECT_EQ(test::count_cells(2), 2);
  EXPECT_EQ(landings(session.delay_colours()), (std::vector<int>{15, 1, 15, 1}));
  // Both human pieces went into column 0.
  int human_in_column_0 = 0;
  for (int r = 0; r < kFilas; ++r) human_in_column_0 += tabla[r][0] == 1;
  EXPECT_EQ(human_in_column_0, 2);
}

TEST(Turns, F8AfterTheComputerBlockedEndsAtOnce) {
  // F7 makes the human's three in row 5; the computer blocks its open end,
  // and the human forfeits at once.
  ScriptedRun session(keys({F(7), F(8)}));
  inicio();
  test::set_board({".......", ".......", ".......", ".......", ".......", "O...XX."});
  juego();
  EXPECT_EQ(tabla[5][3], 2);  // the block, at the open end of the three
  EXPECT_EQ(stat, 2);
  EXPECT_EQ(continuar, 1);
  EXPECT_EQ(landings(session.delay_colours()), (std::vector<int>{15, 1}));
}

TEST(Turns, ExtendedKeyReadsTwoCodesOnlyAfterAZero) {
  // 0 then 0 is no key at all; the following F5 plays.
  ScriptedRun session(keys({Script{0, 0}, F(5)}));
  inicio();
  jugador();
  EXPECT_EQ(columna, 4);
}

}  // namespace
}  // namespace trivola
