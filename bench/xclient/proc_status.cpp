/*
 * Reads a process's memory, context switches and CPU time from the text files under /proc. Each
 * call opens its files afresh and gives the figures as they stand then, so use over a period is
 * the difference between two calls. An absent process gives nullopt, never zeros.
 */
#include "xclient/proc_status.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace trivola::bench {

// Signed: the result is negative when `b` is before `a`.
double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::optional<MemoryAndSwitches> read_status(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  if (!in) return std::nullopt;
  MemoryAndSwitches out;
  bool seen_hwm = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long value = 0;
    // The name is read with its colon. Lines whose value isn't a number match none of the names
    // below.
    fields >> name >> value;
    if (name == "VmHWM:") {
      // The kernel gives kB, so 20480 becomes 20 MiB.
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
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Stops at field 15 or where the line ends; a time not reached stays 0.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (n == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(utime + stime) * tick_ms;
}

// Only threads alive now are listed, so the sum can fall between two calls when one ends.
std::optional<std::uint64_t> on_cpu_ns(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(dir.c_str());
  if (!tasks) return std::nullopt;
  std::uint64_t total = 0;
  // Tells a real total of 0 from no schedstat file being readable.
  bool any = false;
  while (const dirent* entry = readdir(tasks)) {
    // Skips "." and "..", which are not threads.
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + entry->d_name + "/schedstat");
    std::uint64_t ns = 0;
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
