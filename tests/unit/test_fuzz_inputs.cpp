// The fuzz targets' seed inputs and every input that once broke something
// (fuzz/regressions), replayed with the same checks as the fuzzers, so that
// a fixed fault stays fixed in every build, sanitizers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/board.h"
#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"
#include "screens/screens.h"
#include "support/checked_run.h"
#include "support/scripted_run.h"
#include "support/key_script_check.h"
#include "support/modes_input.h"
#include "support/process.h"
#include "support/program_input.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;

// Every input file of one target, seeds and regressions; dot files (which
// keep empty folders in git) excluded.
std::vector<fs::path> inputs_of(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(TRIVOLA_SOURCE_DIR) / "fuzz" / kind / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

CheckedRun run_input(const std::string& bytes) {
  return run_program_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string corpus_file(const std::string& name) {
  return read_file(fs::path(TRIVOLA_SOURCE_DIR) / "fuzz/corpus/program" / name);
}

TEST(FuzzInputs, ProgramInputsKeepEveryRule) {
  const auto files = inputs_of("program");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    const CheckedRun run = run_input(read_file(file));
    EXPECT_EQ(run.violation, "") << file.filename();
  }
}

TEST(FuzzInputs, ModesInputsKeepEveryRule) {
  const auto files = inputs_of("modes");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    const std::string bytes = read_file(file);
    const CheckedRun run = run_modes_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(run.violation, "") << file.filename();
    EXPECT_GT(run.games_finished, 0) << file.filename() << ": no game reached its end, so nothing after it was checked";
  }
}

TEST(FuzzInputs, KeyScriptInputsKeepEveryRule) {
  const auto files = inputs_of("key_script");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) EXPECT_EQ(key_script_problem(read_file(file)), "") << file.filename();
}

// The checked run must see the games it is given, or its checks after a
// game would check nothing.
TEST(CheckedRun, CountsGamesByTheirResult) {
  const std::string tie = corpus_file("tie.keys");
  const std::string human = corpus_file("human_wins_diagonal.keys");
  ASSERT_FALSE(tie.empty());
  ASSERT_FALSE(human.empty());
  struct Case {
    std::string keys;
    std::array<int, 4> results;
    int menu_returns;
  };
  const Case cases[] = {
      {"x", {0, 0, 0, 0}, 0},
      {"j F8 x j F4 F8 x s", {0, 0, 2, 0}, 1},
      {"j F2 F2 F5 F6 F2 F4", {0, 0, 1, 0}, 0},  // the computer's own four
      {tie, {0, 1, 0, 0}, 1},
      {human, {0, 0, 0, 1}, 1},
      {tie + human + "j F8", {0, 1, 1, 1}, 2},
  };
  for (const Case& c : cases) {
    const CheckedRun run = run_input(c.keys);
    EXPECT_EQ(run.violation, "");
    EXPECT_EQ(run.results, c.results) << c.keys;
    EXPECT_EQ(run.games_finished, c.results[1] + c.results[2] + c.results[3]);
    EXPECT_EQ(run.menu_returns, c.menu_returns);
  }
}

// Typed at the keyboard, through the key translation and the queue, each
// seed game plays exactly as its key file does.
TEST(CheckedRun, TypedKeysPlayAsTheKeyFileDoes) {
  int pairs = 0;
  for (const fs::path& file : inputs_of("program")) {
    if (file.extension() != ".keys") continue;
    fs::path typed = file;
    typed.replace_extension(".typed");
    if (!fs::exists(typed)) continue;
    ++pairs;
    const CheckedRun from_file = run_input(read_file(file));
    const CheckedRun from_keyboard = run_input(read_file(typed));
    EXPECT_EQ(from_keyboard.violation, "") << typed.filename();
    EXPECT_EQ(from_keyboard.results, from_file.results) << typed.filename();
    EXPECT_EQ(from_keyboard.menu_returns, from_file.menu_returns) << typed.filename();
    EXPECT_EQ(from_keyboard.drawings, from_file.drawings) << typed.filename();
    EXPECT_EQ(from_keyboard.key_reads, from_file.key_reads) << typed.filename();
  }
  EXPECT_GE(pairs, 5);
}

