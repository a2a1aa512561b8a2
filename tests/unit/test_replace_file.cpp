// What the screenshot does when the folder changes while the picture is
// written: at the last moment before the new file takes the old one's place
// (the hook replace_file offers tests), another program moves a FIFO, a
// link, a device or another file onto the target, makes something at a new
// name, removes the old picture, or moves the whole folder away; or a
// signal ends the program. Each is tried with the unnamed temporary file
// and with the named one that file systems without unnamed files get. The
// whole scratch folder is compared afterwards: what the other program put
// there is still there, nothing else changed, no temporary file is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/drawing/framebuffer.h"
#include "platform/files/replace_file.h"
#include "platform/test_hooks.h"
#include "shell/desktop/screenshot.h"
#include "support/append_only.h"
#include "support/folder_listing.h"
#include "support/scratch_folder.h"

namespace trivola {
namespace {

using test::set_append_only;

namespace fs = std::filesystem;

class ReplaceFile : public test::ScratchFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directories(shots());
    set_unnamed_temporary_files(GetParam());
  }
  void TearDown() override {
    set_before_placing_hook(nullptr);
    set_unnamed_temporary_files(true);
    set_append_only(shots(), false);  // even when a test stopped half-way
    ScratchFolderTest::TearDown();
  }

  fs::path shots() const { return dir_ / "shots"; }

  std::map<std::string, std::string> listing() const { return test::folder_listing(dir_); }

  // The picture saved at `name` in shots/, with `during` (when given) run
  // at the hook; the status and what was said on standard error.
  int save(const std::string& name, const std::function<void()>& during, std::string& said) {
    bool called = false;
    set_before_placing_hook([&] {
      called = true;
      if (during) during();
    });
    ::testing::internal::CaptureStderr();
    const int status = save_screenshot((shots() / name).string(), Framebuffer{}, 0);
    said = ::testing::internal::GetCapturedStderr();
    if (during) {
      EXPECT_TRUE(called) << "the hook never ran";
    }
    return status;
  }

};

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Change {
  const char* name;
  const char* target;                                // in shots/
  bool old_picture;                                  // shots/TARGET holds "old" before the run
  std::function<bool(const fs::path& root)> during;  // false: this user cannot do it (a device needs root)
  int status;
  const char* reason;  // after "cannot write screenshot PATH: "; empty when written
  std::map<std::string, std::string> after;
};

