/*
 * Starts programs with posix_spawn, ends and reaps them, and reads their memory, context switches
 * and CPU time from /proc. spawn hands back a Child whose pid is positive only if the start
 * worked, and stop and run_to_end test that before they wait. A Child got from spawn stays the
 * caller's to stop, otherwise it is left unreaped. The readers take a bare pid, keep no state
 * between calls and give nullopt when the figure can't be had, so call them before the process is
 * reaped.
 */
#include "xclient/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this one.
extern char** environ;

namespace trivola::bench {

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// string gives '', still one word.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {

// Inherited entries come first, without those `env` names, then `env` itself. Comparing with
// "NAME=" and not just the name keeps PATH from also dropping PATHEXT.
std::vector<std::string> merged_environment(const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) out.push_back(entry);
  }
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// The pointers borrow the strings' own buffers, so `strings` must outlive the result and stay
// unchanged. The closing null is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Child spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& log_path) {
  // Copied because posix_spawnp wants pointers to non-const char, which the const `argv` can't
  // give.
  std::vector<std::string> args = argv;
  std::vector<std::string> envs = merged_environment(env);
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(envs);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Must follow the opening of 1: error output then shares the log's open file, and both streams
  // land in it in the order written.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  Child child;
  pid_t pid = -1;
  // glibc's posix_spawn returns once the exec has happened (or failed), so
  // the time taken before it is the exec's to within the spawn's own cost.
  child.started = Clock::now();
  const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  child.pid = rc == 0 ? pid : -1;
  return child;
}

// Setting pid to -1 once the process is reaped makes a second stop do nothing, where it could
// otherwise signal a new process that was given the same number.
void stop(Child& child) {
  if (child.pid <= 0) return;
  kill(child.pid, SIGTERM);
  int status = 0;
  // 100 looks, 10 ms apart, make the second of grace. With WNOHANG waitpid gives 0 while the
  // process still runs, and its pid once it has been reaped.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child.pid, SIGKILL);
  // SIGKILL can't be caught or ignored, so this wait may block.
  waitpid(child.pid, &status, 0);
  child.pid = -1;
}

// A program ended by a signal gives -1, just as one that never started; a normal exit gives 0 to
// 255.
int run_to_end(const std::vector<std::string>& argv, const std::string& log_path) {
  Child child = spawn(argv, {}, log_path);
  if (child.pid <= 0) return -1;
  int status = 0;
  if (waitpid(child.pid, &status, 0) != child.pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<MemoryAndSwitches> read_status(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  if (!in) return std::nullopt;
  MemoryAndSwitches out;
  // A zombie's status file has no Vm lines. Without this flag its memory would be reported as 0
  // MiB.
  bool seen_hwm = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long value = 0;
    fields >> name >> value;
    if (name == "VmHWM:") {
      out.hwm_mib = static_cast<double>(value) / 1024.0;
      seen_hwm = true;
    } else if (name == "VmRSS:") {
      out.rss_mib = static_cast<double>(value) / 1024.0;
    } else if (name == "voluntary_ctxt_switches:") {
      out.voluntary_switches = value;
    } else if (name == "nonvoluntary_ctxt_switches:") {
      out.involuntary_switches = value;
    }
  }
  if (!seen_hwm) return std::nullopt;
  return out;
}

std::optional<double> cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return std::nullopt;
  // The command name may hold blanks and parentheses; the fields after the
  // last ')' are fixed: state is field 3, utime 14, stime 15.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Skips the ')' and the blank after it, so the first field read is the state, number 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (n == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  // At 100 ticks a second one tick is 10 ms: utime 12 and stime 3 give 150 ms.
  const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(utime + stime) * tick_ms;
}

std::optional<std::uint64_t> on_cpu_ns(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(dir.c_str());
  if (!tasks) return std::nullopt;
  std::uint64_t total = 0;
  bool any = false;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + entry->d_name + "/schedstat");
    std::uint64_t ns = 0;
    // The first number in schedstat is the time on a CPU. A thread that ended since the listing
    // fails to open and is passed over.
    if (in >> ns) {
      total += ns;
      any = true;
    }
  }
  closedir(tasks);
  if (!any) return std::nullopt;
  return total;
}

}  // namespace trivola::bench
