/*
 * Runs the microbenchmark program, reads its tab-separated lines into MicroResults, and makes
 * table rows and a list of missed goals from them. kFigures decides which results are shown, in
 * what order and under what text, by matching the start of each name. Everything is held as a rate
 * per second, which is shown as it is for games and turned over into a time per call for the rest.
 * The goals look up exact names, so renaming a benchmark means changing both the table and the
 * lookups.
 */
#include "xclient/micro_results.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "support/process.h"

namespace trivola::bench {

namespace {

// What follows the prefix in a name, such as a scale or a width, is put into words by
// argument_text.
struct Figure {
  const char* prefix;  // of the benchmark's name
  const char* text;
};

// In the order the table shows them.
constexpr Figure kFigures[] = {
    {"BM_HeadlessGames/two_players_tie", "headless games/s, one core: two players' tie, 42 pieces (goal \xE2\x89\xA5 5000)"},
    {"BM_HeadlessGames/one_player_leftover_keys",
     "headless games/s, one core: the tie game against the computer after random keys at the menu (goal \xE2\x89\xA5 2500)"},
    {"BM_HeadlessGames/drawing_model_floor", "  floor: a model drawing the tie game's 252 discs from precomputed spans, games/s"},
    {"BM_WholeGame/tie", "headless games/s, one core, virtual clock: tie game"},
    {"BM_WholeGame/human_wins", "headless games/s, one core, virtual clock: human wins"},
    {"BM_ComputerMove", "pc(), choosing and drawing its drop"},
    {"BM_linea_de_3", "linea_de_3, per call (mid-game board)"},
    {"BM_linea_de_2", "linea_de_2, per call (mid-game board)"},
    {"BM_fillellipse_r23", "disc: fillellipse r=23"},
    {"BM_pieslice_r21", "disc: pieslice r=21"},
    {"BM_outtextxy_menu_prompt", "text: outtextxy of the menu prompt"},
    {"BM_menu_screen", "menu screen drawn (limpia + menu)"},
    {"BM_credits_screen", "credits screen drawn (presenta)"},
    {"BM_board_screen", "board screen drawn (tablero)"},
    {"BM_Present/whole_frame", "present, whole frame changed"},
    {"BM_Present/one_disc", "present, one disc changed"},
    {"BM_Present/nothing_changed", "present, nothing changed"},
    {"BM_Present/redrawn_as_it_was", "present, the whole screen drawn again as it was (a key that changes nothing)"},
    {"BM_SharpScale/whole_frame", "full-screen mixing at a fractional scale, whole frame"},
    {"BM_SharpScale/one_disc", "full-screen mixing at a fractional scale, one disc"},
};

// The unit follows from the size in nanoseconds: 2.5e-6 s is 2500 ns, shown as 2.50 µs. Below 10
// ns a second decimal is kept.
std::string duration_text(double seconds) {
  const double ns = seconds * 1e9;
  if (ns < 1000) return format(ns < 10 ? "%.2f ns" : "%.1f ns", ns);
  if (ns < 1e6) return format("%.2f \xC2\xB5s", ns / 1e3);
  return format("%.2f ms", ns / 1e6);
}

// "BM_ComputerMove/after_moves:8" -> " after 8 moves"; "scale:2" -> " at scale 2".
std::string argument_text(const std::string& name) {
  // Each offset below is the length of the text searched for, 12 for "after_moves:", and the value
  // runs to the end of the name, so the argument must come last. A name with none of them gives an
  // empty string.
  std::string out;
  if (auto at = name.find("after_moves:"); at != std::string::npos)
    out += ", board after " + name.substr(at + 12) + " moves";
  if (auto at = name.find("scale:"); at != std::string::npos) {
    // Scale 0 is a marker for the full-screen case, not a real factor.
    const std::string scale = name.substr(at + 6);
    out += scale == "0" ? ", full screen 1024x768 (scale 1.6)" : ", scale " + scale;
  }
  if (auto at = name.find("width:"); at != std::string::npos) out += ", " + name.substr(at + 6) + " pixels wide";
  return out;
}

// Takes the first result of exactly this name that has no error and a rate above 0, so callers can
// divide by what they get.
std::optional<double> games_per_second(const std::vector<MicroResult>& results, const std::string& name) {
  for (const MicroResult& r : results)
    if (r.name == name && r.error.empty() && r.per_second > 0) return r.per_second;
  return std::nullopt;
}

// 20000 games/s for the model and 5000 for the two players give 4.00×, just on the goal. No row is
// added if either rate is absent.
void add_headless_ratio_row(Table& table, const std::vector<MicroResult>& results) {
  const auto two = games_per_second(results, "BM_HeadlessGames/two_players_tie");
  const auto model = games_per_second(results, "BM_HeadlessGames/drawing_model_floor");
  if (two && model)
    table.add("  the drawing model's games/s over the two players' (goal \xE2\x89\xA4 4\xC3\x97)", format("%.2f\xC3\x97", *model / *two));
}

}  // namespace

std::vector<MicroResult> run_micro_bench(const std::string& exe, const std::string& log_path, bool quick) {
  // Five short repetitions, reported by their median: one busy moment on a
  // shared machine moves a mean, not a median. The repetitions of all the
  // benchmarks are run in a random order among each other, so that a
  // figure and its floor (the games and the drawing model) meet the same
  // moments of the machine: run one after the other, the model's games/s
  // were 3.6 to 7.2 times the two players' over five runs here, interleaved
  // 3.5 to 4.0.
  test::ProcessOptions options;
  options.err_log = log_path;
  options.timeout = std::chrono::hours(1);
  const test::ProcessResult run = test::run(
      {exe, "--table", std::string("--benchmark_repetitions=") + (quick ? "1" : "5"),
       "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
       std::string("--benchmark_min_time=") + (quick ? "0.05" : "0.2")},
      options);
  std::vector<MicroResult> out;
  // The exit status isn't looked at here: with no output the vector is empty, and
  // micro_goals_plainly_missed then lists both headless goals as not measured.
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    MicroResult r;
    std::string rate;
    std::getline(fields, r.name, '\t');
    std::getline(fields, rate, '\t');
    // Takes the rest of the line, tabs included. In an error line this is the message, which is
    // why it is copied to `error` below.
    std::getline(fields, r.label);
    if (rate == "error")
      r.error = r.label;
    else
      r.per_second = std::strtod(rate.c_str(), nullptr);
    out.push_back(r);
  }
  return out;
}

