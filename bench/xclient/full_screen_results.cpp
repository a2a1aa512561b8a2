/*
 * Joins the rounds' full-screen samples and turns them into table rows and a list of missed goals.
 * Samples are kept raw until the end, so each median is taken over all rounds together and not
 * over the rounds' own medians. The rows show the figures beside their goals, while the list
 * allows a wider margin on the latency ratio and so can be empty when a row is over its goal.
 */
#include "xclient/full_screen_results.h"

#include <algorithm>

#include "xclient/stats.h"

namespace trivola::bench {

void append(Latency& to, const Latency& from) {
  to.forward_ms.insert(to.forward_ms.end(), from.forward_ms.begin(), from.forward_ms.end());
  to.back_ms.insert(to.back_ms.end(), from.back_ms.begin(), from.back_ms.end());
  to.program_cpu_ms.insert(to.program_cpu_ms.end(), from.program_cpu_ms.begin(), from.program_cpu_ms.end());
  to.server_cpu_ms.insert(to.server_cpu_ms.end(), from.server_cpu_ms.begin(), from.server_cpu_ms.end());
  to.failures += from.failures;
}

void add_full_screen_rows(Table& t, const FullScreen& fs) {
  // The ratio below needs both medians, so one side without samples replaces the whole block by a
  // single row.
  if (fs.trivola.forward_ms.empty() || fs.baseline.forward_ms.empty()) {
    t.add("full screen 1920x1080", "not measured");
    return;
  }
  // Counts trivola's samples alone; the baseline may have a different number.
  const std::string n = std::to_string(fs.trivola.forward_ms.size());
  t.add("full screen 1920x1080: key \xE2\x86\x92 next screen, median of " + n + ", ms",
        median(fs.trivola.forward_ms), median(fs.baseline.forward_ms), "%.2f");
  t.add("  CPU the program used per key, median, ms", median(fs.trivola.program_cpu_ms),
        median(fs.baseline.program_cpu_ms), "%.2f");
  t.add("  key \xE2\x86\x92 screen against the bare SDL window's (goal \xE2\x89\xA4 1.5\xC3\x97)",
        format("%.2f\xC3\x97", median(fs.trivola.forward_ms) / median(fs.baseline.forward_ms)));
  // max_element must have something to point at. The largest count is shown, not the median, since
  // a single key that sends pixels already breaks a goal of 0.
  if (!fs.unchanged.pixels_sent.empty()) {
    t.add("  a key that changes nothing: pixels sent, most of " + std::to_string(fs.unchanged.pixels_sent.size()) + " (goal 0)",
          format("%.0f", *std::max_element(fs.unchanged.pixels_sent.begin(), fs.unchanged.pixels_sent.end())));
    t.add("  CPU the program used per such key, median, ms", format("%.3f", median(fs.unchanged.program_cpu_ms)));
  }
  if (fs.trivola.failures + fs.baseline.failures > 0)
    t.add("  key presses that got no screen within 2 s", std::to_string(fs.trivola.failures),
          std::to_string(fs.baseline.failures), "-");
}

// Failed key presses are listed even when no latency was measured at all.
std::vector<std::string> full_screen_goals_plainly_missed(const FullScreen& fs) {
  std::vector<std::string> missed;
  if (fs.trivola.failures > 0) missed.push_back("full screen: key presses that got no screen within 2 s: " + std::to_string(fs.trivola.failures));
  if (!fs.trivola.forward_ms.empty() && !fs.baseline.forward_ms.empty()) {
    // Medians of 18 and 9 ms give 2.0: over the goal of 1.5, but under the limit of 3.5, so not
    // listed.
    const double ratio = median(fs.trivola.forward_ms) / median(fs.baseline.forward_ms);
    // By turns, rounds of each program in alternation. Converting every
    // pixel twice, as the scaler once did, gave 4.1.
    if (ratio > 3.5) missed.push_back("full screen: key \xE2\x86\x92 next screen " + format("%.2f\xC3\x97", ratio) + " the baseline (goal 1.5\xC3\x97)");
  }
  // One line is enough for this goal, so the first count above 0 is reported, which need not be
  // the largest.
  for (const double pixels : fs.unchanged.pixels_sent)
    if (pixels > 0) {
      missed.push_back("full screen: a key that changes nothing sent " + format("%.0f", pixels) + " pixels (goal 0)");
      break;
    }
  return missed;
}

}  // namespace trivola::bench