// Keys typed while a piece falls wait in the 15-press queue; the rest are
// lost, as on a PC.
TEST(CheckedRun, KeysTypedDuringAFallOverflowTheQueue) {
  const std::string f7 = {0, 6}, pause = {3, 0};
  std::string typed = std::string{static_cast<char>(kTypedInput), 1, 'j'} + pause + f7 + pause;
  for (int i = 0; i < 19; ++i) typed += f7;  // all at the first drawing of the fall
  const CheckedRun run = run_input(typed);
  EXPECT_EQ(run.violation, "");
  // j, the first F7 (0 and its scan code), then 15 of the 19 presses, each
  // read as two codes wherever the game is by then.
  EXPECT_EQ(run.key_reads, 1u + 2u + 2u * 15u);
}

// Each rule, broken by hand on a live platform, is reported.
TEST(CheckedRun, ReportsABrokenBoardOrState) {
  struct Case {
    void (*damage)();
    const char* says;
  };
  const Case cases[] = {
      {[] { tabla[5][0] = 3; }, "holds 3"},
      {[] { tabla[2][4] = 1; }, "floats"},
      {[] { tabla[5][0] = 2; }, "human pieces against"},
      {[] { stat = 2; }, "continuar"},
      {[] { stat = 1, continuar = 1; }, "not full"},
      {[] { stat = 3, continuar = 1; }, "without a human four"},
      {[] { stat = 2, continuar = 1; }, "without F8"},
      {[] {
         for (int c = 0; c < 4; ++c) tabla[5][c] = 1;
         for (int c = 0; c < 3; ++c) tabla[4][c] = 2;
         tabla[5][6] = 2;
       },
       "four in a row"},
      {[] {
         for (int c = 0; c < 4; ++c) tabla[5][c] = 2;
         for (int c = 0; c < 3; ++c) tabla[4][c] = 1;
         tabla[5][6] = 1;
       },
       "the computer has four in a row but stat is 0"},
  };
  for (const Case& c : cases) {
    ScriptedRun session;
    inicio();
    ASSERT_EQ(state_problem(), "");
    c.damage();
    EXPECT_NE(state_problem().find(c.says), std::string::npos) << state_problem();
  }
}

// A screen that disagrees with the board, or a wrong result line, is
// reported: the board screen drawn, then one thing on it made wrong.
TEST(CheckedRun, ReportsAScreenThatDisagreesWithTheBoardOrTheResult) {
  struct Case {
    void (*damage)();
    const char* says;
    bool falling = false;
  };
  const Case cases[] = {
      {[] { tabla[5][3] = 1; }, "cell (5,3) holds 1 but shows colour 0"},
      {[] { tabla[5][3] = 2, tabla[5][4] = 1, ficha(321, 420, kWhite), ficha(383, 420, kWhite); }, "cell (5,3) holds 2 but shows colour 15"},
      {[] { ficha(135, 420, kWhite); }, "cell (5,0) holds 0 but shows colour 15"},
      // One piece on its way down is allowed while it is drawn; two are not.
      {[] { ficha(135, 170, kWhite), ficha(507, 170, kBlue); }, "cell (0,6) holds 0 but shows colour 1", true},
      {[] {
         tabla[5][1] = 1;
         setfillstyle(SOLID_FILL, kWhite);
         setcolor(kWhite);
         pieslice(197, 420, 0, 360, 19);
       },
       "cell (5,1): the piece's edge"},
      {[] {
         setfillstyle(SOLID_FILL, kBlack);
         setcolor(kBlack);
         fillellipse(259, 270, 23, 23);
       },
       "cell (2,2): the hole's rim"},
      {[] { ficha(445, 320, 4); }, "cell (3,5) shows a piece of colour 4"},
  };
  for (const Case& c : cases) {
    ScriptedRun session;
    inicio();
    tablero();
    ASSERT_EQ(cells_problem(c.falling), "");
    c.damage();
    EXPECT_NE(cells_problem(c.falling).find(c.says), std::string::npos) << cells_problem(c.falling);
  }

  ScriptedRun session;
  inicio();
  tablero();
  EXPECT_NE(result_line_problem(kBlueWins, kBlue).find("the result line for stat 2 in colour 1"), std::string::npos);
  setcolor(kBlue);
  outtextxy(230, 460, "Gana la Maquina");
  EXPECT_EQ(result_line_problem(kBlueWins, kBlue), "");
  EXPECT_NE(result_line_problem(kBlueWins, kWhite), "") << "another colour";
  EXPECT_NE(result_line_problem(kWhiteWins, kBlue), "") << "another text";
  outtextxy(60, 452, "x");
  EXPECT_NE(result_line_problem(kBlueWins, kBlue), "") << "something more below the board";
}

}  // namespace
}  // namespace trivola::test
