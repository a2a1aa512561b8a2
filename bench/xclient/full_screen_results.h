// Full screen on a 1920x1080 screen: trivola4's keys and the bare SDL
// window's, drawn over the whole screen, by turns; the table's rows for
// them and the goals they plainly miss.
#pragma once

#include <string>
#include <vector>

#include "xclient/sessions.h"
#include "xclient/table.h"

namespace trivola::bench {

struct FullScreen {
  Latency trivola, baseline;
  UnchangedKey unchanged;
};

// A round's key latencies added to those before.
void append(Latency& to, const Latency& from);

void add_full_screen_rows(Table& t, const FullScreen& fs);

std::vector<std::string> full_screen_goals_plainly_missed(const FullScreen& fs);

}  // namespace trivola::bench
