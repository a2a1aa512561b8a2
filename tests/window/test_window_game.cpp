// A whole game typed into a real window ends on exactly the screen that the
// headless run of the same keys and clock ends on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/headless_screen.h"
#include "support/process.h"
#include "support/xvfb_session.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

TEST(WindowGame, TypedGameEndsOnTheHeadlessScreen) {
  TRIVOLA_REQUIRE_XVFB();
  // The human's diagonal: eight drops, seven answers, then the result line.
  const std::string script = "j F2 F5 F7 F3 F5 F3 F5 F4";
  const std::vector<std::string> typed = {"j", "F2", "F5", "F7", "F3", "F5", "F3", "F5", "F4"};
  const auto expected = headless_screen(script);
  ASSERT_TRUE(expected) << "the headless run gave no picture";

  XvfbSession x;
  std::string error;
  ASSERT_TRUE(x.start(error)) << error;
  ProcessOptions options;
  options.env = x.env();
  options.timeout = 90s;
  Process game = Process::start({TRIVOLA_EXE, "--clock", std::to_string(kGoldenClock)}, options);
  const WindowId window = x.wait_for_window("TRIVOLA 4", 10s);
  ASSERT_NE(window, 0u);
  x.focus(window);
  // All keys at once: those typed while pieces fall wait their turn.
  ASSERT_TRUE(x.send_keys(typed, &error)) << error;
  std::string why;
  const auto image =
      x.wait_for_image(window, [&](const WindowImage& im) { return shows_screen(im, *expected, &why); }, 60s);
  ASSERT_TRUE(image);
  EXPECT_TRUE(shows_screen(*image, *expected, &why)) << why;

  ASSERT_TRUE(x.send_keys({"x", "s"}, &error)) << error;  // leave the result, then the menu
  const ProcessResult r = game.wait(10s);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
}

}  // namespace
}  // namespace trivola::test
