// What --screenshot does to what is already at its path: a regular file
// (or a new name) gets the picture, keeping its permissions; a symbolic
// link is followed and its target gets it; anything else (a directory, a
// FIFO, a socket, a device, a read-only file, a link to any of them) is
// refused with status 2 before a window could open, and left exactly as it
// was. Every case checks the whole folder afterwards: the files, their
// modes, the links' targets, and that no temporary file is left.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/png_io.h"
#include "support/piped_program.h"
#include "support/process.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Kind { file, dir, fifo, socket, char_device, block_device, link };

// Something in the case's folder before the run.
struct Entry {
  const char* name;
  Kind kind;
  const char* content = "";  // a file's bytes, or a link's target
  mode_t mode = 0644;        // a file's
};

struct ShotCase {
  const char* name;
  std::vector<Entry> before;
  const char* given;  // the name given to --screenshot, in the case's folder
  // Empty: written, at `picture` (the file the name leads to) with `mode`.
  // Else the reason after "--screenshot GIVEN: ", status 2, nothing changed.
  std::string refusal;
  const char* picture = "";
  mode_t mode = 0;
  // Put there while the program waits for its keys: then the refusal comes
  // at the end, in "cannot write screenshot GIVEN: REASON".
  std::vector<Entry> during_run = {};
};

class ScreenshotFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(temp_dir()) / ("trivola-shots-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // The umask most shells give, for the program as for the files made
    // here: a new picture's mode (0644) is then known. The cases with more
    // (0664, 0666) check that an old file's mode never depends on it.
    old_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(old_umask_);
    fs::remove_all(dir_);
  }

  // False (with a note) when this user cannot make it: device nodes need root.
  bool make(const Entry& e) {
    const fs::path p = dir_ / e.name;
    fs::create_directories(p.parent_path());
    int r = 0;
    switch (e.kind) {
      case Kind::file: {
        std::ofstream(p, std::ios::binary) << e.content;
        fs::permissions(p, static_cast<fs::perms>(e.mode));
        break;
      }
      case Kind::dir: fs::create_directories(p); break;
      case Kind::fifo: r = ::mkfifo(p.c_str(), 0644); break;
      case Kind::socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
        r = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(s);
        break;
      }
      // Nodes of their own, never the system's: /dev/null's numbers, a loop
      // device's.
      case Kind::char_device: r = ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)); break;
      case Kind::block_device: r = ::mknod(p.c_str(), S_IFBLK | 0600, makedev(7, 0)); break;
      case Kind::link: fs::create_symlink(e.content, p); break;
    }
    if (r != 0) std::cout << "[ NOTE     ] cannot make " << e.name << ": " << std::strerror(errno) << "\n";
    return r == 0;
  }

  // Everything in the folder: kind, mode, a link's target, a file's bytes
  // (a PNG as "<png>", read back as a screen).
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> all;
    add_to_snapshot(dir_, all);
    return all;
  }
  // Walked by hand: the library's recursive iterator follows links to see
  // whether they are folders, and a loop of links stops it.
  void add_to_snapshot(const fs::path& folder, std::map<std::string, std::string>& all) const {
    for (const auto& e : fs::directory_iterator(folder)) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      if (S_ISDIR(st.st_mode)) add_to_snapshot(e.path(), all);
      std::ostringstream d;
      d << std::oct << (st.st_mode & 07777) << " ";
      if (S_ISLNK(st.st_mode)) {
        d << "link to " << fs::read_symlink(e.path()).string();
      } else if (S_ISREG(st.st_mode)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (bytes.rfind("\x89PNG", 0) == 0)
          d << (read_png_screen(e.path().string(), error) ? "<png>" : "<broken png: " + error + ">");
        else
          d << "file " << bytes;
      } else {
        d << "type " << (st.st_mode & S_IFMT) << " rdev " << st.st_rdev;
      }
      all[e.path().lexically_relative(dir_).string()] = d.str();
    }
  }

  fs::path dir_;
  mode_t old_umask_ = 0;
};

