// make bench: runs trivola4 and the bare SDL2 baseline side by side under a
// private Xvfb, measures them from outside (start-up, memory, idle CPU, key
// latency, the fall of pieces), runs the microbenchmarks, and prints one
// table. Logs go to logs/ beside this program.
//
//   run_all [--runs N] [--starts N] [--idle SECONDS] [--tries N] [--quick] [--no-micro] [--no-web] [--all-real-time]
#include <X11/keysym.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/scripted_run.h"
#include "support/xvfb_server.h"
#include "xclient/expected_frames.h"
#include "xclient/levels_results.h"
#include "xclient/micro_results.h"
#include "xclient/sessions.h"
#include "xclient/stats.h"
#include "xclient/table.h"
#include "xclient/web_results.h"

namespace trivola::bench {
namespace {

struct Settings {
  int runs = 5;     // falls
  int starts = 15;  // start-ups and memory: short, and noisier, so more
  double idle_seconds = 10;
  int tries = 30;
  bool quick = false;
  bool micro = true;
  bool web = true;
  // Diagnosis: the programs and the X server inherit the observer's
  // real-time priority, so that other load on the machine cannot delay them.
  bool all_real_time = false;
};

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "run_all: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--runs") s.runs = std::max(1, std::atoi(value()));
    else if (a == "--starts") s.starts = std::max(1, std::atoi(value()));
    else if (a == "--idle") s.idle_seconds = std::atof(value());
    else if (a == "--tries") s.tries = std::max(1, std::atoi(value()));
    else if (a == "--quick") { s.quick = true; s.runs = 2; s.starts = 3; s.idle_seconds = 2; s.tries = 8; }
    else if (a == "--no-micro") s.micro = false;
    else if (a == "--no-web") s.web = false;
    else if (a == "--all-real-time") s.all_real_time = true;
    else {
      std::fprintf(stderr, "usage: run_all [--runs N] [--starts N] [--idle SECONDS] [--tries N] [--quick] [--no-micro] [--no-web] [--all-real-time]\n");
      std::exit(2);
    }
  }
  return s;
}

std::string log_dir() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = ".";
  if (n > 0) {
    exe[n] = 0;
    dir = exe;
    dir = dir.substr(0, dir.rfind('/'));
  }
  dir += "/logs";
  mkdir(dir.c_str(), 0755);
  return dir;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "run_all: %s\n", what.c_str());
  std::exit(1);
}

void progress(const std::string& what) { std::fprintf(stderr, "run_all: %s\n", what.c_str()); }

// What one program gave over all its runs.
struct Results {
  std::vector<double> map_ms, frame_ms, hwm_mib;
  Idle idle;
  Latency latency;
  UnchangedKey unchanged;
  std::vector<Fall> falls;
  WholeGame game;
};

// Full screen on a 1920x1080 screen: trivola4's keys and the bare SDL
// window's, drawn over the whole screen, by turns.
struct FullScreen {
  Latency trivola, baseline;
  UnchangedKey unchanged;
};

constexpr int kFullWidth = 1920, kFullHeight = 1080;

void append(Latency& to, const Latency& from) {
  to.forward_ms.insert(to.forward_ms.end(), from.forward_ms.begin(), from.forward_ms.end());
  to.back_ms.insert(to.back_ms.end(), from.back_ms.begin(), from.back_ms.end());
  to.program_cpu_ms.insert(to.program_cpu_ms.end(), from.program_cpu_ms.begin(), from.program_cpu_ms.end());
  to.server_cpu_ms.insert(to.server_cpu_ms.end(), from.server_cpu_ms.begin(), from.server_cpu_ms.end());
  to.failures += from.failures;
}

std::vector<double> collect(const std::vector<Fall>& falls, const std::function<double(const Fall&)>& f) {
  std::vector<double> out;
  for (const Fall& fall : falls) out.push_back(f(fall));
  return out;
}

// "k of n": how many samples lie further than `tolerance` from `target`.
std::string beyond(const std::vector<double>& samples, double target, double tolerance) {
  int k = 0;
  for (double x : samples) k += std::fabs(x - target) > tolerance;
  return std::to_string(k) + " of " + std::to_string(samples.size());
}

