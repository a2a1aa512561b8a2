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
#include "platform/framebuffer.h"
#include "support/checked_run.h"
#include "support/headless_session.h"
#include "support/key_script_check.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

CheckedRun run_keys(const std::string& codes) {
  return run_checked(reinterpret_cast<const std::uint8_t*>(codes.data()), codes.size());
}

TEST(FuzzInputs, ProgramInputsKeepEveryRule) {
  const auto files = inputs_of("program");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    const CheckedRun run = run_keys(read_bytes(file));
    EXPECT_EQ(run.violation, "") << file.filename();
  }
}

TEST(FuzzInputs, KeyScriptInputsKeepEveryRule) {
  const auto files = inputs_of("key_script");
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) EXPECT_EQ(key_script_problem(read_bytes(file)), "") << file.filename();
}

// The checked run must see the games it is given, or its checks after a
// game would check nothing.
TEST(CheckedRun, CountsGamesByTheirResult) {
  const std::string f4 = {'\0', 0x3E}, f8 = {'\0', 0x42};
  const std::string tie = read_bytes(fs::path(TRIVOLA_SOURCE_DIR) / "fuzz/corpus/program/tie");
  const std::string human = read_bytes(fs::path(TRIVOLA_SOURCE_DIR) / "fuzz/corpus/program/human_wins_diagonal");
  ASSERT_FALSE(tie.empty());
  ASSERT_FALSE(human.empty());
  struct Case {
    std::string keys;
    std::array<int, 4> results;
    int menu_returns;
  };
  const Case cases[] = {
      {"x", {0, 0, 0, 0}, 0},
      {"j" + f8 + "x" + "j" + f4 + f8 + "xs", {0, 0, 2, 0}, 1},
      {tie, {0, 1, 0, 0}, 1},
      {human, {0, 0, 0, 1}, 1},
      {tie + human + "j" + f8, {0, 1, 1, 1}, 2},
  };
  for (const Case& c : cases) {
    const CheckedRun run = run_keys(c.keys);
    EXPECT_EQ(run.violation, "");
    EXPECT_EQ(run.results, c.results);
    EXPECT_EQ(run.games_finished, c.results[1] + c.results[2] + c.results[3]);
    EXPECT_EQ(run.menu_returns, c.menu_returns);
  }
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
      {[] { framebuffer()[1000] = 16; }, "pixel (360,1) holds 16"},
  };
  for (const Case& c : cases) {
    HeadlessSession session;
    inicio();
    ASSERT_EQ(state_problem(), "");
    c.damage();
    EXPECT_NE(state_problem().find(c.says), std::string::npos) << state_problem();
  }
}

}  // namespace
}  // namespace trivola::test
