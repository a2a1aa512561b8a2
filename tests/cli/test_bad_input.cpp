// Bad input seen from outside: key scripts with NUL bytes, broken UTF-8,
// 100 MB of text, key files that cannot be read, and option values that
// make no sense. Each must be one clear line on standard error (and at most
// one line of help after it) and status 2, before anything is drawn: the
// runs below have no display, so a program that went on to open its window
// would end with 255 instead, and no screenshot may appear.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/key_script.h"
#include "shell/desktop/key_file.h"
#include "support/piped_program.h"
#include "support/process.h"
#include "support/scratch_folder.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTryHelp = "Try 'trivola4 --help'.";

ProcessOptions without_display() {
  ProcessOptions options;
  options.env = no_display_env();
  return options;
}

class BadInput : public ScratchFolderTest {
 protected:
  std::string shot() const { return path("never.png"); }

  // Status 2, `first_line` and then `hint` (if any) on standard error,
  // nothing on standard output, no picture.
  void expect_refused(const ProcessResult& r, const std::string& first_line, const std::string& hint) const {
    EXPECT_TRUE(r.exited_with(2)) << r.describe();
    EXPECT_EQ(r.out, "") << "nothing drawn, no graphics message";
    EXPECT_EQ(r.err, first_line + "\n" + (hint.empty() ? "" : hint + "\n"));
    EXPECT_FALSE(fs::exists(shot()));
  }
};

struct ScriptCase {
  const char* name;
  std::string bytes;
  const char* message;  // after "trivola4: FILE:"
  bool names_the_keys;  // an unknown key: the next line says what keys there are
};

TEST_F(BadInput, KeyScriptsWithNulOrBrokenUtf8AreRefusedWithFileAndLine) {
  const ScriptCase cases[] = {
      {"NUL in a token", std::string("j\nF1\0F2\n", 8), "2: NUL byte in the key script", false},
      {"NUL alone", std::string("j\n\n\0", 4), "3: NUL byte in the key script", false},
      {"NUL in a comment", std::string("j # a\0b\n", 8), "1: NUL byte in the key script", false},
      {"a stray continuation byte", "j\nF1 \x80\n", "2: invalid UTF-8 in the key script", false},
      {"an overlong slash", "# \xC0\xAF\n", "1: invalid UTF-8 in the key script", false},
      {"a UTF-16 surrogate", "j\n\n# \xED\xA0\x80\n", "3: invalid UTF-8 in the key script", false},
      {"cut off at the end", "j F1 # espa\xC3", "1: invalid UTF-8 in the key script", false},
      {"Latin-1, not UTF-8", "# opci\xF3n\n", "1: invalid UTF-8 in the key script", false},
      {"valid UTF-8 that is no key", "j \xC3\xB1", "1: unknown key '\\xC3\\xB1'", true},
      {"a byte-order mark", "\xEF\xBB\xBFj F1\n", "1: unknown key '\\xEF\\xBB\\xBFj'", true},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string keys = write("bad.keys", c.bytes);
    const std::string hint = c.names_the_keys ? kKeyNamesHint : "";
    expect_refused(run({TRIVOLA_EXE, "--headless", "--keys", keys, "--screenshot", shot()}, without_display()),
                   "trivola4: " + keys + ":" + c.message, hint);
    // The same from standard input, and in a window run, refused before
    // the window opens.
    ProcessOptions piped = without_display();
    piped.stdin_text = c.bytes;
    expect_refused(run({TRIVOLA_EXE, "--keys", "-", "--screenshot", shot()}, piped),
                   std::string("trivola4: -:") + c.message, hint);
  }
}

