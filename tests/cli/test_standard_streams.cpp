// The program started with its standard descriptors as a shell, a service
// manager or a pipeline may leave them: closed, a full device, a pipe whose
// reader has gone. A failed write is one line on standard error and a
// failing status, never a death by SIGPIPE; a closed descriptor reads and
// writes as /dev/null, so that nothing the program opens takes its place.
// All without a display, as a user over ssh has it: the window program then
// prints the graphics error and must still end with 255.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/piped_program.h"
#include "support/process.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kNoScreen = "trivola4: cannot open the screen: no display found (";

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  const char* redirect;     // shell redirections applied as it starts the program
  bool out_to_dead_pipe;    // standard output a pipe whose read end is closed
  int status;
  // Standard error's lines, each whole, or up to its "..." at the end.
  std::vector<std::string> err;
  // Reads its keys from a pipe the test holds (--keys /dev/stdin): while it
  // waits, descriptor 2 must be /dev/null, not the key file it opened.
  bool holds_keys = false;
};

// `lines` matched against `text`, each line whole or as a prefix ("...").
void expect_lines(const std::string& text, const std::vector<std::string>& lines) {
  std::vector<std::string> got;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find('\n', at);
    got.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  ASSERT_EQ(got.size(), lines.size()) << text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& want = lines[i];
    if (want.size() >= 3 && want.compare(want.size() - 3, 3, "...") == 0)
      EXPECT_EQ(got[i].rfind(want.substr(0, want.size() - 3), 0), 0u) << got[i];
    else
      EXPECT_EQ(got[i], want);
  }
}

TEST(StandardStreams, ClosedFullOrBrokenStreamsEndWithAMessageAndAStatusNotASignal) {
  const StreamCase cases[] = {
      {"--help into /dev/full", {"--help"}, ">/dev/full", false, 1,
       {"trivola4: write error: No space left on device"}},
      {"--version into /dev/full", {"--version"}, ">/dev/full", false, 1,
       {"trivola4: write error: No space left on device"}},
      {"--help into a pipe nobody reads", {"--help"}, "", true, 1, {"trivola4: write error: Broken pipe"}},
      {"no display, the graphics error into a pipe nobody reads", {}, "", true, 255,
       {kNoScreen + "...", "trivola4: write error: Broken pipe"}},
      {"no display, the graphics error into /dev/full", {}, ">/dev/full", false, 255,
       {kNoScreen + "...", "trivola4: write error: No space left on device"}},
      {"standard output closed: --version", {"--version"}, ">&-", false, 0, {}},
      {"standard output closed, no display", {}, ">&-", false, 255, {kNoScreen + "..."}},
      {"standard input closed: --keys - reads an empty script", {"--headless", "--keys", "-"}, "<&-", false, 0, {}},
      {"standard error closed while the key file is open", {"--headless", "--keys", "/dev/stdin"}, "2>&-", false, 0,
       {}, true},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options;
    options.env = no_display_env();
    options.timeout = 10s;
    ProcessResult r;
    if (c.holds_keys) {
      PipedProgram program;
      std::string error;
      ASSERT_TRUE(program.start(c.args, error, std::string("exec ") + c.redirect + ";", options)) << error;
      ASSERT_TRUE(program.wait_until_blocked()) << program.process().wait(0ms).describe();
      std::error_code ec;
      EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(program.process().pid()) + "/fd/2", ec), "/dev/null")
          << ec.message();
      program.write("j F4\n");
      program.close_input();
      r = program.process().wait();
    } else {
      int dead[2] = {-1, -1};
      std::string redirect = c.redirect;
      if (c.out_to_dead_pipe) {
        ASSERT_EQ(::pipe(dead), 0);
        ::close(dead[0]);
        options.inherit_fds.push_back(dead[1]);
        redirect = ">&" + std::to_string(dead[1]) + " " + std::to_string(dead[1]) + ">&-";
      }
      std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirect, TRIVOLA_EXE};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      r = run(argv, options);
      if (c.out_to_dead_pipe) ::close(dead[1]);
    }
    EXPECT_TRUE(r.exited_with(c.status)) << r.describe();
    if (std::string(c.redirect) != "2>&-") expect_lines(r.err, c.err);
  }
}

}  // namespace
}  // namespace trivola::test
