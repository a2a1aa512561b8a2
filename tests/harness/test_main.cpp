// The main of every test program: GoogleTest's, with one guard more. A
// test that ends the process before it is over, as the platform does when a
// key script runs out with no handler (finish(0), the status a user's run
// ends with), would leave exit status 0, and CTest would count it passed.
// Here any exit() while a test runs, outside a death test's own child or a
// child the test forked, names the test and makes the status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t test_process = 0;

void fail_an_exit_during_a_test() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // GoogleTest's own answer for tools that watch a process's end: a death
  // test's child is meant to exit.
  if (!test || ::getpid() != test_process || testing::internal::InDeathTestChild()) return;
  std::fflush(stdout);
  std::fprintf(stderr,
               "\n%s.%s: FAILED: the process ended before the test did (exit() during the test; a key script "
               "that ran out with no run to catch it ends the program so)\n",
               test->test_suite_name(), test->name());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  test_process = ::getpid();
  std::atexit(fail_an_exit_during_a_test);
  return RUN_ALL_TESTS();
}
