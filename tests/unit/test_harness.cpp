// The harnesses the tests, the benchmarks and the fuzz targets share: a
// scripted run's hold on the platform, the test main's guard against a
// test that ends early, and how a started program's output is logged and
// how it is stopped.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/modes.h"
#include "platform/console.h"
#include "support/process.h"
#include "support/scripted_run.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

TEST(ScriptedRun, AnOlderRunEndingLeavesTheNewerRunsPlatform) {
  auto older = std::make_unique<ScriptedRun>();
  ScriptedRun newer({'x'});
  older.reset();
  delay(150);
  // Asserted: without its script, getch() would end the test program (a
  // failure, by the test main's guard, but one that says less).
  ASSERT_EQ(newer.delays(), 1) << "the newer run no longer counts its delays";
  EXPECT_EQ(getch(), 'x');
  EXPECT_THROW(getch(), ScriptEnded);
}

// A run's mode holds while the run does, and the games after it are the
// original's again: a test after a two-player run must not play two.
TEST(ScriptedRun, ItsModeEndsWithIt) {
  const GameMode two_players = {2, 3, true};
  {
    ScriptedRunOptions options;
    options.mode = two_players;
    const ScriptedRun run({}, std::move(options));
    EXPECT_EQ(game_mode(), two_players);
  }
  EXPECT_EQ(game_mode(), GameMode{});
  const ProgramRun original = run_program(script_codes("j"));
  const ProgramRun two = run_program(script_codes("j"), kReferenceClock, two_players);
  ASSERT_FALSE(original.frames.empty() || two.frames.empty());
  EXPECT_FALSE(original.frames.back() == two.frames.back()) << "the board's legend names two players";
  EXPECT_TRUE(run_program(script_codes("j")).frames.back() == original.frames.back()) << "still two players";
}

// A test whose script runs out where it did not expect it fails, whichever
// way the run ends: ScriptEnded escaping the test (in a run or after it),
// or the platform ending the program with status 0 where no handler
// catches the end. The subjects
// (harness/early_end_subject.cpp) run one at a time, as CTest runs tests.
TEST(EarlyEndGuard, ATestWhoseScriptRunsOutUnexpectedlyFails) {
  struct Case {
    const char* test;
    int status;
    const char* says;
  };
  const char* const kPassed = "[  PASSED  ] 1 test.";
  const char* const kRanOut = "the key script ran out: getch() asked for one key more";
  const char* const kEndedEarly = "FAILED: the process ended before the test did";
  const Case cases[] = {
      {"Control.ReadsItsWholeScript", 0, kPassed},
      {"Control.ExpectsItsScriptToEnd", 0, kPassed},
      {"ControlDeathTest.ExpectsTheProgramToEnd", 0, kPassed},
      {"Early.ReadsPastItsScript", 1, kRanOut},
      {"Early.ReadsAfterItsRunIsOver", 1, kRanOut},
      {"Early.PlaysTheProgramWithoutAHandler", 1, kEndedEarly},
      {"Early.WaitsForAKeyOnTheHeadlessScreen", 1, kEndedEarly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    const ProcessResult r = run({TRIVOLA_EARLY_END_SUBJECT, std::string("--gtest_filter=") + c.test});
    const std::string said = r.out + r.err;
    EXPECT_TRUE(r.exited_with(c.status)) << r.describe() << "\n" << r.out;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // The failure names the test, as GoogleTest names a failed one.
    if (c.status != 0) {
      EXPECT_TRUE(said.find(std::string("[  FAILED  ] ") + c.test) != std::string::npos ||
                  said.find(std::string(c.test) + ": FAILED") != std::string::npos)
          << said;
    }
  }
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Process, LogsAreAppendedToWithBothStreams) {
  const std::string log = temp_dir() + "/trivola-process-log-" + std::to_string(::getpid());
  std::remove(log.c_str());
  ProcessOptions options;
  options.out_log = log;
  options.err_log = log;
  for (const char* word : {"first", "second"}) {
    const ProcessResult r = run({"/bin/sh", "-c", std::string("echo ") + word + "; echo " + word + " >&2"}, options);
    EXPECT_TRUE(r.exited_with(0)) << r.describe();
    EXPECT_EQ(r.out, "") << "logged output is not captured as well";
  }
  EXPECT_EQ(read_all(log), "first\nfirst\nsecond\nsecond\n");
  std::remove(log.c_str());
}

TEST(Process, StopAsksFirstAndKillsAfterTheGrace) {
  struct Case {
    const char* name;
    const char* script;
    bool exits_by_itself;
  };
  const Case cases[] = {
      {"ends on SIGTERM", "trap 'exit 3' TERM; while :; do sleep 0.01; done", true},
      {"ignores SIGTERM", "trap '' TERM; while :; do sleep 0.01; done", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process p = Process::start({"/bin/sh", "-c", c.script});
    ASSERT_TRUE(p.running()) << p.error();
    // The shell has set its trap once it sleeps.
    std::this_thread::sleep_for(200ms);
    const ProcessResult r = p.stop(c.exits_by_itself ? 5s : 300ms);
    if (c.exits_by_itself) {
      EXPECT_TRUE(r.exited_with(3)) << r.describe();
    } else {
      EXPECT_TRUE(r.timed_out) << r.describe();
      EXPECT_EQ(r.signal, SIGKILL) << r.describe();
    }
    EXPECT_FALSE(p.running());
  }
}

// The signals in a set of /proc/PID/status that the child printed
// ("SigIgn:\t0000000000001000": SIGPIPE), but the C library's own (32 up
// to SIGRTMIN, for its threads), which no program can set through it, a
// shell no more than this harness: what a runner gave them passes on.
std::vector<int> signals_in(const std::string& status, const std::string& name) {
  const auto at = status.find("\n" + name + ":\t");
  if (at == std::string::npos) return {-1};
  const std::uint64_t set = std::stoull(status.substr(at + name.size() + 3, 16), nullptr, 16);
  std::vector<int> signals;
  for (int sig = 1; sig <= 64; ++sig)
    if ((set >> (sig - 1) & 1) && (sig < 32 || sig >= SIGRTMIN)) signals.push_back(sig);
  return signals;
}

// The test program itself as a runner left it at its worst: started in the
// background (SIGINT and SIGQUIT ignored), with signals of its own ignored
// and blocked. A child must see none of it, as from a shell; the test puts
// its own dispositions and mask back afterwards.
TEST(Process, ChildStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  const int ignored[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM};
  struct sigaction saved[std::size(ignored)];
  for (std::size_t i = 0; i < std::size(ignored); ++i) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(ignored[i], &ignore, &saved[i]);
  }
  sigset_t blocked, saved_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, &saved_mask);

  const ProcessResult direct = run({"cat", "/proc/self/status"});
  const ProcessResult through_shell = run({"/bin/sh", "-c", "exec cat /proc/self/status"});

  sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  for (std::size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &saved[i], nullptr);

  for (const ProcessResult* r : {&direct, &through_shell}) {
    ASSERT_TRUE(r->exited_with(0)) << r->describe();
    EXPECT_EQ(signals_in(r->out, "SigIgn"), std::vector<int>{}) << "ignored";
    EXPECT_EQ(signals_in(r->out, "SigBlk"), std::vector<int>{}) << "blocked";
  }
}

}  // namespace
}  // namespace trivola::test
