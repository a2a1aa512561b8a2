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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/scripted_run.h"
#include "support/xvfb_server.h"
#include "xclient/expected_frames.h"
#include "xclient/full_screen_results.h"
#include "xclient/levels_results.h"
#include "xclient/micro_results.h"
#include "xclient/sessions.h"
#include "xclient/stats.h"
#include "xclient/table.h"
#include "xclient/web_results.h"
#include "xclient/window_results.h"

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

constexpr int kFullWidth = 1920, kFullHeight = 1080;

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
  add_process_rows(table, tr, base, settings.starts);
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
