// The program itself, caught while it writes its screenshot: strace holds
// it at the entry of fsync (the picture whole in its new file, not yet in
// place) for a second, and in that second the test does what another
// program could: moves a FIFO, a link or a device onto the old picture,
// moves the folder away, or sends SIGTERM or SIGHUP. The old picture's
// replacement, or the thing put there, must be left as it is, and nothing
// of the program's left behind. strace only delays one call; it changes
// nothing the program sees.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "support/folder_listing.h"
#include "support/piped_program.h"
#include "support/process.h"
#include "support/sanitizers.h"
#include "support/scratch_folder.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ScreenshotRaces : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (!find_in_path("strace")) {
      if (running_in_ci()) FAIL() << "strace is not installed";
      GTEST_SKIP() << "strace is not installed";
    }
  }

  std::map<std::string, std::string> listing() const { return folder_listing(dir_); }

  // Runs the program to its screenshot at shots/shot.png, does `during`
  // while it is held in fsync, and returns how it ended.
  ProcessResult run_caught(const std::function<void(pid_t)>& during) {
    const fs::path pid_file = dir_ / "pid";
    ProcessOptions options;
    options.stdin_text = "j F4\n";
#if defined(TRIVOLA_ASAN)
    // LeakSanitizer cannot run in a traced program (it stops it with a
    // fatal error at the end); every other test of this build checks leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0"}};
#endif
    // The shell writes its pid and becomes the program: that pid is the
    // program's. Only fsync is traced, and delayed on entry by a second.
    Process p = Process::start({"strace", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                "inject=fsync:delay_enter=1000000", "/bin/sh", "-c",
                                "echo $$ >\"$0\"; exec \"$@\"", pid_file.string(), TRIVOLA_EXE, "--headless", "--keys",
                                "-", "--screenshot", (dir_ / "shots/shot.png").string()},
                               options);
    const std::string in_fsync = std::to_string(SYS_fsync) + " ";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool caught = false;
    while (!caught && p.running() && std::chrono::steady_clock::now() < deadline) {
      const std::string pid = read_file(pid_file);
      if (!pid.empty() && read_file("/proc/" + std::to_string(std::stoi(pid)) + "/syscall").rfind(in_fsync, 0) == 0) {
        during(static_cast<pid_t>(std::stoi(pid)));
        caught = true;
      }
      std::this_thread::sleep_for(1ms);
    }
    ProcessResult r = p.wait(20s);
    fs::remove(pid_file);
    EXPECT_TRUE(caught) << "never seen in fsync: " << r.describe();
    return r;
  }

};

struct Race {
  const char* name;
  std::function<bool(const fs::path& root, pid_t program)> during;  // false: not possible here
  int status;                                                        // < 0: ended by that signal
  const char* reason;  // after "trivola4: cannot write screenshot PATH: "
  std::map<std::string, std::string> after;
};

TEST_F(ScreenshotRaces, WhatComesWhileTheProgramWritesItsPictureIsLeftAsItIs) {
  const auto moved_onto_the_picture = [](const char* kind) {
    return [kind](const fs::path& root, pid_t) {
      const fs::path made = root / "made";
      const std::string k = kind;
      int r = 0;
      if (k == "fifo") r = ::mkfifo(made.c_str(), 0644);
      if (k == "link") fs::create_symlink("../secret", made);
      if (k == "device") r = ::mknod(made.c_str(), S_IFCHR | 0666, makedev(1, 3));
      if (r != 0) return false;
      fs::rename(made, root / "shots/shot.png");
      return true;
    };
  };
  const auto signal = [](int sig) {
    return [sig](const fs::path&, pid_t program) { return ::kill(program, sig) == 0; };
  };
  const Race races[] = {
      {"a FIFO moved onto the old picture", moved_onto_the_picture("fifo"), 2,
       "became a FIFO while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "fifo"}, {"secret", "file keep"}}},
      {"a link to another file moved onto the old picture", moved_onto_the_picture("link"), 2,
       "became a symbolic link while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "link to ../secret"}, {"secret", "file keep"}}},
      {"a device moved onto the old picture", moved_onto_the_picture("device"), 2,
       "became a character device while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "character device 1:3"}, {"secret", "file keep"}}},
      {"the folder moved away",
       [](const fs::path& root, pid_t) {
         fs::rename(root / "shots", root / "elsewhere");
         return true;
       },
       1, "its folder was moved or removed while the file was written",
       {{"elsewhere", "folder"}, {"elsewhere/shot.png", "file old"}, {"secret", "file keep"}}},
      {"SIGTERM", signal(SIGTERM), -SIGTERM, "", {{"shots", "folder"}, {"shots/shot.png", "file old"}, {"secret", "file keep"}}},
      {"SIGHUP", signal(SIGHUP), -SIGHUP, "", {{"shots", "folder"}, {"shots/shot.png", "file old"}, {"secret", "file keep"}}},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "shots");
    std::ofstream(dir_ / "secret") << "keep";
    std::ofstream(dir_ / "shots/shot.png") << "old";
    bool done = true;
    const ProcessResult r = run_caught([&](pid_t program) { done = race.during(dir_, program); });
    if (!done) {
      std::printf("[ NOTE     ] not tried (needs root): %s\n", race.name);
      continue;
    }
    if (race.status < 0) {
      EXPECT_TRUE(ended_by_signal(r, -race.status)) << r.describe();
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(r.exited_with(race.status)) << r.describe();
      EXPECT_EQ(r.err, "trivola4: cannot write screenshot " + (dir_ / "shots/shot.png").string() + ": " +
                           race.reason + "\n");
    }
    EXPECT_EQ(listing(), race.after);
  }
}

}  // namespace
}  // namespace trivola::test
