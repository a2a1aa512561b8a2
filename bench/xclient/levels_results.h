// The rows of levels_bench (bench/levels/): levels 2 and 3's thinking time
// per move, and every level's games against random play and the original
// computer's rules.
#pragma once

#include <string>
#include <vector>

#include "xclient/table.h"

namespace trivola::bench {

struct LevelsRow {
  std::string figure, value;
  bool goal_missed = false;
};

// Runs levels_bench --table (fewer games with `quick`); its messages go to
// `log_path`. One row saying so when it could not run.
std::vector<LevelsRow> run_levels_bench(const std::string& exe, const std::string& log_path, bool quick);

void add_levels_rows(Table& table, const std::vector<LevelsRow>& rows);

}  // namespace trivola::bench
