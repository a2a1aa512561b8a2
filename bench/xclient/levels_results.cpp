#include "xclient/levels_results.h"

#include <cstdio>
#include <sstream>

#include "xclient/child_process.h"

namespace trivola::bench {

std::vector<LevelsRow> run_levels_bench(const std::string& exe, const std::string& log_path, bool quick) {
  const std::string command =
      shell_quote(exe) + " --table" + (quick ? " --quick" : "") + " 2>>" + shell_quote(log_path);
  std::vector<LevelsRow> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {{"levels 2 and 3", "not measured: levels_bench did not start", false}};
  char buf[4096];
  while (std::fgets(buf, sizeof buf, pipe)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::istringstream fields(line);
    LevelsRow r;
    std::string goal;
    std::getline(fields, r.figure, '\t');
    std::getline(fields, r.value, '\t');
    std::getline(fields, goal);
    r.goal_missed = goal == "missed";
    out.push_back(r);
  }
  if (pclose(pipe) != 0 || out.empty()) out.push_back({"levels 2 and 3", "not measured: levels_bench failed", false});
  return out;
}

void add_levels_rows(Table& table, const std::vector<LevelsRow>& rows) {
  for (const LevelsRow& r : rows) table.add(r.figure, r.value + (r.goal_missed ? " (goal missed)" : ""));
}

}  // namespace trivola::bench
