// What the page is given of each frame: only boxes of what differs from
// the frame it has, and yet a page that copies only those boxes holds
// every frame exactly, as RGBA bytes, R first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/web/page_frame.h"
#include "support/random_drawing.h"
#include "support/scripted_run.h"
#include "support/test_names.h"

namespace trivola {
namespace {

// The page's 640x480 canvas, as RGBA words: it starts as anything at all
// (a run before this one) and takes only the boxes it is given.
struct Page {
  std::vector<std::uint32_t> canvas = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight, 0x5A5A5A5Au);

  // `changed`: the rows the drawing layer marked, or every row of a box.
  std::vector<ScreenRect> show(PageFrame& frame, const Framebuffer& fb, const RowSpans& changed) {
    const std::span<const ScreenRect> boxes = frame.update(fb, changed);
    for (const ScreenRect& b : boxes) {
      for (int y = b.y0; y < b.y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(b.x0);
        std::memcpy(canvas.data() + at, frame.rgba() + at, static_cast<std::size_t>(b.x1 - b.x0) * 4);
      }
    }
    return {boxes.begin(), boxes.end()};
  }

  // Where the canvas is not `fb`'s colours, or "" when it is everywhere.
  std::string stale_pixel(const Framebuffer& fb) const {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint32_t rgb = kVgaPalette[fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)]];
        const std::uint8_t want[4] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                      static_cast<std::uint8_t>(rgb), 255};
        if (std::memcmp(&canvas[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)], want, 4) != 0) {
          return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    }
    return "";
  }
};

void fill(Framebuffer& fb, const ScreenRect& r, std::uint8_t colour) {
  for (int y = r.y0; y < r.y1; ++y) {
    std::memset(fb.data() + static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(r.x0), colour,
                static_cast<std::size_t>(r.x1 - r.x0));
  }
}

std::string text_of(const std::vector<ScreenRect>& boxes) {
  std::string out;
  for (const ScreenRect& b : boxes) {
    out += "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + " " + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")";
  }
  return out.empty() ? "none" : out;
}

TEST(PageFrame, TheFirstFrameIsGivenWholeWhateverChanged) {
  static Framebuffer fb{};
  fill(fb, ScreenRect{100, 100, 110, 110}, 14);
  const auto frame = std::make_unique<PageFrame>();
  Page page;
  EXPECT_EQ(text_of(page.show(*frame, fb, rows_of_box(ScreenRect{100, 100, 110, 110}))), "[0,0 640,480)");
  EXPECT_EQ(page.stale_pixel(fb), "");
}

// From a screen of the menu's colours, one drawing and the screen marked
// changed whole (as cleardevice marks it): the boxes the page is given.
struct BandCase {
  const char* name;
  std::vector<ScreenRect> drawn;  // each filled in `colour`
  const char* boxes;
  std::uint8_t colour = 15;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class PageFrameBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(PageFrameBands, OnlyWhatDiffersIsGivenInBandsOfRows) {
  static Framebuffer fb;
  fb.fill(0);
  fill(fb, ScreenRect{150, 100, 614, 133}, 6);
  const auto frame = std::make_unique<PageFrame>();
  Page page;
  page.show(*frame, fb, whole_screen_rows());
  for (const ScreenRect& r : GetParam().drawn) fill(fb, r, GetParam().colour);
  EXPECT_EQ(text_of(page.show(*frame, fb, whole_screen_rows())), GetParam().boxes);
  EXPECT_EQ(page.stale_pixel(fb), "");
}

std::vector<ScreenRect> rows_every(int count, int step) {
  std::vector<ScreenRect> out;
  for (int i = 0; i < count; ++i) out.push_back(ScreenRect{300, step * i + 2, 301, step * i + 3});
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageFrameBands,
    ::testing::Values(BandCase{"nothing differs", {}, "none"},
                      BandCase{"one pixel, its eight along the row", {{13, 7, 14, 8}}, "[8,7 16,8)"},
                      BandCase{"at the right edge", {{639, 479, 640, 480}}, "[632,479 640,480)"},
                      BandCase{"rows 7 apart are one box", {{100, 10, 101, 11}, {200, 18, 201, 19}}, "[96,10 208,19)"},
                      BandCase{"rows 8 apart are two", {{100, 10, 101, 11}, {200, 19, 201, 20}}, "[96,10 104,11)[200,19 208,20)"},
                      BandCase{"the menu's colour drawn over itself", {{150, 100, 614, 133}}, "none", 6},
                      BandCase{"more bands than boxes: the last ones merged", rows_every(20, 20),
                               "[296,2 304,3)[296,22 304,23)[296,42 304,43)[296,62 304,63)[296,82 304,83)"
                               "[296,102 304,103)[296,122 304,123)[296,142 304,143)[296,162 304,163)"
                               "[296,182 304,183)[296,202 304,203)[296,222 304,223)[296,242 304,243)"
                               "[296,262 304,263)[296,282 304,283)[296,302 304,383)"}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return test::case_name(info.index, info.param.name); });

// Frames of a few boxes drawn at random, each shown with the box that was
// written: the page, given only what differs, holds each of them.
TEST(PageFrame, APageGivenOnlyTheBoxesHoldsEveryFrame) {
  static Framebuffer fb{};
  const auto frame = std::make_unique<PageFrame>();
  Page page;
  page.show(*frame, fb, whole_screen_rows());
  std::mt19937 random(29);
  for (int step = 0; step < 300; ++step) {
    ScreenRect changed{kScreenWidth, kScreenHeight, 0, 0};
    const int shapes = static_cast<int>(random() % 4);
    for (int i = 0; i < shapes; ++i) {
      const int x0 = static_cast<int>(random() % kScreenWidth), y0 = static_cast<int>(random() % kScreenHeight);
      const ScreenRect r{x0, y0, std::min(kScreenWidth, x0 + 1 + static_cast<int>(random() % 90)),
                         std::min(kScreenHeight, y0 + 1 + static_cast<int>(random() % 40))};
      fill(fb, r, static_cast<std::uint8_t>(random() % 16));
      changed = ScreenRect{std::min(changed.x0, r.x0), std::min(changed.y0, r.y0), std::max(changed.x1, r.x1),
                           std::max(changed.y1, r.y1)};
    }
    if (step % 50 == 49) {
      fb.fill(0);  // a new screen: the whole of it marked changed
      changed = kWholeScreen;
    }
    page.show(*frame, fb, rows_of_box(changed));
    ASSERT_EQ(page.stale_pixel(fb), "") << "frame " << step;
  }
}

// Drawing calls at random, each frame given with the rows the drawing
// layer marked, as the browser's present gives them: the page, given only
// what differs within those spans, holds each frame.
TEST(PageFrame, APageGivenTheMarkedRowsOfEachFrameHoldsIt) {
  test::ScriptedRun run;
  const auto frame = std::make_unique<PageFrame>();
  Page page;
  std::mt19937 random(29);
  page.show(*frame, framebuffer(), whole_screen_rows());
  clear_changed();
  std::string last;
  for (int step = 0; step < 3000; ++step) {
    last = test::random_drawing_call(random);
    if (random() % 4 != 0) continue;
    page.show(*frame, framebuffer(), changed_rows());
    clear_changed();
    ASSERT_EQ(page.stale_pixel(framebuffer()), "") << "after call " << step << ", " << last;
    ASSERT_TRUE(frame->update(framebuffer(), changed_rows()).empty()) << "a frame with nothing drawn";
  }
}

}  // namespace
}  // namespace trivola
