// Tests made to end early on purpose, for the early-end guard's own test
// (unit/test_harness.cpp runs each alone and reads its status). Never run
// by CTest: each of them but the controls must fail.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "game/menu_loop.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/run.h"
#include "platform/test_hooks.h"
#include "support/scripted_run.h"

namespace trivola::test {
namespace {

// Controls: reading the script to its end, and an end the test expects.
TEST(Control, ReadsItsWholeScript) {
  ScriptedRun run(script_codes("j F4"));
  EXPECT_EQ(getch(), 'j');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3E);
}

TEST(Control, ExpectsItsScriptToEnd) {
  ScriptedRun run(script_codes("j"));
  EXPECT_EQ(getch(), 'j');
  EXPECT_THROW(getch(), ScriptEnded);
}

TEST(ControlDeathTest, ExpectsTheProgramToEnd) {
  // In a death test's child, the program's own end is what is checked: a
  // fork of the test ("fast"), or the test program started again for it.
  for (const char* style : {"fast", "threadsafe"}) {
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EXIT(
        {
          ScriptedRun run(script_codes("j"));
          set_script_end_handler(nullptr);
          getch();
          getch();
        },
        ::testing::ExitedWithCode(0), "")
        << style;
  }
}

// One key more than the script holds, inside the run.
TEST(Early, ReadsPastItsScript) {
  ScriptedRun run(script_codes("j"));
  getch();
  getch();
}

// A key read after the run that held the script is gone: no script, no
// backend.
TEST(Early, ReadsAfterItsRunIsOver) {
  { ScriptedRun run(script_codes("j")); }
  getch();
}

// The whole program, its script without S, its end left unchecked.
TEST(Early, PlaysTheProgramWithoutAHandler) {
  ScriptedRun run(script_codes("j F4"));
  set_script_end_handler(nullptr);
  trivola::main();
}

// The headless screen without a script: no one can type there, so the
// first wait for a key ends the program.
TEST(Early, WaitsForAKeyOnTheHeadlessScreen) {
  RunConfig config;
  config.backend = make_headless_backend();
  configure_platform(std::move(config));
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  getch();
}

}  // namespace
}  // namespace trivola::test
