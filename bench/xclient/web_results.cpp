/*
 * Runs the browser benchmark as a child process and copies its tab-separated output into the
 * table. Rows are collected first and added only afterwards, so a failed run leaves a single error
 * row and returns no missed goals.
 */
#include "xclient/web_results.h"

#include <chrono>
#include <sstream>
#include <vector>

#include "support/process.h"

namespace trivola::bench {

std::vector<std::string> add_web_rows(Table& table, const WebBench& bench, const std::string& log_path, bool quick) {
  std::vector<std::string> argv = {bench.node, bench.script, "--rows", "--site", bench.site, "--exe", bench.exe};
  if (quick) argv.push_back("--quick");
  test::ProcessOptions options;
  options.err_log = log_path;
  options.timeout = std::chrono::hours(1);
  const test::ProcessResult run = test::run(argv, options);
  std::vector<std::vector<std::string>> rows;
  // Output from a run that did not exit with 0 is ignored, even if it holds complete rows.
  if (run.exited_with(0)) {
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::vector<std::string> row;
      // getline yields no field after a final tab, so an empty fourth field leaves three and the
      // line is dropped.
      for (std::string field; std::getline(fields, field, '\t');) row.push_back(field.empty() ? "-" : field);
      if (row.size() == 4) rows.push_back(row);
    }
  }
  if (rows.empty()) {
    table.add("web: the browser benchmark failed (see " + log_path + ")", "error");
    return {};
  }
  std::vector<std::string> missed;
  for (const auto& row : rows) {
    table.add(row[0], row[1], row[2], row[3]);
    // Any frame at all for a key that changes nothing is a frame too many.
    if (row[0].rfind("web: a key that changes nothing", 0) == 0 && row[1] != "0")
      missed.push_back("web: a key that changes nothing drew " + row[1] + " frames on the canvas (goal 0)");
  }
  return missed;
}

}  // namespace trivola::bench