void add_process_rows(Table& t, const Results& tr, const Results& base, const Settings& s) {
  const std::string of_runs = "median of " + std::to_string(s.starts);
  t.add("exec \xE2\x86\x92 window mapped, ms (" + of_runs + ")", median(tr.map_ms), median(base.map_ms), "%.1f");
  t.add("exec \xE2\x86\x92 first complete menu frame on screen, ms (" + of_runs + "; goal \xE2\x89\xA4 1.1\xC3\x97)",
        median(tr.frame_ms), median(base.frame_ms), "%.1f");
  t.add("peak resident memory at the menu, VmHWM MiB (" + of_runs + "; goal \xE2\x89\xA4 1.1\xC3\x97)",
        median(tr.hwm_mib), median(base.hwm_mib), "%.2f");
  const std::string idle = format("%.0f s", tr.idle.seconds);
  t.add("CPU while waiting " + idle + " at the menu, utime+stime ms (goal 0)", tr.idle.cpu_ms, base.idle.cpu_ms, "%.0f");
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
  if (!tr.latency.forward_ms.empty() && !base.latency.forward_ms.empty() && median(base.latency.forward_ms) > 0)
    t.add("  key \xE2\x86\x92 screen against the bare SDL window's (goal \xE2\x89\xA4 1.2\xC3\x97)",
          format("%.2f\xC3\x97", median(tr.latency.forward_ms) / median(base.latency.forward_ms)));
  if (!tr.unchanged.pixels_sent.empty()) {
    const std::string tries = std::to_string(tr.unchanged.pixels_sent.size());
    t.add("a key that changes nothing (x at the menu): pixels sent to the X server, most of " + tries + " (goal 0)",
          format("%.0f", *std::max_element(tr.unchanged.pixels_sent.begin(), tr.unchanged.pixels_sent.end())));
    t.add("  CPU the program used per such key, median, ms", format("%.3f", median(tr.unchanged.program_cpu_ms)));
  }
  if (tr.latency.failures + base.latency.failures > 0)
    t.add("  key presses that got no screen within 2 s", std::to_string(tr.latency.failures),
          std::to_string(base.latency.failures), "-");

  if (tr.falls.empty()) {
    t.add("fall into an empty column", "not measured");
    return;
  }
  const std::string falls = std::to_string(tr.falls.size());
  t.add("F1 \xE2\x86\x92 first drawing of the fall, ms (median of " + falls + ")",
        format("%.2f", median(collect(tr.falls, [](const Fall& f) { return f.key_to_first_ms; }))));
  std::vector<double> all_intervals;
  for (const Fall& f : tr.falls) all_intervals.insert(all_intervals.end(), f.intervals_ms.begin(), f.intervals_ms.end());
  t.add("fall into an empty column: 11 drawings, each to the next, median ms",
        format("%.3f", median(all_intervals)));
  t.add("  worst deviation from 150 over " + falls + " falls, ms (goal \xE2\x89\xA4 1)",
        format("%.3f", worst_deviation(all_intervals, 150)));
  t.add("  intervals off by more than 1 ms", beyond(all_intervals, 150, 1));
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
  const std::size_t k = std::min<std::size_t>(20, g.size() / 2);
  const std::vector<double> first(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(k));
  const std::vector<double> last(g.end() - static_cast<std::ptrdiff_t>(k), g.end());
  t.add("  drift: mean of the last " + std::to_string(k) + " intervals \xE2\x88\x92 the first " + std::to_string(k) + ", ms",
        format("%+.3f", mean(last) - mean(first)));
}

