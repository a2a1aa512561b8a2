// Random numbers, the clock and scripted keys of the headless platform.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/test_hooks.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

TEST(Random, FollowsThePortableGenerator) {
  test::ScriptedRun session;
  // Before any srand the state is 1.
  const int expected[] = {16838, 5758, 10113, 17515, 31051};
  // State 1 becomes 1103515245 + 12345 = 1103527590; divided by 65536 and taken modulo 32768, that
  // gives 16838, the first value.
  for (int v : expected) EXPECT_EQ(rand(), v);
  srand(12345);
  const int seeded[] = {21468, 9988, 22117, 3498, 16927};
  for (int v : seeded) EXPECT_EQ(rand(), v);
}

TEST(Random, RandAndRandomStayInTheirRanges) {
  test::ScriptedRun session;
  // The largest seed that the clock's low 16 bits can give.
  srand(0xFFFF);
  int counts[7] = {};
  for (int i = 0; i < 70000; ++i) {
    const int r = rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
  for (int i = 0; i < 70000; ++i) {
    const int c = random(7);
    ASSERT_GE(c, 0);
    ASSERT_LT(c, 7);
    ++counts[c];
  }
  // An even spread would be 10000 a column. The seed is fixed, so the counts are the same on each
  // run.
  for (int c : counts) EXPECT_GT(c, 9000);
}

TEST(Random, RandomIsTheScaledProduct) {
  test::ScriptedRun session;
  srand(1);
  EXPECT_EQ(random(7), 16838 * 7 / 32768);
  // The first draw cannot tell scaling from a remainder, since 16838 gives 3 either way. This one
  // can: 5758 * 7 / 32768 is 1, while 5758 % 7 is 4.
  EXPECT_EQ(random(7), 5758 * 7 / 32768);
  EXPECT_EQ(random(1), 0);
}

TEST(Clock, AdvancesOnlyWithDelaysWhenFixed) {
  test::ScriptedRun session({}, 1000);
  EXPECT_EQ(time(nullptr), 1000);
  delay(999);
  EXPECT_EQ(time(nullptr), 1000);
  // The 999 ms before must have been kept: only together with them does this one complete a
  // second.
  delay(1);
  std::int64_t out = 0;
  EXPECT_EQ(time(&out), 1001);
  EXPECT_EQ(out, 1001);
  // 6600 ms more make 7600 in all, so the clock reads 1000 + 7 and the odd 600 ms do not show.
  delay(1650 * 4);
  EXPECT_EQ(time(nullptr), 1007);
  EXPECT_EQ(delayed_ms(), 7600u);
}

TEST(Clock, RandomizeSeedsFromTheClocksLowBits) {
  {
    test::ScriptedRun session({}, 0x12345);
    randomize();
    const int a = rand();
    // 0x2345 is 0x12345 without the bits above the low 16.
    srand(0x2345);
    EXPECT_EQ(a, rand());
  }
  // Two seedings within the same second give the same sequence.
  test::ScriptedRun session({}, 777);
  randomize();
  const int first = rand();
  // Half a second leaves the clock at 777, so seeding again must restart the sequence instead of
  // carrying it on.
  delay(500);
  randomize();
  EXPECT_EQ(rand(), first);
}

// A screen that keeps real time or not, and says what the platform asked of
// it: each frame shown, each wait and its deadline. Showing a frame takes
// a while, as a slow display may.
class WatchedBackend final : public Backend {
 public:
  struct Call {
    bool wait;  // false: a frame shown
    std::optional<SteadyTime> deadline;
  };
  // The log is held by reference and belongs to the test, which can still read it after handing
  // the backend over; it must outlive the backend.
  WatchedBackend(bool real_time, std::vector<Call>& calls) : real_time_(real_time), calls_(calls) {}
  static constexpr std::chrono::milliseconds kShowing{200};

  bool start(std::string&) override { return true; }
  void present(const Framebuffer&, const RowSpans&) override {
    calls_.push_back({false, std::nullopt});
    std::this_thread::sleep_for(kShowing);
  }
  void wait_until(std::optional<SteadyTime> deadline) override {
    calls_.push_back({true, deadline});
    // No key will ever come here, so a wait without a deadline ends the script instead of hanging
    // the test.
    if (!deadline) throw test::ScriptEnded{};
    std::this_thread::sleep_until(*deadline);
  }
  std::optional<int> end_requested() const override { return std::nullopt; }
  bool real_time() const override { return real_time_; }

 private:
  bool real_time_;
  std::vector<WatchedBackend::Call>& calls_;
};

test::ScriptedRunOptions on_watched_screen(bool real_time, std::vector<WatchedBackend::Call>& calls) {
  test::ScriptedRunOptions options;
  options.keyboard = std::make_unique<WatchedBackend>(real_time, calls);
  return options;
}

TEST(Clock, ARealTimeDelayShowsTheFrameAndEndsItsLengthAfterItsCall) {
  std::vector<WatchedBackend::Call> calls;
  test::ScriptedRun session({}, on_watched_screen(true, calls));
  // Something must be drawn, so that the delay has a changed frame to show.
  fillellipse(100, 100, 5, 5);
  // Drops whatever was logged while the session started, leaving the delay's own calls.
  calls.clear();
  const auto before = std::chrono::steady_clock::now();
  delay(20);
  const auto after = std::chrono::steady_clock::now();
  // The frame first, then waits until 20 ms after the call: showing the
  // frame (200 ms here) must not lengthen the pause.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_FALSE(calls[0].wait);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    ASSERT_TRUE(calls[i].wait);
    ASSERT_TRUE(calls[i].deadline);
    EXPECT_GE(*calls[i].deadline, before + std::chrono::milliseconds(20));
    // The limit is 20 + 150 = 170 ms after `before`. A deadline counted from the end of the 200 ms
    // showing would be at least 220 ms after it and fail, while 150 ms remain for a slow machine.
    EXPECT_LT(*calls[i].deadline, before + std::chrono::milliseconds(20) + WatchedBackend::kShowing * 3 / 4);
  }
  EXPECT_GE(after, before + std::chrono::milliseconds(20));
  EXPECT_EQ(delayed_ms(), 20u);
}

