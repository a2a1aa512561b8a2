#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace trivola::test {

namespace {

std::string make_temp_file(const char* role) {
  std::string pattern = temp_dir() + "/trivola-test-" + role + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) return {};
  close(fd);
  return std::string(buf.data());
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool is_executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// argv[0] as a path, searched in `path_var` when it has no slash.
std::string resolve(const std::string& program, const std::string& path_var) {
  if (program.find('/') != std::string::npos) return program;
  std::size_t begin = 0;
  while (begin <= path_var.size()) {
    std::size_t end = path_var.find(':', begin);
    if (end == std::string::npos) end = path_var.size();
    // An empty entry is the current folder. Built by appending: GCC 12 at
    // -O3 takes assigning or joining short literals for an overlapping
    // copy (-Wrestrict).
    std::string candidate = end > begin ? path_var.substr(begin, end - begin) : std::string(".");
    candidate += '/';
    candidate += program;
    if (is_executable(candidate)) return candidate;
    begin = end + 1;
  }
  return {};
}

std::map<std::string, std::string> merged_environment(const ProcessOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  return env;
}

// Descriptors the test holds open (an X connection, a pipe) must not leak
// into the child; `keep` is sorted.
void close_inherited_fds(const std::vector<int>& keep) {
  int from = 3;
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  bool ranges_ok = true;
  for (const int fd : keep) {
    if (fd < from) continue;
    if (fd > from && close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0) != 0) ranges_ok = false;
    from = fd + 1;
  }
  if (ranges_ok && close_range(static_cast<unsigned>(from), ~0u, 0) == 0) return;
  from = 3;
#endif
  const long max_fd = sysconf(_SC_OPEN_MAX);
  const int limit = max_fd > 0 && max_fd < 65536 ? static_cast<int>(max_fd) : 65536;
  std::size_t k = 0;
  for (int fd = from; fd < limit; ++fd) {
    while (k < keep.size() && keep[k] < fd) ++k;
    if (k < keep.size() && keep[k] == fd) continue;
    close(fd);
  }
}

// A shell starts a command with every signal at its default action and
// none blocked, whatever the shell itself was given. The test's own may
// differ (a runner started in the background ignores SIGINT and SIGQUIT;
// a test ignores SIGPIPE around its writes), and an ignored signal or the
// mask outlives exec: a program under test must not inherit them. Only
// async-signal-safe calls: this runs between fork and exec. A handler
// needs no reset (exec does it); an ignored signal does.
void start_as_a_shell_does() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

Environment no_display_env() {
  // Unset, not set: a developer's own session may name a display or a video
  // driver that a user over ssh would not have.
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"WAYLAND_SOCKET", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt},
          {"XDG_RUNTIME_DIR", std::nullopt}};
}

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

bool find_in_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  return !resolve(program, path ? path : "/usr/bin:/bin").empty();
}

bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

std::string ProcessResult::describe() const {
  std::string s;
  if (exited)
    s = "exit " + std::to_string(status);
  else if (signal)
    s = "signal " + std::to_string(signal);
  else
    s = "did not run";
  if (timed_out) s += " (timed out)";
  s += " after " + std::to_string(elapsed.count()) + " ms";
  if (!err.empty()) s += "; stderr: " + err;
  return s;
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    reaped_ = other.reaped_;
    wait_status_ = other.wait_status_;
    error_ = std::move(other.error_);
    out_path_ = std::move(other.out_path_);
    err_path_ = std::move(other.err_path_);
    in_path_ = std::move(other.in_path_);
    started_ = other.started_;
    timeout_ = other.timeout_;
  }
  return *this;
}

Process::~Process() { release(); }

void Process::release() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, &wait_status_, 0);
    reaped_ = true;
  }
  for (const std::string* path : {&out_path_, &err_path_, &in_path_}) {
    if (!path->empty()) unlink(path->c_str());
  }
  out_path_.clear();
  err_path_.clear();
  in_path_.clear();
  pid_ = -1;
}