TEST_F(BadInput, OversizedScriptFileIsRefusedWithoutReadingIt) {
  const std::string keys = (dir_ / "huge.keys").string();
  {
    // Sparse: 100 MB long, no disk used.
    std::ofstream(keys, std::ios::binary) << "j F1 ";
    fs::resize_file(keys, 100'000'000);
  }
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--keys", keys, "--screenshot", shot()}, without_display());
  expect_refused(r, "trivola4: key file " + keys + " is larger than 16 MiB", kTryHelp);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(BadInput, EndlessStandardInputStopsAtTheLimit) {
  PipedProgram program;
  std::string error;
  ASSERT_TRUE(program.start({"--keys", "-", "--screenshot", shot()}, error, "", without_display())) << error;
  // Valid keys, so that only the size can stop it.
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += "j F1 F2 F3 F4 x\n";
  const auto start = std::chrono::steady_clock::now();
  std::size_t taken = 0;
  for (std::size_t sent = 0; sent < 100'000'000; sent += chunk.size()) {
    const std::size_t n = program.write(chunk);
    taken += n;
    if (n < chunk.size()) break;
  }
  program.close_input();
  const ProcessResult r = program.process().wait(20s);
  expect_refused(r, "trivola4: key file - is larger than 16 MiB", kTryHelp);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // The limit, one read and whatever the pipe held.
  EXPECT_LE(taken, kMaxKeyScriptBytes + (4u << 20)) << "read on past the limit";
  // Well under the 100 MB it was offered (about 23 MB plain, 50 MB with
  // AddressSanitizer); this test's only child is the program.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 80 * 1024) << "KiB resident at most";
}

TEST_F(BadInput, KeyFilesThatCannotBeReadAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string shell_setup;
    std::string message;
  };
  std::vector<Case> cases = {
      // Opens, then every read fails.
      {"a read error", {"--keys", "/proc/self/mem"}, "", "trivola4: cannot read key file /proc/self/mem: Input/output error"},
      {"standard input a directory", {"--keys", "-"}, "exec <" + dir_.string() + " &&",
       "trivola4: cannot read key file -: Is a directory"},
  };
  if (::geteuid() != 0) {
    // Root reads it regardless.
    const std::string locked = write("locked.keys", "j\n");
    ::chmod(locked.c_str(), 0);
    cases.push_back({"no permission", {"--keys", locked}, "", "trivola4: cannot read key file " + locked + ": Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--screenshot", shot()});
    std::vector<std::string> argv = {"/bin/sh", "-c", c.shell_setup + " exec \"$0\" \"$@\"", TRIVOLA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    expect_refused(run(argv, without_display()), c.message, kTryHelp);
  }
}

// A file name is whatever bytes the user typed or a link holds: an escape
// sequence in one (here: retitle the terminal, clear it) is shown, never
// sent to the terminal, in every message that names a file, at the start
// and at the end of a run.
TEST_F(BadInput, NamesWithControlBytesAreShownEscapedInEveryMessage) {
  const std::string title = "\x1B]0;owned\x07", clear = "\x1B[2J";
  const std::string title_shown = "\\x1B]0;owned\\x07", clear_shown = "\\x1B[2J";
  const std::string dir = dir_.string();
  write("bad" + clear + ".keys", "j Foo\n");
  fs::create_directories(dir_ / ("folder" + title));
  ::mkfifo((dir_ / ("fifo" + clear)).c_str(), 0644);
  fs::create_symlink("fifo" + clear, dir_ / "link.png");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string first_line;
    std::string hint;
  };
  const Case cases[] = {
      {"a key file not there", {"--keys", dir + "/gone" + title}, "cannot read key file " + dir + "/gone" + title_shown +
       ": No such file or directory", kTryHelp},
      {"a key file that is a folder", {"--keys", dir + "/folder" + title},
       "cannot read key file " + dir + "/folder" + title_shown + ": it is a directory", kTryHelp},
      {"a bad key in a file", {"--keys", dir + "/bad" + clear + ".keys"},
       dir + "/bad" + clear_shown + ".keys:1: unknown key 'Foo'", kKeyNamesHint},
      {"a screenshot name", {"--keys", "-", "--screenshot", dir + "/gone" + title + "/x.png"},
       "--screenshot " + dir + "/gone" + title_shown + "/x.png: folder " + dir + "/gone" + title_shown +
       " does not exist", kTryHelp},
      {"a link's target", {"--keys", "-", "--screenshot", dir + "/link.png"},
       "--screenshot " + dir + "/link.png: leads to " + dir + "/fifo" + clear_shown + ", which is a FIFO", kTryHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {TRIVOLA_EXE, "--headless"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    expect_refused(run(argv, without_display()), "trivola4: " + c.first_line, c.hint);
  }

  // At the end of a run: the folder went away while the program waited.
  const fs::path folder = dir_ / ("shots" + clear);
  fs::create_directories(folder);
  PipedProgram program;
  std::string error;
  ASSERT_TRUE(program.start({"--headless", "--keys", "-", "--screenshot", (folder / "x.png").string()}, error)) << error;
  ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
  fs::remove_all(folder);
  program.close_input();
  const ProcessResult r = program.process().wait(20s);
  EXPECT_TRUE(r.exited_with(1)) << r.describe();
  EXPECT_EQ(r.err, "trivola4: cannot write screenshot " + dir + "/shots" + clear_shown +
                       "/x.png: No such file or directory\n");
}

TEST_F(BadInput, OptionValuesMissingNegativeHugeOrNotNumbers) {
  struct Case {
    std::vector<std::string> args;
    const char* first_line;
  };
  const Case cases[] = {
      {{"--scale", "-3"}, "trivola4: --scale -3: not a whole number from 1 to 16"},
      {{"--scale", "99999999999999999999"}, "trivola4: --scale 99999999999999999999: not a whole number from 1 to 16"},
      {{"--scale", " 2"}, "trivola4: --scale  2: not a whole number from 1 to 16"},
      {{"--scale="}, "trivola4: --scale : not a whole number from 1 to 16"},
      {{"--scale"}, "trivola4: --scale needs a number"},
      {{"--clock=-5"}, "trivola4: --clock -5: not a number of seconds from 0 to 253402300799"},
      {{"--clock", "1e9"}, "trivola4: --clock 1e9: not a number of seconds from 0 to 253402300799"},
      {{"--clock", "253402300800"}, "trivola4: --clock 253402300800: not a number of seconds from 0 to 253402300799"},
      {{"--clock", ""}, "trivola4: --clock : not a number of seconds from 0 to 253402300799"},
      {{"--keys"}, "trivola4: --keys needs a file name"},
      {{"--keys", ""}, "trivola4: --keys needs a file name"},
      {{"--screenshot"}, "trivola4: --screenshot needs a file name"},
      {{"--screenshot", ""}, "trivola4: --screenshot needs a file name"},
      // Control characters typed into a value are shown, not obeyed: the
      // message stays one line and cannot drive the terminal.
      {{"--scale", "1\n2"}, "trivola4: --scale 1\\x0A2: not a whole number from 1 to 16"},
      {{"--bogus\x1B[2J"}, "trivola4: unknown option --bogus\\x1B[2J"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {TRIVOLA_EXE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.first_line);
    expect_refused(run(argv, without_display()), c.first_line, kTryHelp);
  }
}

}  // namespace
}  // namespace trivola::test
