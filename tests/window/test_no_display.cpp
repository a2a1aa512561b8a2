// The window program started where no display answers, in the environment
// such a user has (a text console, ssh without X forwarding, a display that
// has gone): the graphics error and status 255 at once, one line on
// standard error saying why, and nothing left running. Needs no X server,
// so it runs everywhere.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kGraphicsError = "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n";

// A display number no X server holds: neither its lock file nor its socket
// exists.
std::string dead_display() {
  for (int n = 917;; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X" + number + "-lock") && !fs::exists("/tmp/.X11-unix/X" + number)) return ":" + number;
  }
}

// Processes whose parent is this one: with this process as the subreaper,
// whatever the program started and left behind ends up here.
std::vector<std::string> children_left() {
  std::vector<std::string> left;
  const std::string me = std::to_string(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line, name;
    while (std::getline(status, line)) {
      if (line.rfind("Name:", 0) == 0) name = line.substr(5);
      if (line.rfind("PPid:", 0) == 0 && line.substr(line.find_first_not_of(" \t", 5)) == me)
        left.push_back(entry.path().filename().string() + name);
    }
  }
  return left;
}

TEST(WindowWithoutDisplay, PrintsTheGraphicsErrorAndFailsAtOnce) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // A login session's runtime folder without a Wayland compositor in it.
  const fs::path runtime_dir = fs::path(temp_dir()) / ("trivola-runtime-" + std::to_string(::getpid()));
  fs::create_directories(runtime_dir);
  fs::permissions(runtime_dir, fs::perms::owner_all, fs::perm_options::replace);
  struct Case {
    const char* name;
    Environment env;
  };
  const Case cases[] = {
      {"no session at all", no_display_env()},
      {"a login session, no graphical one", [&] {
         Environment env = no_display_env();
         env.push_back({"XDG_RUNTIME_DIR", runtime_dir.string()});
         return env;
       }()},
      {"DISPLAY naming a display where no server runs", [] {
         Environment env = no_display_env();
         env.push_back({"DISPLAY", dead_display()});
         return env;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options;
    options.env = c.env;
    options.timeout = 10s;
    const ProcessResult r = run({TRIVOLA_EXE}, options);
    EXPECT_TRUE(r.exited_with(255)) << r.describe();
    EXPECT_LT(r.elapsed, 1s);
    EXPECT_EQ(r.out, kGraphicsError);
    // One line, the program's own, saying why; no library's complaint.
    EXPECT_EQ(r.err.rfind("trivola4: cannot open the screen: no display found (", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(children_left(), std::vector<std::string>{}) << "left running";
  }
  fs::remove_all(runtime_dir);
}

TEST(WindowWithoutDisplay, DriverTheUserNamesIsHonoured) {
  // SDL's dummy driver shows nothing, but a user who asks for it gets it,
  // and the keys of a script play as in any window.
  Environment env = no_display_env();
  // Needed, and the only test that names a driver: the user's own choice of
  // driver is what is checked here (left to choose, the program refuses
  // drivers that show no window).
  env.push_back({"SDL_VIDEODRIVER", std::string("dummy")});
  ProcessOptions options;
  options.env = env;
  options.stdin_text = "p x s";
  const ProcessResult r = run({TRIVOLA_EXE, "--keys", "-"}, options);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace trivola::test