// Goals missed by more than any load on the machine explains: a wrong pace
// of the fall, a wait that polls, a key that brings no screen, a start-up
// or a memory far beyond the bare SDL window's. The table holds the exact
// figures; these decide the exit status, so that CI fails on them.
std::vector<std::string> goals_plainly_missed(const Results& tr, const Results& base) {
  std::vector<std::string> missed;
  auto outside = [&](const std::string& what, double value, double goal, double tolerance) {
    if (std::fabs(value - goal) > tolerance)
      missed.push_back(what + ": " + format("%.1f", value) + " (goal " + format("%.0f", goal) + ", allowed \xC2\xB1" +
                       format("%.0f", tolerance) + ")");
  };
  std::vector<double> intervals;
  for (const Fall& f : tr.falls) {
    intervals.insert(intervals.end(), f.intervals_ms.begin(), f.intervals_ms.end());
    outside("fall into an empty column, first drawing to the end of the last pause, ms", f.total_ms, 1650, 165);
  }
  if (!intervals.empty()) outside("fall, median interval between drawings, ms", median(intervals), 150, 15);
  if (!tr.game.intervals_ms.empty())
    outside("whole game, median interval between drawings, ms", median(tr.game.intervals_ms), 150, 15);
  if (!tr.game.finished) missed.push_back("whole game: no result line seen");
  if (tr.idle.seconds > 0 && static_cast<double>(tr.idle.wakeups) > tr.idle.seconds)
    missed.push_back("waiting at the menu: " + std::to_string(tr.idle.wakeups) + " wake-ups in " +
                     format("%.0f s", tr.idle.seconds) + " (goal 0)");
  if (tr.latency.failures > 0) missed.push_back("key presses that got no screen within 2 s: " + std::to_string(tr.latency.failures));
  if (!tr.latency.forward_ms.empty() && median(tr.latency.forward_ms) > 20)
    missed.push_back("key \xE2\x86\x92 credits, median: " + format("%.1f ms", median(tr.latency.forward_ms)) + " (goal 2)");
  auto ratio_above = [&](const std::string& what, const std::vector<double>& ours, const std::vector<double>& theirs,
                         double goal, double limit) {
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
      missed.push_back("a key that changes nothing sent " + format("%.0f", pixels) + " pixels (goal 0)");
      break;
    }
  return missed;
}

void add_full_screen_rows(Table& t, const FullScreen& fs) {
  if (fs.trivola.forward_ms.empty() || fs.baseline.forward_ms.empty()) {
    t.add("full screen 1920x1080", "not measured");
    return;
  }
  const std::string n = std::to_string(fs.trivola.forward_ms.size());
  t.add("full screen 1920x1080: key \xE2\x86\x92 next screen, median of " + n + ", ms",
        median(fs.trivola.forward_ms), median(fs.baseline.forward_ms), "%.2f");
  t.add("  CPU the program used per key, median, ms", median(fs.trivola.program_cpu_ms),
        median(fs.baseline.program_cpu_ms), "%.2f");
  t.add("  key \xE2\x86\x92 screen against the bare SDL window's (goal \xE2\x89\xA4 1.5\xC3\x97)",
        format("%.2f\xC3\x97", median(fs.trivola.forward_ms) / median(fs.baseline.forward_ms)));
  if (!fs.unchanged.pixels_sent.empty()) {
    t.add("  a key that changes nothing: pixels sent, most of " + std::to_string(fs.unchanged.pixels_sent.size()) + " (goal 0)",
          format("%.0f", *std::max_element(fs.unchanged.pixels_sent.begin(), fs.unchanged.pixels_sent.end())));
    t.add("  CPU the program used per such key, median, ms", format("%.3f", median(fs.unchanged.program_cpu_ms)));
  }
  if (fs.trivola.failures + fs.baseline.failures > 0)
    t.add("  key presses that got no screen within 2 s", std::to_string(fs.trivola.failures),
          std::to_string(fs.baseline.failures), "-");
}

std::vector<std::string> full_screen_goals_plainly_missed(const FullScreen& fs) {
  std::vector<std::string> missed;
  if (fs.trivola.failures > 0) missed.push_back("full screen: key presses that got no screen within 2 s: " + std::to_string(fs.trivola.failures));
  if (!fs.trivola.forward_ms.empty() && !fs.baseline.forward_ms.empty()) {
    const double ratio = median(fs.trivola.forward_ms) / median(fs.baseline.forward_ms);
    // By turns, rounds of each program in alternation. Converting every
    // pixel twice, as the scaler once did, gave 4.1.
    if (ratio > 3.5) missed.push_back("full screen: key \xE2\x86\x92 next screen " + format("%.2f\xC3\x97", ratio) + " the baseline (goal 1.5\xC3\x97)");
  }
  for (const double pixels : fs.unchanged.pixels_sent)
    if (pixels > 0) {
      missed.push_back("full screen: a key that changes nothing sent " + format("%.0f", pixels) + " pixels (goal 0)");
      break;
    }
  return missed;
}

void write_list(std::FILE* f, const char* name, const std::vector<double>& v) {
  std::fprintf(f, "%s:", name);
  for (double x : v) std::fprintf(f, " %.3f", x);
  std::fprintf(f, "\n");
}

