// The rectangles a backend sends for the rows that differ: every changed
// pixel inside one of them, no more of them than a display is handed at
// once, and no more pixels than the bands of changed rows need while there
// are few bands.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/presentation/changed_groups.h"
#include "platform/presentation/changed_rows.h"
#include "platform/presentation/shown_changes.h"
#include "support/frame_patterns.h"

namespace trivola::test {
namespace {

struct Span {
  int y, x0, x1;
};

std::vector<ScreenRect> rectangles_of(const ChangedRows& rows) {
  std::array<ScreenRect, ChangedRows::kMaxRectangles> out;
  const int n = rows.rectangles(out);
  return {out.begin(), out.begin() + n};
}

// The first pixel of `spans` that no rectangle covers, or of a rectangle
// off the screen; empty when there is none.
std::string uncovered(const std::vector<Span>& spans, const std::vector<ScreenRect>& rects) {
  for (const ScreenRect& r : rects)
    if (r.x0 < 0 || r.y0 < 0 || r.x1 > kScreenWidth || r.y1 > kScreenHeight || r.empty()) return "a rectangle off the screen";
  for (const Span& s : spans)
    for (int x = s.x0; x < s.x1; ++x) {
      bool in = false;
      for (const ScreenRect& r : rects) in = in || (x >= r.x0 && x < r.x1 && s.y >= r.y0 && s.y < r.y1);
      if (!in) return "(" + std::to_string(x) + "," + std::to_string(s.y) + ") is in no rectangle";
    }
  return "";
}

long long area(const std::vector<ScreenRect>& rects) {
  long long a = 0;
  for (const ScreenRect& r : rects) a += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
  return a;
}

TEST(ChangedRowsTest, TheRectanglesCoverEveryChangedPixelInFewRequests) {
  std::vector<Span> every_other_row, strewn, two_bands;
  for (int y = 0; y < kScreenHeight; y += 2) every_other_row.push_back({y, (y * 7) % 600, (y * 7) % 600 + 40});
  for (int i = 0; i < 300; ++i) strewn.push_back({i * 53 % kScreenHeight, i * 97 % kScreenWidth, i * 97 % kScreenWidth + 1});
  for (int y = 10; y < 20; ++y) two_bands.push_back({y, 100 + y, 200});
  for (int y = 400; y < 410; ++y) two_bands.push_back({y, 5, 600 - y});
  struct Case {
    const char* what;
    std::vector<Span> spans;
    int rectangles;       // how many, or -1 for at most kMaxRectangles
    long long most_area;  // the most pixels sent, or -1 for no bound
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0},
      {"one pixel in a corner", {{0, 0, 1}}, 1, 1},
      {"the four corners", {{0, 0, 1}, {0, 639, 640}, {479, 0, 1}, {479, 639, 640}}, 2, 2 * kScreenWidth},
      {"the last column", [] {
         std::vector<Span> s;
         for (int y = 0; y < kScreenHeight; ++y) s.push_back({y, 639, 640});
         return s;
       }(), 1, kScreenHeight},
      {"the last row", {{479, 0, 640}}, 1, kScreenWidth},
      {"two bands of ten rows", two_bands, 2, 10 * 100 + 10 * 595},
      {"a row given twice", {{7, 10, 20}, {7, 300, 301}}, 1, 291},
      {"every other row: more bands than rectangles", every_other_row, ChangedRows::kMaxRectangles, -1},
      {"single pixels strewn over 300 places", strewn, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChangedRows rows;
    for (const Span& s : c.spans) rows.add(s.y, s.x0, s.x1);
    EXPECT_EQ(rows.empty(), c.spans.empty());
    const std::vector<ScreenRect> rects = rectangles_of(rows);
    EXPECT_EQ(uncovered(c.spans, rects), "");
    EXPECT_LE(rects.size(), static_cast<std::size_t>(ChangedRows::kMaxRectangles));
    if (c.rectangles >= 0) {
      EXPECT_EQ(rects.size(), static_cast<std::size_t>(c.rectangles));
    }
    if (c.most_area >= 0) {
      EXPECT_LE(area(rects), c.most_area);
    }
  }
}

TEST(ChangedRowsTest, ClearingForgetsEveryRow) {
  ChangedRows rows;
  rows.add(5, 1, 2);
  rows.add(470, 600, 640);
  rows.clear();
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(rectangles_of(rows).empty());
  rows.add(9, 3, 4);
  const std::vector<ScreenRect> rects = rectangles_of(rows);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ((std::vector{rects[0].x0, rects[0].y0, rects[0].x1, rects[0].y1}), (std::vector{3, 9, 4, 10}));
}

// Against a frame kept here as what is shown, each pair of the frames the
// window test shows in turn: the rows' spans hold every pixel that
// differs and nothing outside the box compared.
TEST(ChangedRowsTest, EachRowsSpanHoldsEveryPixelThatDiffers) {
  for (int n = 1; n < kFramePatternCount; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const Framebuffer shown = frame_pattern(n - 1);
    const Framebuffer now = frame_pattern(n);
    for (const ScreenRect& box : {kWholeScreen, ScreenRect{1, 1, 639, 479}}) {
      ChangedRows rows;
      rows.add(0, 0, 1);  // left from before: must go
      unshown_rows(now, rows_of_box(box), [&shown](int) {
        return [&shown](int x, int y, std::uint8_t index) {
          return shown[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] == index;
        };
      }, rows);
      std::vector<Span> differ;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const bool in_box = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
          const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
          const bool in_span = x >= rows.first(y) && x < rows.end(y);
          if (in_box && shown[i] != now[i]) {
            differ.push_back({y, x, x + 1});
            EXPECT_TRUE(in_span) << "(" << x << "," << y << ") differs";
          }
          if (!in_box) {
            EXPECT_FALSE(in_span) << "(" << x << "," << y << ") is outside the box";
          }
        }
      EXPECT_EQ(uncovered(differ, rectangles_of(rows)), "");
      EXPECT_EQ(rows.empty(), differ.empty());
    }
  }
}

// A row of a window surface at scales 1 to 3 that shows a frame's row but
// for one pixel: the span of changed groups holds that pixel, wherever it
// is in its group, at the row's ends and in a part of the row (a box that
// starts and ends inside a group), and is empty when nothing differs.
TEST(ChangedRowsTest, TheGroupsThatDifferHoldTheOnePixelThatDoes) {
  PixelColors colors;
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = kVgaPalette[i] | 0xFF000000u;
  const PixelPairs pairs = pixel_pairs(colors);
  std::array<std::uint8_t, kScreenWidth> src;
  for (int x = 0; x < kScreenWidth; ++x) src[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x * 7 + x / 13) & 15);
  for (const int scale : {1, 2, 3}) {
    for (const auto& [x0, x1] : {std::pair{0, kScreenWidth}, std::pair{3, 637}}) {
      std::vector<std::uint32_t> row(static_cast<std::size_t>(kScreenWidth * scale));
      for (int x = 0; x < kScreenWidth; ++x)
        for (int j = 0; j < scale; ++j)
          row[static_cast<std::size_t>(x * scale + j)] = colors[src[static_cast<std::size_t>(x)]];
      auto span = [&] {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.data());
        return scale == 1 ? changed_groups<1>(src.data(), bytes, x0, x1, colors, pairs)
                          : changed_groups<0>(src.data(), bytes, x0, x1, colors, pairs, scale);
      };
      SCOPED_TRACE("scale " + std::to_string(scale) + ", pixels " + std::to_string(x0) + " to " + std::to_string(x1));
      const auto none = span();
      EXPECT_GE(none.first, none.second) << "nothing differs";
      for (const int x : {x0, x0 + 1, 7, 8, 15, 320, x1 - 2, x1 - 1}) {
        std::uint32_t& pixel = row[static_cast<std::size_t>(x * scale)];
        const std::uint32_t kept = pixel;
        pixel ^= 0x000100;
        const auto [first, end] = span();
        EXPECT_LE(first, x) << "pixel " << x;
        EXPECT_GT(end, x) << "pixel " << x;
        EXPECT_GE(first, x0);
        EXPECT_LE(end, x1);
        EXPECT_LE(end - first, 8) << "pixel " << x << ": more than its group";
        pixel = kept;
      }
    }
  }
}

}  // namespace
}  // namespace trivola::test