// The outer loop runs over the figures, so the table's order doesn't depend on the order of the
// results. One figure gives a row for each result its prefix matches, for instance one per scale,
// and a result that matches no prefix is left out.
void add_micro_rows(Table& table, const std::vector<MicroResult>& results) {
  for (const Figure& f : kFigures) {
    for (const MicroResult& r : results) {
      if (r.name.rfind(f.prefix, 0) != 0) continue;
      std::string figure = std::string(f.text) + argument_text(r.name);
      // The label joins the text because the figure alone doesn't tell these results apart.
      if (r.name.rfind("BM_ComputerMove", 0) == 0) figure += " (" + r.label + ")";
      if (!r.error.empty()) {
        table.add(figure, "error: " + r.error);
      } else if (r.name.rfind("BM_WholeGame", 0) == 0 || r.name.rfind("BM_HeadlessGames", 0) == 0) {
        table.add(figure, format("%.0f", r.per_second));
      } else {
        // A rate of 400000 per second is 2.5e-6 s a call, shown as 2.50 µs. A rate of 0, which
        // strtod also gives for unreadable text, shows as "?" and is never divided by.
        table.add(figure, r.per_second > 0 ? duration_text(1.0 / r.per_second) : "?");
      }
    }
    // Puts the ratio right under the floor it is computed from, once, outside the loop over
    // results.
    if (std::string(f.prefix) == "BM_HeadlessGames/drawing_model_floor") add_headless_ratio_row(table, results);
  }
}

std::vector<std::string> micro_goals_plainly_missed(const std::vector<MicroResult>& results) {
  // A loaded machine slows a core to a half or a third; it does not slow
  // the game against the model beside it, run in the same minute.
  constexpr double kLoad = 3;
  std::vector<std::string> missed;
  // The measured rate is tripled before it is compared: for a goal of 5000, 1600 counts as 4800
  // and is listed, 1700 counts as 5100 and is not. A benchmark that gave no usable rate is listed
  // as well.
  auto at_least = [&](const char* what, const std::string& name, double goal) {
    const auto rate = games_per_second(results, name);
    if (!rate)
      missed.push_back(std::string(what) + ": not measured");
    else if (*rate * kLoad < goal)
      missed.push_back(std::string(what) + ": " + format("%.0f games/s", *rate) + format(" (goal %.0f)", goal));
  };
  at_least("headless two players' tie", "BM_HeadlessGames/two_players_tie", 5000);
  at_least("headless one player with leftover keys", "BM_HeadlessGames/one_player_leftover_keys", 2500);
  const auto two = games_per_second(results, "BM_HeadlessGames/two_players_tie");
  const auto model = games_per_second(results, "BM_HeadlessGames/drawing_model_floor");
  // Listed above 8, twice the goal. kLoad plays no part, since load slows both rates and cancels
  // out in the ratio.
  if (two && model && *model / *two > 4 * 2)
    missed.push_back("headless games against the drawing model: " + format("%.1f\xC3\x97 (goal 4\xC3\x97)", *model / *two));
  return missed;
}

}  // namespace trivola::bench
