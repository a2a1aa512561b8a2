// Running a program as a child process: its standard input given as text,
// its output captured or logged, its environment adjusted, with a time
// limit. Tests and benchmarks start every program through this.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trivola::test {

struct ProcessResult {
  bool exited = false;     // ended by exit(); `status` holds its status
  int status = -1;
  int signal = 0;          // the signal that ended it, when it did not exit
  bool timed_out = false;  // killed because it outlived its time limit
  std::string out;         // everything it wrote to standard output
  std::string err;         // ... and to standard error
  std::chrono::milliseconds elapsed{0};

  // True when it exited by itself with `expected`.
  bool exited_with(int expected) const { return exited && !timed_out && status == expected; }
  // "exit 0", "signal 9 (timed out)", ... with its standard error, for test messages.
  std::string describe() const;
};

// Changes to an environment: a variable set (value) or removed (nullopt).
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The child starts as a user's shell starts a command: every signal at its
// default action and none blocked, whatever the test was given; the test's
// limits and environment, which no test changes for itself (a test that
// needs another limit or variable for the child says so: `env` here, or a
// shell's `ulimit` before the program, as PipedProgram allows).
struct ProcessOptions {
  // Fed to standard input, which then reads as ended. Without it standard
  // input is /dev/null.
  std::optional<std::string> stdin_text;
  // Applied over the test's own environment.
  Environment env;
  std::string working_dir;  // empty: the test's own
  // Descriptors the child keeps (all others beyond 0-2 are closed), such
  // as the write end of a pipe it reports through.
  std::vector<int> inherit_fds;
  std::chrono::milliseconds timeout{20000};
  // Files standard output and standard error are appended to (the same one
  // may take both); empty: captured into the result's `out` and `err`.
  std::string out_log;
  std::string err_log;
};

// A child that runs while the test does something else (drives its window).
// Killed (SIGKILL) and reaped when destroyed still running.
class Process {
 public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  // Starts argv[0] (looked up in PATH when it has no slash). On failure the
  // result is not running() and error() says why.
  static Process start(const std::vector<std::string>& argv, const ProcessOptions& options = {});

  bool running() const;
  pid_t pid() const { return pid_; }
  // Taken just before the child was made: what its start-up is timed from.
  std::chrono::steady_clock::time_point started() const { return started_; }
  const std::string& error() const { return error_; }

  // Waits up to options.timeout from the start (or `limit` from now when
  // given), killing the child when it is still running then.
  ProcessResult wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Sends a signal without waiting.
  void kill(int signal);
  // Asks it to end (SIGTERM) and waits; SIGKILL after `grace`.
  ProcessResult stop(std::chrono::milliseconds grace);

 private:
  void release();

  pid_t pid_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
  std::string error_;
  std::string out_path_, err_path_, in_path_;
  std::chrono::steady_clock::time_point started_{};
  std::chrono::milliseconds timeout_{0};
};

// Starts, waits and collects in one step.
ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// What a user without a graphical session has (a text console, ssh without
// X forwarding): no display of either kind, no login session's runtime
// folder, no video driver named.
Environment no_display_env();

// The directory for temporary test files ($TMPDIR or /tmp).
std::string temp_dir();

// True when `program` is an executable found in PATH.
bool find_in_path(const std::string& program);

// Under CI=true a missing tool is a failure, not a reason to skip.
bool running_in_ci();

// A file's whole bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace trivola::test
