/*
 * Holds the write end of a pipe while a child reads the other end as its standard input. After
 * start, a caller may wait for the child to block, feed it text, and close the input, which the
 * child then sees as end of file. The shell replaces itself by exec, so one process id serves
 * throughout.
 */
#include "support/piped_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace trivola::test {

PipedProgram::~PipedProgram() { close_input(); }

bool PipedProgram::start(const std::vector<std::string>& args, std::string& error, const std::string& shell_setup,
                         ProcessOptions options) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // A copy of the write end in another program would keep the reader from seeing end of input
  // after close_input.
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  input_ = fds[1];
  const std::string fd = std::to_string(fds[0]);
  options.inherit_fds.push_back(fds[0]);
  // shell_setup stands directly before exec, so a command in it needs its own closing semicolon.
  // TRIVOLA_EXE becomes $0 and args become $@, which spares them shell quoting.
  std::vector<std::string> argv = {"/bin/sh", "-c", shell_setup + " exec \"$0\" \"$@\" <&" + fd + " " + fd + "<&-",
                                   TRIVOLA_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  process_ = Process::start(argv, options);
  close(fds[0]);
  if (!process_.running()) {
    error = "did not start: " + process_.error();
    return false;
  }
  return true;
}

bool PipedProgram::wait_until_blocked() {
  const std::string proc = "/proc/" + std::to_string(process_.pid());
  std::error_code ec;
  const auto exe = std::filesystem::canonical(TRIVOLA_EXE, ec);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!process_.running()) return false;
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or `)`, so the state letter is looked for two
    // places after the last one.
    const auto paren = line.rfind(')');
    const char state = paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : '?';
    if (std::filesystem::read_symlink(proc + "/exe", ec) == exe && state == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::size_t PipedProgram::write(std::string_view text) {
  // A reader that went away must show as a short count, not end the test.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  std::size_t done = 0;
  while (input_ >= 0 && done < text.size()) {
    const ssize_t n = ::write(input_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return done;
}

void PipedProgram::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ended_by_signal(const ProcessResult& r, int sig) {
  // A timeout kill is itself a SIGKILL, so it must not count as the expected signal. For SIGTERM
  // (15), signal 15 or exit status 143 matches.
  if (r.timed_out) return false;
  return (!r.exited && r.signal == sig) || (r.exited && r.status == 128 + sig);
}

}  // namespace trivola::test