TEST_P(ReplaceFile, WhatIsPutThereWhileThePictureIsWrittenIsLeftAsItIs) {
  const auto moved_onto = [](const char* what) {
    return [what](const fs::path& root) {
      const fs::path made = root / "shots/made";
      int r = 0;
      if (std::string(what) == "fifo") r = ::mkfifo(made.c_str(), 0644);
      if (std::string(what) == "link") fs::create_symlink("../secret", made);
      if (std::string(what) == "device") r = ::mknod(made.c_str(), S_IFCHR | 0666, makedev(1, 3));
      if (std::string(what) == "file") write_file(made, "other");
      if (r != 0) return false;
      fs::rename(made, root / "shots/shot.png");
      return true;
    };
  };
  const Change changes[] = {
      {"a FIFO moved onto the old picture", "shot.png", true, moved_onto("fifo"), 2,
       "became a FIFO while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "fifo"}}},
      {"a link to another file moved onto the old picture", "shot.png", true, moved_onto("link"), 2,
       "became a symbolic link while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "link to ../secret"}}},
      {"a device moved onto the old picture", "shot.png", true, moved_onto("device"), 2,
       "became a character device while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "character device 1:3"}}},
      {"another file moved onto the old picture", "shot.png", true, moved_onto("file"), 2,
       "became another file while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "file other"}}},
      {"a FIFO made at a new name", "shot.png", false,
       [](const fs::path& root) { return ::mkfifo((root / "shots/shot.png").c_str(), 0644) == 0; }, 2,
       "a FIFO was put there while the file was written; left as it is",
       {{"shots", "folder"}, {"shots/shot.png", "fifo"}}},
      {"the old picture removed", "shot.png", true,
       [](const fs::path& root) { return fs::remove(root / "shots/shot.png"); }, 0, "",
       {{"shots", "folder"}, {"shots/shot.png", "<png>"}}},
      // The picture would land in the folder's new place through its
      // descriptor: it goes where it was asked for or nowhere.
      {"the folder moved away", "shot.png", true,
       [](const fs::path& root) {
         fs::rename(root / "shots", root / "elsewhere");
         return true;
       },
       1, "its folder was moved or removed while the file was written",
       {{"elsewhere", "folder"}, {"elsewhere/shot.png", "file old"}}},
      {"the folder moved away before a new picture", "shot.png", false,
       [](const fs::path& root) {
         fs::rename(root / "shots", root / "elsewhere");
         return true;
       },
       1, "its folder was moved or removed while the file was written", {{"elsewhere", "folder"}}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(shots());
    write_file(dir_ / "secret", "keep");
    if (c.old_picture) write_file(shots() / c.target, "old");
    bool made = true;
    std::string said;
    const int status = save(c.target, [&] { made = c.during(dir_); }, said);
    if (!made) {
      std::printf("[ NOTE     ] not tried (needs root): %s\n", c.name);
      continue;
    }
    std::map<std::string, std::string> after = c.after;
    after["secret"] = "file keep";
    EXPECT_EQ(status, c.status);
    const std::string message = std::string(c.reason).empty()
                                    ? ""
                                    : "trivola4: cannot write screenshot " + (shots() / c.target).string() + ": " +
                                          c.reason + "\n";
    EXPECT_EQ(said, message);
    EXPECT_EQ(listing(), after);
  }
}

// A signal that ends the program while the picture is written: the program
// ends by that signal, as it would have, and the folder is as it was; one
// that comes while the picture takes its place waits for that to be done,
// then ends the program, the new picture whole in place. Run in a child of
// the test, started as a shell starts a program (every one of these
// signals at its default action).
TEST_P(ReplaceFile, ASignalWhileThePictureIsWrittenEndsTheRunAndLeavesTheOldOneOrTheNew) {
  const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
  for (const bool while_placing : {false, true}) {
    for (const int sig : signals) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (while_placing ? " while placing" : " while writing"));
      fs::remove_all(shots());
      fs::create_directories(shots());
      write_file(shots() / "shot.png", "old");
      std::map<std::string, std::string> expected = listing();
      if (while_placing) expected["shots/shot.png"] = "<png>";
      std::fflush(nullptr);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (const int s : signals) ::signal(s, SIG_DFL);
        // No core file for SIGQUIT, here or anywhere.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        if (while_placing) {
          set_before_placing_hook([sig] { ::raise(sig); });
          save_screenshot((shots() / "shot.png").string(), Framebuffer{}, 0);
        } else {
          std::string error;
          replace_file((shots() / "shot.png").string(),
                       [sig](std::FILE* file, std::string&) {
                         std::fputs("\x89PNG half", file);
                         std::fflush(file);
                         ::raise(sig);
                         return true;
                       },
                       error);
        }
        ::_exit(0);
      }
      int wait_status = 0;
      ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == sig) << "status " << wait_status;
      EXPECT_EQ(listing(), expected);
    }
  }
}

// In an append-only folder names can be added but never taken away: an old
// picture cannot be replaced, and no temporary name may be made there, for
// it would stay for good. A new picture is written where the file system
// has unnamed files; elsewhere it fails, leaving nothing.
TEST_P(ReplaceFile, AnAppendOnlyFolderGetsANewPictureOrNothing) {
  write_file(shots() / "old.png", "old");
  if (!set_append_only(shots(), true)) {
    if (::geteuid() == 0 && std::getenv("CI")) FAIL() << "root cannot make " << shots() << " append-only";
    GTEST_SKIP() << "no append-only folders here (root only)";
  }
  const bool unnamed = GetParam();
  std::string said_old, said_new;
  const int status_old = save("old.png", nullptr, said_old);
  const int status_new = save("new.png", nullptr, said_new);
  const auto after = listing();
  ASSERT_TRUE(set_append_only(shots(), false));
  const std::string folder = shots().string();
  EXPECT_EQ(status_old, 2);
  EXPECT_EQ(said_old, "trivola4: cannot write screenshot " + folder + "/old.png: folder " + folder +
                          " is append-only: no file in it can be replaced\n");
  EXPECT_EQ(status_new, unnamed ? 0 : 1);
  EXPECT_EQ(said_new, unnamed ? "" : "trivola4: cannot write screenshot " + folder + "/new.png: Operation not permitted\n");
  std::map<std::string, std::string> expected = {{"shots", "folder"}, {"shots/old.png", "file old"}};
  if (unnamed) expected["shots/new.png"] = "<png>";
  EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Temporary, ReplaceFile, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Unnamed" : "Named";
                         });

}  // namespace
}  // namespace trivola