Process Process::start(const std::vector<std::string>& argv, const ProcessOptions& options) {
  Process p;
  p.timeout_ = options.timeout;
  if (argv.empty()) {
    p.error_ = "no program given";
    return p;
  }
  // Everything the child needs is prepared here: between fork and exec only
  // async-signal-safe calls are allowed.
  const auto env = merged_environment(options);
  const auto path_it = env.find("PATH");
  const std::string program = resolve(argv[0], path_it != env.end() ? path_it->second : "/usr/bin:/bin");
  if (program.empty()) {
    p.error_ = argv[0] + ": not found in PATH";
    return p;
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : env) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& s : args) argp.push_back(s.data());
  argp.push_back(nullptr);

  if (options.out_log.empty()) p.out_path_ = make_temp_file("out");
  if (options.err_log.empty()) p.err_path_ = make_temp_file("err");
  if (options.stdin_text) {
    p.in_path_ = make_temp_file("in");
    if (p.in_path_.empty() || !write_file(p.in_path_, *options.stdin_text)) {
      p.error_ = "cannot write the standard input file";
      return p;
    }
  }
  if ((options.out_log.empty() && p.out_path_.empty()) || (options.err_log.empty() && p.err_path_.empty())) {
    p.error_ = "cannot create output files in " + temp_dir();
    return p;
  }
  const std::string in_path = p.in_path_.empty() ? "/dev/null" : p.in_path_;
  // A log is appended to; a capture file was made empty.
  const std::string out_path = options.out_log.empty() ? p.out_path_ : options.out_log;
  const std::string err_path = options.err_log.empty() ? p.err_path_ : options.err_log;
  const int out_flags = O_WRONLY | (options.out_log.empty() ? O_TRUNC : O_CREAT | O_APPEND);
  const int err_flags = O_WRONLY | (options.err_log.empty() ? O_TRUNC : O_CREAT | O_APPEND);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it (close-on-exec) with nothing written.
  int report[2];
  if (pipe(report) != 0) {
    p.error_ = std::string("pipe: ") + std::strerror(errno);
    return p;
  }
  fcntl(report[0], F_SETFD, FD_CLOEXEC);
  fcntl(report[1], F_SETFD, FD_CLOEXEC);
  std::vector<int> keep = options.inherit_fds;
  keep.push_back(report[1]);
  std::sort(keep.begin(), keep.end());

  p.started_ = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    p.error_ = std::string("fork: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return p;
  }
  if (pid == 0) {
    close(report[0]);
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), out_flags, 0644);
    const int err = open(err_path.c_str(), err_flags, 0644);
    int failure = 0;
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) failure = errno;
    if (!failure && !options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) failure = errno;
    if (!failure) {
      close_inherited_fds(keep);
      for (const int fd : options.inherit_fds) fcntl(fd, F_SETFD, 0);
      start_as_a_shell_does();
      execve(program.c_str(), argp.data(), envp.data());
      failure = errno;
    }
    const ssize_t ignored = write(report[1], &failure, sizeof failure);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  p.pid_ = pid;
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    p.error_ = program + ": " + std::strerror(child_errno);
    waitpid(pid, &p.wait_status_, 0);
    p.reaped_ = true;
  }
  return p;
}

bool Process::running() const {
  if (pid_ <= 0 || reaped_) return false;
  // Peek without reaping, so that wait() still sees the status.
  siginfo_t info{};
  info.si_pid = 0;
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

void Process::kill(int signal) {
  if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

ProcessResult Process::stop(std::chrono::milliseconds grace) {
  kill(SIGTERM);
  return wait(grace);
}

ProcessResult Process::wait(std::optional<std::chrono::milliseconds> limit) {
  ProcessResult r;
  if (pid_ <= 0) {
    r.err = error_;
    return r;
  }
  const auto deadline = limit ? std::chrono::steady_clock::now() + *limit : started_ + timeout_;
  auto pause = std::chrono::microseconds(200);
  while (!reaped_) {
    const pid_t done = waitpid(pid_, &wait_status_, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      reaped_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, &wait_status_, 0);
      reaped_ = true;
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  r.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
  if (WIFEXITED(wait_status_)) {
    r.exited = true;
    r.status = WEXITSTATUS(wait_status_);
  } else if (WIFSIGNALED(wait_status_)) {
    r.signal = WTERMSIG(wait_status_);
  }
  if (!out_path_.empty()) r.out = read_file(out_path_);
  if (!err_path_.empty()) r.err = read_file(err_path_);
  if (!error_.empty()) r.err = error_ + (r.err.empty() ? "" : "\n" + r.err);
  return r;
}

ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options) {
  Process p = Process::start(argv, options);
  return p.wait();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace trivola::test