// Every sample behind the table, for a closer look.
void write_samples(const std::string& path, const Results& tr, const Results& base) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  for (const auto* r : {&tr, &base}) {
    std::fprintf(f, "[%s]\n", r == &tr ? "trivola4" : "baseline");
    write_list(f, "map_ms", r->map_ms);
    write_list(f, "frame_ms", r->frame_ms);
    write_list(f, "hwm_mib", r->hwm_mib);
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

// The observer runs ahead of everything else, so that it timestamps what
// reaches the screen as soon as it gets there; what it starts runs at the
// ordinary priority (reset on fork) unless `inherited`.
bool observe_in_real_time(bool inherited) {
  sched_param p{};
  p.sched_priority = 50;
  return sched_setscheduler(0, SCHED_FIFO | (inherited ? 0 : SCHED_RESET_ON_FORK), &p) == 0;
}

int run(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  const std::string logs = log_dir();
  if (!observe_in_real_time(settings.all_real_time))
    progress("no real-time priority for the observer (needs CAP_SYS_NICE): timestamps may come late under load");

  std::string error;
  const auto menu = trivola_screen(TRIVOLA_EXE, "", error);
  if (!menu) fail("menu picture: " + error);
  const auto credits = trivola_screen(TRIVOLA_EXE, "p", error);
  if (!credits) fail("credits picture: " + error);

  ProgramSpec trivola{"trivola4", {TRIVOLA_EXE}, *menu, *credits, XK_p, XK_space};
  // The clock of the reference screenshots: the computer's random columns
  // repeat, so the tie game below is played out in full.
  ProgramSpec trivola_reference_clock = trivola;
  trivola_reference_clock.argv = {TRIVOLA_EXE, "--clock", std::to_string(test::kReferenceClock)};
  ProgramSpec baseline{"baseline", {BASELINE_EXE}, solid_picture(640, 480, 0x0000AA), solid_picture(640, 480, 0xAAAAAA),
                       XK_p, XK_space};

  test::XvfbServer server;
  // Large enough for scale 1 only, so both windows are 640x480.
  if (!server.start(error, 1024, 768, 24, logs + "/xvfb.log")) fail(error);
  ScreenWatch watch;
  if (!watch.open(server.display(), error)) fail(error);
  progress("Xvfb on " + server.display() + "; logs in " + logs);
  {
    std::ifstream load("/proc/loadavg");
    std::string one, five;
    if (load >> one >> five) progress("load average " + one + " " + five + " on " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs");
  }

  Results tr, base;
  auto session_of = [&](const ProgramSpec& program, Results& results, int run) {
    Session session(watch, program, logs + "/" + program.name + ".log", server);
    const auto s = session.start(error);
    if (!s) fail(error);
    if (run < 0) return;  // warm-up: file cache, server
    results.map_ms.push_back(s->map_ms);
    results.frame_ms.push_back(s->frame_ms);
    results.hwm_mib.push_back(s->at_menu.hwm_mib);
    if (run == 0) {
      progress(program.name + ": idle " + format("%.0f s", settings.idle_seconds));
      results.idle = session.idle(settings.idle_seconds);
      progress(program.name + ": key latency, " + std::to_string(settings.tries) + " tries");
      results.latency = session.key_latency(settings.tries);
      if (&program == &trivola) {
        progress(program.name + ": a key that changes nothing, " + std::to_string(settings.tries) + " tries");
        results.unchanged = session.unchanged_key(XK_x, settings.tries);
      }
    }
    if (&program == &trivola && run < settings.runs) {
      const auto fall = session.first_fall(error);
      if (!fall) fail("fall: " + error);
      results.falls.push_back(*fall);
    }
  };

  session_of(trivola, tr, -1);
  session_of(baseline, base, -1);
  const int runs = std::max(settings.runs, settings.starts);
  for (int run = 0; run < runs; ++run) {
    progress("run " + std::to_string(run + 1) + " of " + std::to_string(runs));
    session_of(trivola, tr, run);
    session_of(baseline, base, run);
  }
  {
    progress("trivola4: a whole game (the tie game of tests/golden)");
    Session session(watch, trivola_reference_clock, logs + "/trivola4.log", server);
    if (!session.start(error)) fail(error);
    // Its F-keys (a 0 and a scan code each) after the J, which play_game
    // types itself.
    const std::vector<std::uint8_t> codes = test::golden_script("game_tie");
    std::vector<unsigned long> moves;
    for (std::size_t i = 2; i < codes.size(); i += 2)
      moves.push_back(XK_F1 + static_cast<unsigned long>(codes[i] - kF1));
    tr.game = session.play_game(moves);
  }
  watch.close();
  server.stop();

  FullScreen full;
  {
    test::XvfbServer full_server;
    ScreenWatch full_watch;
    if (!full_server.start(error, kFullWidth, kFullHeight, 24, logs + "/xvfb-full.log") ||
        !full_watch.open(full_server.display(), error))
      fail("full screen: " + error);
    ProgramSpec trivola_full{"trivola4-full", {TRIVOLA_EXE, "--fullscreen"},
                             full_screen_picture(*menu, kFullWidth, kFullHeight),
                             full_screen_picture(*credits, kFullWidth, kFullHeight), XK_p, XK_space};
    ProgramSpec baseline_full{"baseline-full",
                              {BASELINE_EXE, "--full-screen", std::to_string(kFullWidth), std::to_string(kFullHeight)},
                              solid_picture(kFullWidth, kFullHeight, 0x0000AA),
                              solid_picture(kFullWidth, kFullHeight, 0xAAAAAA), XK_p, XK_space};
    const int rounds = settings.quick ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
      progress("full screen 1920x1080, round " + std::to_string(round + 1) + " of " + std::to_string(rounds));
      for (const ProgramSpec* program : {&trivola_full, &baseline_full}) {
        Session session(full_watch, *program, logs + "/" + program->name + ".log", full_server);
        if (!session.start(error)) fail("full screen: " + error);
        const Latency l = session.key_latency(settings.tries);
        append(program == &trivola_full ? full.trivola : full.baseline, l);
        if (program == &trivola_full) {
          const UnchangedKey u = session.unchanged_key(XK_x, settings.tries);
          full.unchanged.pixels_sent.insert(full.unchanged.pixels_sent.end(), u.pixels_sent.begin(), u.pixels_sent.end());
          full.unchanged.program_cpu_ms.insert(full.unchanged.program_cpu_ms.end(), u.program_cpu_ms.begin(),
                                               u.program_cpu_ms.end());
        }
      }
    }
    full_watch.close();
    full_server.stop();
  }

  write_samples(logs + "/samples.txt", tr, base);
  Table table;
  add_process_rows(table, tr, base, settings);
  add_full_screen_rows(table, full);
  std::vector<LevelsRow> levels;
  std::vector<std::string> missed = goals_plainly_missed(tr, base);
  for (std::string& m : full_screen_goals_plainly_missed(full)) missed.push_back(std::move(m));
  if (settings.micro) {
    progress("microbenchmarks");
    const std::vector<MicroResult> micro = run_micro_bench(MICRO_BENCH_EXE, logs + "/micro_bench.log", settings.quick);
    add_micro_rows(table, micro);
    for (std::string& m : micro_goals_plainly_missed(micro)) missed.push_back(std::move(m));
    progress("levels 2 and 3: thinking time, and every level's games");
    levels = run_levels_bench(LEVELS_BENCH_EXE, logs + "/levels_bench.log", settings.quick);
    add_levels_rows(table, levels);
  }
  if (settings.web) {
    progress("the browser version, in headless Chromium");
    for (std::string& m : add_web_rows(table, WebBench{NODE_EXE, WEB_BENCH_SCRIPT, WEB_SITE_DIR, TRIVOLA_EXE},
                                       logs + "/web_bench.log", settings.quick))
      missed.push_back(std::move(m));
  }
  std::cout << table.render();
  // The levels' strength is the same on every machine, so a miss fails the
  // run; how long the slowest move thinks depends on the machine's load,
  // and only shows in the table.
  for (const LevelsRow& r : levels)
    if (r.goal_missed && r.figure.find("thinking") == std::string::npos) missed.push_back(r.figure + ": " + r.value);
  for (const std::string& m : missed) std::fprintf(stderr, "run_all: goal plainly missed: %s\n", m.c_str());
  return missed.empty() ? 0 : 1;
}

}  // namespace
}  // namespace trivola::bench

int main(int argc, char** argv) { return trivola::bench::run(argc, argv); }
