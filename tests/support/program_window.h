// What a window test that starts the program once holds: its private X
// server, the program's process and window, and the ways to type into it
// and end it as a user would. `Base` is the test class it builds on
// (::testing::Test, or TestWithParam<...> for a parameterised one).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "support/process.h"
#include "support/xvfb_session.h"

namespace trivola::test {

template <class Base = ::testing::Test>
class ProgramWindow : public Base {
 protected:
  // Types `keys` with xdotool into the focused window.
  void type(const std::vector<std::string>& keys) {
    std::string error;
    ASSERT_TRUE(x_.send_keys(keys, &error)) << error;
  }

  // Types `keys_first` (what brings the program back to its menu), then S,
  // and expects the program to end with status 0.
  void quit(std::vector<std::string> keys_first = {}) {
    keys_first.push_back("s");
    type(keys_first);
    if (::testing::Test::HasFatalFailure()) return;
    const ProcessResult r = game_.wait(std::chrono::seconds(10));
    EXPECT_TRUE(r.exited_with(0)) << r.describe();
  }

  XvfbSession x_;
  Process game_;
  WindowId window_ = 0;
  // The menu as the headless run draws it, for a test that sets it.
  Framebuffer menu_{};
};

}  // namespace trivola::test
