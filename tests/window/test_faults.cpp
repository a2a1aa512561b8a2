// Faults around a real window: the program signalled while it waits for a
// key or while a piece falls, and the display killed under it mid-game.
// Each must end the program at once, with a status that says what happened,
// never a hang or a busy loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/piped_program.h"
#include "support/process.h"
#include "support/xvfb_session.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "TRIVOLA 4";

// A game whose pieces fall for many seconds in real time.
const char* const kLongGame = "j F1 F2 F3 F4 F5 F6 F7 F1 F2 F3 F4 F5 F6 F7\n";

std::string write_long_game() {
  const std::string path = temp_dir() + "/trivola-faults-keys-" + std::to_string(::getpid());
  std::ofstream(path) << kLongGame;
  return path;
}

class WindowFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
    keys_ = write_long_game();
  }
  void TearDown() override { std::remove(keys_.c_str()); }

  // Starts the program on `env`'s display.
  void start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::optional<std::string>>>& env) {
    std::vector<std::string> argv = {TRIVOLA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.env = env;
    options.timeout = 60s;
    game_ = Process::start(argv, options);
  }

  std::string keys_;
  Process game_;
};

struct SignalCase {
  int sig;
  const char* name;
  bool mid_drop;  // else waiting at the menu for a key
};

TEST_F(WindowFaults, SignalsEndTheProgramAtOnceWithTheirStatus) {
  const SignalCase cases[] = {{SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false},
                              {SIGTERM, "SIGTERM", true},  {SIGINT, "SIGINT", true}};
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mid_drop ? " while a piece falls" : " at the menu"));
    XvfbSession x;
    std::string error;
    ASSERT_TRUE(x.start(error)) << error;
    std::vector<std::string> args;
    if (c.mid_drop) args = {"--keys", keys_, "--clock", "1000"};
    start(args, x.env());
    ASSERT_NE(x.wait_for_window(kTitle, 10s), 0u) << game_.wait(0ms).describe();
    // Into the first drop (1.65 s), or well into the wait at the menu.
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(game_.running()) << game_.wait(0ms).describe();
    const auto sent = std::chrono::steady_clock::now();
    game_.kill(c.sig);
    const ProcessResult r = game_.wait(5s);
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(ended_by_signal(r, c.sig)) << r.describe();
    EXPECT_LT(took, 1s);
  }
}

struct DisplayLoss {
  int sig;  // sent to the X server
  const char* name;
  bool mid_drop;
};

TEST_F(WindowFaults, LosingTheDisplayMidGameEndsWithAMessageAndAFailure) {
  // Repeated: the way the program can get stuck (tearing its window down on
  // the dead connection) is a race that a single run may miss.
  const DisplayLoss cases[] = {{SIGKILL, "killed", true}, {SIGKILL, "killed", false}, {SIGTERM, "shut down", true}};
  for (int round = 0; round < 3; ++round) {
    for (const DisplayLoss& c : cases) {
      SCOPED_TRACE(std::string("server ") + c.name + (c.mid_drop ? " while a piece falls" : " at the menu") +
                   ", round " + std::to_string(round));
      // Bare, with no connection of the test's own, so that it can be killed
      // outright: a test holding a connection to it would be ended by Xlib
      // along with the program.
      XvfbServer x;
      std::string error;
      ASSERT_TRUE(x.start(error)) << error;
      std::vector<std::string> args;
      if (c.mid_drop) args = {"--keys", keys_, "--clock", "1000"};
      start(args, x.env());
      // Without a window it would have ended at once with 255.
      std::this_thread::sleep_for(1200ms);
      ASSERT_TRUE(game_.running()) << game_.wait(0ms).describe();
      const auto killed = std::chrono::steady_clock::now();
      x.kill(c.sig);
      const ProcessResult r = game_.wait(5s);
      EXPECT_FALSE(r.timed_out) << "still running " << std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now() - killed)
                                                          .count()
                                << " ms after its display went away";
      EXPECT_TRUE(r.exited && r.status != 0) << r.describe();
      EXPECT_NE(r.err, "") << "no word on standard error";
    }
  }
}

}  // namespace
}  // namespace trivola::test
