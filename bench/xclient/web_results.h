// The browser version's rows (bench/web/web_bench.mjs, in headless
// Chromium): site size, start-up against a static page, key latency, idle.
#pragma once

#include <string>
#include <vector>

#include "xclient/table.h"

namespace trivola::bench {

struct WebBench {
  std::string node;    // the node program
  std::string script;  // bench/web/web_bench.mjs
  std::string site;    // the web build's site folder
  std::string exe;     // the desktop program, for the expected menu picture
};

// Runs the browser benchmark and adds its rows; its messages go to
// `log_path`. A missing browser or site gives one row saying so. Returns
// the goals it missed by more than load explains.
std::vector<std::string> add_web_rows(Table& table, const WebBench& bench, const std::string& log_path, bool quick);

}  // namespace trivola::bench
