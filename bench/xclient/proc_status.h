// What the kernel knows about a running program: its memory, its context
// switches, its time on a CPU. (Programs are started with
// tests/support/process.h.)
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace trivola::bench {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b);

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
