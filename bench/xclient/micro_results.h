// The microbenchmarks' results, read from `micro_bench --table`.
#pragma once

#include <string>
#include <vector>

#include "xclient/table.h"

namespace trivola::bench {

struct MicroResult {
  std::string name;
  double per_second = 0;  // items (games, calls, frames) per second
  std::string label;
  std::string error;
};

// Runs the microbenchmarks; their console report goes to `log_path`.
std::vector<MicroResult> run_micro_bench(const std::string& exe, const std::string& log_path, bool quick);

// One table row per result: games per second, or the cost of one call.
void add_micro_rows(Table& table, const std::vector<MicroResult>& results);

// The goals of the headless games missed by more than load explains.
std::vector<std::string> micro_goals_plainly_missed(const std::vector<MicroResult>& results);

}  // namespace trivola::bench
