/*
 * Turns the samples of two programs into table rows, a list of badly missed goals and a plain text
 * dump. The rows show exact figures beside strict goals, while goals_plainly_missed applies much
 * wider limits to the same samples. All three functions only read the Results, so they can be
 * called in any order. Medians and means of empty lists come out as 0, which is why many steps
 * test for samples first.
 */
#include "xclient/window_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "xclient/stats.h"

namespace trivola::bench {

namespace {

std::vector<double> collect(const std::vector<Fall>& falls, const std::function<double(const Fall&)>& f) {
  std::vector<double> out;
  for (const Fall& fall : falls) out.push_back(f(fall));
  return out;
}

// "k of n": how many samples lie further than `tolerance` from `target`.
std::string beyond(const std::vector<double>& samples, double target, double tolerance) {
  int k = 0;
  // The comparison is strict: with target 150 and tolerance 1, an interval of 151 is not counted
  // and 151.2 is.
  for (double x : samples) k += std::fabs(x - target) > tolerance;
  return std::to_string(k) + " of " + std::to_string(samples.size());
}

}  // namespace

// Rows appear in the order they are added, and a label that begins with two spaces belongs to the
// row above it, so related calls must stay together.
void add_process_rows(Table& t, const Results& tr, const Results& base, int starts) {
  const std::string of_runs = "median of " + std::to_string(starts);
  t.add("exec \xE2\x86\x92 window mapped, ms (" + of_runs + ")", median(tr.map_ms), median(base.map_ms), "%.1f");
  t.add("exec \xE2\x86\x92 first complete menu frame on screen, ms (" + of_runs + "; goal \xE2\x89\xA4 1.1\xC3\x97)",
        median(tr.frame_ms), median(base.frame_ms), "%.1f");
  t.add("peak resident memory at the menu, VmHWM MiB (" + of_runs + "; goal \xE2\x89\xA4 1.1\xC3\x97)",
        median(tr.hwm_mib), median(base.hwm_mib), "%.2f");
  // The label takes its duration from tr alone, so both programs' idle figures should cover the
  // same time to be comparable.
  const std::string idle = format("%.0f s", tr.idle.seconds);
  t.add("CPU while waiting " + idle + " at the menu, utime+stime ms (goal 0)", tr.idle.cpu_ms, base.idle.cpu_ms, "%.0f");
  // Both values are optional, and dereferencing an absent one is undefined, so the row needs both.
  if (tr.idle.on_cpu_ms && base.idle.on_cpu_ms)
    t.add("  on a CPU in those " + idle + " (schedstat), ms", *tr.idle.on_cpu_ms, *base.idle.on_cpu_ms, "%.3f");
  t.add("  wake-ups in those " + idle + " (voluntary context switches)", static_cast<double>(tr.idle.wakeups),
        static_cast<double>(base.idle.wakeups), "%.0f");

  const std::string n = std::to_string(tr.latency.forward_ms.size());
  t.add("key \xE2\x86\x92 next screen on the display (menu p \xE2\x86\x92 credits), median of " + n + ", ms (goal \xE2\x89\xA4 2)",
        median(tr.latency.forward_ms), median(base.latency.forward_ms), "%.2f");
  t.add("  95th percentile, ms (goal \xE2\x89\xA4 5)", percentile(tr.latency.forward_ms, 95),
        percentile(base.latency.forward_ms, 95), "%.2f");
  t.add("  CPU the program used per key, median, ms", median(tr.latency.program_cpu_ms),
        median(base.latency.program_cpu_ms), "%.2f");
  t.add("  CPU the X server used per key (with this client's read-backs), median, ms",
        median(tr.latency.server_cpu_ms), median(base.latency.server_cpu_ms), "%.2f");
  t.add("  back (credits, space \xE2\x86\x92 menu), median, ms", median(tr.latency.back_ms), median(base.latency.back_ms),
        "%.2f");
  // This row holds a ratio as its only value, so the division is done here and needs its own guard
  // against a zero or absent baseline.
  if (!tr.latency.forward_ms.empty() && !base.latency.forward_ms.empty() && median(base.latency.forward_ms) > 0)
    t.add("  key \xE2\x86\x92 screen against the bare SDL window's (goal \xE2\x89\xA4 1.2\xC3\x97)",
          format("%.2f\xC3\x97", median(tr.latency.forward_ms) / median(base.latency.forward_ms)));
  // The guard also protects the dereference below, since max_element on an empty list returns
  // end(). The largest count is shown because the goal is 0 for each key, and a median could hide
  // one that drew.
  if (!tr.unchanged.pixels_sent.empty()) {
    const std::string tries = std::to_string(tr.unchanged.pixels_sent.size());
    t.add("a key that changes nothing (x at the menu): pixels sent to the X server, most of " + tries + " (goal 0)",
          format("%.0f", *std::max_element(tr.unchanged.pixels_sent.begin(), tr.unchanged.pixels_sent.end())));
    t.add("  CPU the program used per such key, median, ms", format("%.3f", median(tr.unchanged.program_cpu_ms)));
  }
  // The row appears only if either program had a failure.
  if (tr.latency.failures + base.latency.failures > 0)
    t.add("  key presses that got no screen within 2 s", std::to_string(tr.latency.failures),
          std::to_string(base.latency.failures), "-");

  // Without falls the function ends here, so the whole game's rows are left out too.
  if (tr.falls.empty()) {
    t.add("fall into an empty column", "not measured");
    return;
  }
  const std::string falls = std::to_string(tr.falls.size());
  t.add("F1 \xE2\x86\x92 first drawing of the fall, ms (median of " + falls + ")",
        format("%.2f", median(collect(tr.falls, [](const Fall& f) { return f.key_to_first_ms; }))));
  // Intervals of all falls are pooled, so one slow step in one fall shows up in the worst
  // deviation even when the median hides it.
  std::vector<double> all_intervals;
  for (const Fall& f : tr.falls) all_intervals.insert(all_intervals.end(), f.intervals_ms.begin(), f.intervals_ms.end());
  t.add("fall into an empty column: 11 drawings, each to the next, median ms",
        format("%.3f", median(all_intervals)));
  t.add("  worst deviation from 150 over " + falls + " falls, ms (goal \xE2\x89\xA4 1)",
        format("%.3f", worst_deviation(all_intervals, 150)));
  t.add("  intervals off by more than 1 ms", beyond(all_intervals, 150, 1));
  // The goal of 1650 is 11 drawings with a pause of 150 ms after each; the total includes the
  // pause after the last drawing, which no interval between drawings can show.
  const std::vector<double> totals = collect(tr.falls, [](const Fall& f) { return f.total_ms; });
  t.add("  first drawing \xE2\x86\x92 end of the last pause, ms (median of " + falls + "; goal 1650 \xC2\xB1 5)",
        format("%.2f", median(totals)));
  t.add("  worst deviation from 1650 over " + falls + " falls, ms", format("%.2f", worst_deviation(totals, 1650)));

  const auto& g = tr.game.intervals_ms;
  if (g.empty()) return;
  t.add("whole game: " + std::to_string(tr.game.drawings) + " drawings in " + std::to_string(tr.game.turns) +
            " turns" + (tr.game.finished ? "" : " (no result line seen)") + ", each to the next, median ms",
        format("%.3f", median(g)));
  t.add("  worst deviation from 150, ms", format("%.3f", worst_deviation(g, 150)));
  t.add("  intervals off by more than 1 ms", beyond(g, 150, 1));
  // Halving the size keeps the two ends from overlapping: 30 intervals give k = 15, 100 give 20. A
  // single interval gives k = 0, and the drift is then 0 because both means are 0.
  const std::size_t k = std::min<std::size_t>(20, g.size() / 2);
  const std::vector<double> first(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(k));
  const std::vector<double> last(g.end() - static_cast<std::ptrdiff_t>(k), g.end());
  // A positive drift means the drawings came further apart towards the end of the game.
  t.add("  drift: mean of the last " + std::to_string(k) + " intervals \xE2\x88\x92 the first " + std::to_string(k) + ", ms",
        format("%+.3f", mean(last) - mean(first)));
}

// Each entry returned is a finished message; an empty list means no limit here was crossed.
std::vector<std::string> goals_plainly_missed(const Results& tr, const Results& base) {
  std::vector<std::string> missed;
  // Misses count in both directions: with goal 1650 and tolerance 165, totals from 1485 to 1815
  // pass, and a fall that is too quick is reported like one that is too slow.
  auto outside = [&](const std::string& what, double value, double goal, double tolerance) {
    if (std::fabs(value - goal) > tolerance)
      missed.push_back(what + ": " + format("%.1f", value) + " (goal " + format("%.0f", goal) + ", allowed \xC2\xB1" +
                       format("%.0f", tolerance) + ")");
  };
  std::vector<double> intervals;
  // Totals are judged fall by fall, so several falls can each add a message, while the intervals
  // are pooled for one median.
  for (const Fall& f : tr.falls) {
    intervals.insert(intervals.end(), f.intervals_ms.begin(), f.intervals_ms.end());
    outside("fall into an empty column, first drawing to the end of the last pause, ms", f.total_ms, 1650, 165);
  }
  // The median of no samples is 0, which would be reported as a miss, so empty lists are skipped.
  if (!intervals.empty()) outside("fall, median interval between drawings, ms", median(intervals), 150, 15);
  if (!tr.game.intervals_ms.empty())
    outside("whole game, median interval between drawings, ms", median(tr.game.intervals_ms), 150, 15);
  if (!tr.game.finished) missed.push_back("whole game: no result line seen");
  // One wake-up per second is tolerated: over 10 s, 10 pass and 11 are reported, although the
  // message names the goal of 0.
  if (tr.idle.seconds > 0 && static_cast<double>(tr.idle.wakeups) > tr.idle.seconds)
    missed.push_back("waiting at the menu: " + std::to_string(tr.idle.wakeups) + " wake-ups in " +
                     format("%.0f s", tr.idle.seconds) + " (goal 0)");
  if (tr.latency.failures > 0) missed.push_back("key presses that got no screen within 2 s: " + std::to_string(tr.latency.failures));
  // The limit is ten times the goal named in the message.
  if (!tr.latency.forward_ms.empty() && median(tr.latency.forward_ms) > 20)
    missed.push_back("key \xE2\x86\x92 credits, median: " + format("%.1f ms", median(tr.latency.forward_ms)) + " (goal 2)");
  // Only limit decides; goal is just printed. With medians of 90 and 50 the ratio is 1.8, which
  // passes a limit of 2.0 despite a goal of 1.1.
  auto ratio_above = [&](const std::string& what, const std::vector<double>& ours, const std::vector<double>& theirs,
                         double goal, double limit) {
    // Without samples on both sides, or with a baseline median of 0, there is no meaningful ratio
    // and nothing is reported.
    if (ours.empty() || theirs.empty() || median(theirs) <= 0) return;
    const double ratio = median(ours) / median(theirs);
    if (ratio > limit)
      missed.push_back(what + ": " + format("%.2f\xC3\x97", ratio) + " the baseline (goal " + format("%.1f\xC3\x97", goal) + ")");
  };
  ratio_above("exec \xE2\x86\x92 first complete menu frame", tr.frame_ms, base.frame_ms, 1.1, 2.0);
  ratio_above("peak resident memory at the menu", tr.hwm_mib, base.hwm_mib, 1.1, 1.5);
  // The two programs' keys are timed one program after the other, a few
  // seconds apart, and a quick run has 8 of each: on a loaded machine one
  // quick run gave 3.3 where a full one gave 1.6.
  ratio_above("key \xE2\x86\x92 next screen", tr.latency.forward_ms, base.latency.forward_ms, 1.2, 4.0);
  for (const double pixels : tr.unchanged.pixels_sent)
    if (pixels > 0) {
      // The first key that sent pixels stands for all of them, so the list gets one message, not
      // one per key.
      missed.push_back("a key that changes nothing sent " + format("%.0f", pixels) + " pixels (goal 0)");
      break;
    }
  return missed;
}

namespace {

// Writes one line per list; an empty list still gets its name and colon, so the line is there for
// both programs.
void write_list(std::FILE* f, const char* name, const std::vector<double>& v) {
  std::fprintf(f, "%s:", name);
  for (double x : v) std::fprintf(f, " %.3f", x);
  std::fprintf(f, "\n");
}

}  // namespace

// Replaces any earlier file at path, and returns without writing if it cannot be opened.
void write_samples(const std::string& path, const Results& tr, const Results& base) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  // Both programs get the same lines in the same order; comparing the pointer with &tr picks the
  // section's name.
  for (const auto* r : {&tr, &base}) {
    std::fprintf(f, "[%s]\n", r == &tr ? "trivola4" : "baseline");
    write_list(f, "map_ms", r->map_ms);
    write_list(f, "frame_ms", r->frame_ms);
    write_list(f, "hwm_mib", r->hwm_mib);
    // An on cpu value of -1 marks a time that was not available, as opposed to a measured 0.
    std::fprintf(f, "idle: %.1f s, cpu %.1f ms, on cpu %.3f ms, wakeups %ld\n", r->idle.seconds, r->idle.cpu_ms,
                 r->idle.on_cpu_ms.value_or(-1), r->idle.wakeups);
    write_list(f, "key_forward_ms", r->latency.forward_ms);
    write_list(f, "key_back_ms", r->latency.back_ms);
    write_list(f, "key_program_cpu_ms", r->latency.program_cpu_ms);
    write_list(f, "key_server_cpu_ms", r->latency.server_cpu_ms);
    write_list(f, "unchanged_key_pixels", r->unchanged.pixels_sent);
    write_list(f, "unchanged_key_program_cpu_ms", r->unchanged.program_cpu_ms);
    for (const Fall& fall : r->falls) {
      write_list(f, "fall_intervals_ms", fall.intervals_ms);
      std::fprintf(f, "fall_total_ms: %.3f key_to_first_ms: %.3f\n", fall.total_ms, fall.key_to_first_ms);
    }
    write_list(f, "game_intervals_ms", r->game.intervals_ms);
  }
  std::fclose(f);
}

}  // namespace trivola::bench
