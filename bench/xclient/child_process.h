// Starting a program and reading what the kernel knows about it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trivola::bench {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b);

struct Child {
  pid_t pid = -1;
  Clock::time_point started;  // taken just before the exec
};

// Runs `argv` with `env` added to (or replacing in) this environment, and
// standard output and error sent to `log_path` (appended). pid -1 on failure.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::string& log_path);

// SIGTERM, then SIGKILL if it is still there after a second; reaps it.
void stop(Child& child);

// `s` as one word for /bin/sh.
std::string shell_quote(const std::string& s);

// Runs `argv` to completion; its exit status, or -1.
int run_to_end(const std::vector<std::string>& argv, const std::string& log_path);

// From /proc/PID/status.
struct MemoryAndSwitches {
  double hwm_mib = 0;  // VmHWM: peak resident set
  double rss_mib = 0;  // VmRSS
  long voluntary_switches = 0;
  long involuntary_switches = 0;
};
std::optional<MemoryAndSwitches> read_status(pid_t pid);

// utime + stime from /proc/PID/stat, in milliseconds (clock-tick resolution).
std::optional<double> cpu_ms(pid_t pid);

// Time on a CPU summed over the process's threads, from
// /proc/PID/task/*/schedstat, in nanoseconds; nullopt where the kernel does
// not keep it.
std::optional<std::uint64_t> on_cpu_ns(pid_t pid);

}  // namespace trivola::bench