TEST_F(ScreenshotFiles, RegularFilesAndLinksAreReplacedKeepingTheirModesAndAnythingElseIsRefused) {
  const bool root = ::geteuid() == 0;
  const ShotCase cases[] = {
      {"a new name", {}, "new.png", "", "new.png", 0644},
      {"an old picture, private", {{"old.png", Kind::file, "old", 0600}}, "old.png", "", "old.png", 0600},
      {"an old picture the group may write", {{"old.png", Kind::file, "old", 0664}}, "old.png", "", "old.png", 0664},
      {"an old picture anyone may write (more than the umask lets a new file have)",
       {{"old.png", Kind::file, "old", 0666}}, "old.png", "", "old.png", 0666},
      // Root may write a read-only file, and so replaces it, as cp does;
      // anyone else is refused, as by open.
      {"a read-only file", {{"old.png", Kind::file, "old", 0444}}, "old.png", root ? "" : "is read-only", "old.png",
       0444},
      {"a link to a private picture in another folder",
       {{"shots/real.png", Kind::file, "old", 0600}, {"shot.png", Kind::link, "shots/real.png"}}, "shot.png", "",
       "shots/real.png", 0600},
      {"a link to a link to a picture, relative to the links' own folders",
       {{"a/real.png", Kind::file, "old", 0640},
        {"b/hop.png", Kind::link, "../a/real.png"},
        {"shot.png", Kind::link, "b/hop.png"}},
       "shot.png", "", "a/real.png", 0640},
      {"a link to a name not there yet", {{"shots/.keep", Kind::file}, {"shot.png", Kind::link, "shots/new.png"}},
       "shot.png", "", "shots/new.png", 0644},
      {"a link into a folder that does not exist", {{"shot.png", Kind::link, "gone/new.png"}}, "shot.png",
       "folder gone (of gone/new.png) does not exist"},
      {"a directory", {{"shot.png", Kind::dir}}, "shot.png", "is a directory"},
      {"a FIFO", {{"shot.png", Kind::fifo}}, "shot.png", "is a FIFO"},
      {"a socket", {{"shot.png", Kind::socket}}, "shot.png", "is a socket"},
      {"a character device (a /dev/null)", {{"null", Kind::char_device}}, "null", "is a character device"},
      {"a block device", {{"disk", Kind::block_device}}, "disk", "is a block device"},
      {"a link to a FIFO", {{"fifo", Kind::fifo}, {"shot.png", Kind::link, "fifo"}}, "shot.png",
       "leads to fifo, which is a FIFO"},
      {"a link to a device", {{"dev/null", Kind::char_device}, {"shot.png", Kind::link, "dev/null"}}, "shot.png",
       "leads to dev/null, which is a character device"},
      {"a link to a directory", {{"d", Kind::dir}, {"shot.png", Kind::link, "d"}}, "shot.png",
       "leads to d, which is a directory"},
      {"links in a loop", {{"a.png", Kind::link, "b.png"}, {"b.png", Kind::link, "a.png"}}, "a.png",
       "Too many levels of symbolic links"},
      {"a FIFO made while the program runs", {}, "shot.png", "is a FIFO", "", 0, {{"shot.png", Kind::fifo}}},
      {"a private picture put there while the program runs", {}, "shot.png", "", "shot.png", 0600,
       {{"shot.png", Kind::file, "old", 0600}}},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    bool made = true;
    for (const Entry& e : c.before) made = make(e) && made;
    if (!made) continue;
    std::map<std::string, std::string> expected = snapshot();

    ProcessResult r;
    if (c.during_run.empty()) {
      // Refusals run as a window program would without a display: one that
      // went on to open its window would end with 255.
      ProcessOptions options;
      options.env = no_display_env();
      options.stdin_text = "j F4\n";
      options.working_dir = dir_.string();
      std::vector<std::string> argv = {TRIVOLA_EXE, "--keys", "-", "--screenshot", c.given};
      if (c.refusal.empty()) argv.insert(argv.begin() + 1, "--headless");
      r = run(argv, options);
    } else {
      PipedProgram program;
      std::string error;
      ProcessOptions options;
      options.working_dir = dir_.string();
      ASSERT_TRUE(program.start({"--headless", "--keys", "-", "--screenshot", c.given}, error, "", options)) << error;
      ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
      for (const Entry& e : c.during_run) made = make(e) && made;
      expected = snapshot();
      program.write("j F4\n");
      program.close_input();
      r = program.process().wait(20s);
      if (!made) continue;
    }

    if (c.refusal.empty()) {
      EXPECT_TRUE(r.exited_with(0)) << r.describe();
      EXPECT_EQ(r.err, "");
      std::ostringstream mode;
      mode << std::oct << c.mode << " <png>";
      expected[c.picture] = mode.str();
    } else if (c.during_run.empty()) {
      EXPECT_TRUE(r.exited_with(2)) << r.describe();
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "trivola4: --screenshot " + std::string(c.given) + ": " + c.refusal);
    } else {
      EXPECT_TRUE(r.exited_with(2)) << r.describe();
      EXPECT_EQ(r.err, "trivola4: cannot write screenshot " + std::string(c.given) + ": " + c.refusal + "\n");
    }
    EXPECT_EQ(r.out, "");
    // Nothing else changed, nothing left beside it.
    EXPECT_EQ(snapshot(), expected);
  }
}

}  // namespace
}  // namespace trivola::test
