// --screenshot run by root into folders other users share: a sticky folder
// that anyone may write (a shared /tmp), where another user may plant a
// link to root's own files, and an append-only folder, where nothing once
// named can be taken away. Root is needed to own files as another user and
// to set the append-only flag; elsewhere the test skips, but never in CI.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/append_only.h"
#include "support/folder_listing.h"
#include "support/piped_program.h"
#include "support/process.h"
#include "support/scratch_folder.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kOther = 65534;  // nobody: a user other than root and the folder's owner

class SharedFolders : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    if (::geteuid() != 0) {
      if (running_in_ci()) FAIL() << "CI runs as root";
      GTEST_SKIP() << "needs root (files of another user, append-only folders)";
    }
  }
  void TearDown() override {
    set_append_only(dir_ / "log", false);
    ScratchFolderTest::TearDown();
  }

  std::map<std::string, std::string> listing() const { return folder_listing(dir_); }

  ProcessResult shoot(const fs::path& shot) const {
    ProcessOptions options;
    options.stdin_text = "j F4\n";
    return run({TRIVOLA_EXE, "--headless", "--keys", "-", "--screenshot", shot.string()}, options);
  }

};

struct LinkCase {
  const char* name;
  mode_t folder_mode;  // of shared/, where the link is
  uid_t folder_owner;
  uid_t link_owner;
  bool reached_through_own_link;  // --screenshot names root's own link elsewhere, which leads there
  bool followed;
};

// The kernel's rule for links in sticky folders that others can write
// (protected_symlinks), which the program must apply itself since it
// follows links itself: only links of the user and of the folder's owner.
TEST_F(SharedFolders, AnotherUsersLinkInAStickyFolderOthersCanWriteIsNotFollowed) {
  const LinkCase cases[] = {
      {"another user's link in a sticky folder anyone can write", 01777, 0, kOther, false, false},
      {"the same, reached through root's own link elsewhere", 01777, 0, kOther, true, false},
      {"root's own link there", 01777, 0, 0, false, true},
      {"the folder owner's link", 01777, kOther, kOther, false, true},
      {"another user's link in a folder anyone can write, not sticky", 0777, 0, kOther, false, true},
      {"another user's link in a sticky folder only its group can write", 01775, 0, kOther, false, true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    // Root's private file, and the link another user planted to it.
    fs::create_directories(dir_ / "private");
    fs::permissions(dir_ / "private", fs::perms::owner_all);
    std::ofstream(dir_ / "private/secret") << "secret";
    fs::create_directories(dir_ / "shared");
    ASSERT_EQ(::chown((dir_ / "shared").c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(::chmod((dir_ / "shared").c_str(), c.folder_mode), 0);
    const fs::path link = dir_ / "shared/shot.png";
    fs::create_symlink(dir_ / "private/secret", link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    fs::path given = link;
    if (c.reached_through_own_link) {
      given = dir_ / "mine.png";
      fs::create_symlink(link, given);
    }

    const ProcessResult r = shoot(given);
    if (c.followed) {
      EXPECT_TRUE(r.exited_with(0)) << r.describe();
      EXPECT_EQ(read_file(dir_ / "private/secret").substr(0, 4), "\x89PNG");
    } else {
      EXPECT_TRUE(r.exited_with(2)) << r.describe();
      const std::string why = "is another user's link in a shared folder (sticky, writable by all): not followed";
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                "trivola4: --screenshot " + given.string() + ": " +
                    (c.reached_through_own_link ? "leads to " + link.string() + ", which " + why : why));
      EXPECT_EQ(read_file(dir_ / "private/secret"), "secret");
    }
    // Nothing else anywhere: no temporary file beside the secret.
    std::map<std::string, std::string> expected = {{"private", "folder"},
                                                   {"private/secret", c.followed ? "<png>" : "file secret"},
                                                   {"shared", "folder"},
                                                   {"shared/shot.png", "link to " + (dir_ / "private/secret").string()}};
    if (c.reached_through_own_link) expected["mine.png"] = "link to " + link.string();
    EXPECT_EQ(listing(), expected);
  }
}

TEST_F(SharedFolders, ALinkPlantedWhileTheProgramRunsIsRefusedAtTheEnd) {
  fs::create_directories(dir_ / "private");
  std::ofstream(dir_ / "private/secret") << "secret";
  fs::create_directories(dir_ / "shared");
  ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 01777), 0);
  const fs::path shot = dir_ / "shared/shot.png";
  PipedProgram program;
  std::string error;
  ASSERT_TRUE(program.start({"--headless", "--keys", "-", "--screenshot", shot.string()}, error)) << error;
  ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
  fs::create_symlink(dir_ / "private/secret", shot);
  ASSERT_EQ(::lchown(shot.c_str(), kOther, kOther), 0);
  program.write("j F4\n");
  program.close_input();
  const ProcessResult r = program.process().wait(20s);
  EXPECT_TRUE(r.exited_with(2)) << r.describe();
  EXPECT_EQ(r.err, "trivola4: cannot write screenshot " + shot.string() +
                       ": is another user's link in a shared folder (sticky, writable by all): not followed\n");
  EXPECT_EQ(read_file(dir_ / "private/secret"), "secret");
  EXPECT_EQ(listing(), (std::map<std::string, std::string>{{"private", "folder"},
                                                            {"private/secret", "file secret"},
                                                            {"shared", "folder"},
                                                            {"shared/shot.png", "link to " + (dir_ / "private/secret").string()}}));
}

// An append-only folder (a log folder, chattr +a) takes new names but
// gives none back: an old picture there cannot be replaced, which is said
// before the run; a new one is written, with no temporary name left.
TEST_F(SharedFolders, AnAppendOnlyFolderTakesANewPictureAndRefusesToReplaceAnOldOne) {
  const fs::path folder = dir_ / "log";
  fs::create_directories(folder);
  std::ofstream(folder / "old.png") << "old";
  if (!set_append_only(folder, true)) {
    if (running_in_ci()) FAIL() << "no append-only flag on " << folder;
    GTEST_SKIP() << "this file system has no append-only flag";
  }
  const ProcessResult old_one = shoot(folder / "old.png");
  const ProcessResult new_one = shoot(folder / "new.png");
  const auto after = listing();
  ASSERT_TRUE(set_append_only(folder, false));

  EXPECT_TRUE(old_one.exited_with(2)) << old_one.describe();
  EXPECT_EQ(old_one.err.substr(0, old_one.err.find('\n')),
            "trivola4: --screenshot " + (folder / "old.png").string() + ": folder " + folder.string() +
                " is append-only: no file in it can be replaced");
  EXPECT_TRUE(new_one.exited_with(0)) << new_one.describe();
  EXPECT_EQ(after, (std::map<std::string, std::string>{
                       {"log", "folder"}, {"log/new.png", "<png>"}, {"log/old.png", "file old"}}));
}

}  // namespace
}  // namespace trivola::test
