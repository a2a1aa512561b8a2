// The window's figures, trivola4's beside the bare SDL window's: what each
// program gave over its runs, the table's rows for them, the goals they
// plainly miss, and every sample for a closer look.
#pragma once

#include <string>
#include <vector>

#include "xclient/sessions.h"
#include "xclient/table.h"

namespace trivola::bench {

// What one program gave over all its runs.
struct Results {
  std::vector<double> map_ms, frame_ms, hwm_mib;
  Idle idle;
  Latency latency;
  UnchangedKey unchanged;
  std::vector<Fall> falls;
  WholeGame game;
};

// Start-up, memory, idle, keys and falls; `starts` is how many starts the
// start-up and memory figures are medians of.
void add_process_rows(Table& t, const Results& tr, const Results& base, int starts);

// Goals missed by more than any load on the machine explains: a wrong pace
// of the fall, a wait that polls, a key that brings no screen, a start-up
// or a memory far beyond the bare SDL window's. The table holds the exact
// figures; these decide the exit status, so that CI fails on them.
std::vector<std::string> goals_plainly_missed(const Results& tr, const Results& base);

// Every sample behind the table, for a closer look.
void write_samples(const std::string& path, const Results& tr, const Results& base);

}  // namespace trivola::bench