TEST(Clock, ADelayWithoutRealTimeNeitherShowsNorWaits) {
  std::vector<WatchedBackend::Call> calls;
  test::ScriptedRun session({}, on_watched_screen(false, calls));
  // With a changed frame pending, an empty log shows that the delay held it back, not that there
  // was nothing to show.
  fillellipse(100, 100, 5, 5);
  calls.clear();
  delay(1650);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(delayed_ms(), 1650u);
}

TEST(Keys, ScriptCodesComeInOrderThenTheScriptEnds) {
  // The 0 is a code like the others and must not be taken for the end of the script.
  test::ScriptedRun session({'j', 0, 0x3B, 's'});
  EXPECT_EQ(getch(), 'j');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(getch(), 's');
  EXPECT_THROW(getch(), test::ScriptEnded);
}

TEST(Keys, DelayObserverSeesEveryPause) {
  test::ScriptedRun session;
  delay(150);
  // A pause of no length still counts as one, though it adds nothing to the total.
  delay(0);
  EXPECT_EQ(session.delays(), 2);
  EXPECT_EQ(session.delayed_ms(), 150u);
}

TEST(Graphics, DrawingStatePersistsFromCallToCall) {
  test::ScriptedRun session;
  setcolor(6);
  setfillstyle(SOLID_FILL, 15);
  settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
  cleardevice();
  const DrawingState& s = drawing_state();
  EXPECT_EQ(s.color, 6);
  EXPECT_EQ(s.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.fill_color, 15);
  EXPECT_EQ(s.font, TRIPLEX_SCR_FONT);
  EXPECT_EQ(s.charsize, 2);
  fillellipse(100, 100, 5, 5);
  EXPECT_EQ(get_pixel(100, 100), 15);
  // 105 is the centre plus the radius, so this pixel lies on the outline, which takes the colour
  // of setcolor and not the fill's.
  EXPECT_EQ(get_pixel(105, 100), 6);
  EXPECT_EQ(drawing_state().color, 6);
}

TEST(GraphicsDeathTest, DrawingWithoutGraphicsPrintsTheMessageAndFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto draw_without_screen = [] {
    configure_platform(RunConfig{});  // no screen: initgraph fails
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "c:\\tc\\bgi");
    setcolor(0);
  };
  // The lambda runs in a child process, so neither its exit nor the platform it configures reaches
  // the other tests. Returning without an exit would fail the test.
  EXPECT_EXIT(draw_without_screen(), ::testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace trivola
