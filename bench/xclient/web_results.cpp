#include "xclient/web_results.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "xclient/child_process.h"

namespace trivola::bench {

void add_web_rows(Table& table, const WebBench& bench, const std::string& log_path, bool quick) {
  std::string command = shell_quote(bench.node) + " " + shell_quote(bench.script) + " --rows --site " +
                        shell_quote(bench.site) + " --exe " + shell_quote(bench.exe);
  if (quick) command += " --quick";
  command += " 2>>" + shell_quote(log_path);
  std::vector<std::vector<std::string>> rows;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      std::istringstream fields(line);
      std::vector<std::string> row;
      for (std::string field; std::getline(fields, field, '\t');) row.push_back(field.empty() ? "-" : field);
      if (row.size() == 4) rows.push_back(row);
    }
    const int status = pclose(pipe);
    if (status != 0) rows.clear();
  }
  if (rows.empty()) {
    table.add("web: the browser benchmark failed (see " + log_path + ")", "error");
    return;
  }
  for (const auto& row : rows) table.add(row[0], row[1], row[2], row[3]);
}

}  // namespace trivola::bench
