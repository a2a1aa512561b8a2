// The program with its standard input on a pipe that the test holds: with
// `--keys -` it blocks reading its script until the test closes the pipe,
// which lets a test act on it (signal it, pull a folder away) at a known
// point before it has drawn anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"

namespace trivola::test {

class PipedProgram {
 public:
  PipedProgram() = default;
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // Starts TRIVOLA_EXE with `args` through /bin/sh, which first runs
  // `shell_setup` (a limit, a trap) and then becomes the program. False
  // (with the reason) when it did not start.
  bool start(const std::vector<std::string>& args, std::string& error, const std::string& shell_setup = "",
             ProcessOptions options = {});

  // Waits until the program itself (not the shell) sleeps in a read; false
  // on timeout.
  bool wait_until_blocked();

  // Writes into its standard input; the number of bytes it took before the
  // pipe broke (all of them unless it stopped reading).
  std::size_t write(std::string_view text);
  void close_input();

  Process& process() { return process_; }

 private:
  int input_ = -1;
  Process process_;
};

// Ended by `sig` as a shell reports it: killed by the signal, or exited
// with 128 + its number after handling it.
bool ended_by_signal(const ProcessResult& r, int sig);

}  // namespace trivola::test
