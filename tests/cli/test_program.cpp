// The program run as a user runs it, headless, from key scripts: exit
// statuses, messages, screenshots and the reference screens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scripted_run.h"
#include "support/process.h"
#include "platform/png_io.h"
#include "support/screen_compare.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;

const std::string kUsageLine = "usage: trivola4";

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(temp_dir()) / ("trivola-cli-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }

  // Plays `keys` headless from standard input with the reference clock.
  ProcessResult play(const std::string& keys, const std::string& screenshot = "") const {
    std::vector<std::string> argv = {TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", "-"};
    if (!screenshot.empty()) {
      argv.push_back("--screenshot");
      argv.push_back(screenshot);
    }
    ProcessOptions options;
    options.stdin_text = keys;
    return run(argv, options);
  }

  fs::path dir_;
};

struct EndCase {
  const char* keys;
  const char* why;
};

TEST_F(ProgramTest, MenuKeysEndWithStatusZeroOnTheMenu) {
  const EndCase cases[] = {{"s", "s ends"},           {"S", "S ends"},
                           {"Del", "0 redraws, 0x53 is S"}, {"F1", "two redraws, then the script ends"},
                           {"x", "redraws"},           {"Enter Esc 7 0x00", "each redraws"},
                           {"", "no keys at all"}};
  for (const EndCase& c : cases) {
    const std::string shot = path("end.png");
    const ProcessResult r = play(c.keys, shot);
    EXPECT_TRUE(r.exited_with(0)) << c.keys << ": " << r.describe();
    EXPECT_EQ(r.out, "") << c.keys;
    EXPECT_TRUE(matches_golden(shot, "menu")) << c.keys << " (" << c.why << ")";
  }
}

TEST_F(ProgramTest, ReferenceScreensMatchPixelForPixel) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(TRIVOLA_GOLDEN_DIR)) {
    if (entry.path().extension() != ".keys") continue;
    const std::string name = entry.path().stem().string();
    const std::string shot = path(name + ".png");
    const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys",
                                 entry.path().string(), "--screenshot", shot});
    ASSERT_TRUE(r.exited_with(0)) << name << ": " << r.describe();
    EXPECT_TRUE(matches_golden(shot, name)) << name;
    ++compared;
  }
  EXPECT_GE(compared, 6);
}

TEST_F(ProgramTest, ScreenshotIsWrittenWholeWithNothingLeftBeside) {
  const std::string shot = path("menu.png");
  ASSERT_TRUE(play("x s", shot).exited_with(0));
  EXPECT_TRUE(matches_golden(shot, "menu"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"menu.png"});
  // An existing file is replaced.
  ASSERT_TRUE(play("j F8", shot).exited_with(0));
  EXPECT_FALSE(matches_golden(shot, "menu"));
}

TEST_F(ProgramTest, KeyFilesWithCommentsAndCrlfAreRead) {
  const std::string keys = write("game.keys", "# a game\r\nj\r\nF2 F5 F7 F3 F5 F3 F5 F4  # a diagonal\r\n");
  const std::string shot = path("game.png");
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", keys,
                               "--screenshot", shot});
  ASSERT_TRUE(r.exited_with(0)) << r.describe();
  EXPECT_TRUE(matches_golden(shot, "game_human_wins"));
}

TEST_F(ProgramTest, UnknownKeyIsReportedWithFileAndLineBeforeAnythingIsDrawn) {
  const std::string keys = write("bad.keys", "j\nF1 F99 F2\n");
  const std::string shot = path("never.png");
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--keys", keys, "--screenshot", shot});
  EXPECT_TRUE(r.exited_with(2)) << r.describe();
  EXPECT_EQ(r.err, keys + ":2: unknown key 'F99'\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(shot));
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(ProgramTest, UsageErrorsGiveOneLineAndTheUsage) {
  const std::string dir_path = dir_.string();
  const UsageCase cases[] = {
      {{"--bogus"}, "trivola4: unknown option --bogus"},
      {{"extra"}, "trivola4: unexpected argument extra"},
      {{"--headless"}, "trivola4: --headless needs --keys"},
      {{"--keys", path("missing.keys")}, "trivola4: cannot read key file "},
      {{"--keys", dir_path}, "trivola4: cannot read key file "},
      {{"--clock", "-1"}, "trivola4: --clock -1: "},
      {{"--clock", "soon"}, "trivola4: --clock soon: "},
      {{"--clock", "123456789012345678901234567890"}, "trivola4: --clock 1234"},
      {{"--clock"}, "trivola4: --clock needs"},
      {{"--scale", "0"}, "trivola4: --scale 0: "},
      {{"--scale", "huge"}, "trivola4: --scale huge: "},
      {{"--screenshot", path("no/such/folder/x.png")}, "trivola4: --screenshot "},
  };
  for (const UsageCase& c : cases) {
    std::vector<std::string> argv = {TRIVOLA_EXE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = run(argv);
    EXPECT_TRUE(r.exited_with(2)) << c.message << ": " << r.describe();
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    const auto first_newline = r.err.find('\n');
    EXPECT_EQ(r.err.compare(first_newline + 1, kUsageLine.size(), kUsageLine), 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ProgramTest, HelpAndVersion) {
  ProcessResult r = run({TRIVOLA_EXE, "--help"});
  EXPECT_TRUE(r.exited_with(0));
  EXPECT_EQ(r.out.rfind(kUsageLine, 0), 0u);
  EXPECT_NE(r.out.find("--screenshot"), std::string::npos);
  r = run({TRIVOLA_EXE, "--version"});
  EXPECT_TRUE(r.exited_with(0));
  EXPECT_EQ(r.out.rfind("trivola4 ", 0), 0u);
}

TEST_F(ProgramTest, SameKeysAndClockPlayTheSameGame) {
  // The computer's random columns depend only on the clock and the delays.
  const std::string keys = "j F1 F1 F1 F2 F6 F3";
  ASSERT_TRUE(play(keys, path("a.png")).exited_with(0));
  ASSERT_TRUE(play(keys, path("b.png")).exited_with(0));
  std::string error;
  const auto a = read_png_screen(path("a.png"), error);
  const auto b = read_png_screen(path("b.png"), error);
  ASSERT_TRUE(a && b) << error;
  EXPECT_TRUE(same_screen(*a, *b));
}

}  // namespace
}  // namespace trivola::test
