// Faults around a headless run: signals while it waits for its keys, and a
// screenshot that cannot be written when it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/piped_program.h"
#include "support/process.h"
#include "support/scratch_folder.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class HeadlessFaults : public ScratchFolderTest {
 protected:
  void TearDown() override {
    if (mounted_) umount2(mounted_->c_str(), MNT_DETACH);
    ScratchFolderTest::TearDown();
  }

  std::set<std::string> files_in(const fs::path& dir) const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
  }

  std::optional<std::string> mounted_;
};

TEST_F(HeadlessFaults, SignalsEndARunWaitingForItsKeysAtOnce) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    PipedProgram program;
    std::string error;
    ASSERT_TRUE(program.start({"--headless", "--keys", "-", "--screenshot", (dir_ / "never.png").string()}, error))
        << error;
    ASSERT_EQ(program.write("j F4\n"), 5u);
    // Standard input stays open: the program sits reading the rest of its
    // script.
    ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
    const auto sent = std::chrono::steady_clock::now();
    program.process().kill(sig);
    const ProcessResult r = program.process().wait(5s);
    EXPECT_TRUE(ended_by_signal(r, sig)) << r.describe();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
    EXPECT_FALSE(fs::exists(dir_ / "never.png")) << "a killed run writes no picture";
  }
}

// A way the screenshot becomes impossible to write while the program waits
// for its keys.
struct ShotFault {
  const char* name;
  const char* reason;       // the end of the message
  const char* shell_setup;  // run by the shell before it becomes the program
  bool needs_mount;
};

TEST_F(HeadlessFaults, ScreenshotThatCannotBeWrittenLeavesNothingAndFails) {
  const ShotFault faults[] = {
      {"folder removed during the run", "No such file or directory", "", false},
      // Any write past 1 KiB fails, as on a full disk; the picture is larger.
      // The limit as a user's shell sets it, and nothing else: SIGXFSZ at
      // its default action, which kills a program that does not ignore it.
      {"file size limit", "File too large", "ulimit -f 1 &&", false},
      {"full file system", "No space left on device", "", true},
  };
  for (const ShotFault& f : faults) {
    SCOPED_TRACE(f.name);
    const fs::path folder = dir_ / "shots";
    fs::create_directories(folder);
    if (f.needs_mount) {
      // A one-page tmpfs, filled up; only root (with the right) can mount.
      if (::geteuid() != 0 || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0) {
        std::cout << "[ NOTE     ] no tmpfs (" << std::strerror(errno) << "): " << f.name << " not tried\n";
        continue;
      }
      mounted_ = folder.string();
    }
    const fs::path shot = folder / "game.png";
    const bool keeps_old = f.needs_mount || std::string(f.shell_setup).size() > 0;
    if (keeps_old) std::ofstream(shot) << "old";
    if (f.needs_mount) {
      std::ofstream fill(folder / "fill", std::ios::binary);
      const std::string block(1024, 'x');
      for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
    }
    const std::set<std::string> before = files_in(folder);

    PipedProgram program;
    std::string error;
    ASSERT_TRUE(program.start({"--headless", "--keys", "-", "--screenshot", shot.string()}, error, f.shell_setup))
        << error;
    ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
    if (!keeps_old) fs::remove_all(folder);
    program.write("j F4 F4\n");
    program.close_input();
    const ProcessResult r = program.process().wait(20s);

    EXPECT_TRUE(r.exited && r.status != 0 && !r.timed_out) << r.describe();
    EXPECT_EQ(r.err, "trivola4: cannot write screenshot " + shot.string() + ": " + f.reason + "\n");
    EXPECT_EQ(r.out, "");
    if (keeps_old) {
      EXPECT_EQ(files_in(folder), before) << "a partial picture was left behind";
      std::ifstream in(shot);
      std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(content, "old") << "the earlier picture must stay whole";
    } else {
      EXPECT_FALSE(fs::exists(folder));
    }
    if (mounted_) {
      EXPECT_EQ(umount2(mounted_->c_str(), MNT_DETACH), 0);
      mounted_.reset();
    }
    fs::remove_all(folder);
  }
}

TEST_F(HeadlessFaults, ScreenshotNamedAsLongAsTheFileSystemAllowsIsWritten) {
  // The picture goes to a temporary file first; its name must not be the
  // one that is too long.
  const long name_max = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(name_max, 8);
  const fs::path shot = dir_ / (std::string(static_cast<std::size_t>(name_max) - 4, 'a') + ".png");
  ProcessOptions options;
  options.stdin_text = "j F4\n";
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--keys", "-", "--screenshot", shot.string()}, options);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(files_in(dir_), std::set<std::string>{shot.filename().string()});
}

}  // namespace
}  // namespace trivola::test
