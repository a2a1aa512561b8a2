// The window sends the display only what differs from what it shows, as a
// few rectangles of rows: frames that differ from the one before in a
// corner pixel, the last row and column, pixels strewn over hundreds of
// rows, a band, a new screen (support/frame_patterns.h) are each shown
// exactly, read back from the X server, in a window at scales 1 and 2 and
// full screen at a fractional scale; so no rectangle left a pixel stale.
// The corners alone make the display copy a few rows, not the frame, and a
// frame that changes nothing makes it copy nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "support/frame_patterns.h"
#include "support/process.h"
#include "support/xvfb_session.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

struct Showing {
  const char* name;
  std::vector<std::string> args;
  int scale;  // output pixels a picture pixel in a window; 0 full screen
};

void PrintTo(const Showing& s, std::ostream* out) { *out << s.name; }

const Showing kShowings[] = {
    {"Scale1", {"--scale", "1"}, 1},
    {"Scale2", {"--scale", "2"}, 2},
    {"FullScreen", {"--fullscreen"}, 0},
};

constexpr int kScreenW = 1920, kScreenH = 1080;

class WindowSending : public ::testing::TestWithParam<Showing> {
 protected:
  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
    std::string error;
    ASSERT_TRUE(x_.start(error, kScreenW, kScreenH)) << error;
    std::vector<std::string> argv = {TRIVOLA_FRAMES_SUBJECT};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    ProcessOptions options;
    options.env = x_.env();
    options.timeout = 90s;
    subject_ = Process::start(argv, options);
    window_ = x_.wait_for_window("frames", 10s);
    ASSERT_NE(window_, 0u) << subject_.wait(0ms).describe();
    x_.focus(window_);
  }

  // Whether the window comes to show frame n exactly.
  ::testing::AssertionResult shows(int n) {
    const Framebuffer frame = frame_pattern(n);
    std::string why = "no picture of the window";
    if (GetParam().scale > 0) return comes_to_show(x_, window_, frame, 5s);
    const WindowImage want = full_screen_picture(frame, kScreenW, kScreenH);
    auto same = [&](const WindowImage& im) {
      if (im.width != want.width || im.height != want.height) {
        why = "the window is " + std::to_string(im.width) + "x" + std::to_string(im.height);
        return false;
      }
      for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
          if (im.at(x, y) != want.at(x, y)) {
            why = "(" + std::to_string(x) + "," + std::to_string(y) + ") differs";
            return false;
          }
      return true;
    };
    const auto image = x_.wait_for_image(window_, same, 5s);
    if (image && same(*image)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
  }

  // The pixels the display was given over the next `quiet` of stillness.
  long long pixels_sent(std::chrono::milliseconds quiet) {
    long long pixels = 0;
    while (auto d = x_.next_damage(std::chrono::steady_clock::now() + quiet))
      pixels += static_cast<long long>(d->width) * d->height;
    return pixels;
  }

  XvfbSession x_;
  Process subject_;
  WindowId window_ = 0;
};

TEST_P(WindowSending, EveryFrameShowsExactlyAndOnlyWhatDiffersIsSent) {
  ASSERT_TRUE(shows(0)) << "the first frame";
  const bool damage = x_.watch_damage(window_);
  for (int n = 1; n < kFramePatternCount; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    if (damage) pixels_sent(100ms);  // whatever came before the key
    std::string error;
    ASSERT_TRUE(x_.send_keys({"x"}, &error)) << error;
    EXPECT_TRUE(shows(n));
    if (!damage) continue;
    const long long sent = pixels_sent(300ms);
    const long long scale = GetParam().scale > 0 ? GetParam().scale : 3;
    if (n == 1) {
      // The four corners: the first and the last row, at most a few
      // output rows more each at a fractional scale.
      EXPECT_LE(sent, 2 * 2 * scale * scale * kScreenWidth) << "for four corner pixels";
      EXPECT_GT(sent, 0);
    }
    if (n == kFramePatternCount - 1) {
      EXPECT_EQ(sent, 0) << "for a frame that changes nothing";
    }
  }
  std::string error;
  ASSERT_TRUE(x_.send_keys({"x"}, &error)) << error;
  EXPECT_TRUE(subject_.wait(10s).exited_with(0));
}

INSTANTIATE_TEST_SUITE_P(Showings, WindowSending, ::testing::ValuesIn(kShowings),
                         [](const ::testing::TestParamInfo<Showing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trivola::test
