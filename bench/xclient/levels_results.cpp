/*
 * Runs the levels benchmark as a child process and reads its standard output, one row per line
 * with figure, value and goal separated by tabs. Failures become rows too, so the table says why
 * figures are absent.
 */
#include "xclient/levels_results.h"

#include <chrono>
#include <sstream>

#include "support/process.h"

namespace trivola::bench {

std::vector<LevelsRow> run_levels_bench(const std::string& exe, const std::string& log_path, bool quick) {
  test::ProcessOptions options;
  options.err_log = log_path;
  options.timeout = std::chrono::hours(1);
  std::vector<std::string> argv = {exe, "--table"};
  if (quick) argv.push_back("--quick");
  const test::ProcessResult run = test::run(argv, options);
  if (!run.exited && run.out.empty()) return {{"levels 2 and 3", "not measured: levels_bench did not start", false}};
  std::vector<LevelsRow> out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    LevelsRow r;
    std::string goal;
    std::getline(fields, r.figure, '\t');
    std::getline(fields, r.value, '\t');
    std::getline(fields, goal);
    // Only the exact word counts as a miss; a line without a third field leaves `goal` empty.
    r.goal_missed = goal == "missed";
    out.push_back(r);
  }
  // Rows printed before a failure or timeout are kept, and this one is added after them.
  if (!run.exited_with(0) || out.empty()) out.push_back({"levels 2 and 3", "not measured: levels_bench failed", false});
  return out;
}

void add_levels_rows(Table& table, const std::vector<LevelsRow>& rows) {
  for (const LevelsRow& r : rows) table.add(r.figure, r.value + (r.goal_missed ? " (goal missed)" : ""));
}

}  // namespace trivola::bench
