// The one rule by which every backend fits the picture into its space: the
// largest scale that fits, centred, and at fractional scales pixels whose
// insides keep their exact palette colour while only their edges mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/presentation/sharp_scaler.h"
#include "support/coverage_mix.h"

namespace trivola {
namespace {

std::string name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

TEST(FitPicture, PlacesThePictureAsTheTableSays) {
  struct Case {
    int w, h;
    ScaleRule rule;
    int x, y, width, height, enlarge;
  };
  const Case cases[] = {
      // A window: whole numbers only.
      {1280, 1024, ScaleRule::whole_numbers, 0, 32, 1280, 960, 2},
      {1279, 1000, ScaleRule::whole_numbers, 319, 260, 640, 480, 1},
      {1920, 1080, ScaleRule::whole_numbers, 320, 60, 1280, 960, 2},
      // Smaller than the picture: the whole of it, reduced.
      {600, 400, ScaleRule::whole_numbers, 33, 0, 533, 400, 1},
      // Full screen: the largest scale, fractions too.
      {1920, 1080, ScaleRule::largest, 240, 0, 1440, 1080, 3},
      {1366, 768, ScaleRule::largest, 171, 0, 1024, 768, 1},
      {1280, 800, ScaleRule::largest, 106, 0, 1067, 800, 1},
      {2560, 1300, ScaleRule::largest, 413, 0, 1733, 1300, 3},
      {1280, 1024, ScaleRule::largest, 0, 32, 1280, 960, 2},
      {2560, 1440, ScaleRule::largest, 320, 0, 1920, 1440, 3},
      {640, 480, ScaleRule::largest, 0, 0, 640, 480, 1},
      {844, 390, ScaleRule::largest, 162, 0, 520, 390, 1},
      {390, 844, ScaleRule::largest, 0, 275, 390, 293, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.w, c.h) + (c.rule == ScaleRule::largest ? " largest" : " whole numbers"));
    const PictureFit fit = fit_picture(c.w, c.h, c.rule);
    EXPECT_EQ(fit.x, c.x);
    EXPECT_EQ(fit.y, c.y);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
    EXPECT_EQ(fit.enlarge, c.enlarge);
  }
}

TEST(FitPicture, FitsCentredAndAsLargeAsTheRuleAllowsInAnyArea) {
  int checked = 0;
  for (int w = 100; w <= 4000; w += 37) {
    for (int h = 100; h <= 3000; h += 29) {
      for (const ScaleRule rule : {ScaleRule::whole_numbers, ScaleRule::largest}) {
        const PictureFit f = fit_picture(w, h, rule);
        const std::string where = name(w, h) + (rule == ScaleRule::largest ? " largest" : " whole numbers");
        ASSERT_GE(f.x, 0) << where;
        ASSERT_GE(f.y, 0) << where;
        ASSERT_LE(f.x + f.width, w) << where;
        ASSERT_LE(f.y + f.height, h) << where;
        // Centred: the bars on either side differ by one pixel at most.
        ASSERT_LE(std::abs((w - f.x - f.width) - f.x), 1) << where;
        ASSERT_LE(std::abs((h - f.y - f.height) - f.y), 1) << where;
        // The picture's own shape, to the pixel.
        ASSERT_LE(std::abs(f.width * kScreenHeight - f.height * kScreenWidth), kScreenWidth) << where;
        // Enlarged by the scale rounded up, from 2 on.
        const int up = (std::max(f.width * kScreenHeight, f.height * kScreenWidth) + kScreenWidth * kScreenHeight - 1) /
                       (kScreenWidth * kScreenHeight);
        ASSERT_EQ(f.enlarge, f.width >= 2 * kScreenWidth ? up : 1) << where;
        const int whole = std::min(w / kScreenWidth, h / kScreenHeight);
        if (rule == ScaleRule::whole_numbers && whole >= 1) {
          ASSERT_TRUE(f.whole()) << where;
          ASSERT_EQ(f.enlarge, whole) << where;
        } else {
          // One side meets the area's.
          ASSERT_TRUE(f.width == w || f.height == h) << where;
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

// A picture in which every pixel differs from its eight neighbours, so that
// any mixing shows.
const Framebuffer& checker() {
  static const Framebuffer fb = [] {
    Framebuffer f{};
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        f[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>((x + 2 * y) % 16);
    return f;
  }();
  return fb;
}

int colour_at(const Framebuffer& fb, int x, int y) {
  return fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

std::string hex(std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", rgb);
  return buf;
}

// The output of a fit, all of it, row by row.
std::vector<std::uint32_t> scaled(const PictureFit& fit, const Framebuffer& fb) {
  const SharpScaler scaler(fit);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(fit.width) * static_cast<std::size_t>(fit.height));
  for (int y = 0; y < fit.height; ++y)
    scaler.row(fb, y, 0, fit.width, out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width));
  return out;
}

// Sizes the picture is shown at: fractional scales above and below 2, a
// whole number, and a reduction.
const std::vector<std::pair<int, int>>& shown_sizes() {
  static const std::vector<std::pair<int, int>> sizes = {{1440, 1080}, {1067, 800}, {1024, 768}, {700, 525},
                                                         {2000, 1500}, {1280, 960}, {520, 390}};
  return sizes;
}

TEST(SharpScaler, InsidesKeepTheirExactColourAndOnlyEdgesMixTheirNeighbours) {
  const Framebuffer& fb = checker();
  for (const auto& [w, h] : shown_sizes()) {
    SCOPED_TRACE(name(w, h));
    const PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    ASSERT_EQ(fit.width, w);
    ASSERT_EQ(fit.height, h);
    const std::vector<std::uint32_t> out = scaled(fit, fb);
    long exact = 0, mixed = 0;
    for (int y = 0; y < h; ++y) {
      // The picture rows this output row covers, exactly: [y * 480 / h, (y + 1) * 480 / h).
      const int sy0 = y * kScreenHeight / h, sy1 = ((y + 1) * kScreenHeight + h - 1) / h;
      for (int x = 0; x < w; ++x) {
        const int sx0 = x * kScreenWidth / w, sx1 = ((x + 1) * kScreenWidth + w - 1) / w;
        const std::uint32_t got = out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        if (sx1 - sx0 == 1 && sy1 - sy0 == 1) {
          const std::uint32_t want = kVgaPalette[static_cast<std::size_t>(colour_at(fb, sx0, sy0))];
          ASSERT_EQ(hex(got), hex(want)) << "output (" << x << ", " << y << ") lies inside picture pixel (" << sx0
                                         << ", " << sy0 << ")";
          ++exact;
          continue;
        }
        // On an edge: each channel within the range of the pixels it covers.
        for (const int shift : {16, 8, 0}) {
          int lo = 255, hi = 0;
          for (int sy = sy0; sy < sy1; ++sy)
            for (int sx = sx0; sx < sx1; ++sx) {
              const int c = channel(kVgaPalette[static_cast<std::size_t>(colour_at(fb, sx, sy))], shift);
              lo = std::min(lo, c);
              hi = std::max(hi, c);
            }
          ASSERT_GE(channel(got, shift), lo) << "output (" << x << ", " << y << ") " << hex(got);
          ASSERT_LE(channel(got, shift), hi) << "output (" << x << ", " << y << ") " << hex(got);
        }
        ++mixed;
      }
    }
    // A picture pixel s output pixels wide holds at least floor(s) - 1 of
    // them wholly in each direction.
    const long inside = std::max(0, w / kScreenWidth - 1);
    EXPECT_GE(exact, inside * inside * kScreenWidth * kScreenHeight) << exact << " exact, " << mixed << " on edges";
    if (w % kScreenWidth == 0) {
      EXPECT_EQ(mixed, 0) << "a whole-number scale mixes nothing";
    }
  }
}

TEST(SharpScaler, TheMiddleOfEveryPicturePixelShowsItsColourFromScaleOneOn) {
  const Framebuffer& fb = checker();
  for (const auto& [w, h] : shown_sizes()) {
    if (w < kScreenWidth) continue;
    SCOPED_TRACE(name(w, h));
    const PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    const std::vector<std::uint32_t> out = scaled(fit, fb);
    for (int sy = 0; sy < kScreenHeight; ++sy)
      for (int sx = 0; sx < kScreenWidth; ++sx) {
        const int x = static_cast<int>((sx + 0.5) * fit.width / kScreenWidth);
        const int y = static_cast<int>((sy + 0.5) * fit.height / kScreenHeight);
        ASSERT_EQ(hex(out[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) + static_cast<std::size_t>(x)]),
                  hex(kVgaPalette[static_cast<std::size_t>(colour_at(fb, sx, sy))]))
            << "picture pixel (" << sx << ", " << sy << ") at output (" << x << ", " << y << ")";
      }
  }
}

TEST(SharpScaler, ARowSaidToRepeatTheOneAboveIsTheSame) {
  const Framebuffer& fb = checker();
  for (const auto& [w, h] : shown_sizes()) {
    SCOPED_TRACE(name(w, h));
    const PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    const SharpScaler scaler(fit);
    const std::vector<std::uint32_t> out = scaled(fit, fb);
    int repeats = 0;
    for (int y = 1; y < fit.height; ++y) {
      const auto row = [&](int r) { return out.begin() + static_cast<std::ptrdiff_t>(r) * fit.width; };
      const bool same = std::equal(row(y), row(y) + fit.width, row(y - 1));
      if (scaler.repeats_row_above(y)) {
        ASSERT_TRUE(same) << "row " << y << " is said to repeat the one above";
        ++repeats;
      }
    }
    // A picture row s output rows high holds floor(s) - 1 whole ones at
    // least, all but the first of them repeats.
    EXPECT_GE(repeats, kScreenHeight * std::max(0, fit.height / kScreenHeight - 2)) << repeats << " repeats";
    EXPECT_FALSE(scaler.repeats_row_above(0));
  }
}

TEST(SharpScaler, EachOutputPixelMixesTheColoursInProportionToWhatItCovers) {
  // Columns of black and white at 2.5 times: output pixel 2 covers half of
  // each of the first two, pixels 0, 1, 3 and 4 one wholly.
  Framebuffer fb{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      fb[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = x % 2 ? 15 : 0;
  const SharpScaler scaler(fit_picture(1600, 1200, ScaleRule::largest));
  std::vector<std::uint32_t> row(5);
  scaler.row(fb, 0, 0, 5, row.data());
  EXPECT_EQ(hex(row[0]), "000000");
  EXPECT_EQ(hex(row[1]), "000000");
  EXPECT_EQ(hex(row[2]), "808080");  // half of each, rounded
  EXPECT_EQ(hex(row[3]), "FFFFFF");
  EXPECT_EQ(hex(row[4]), "FFFFFF");
}

// A small picture of known colours, tiled: black and white over yellow and
// blue, so that an edge either way joins two colours 255 or 170 apart in
// some channel.
const Framebuffer& tiles() {
  static const Framebuffer fb = [] {
    constexpr std::uint8_t kTile[2][2] = {{0, 15}, {14, 1}};
    Framebuffer f{};
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        f[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = kTile[y % 2][x % 2];
    return f;
  }();
  return fb;
}

// Each edge pixel against the shares worked out here from the areas alone:
// a mix with the two shares the wrong way round, along either axis, is off
// by far more than the scaler's rounding to 256ths.
TEST(SharpScaler, EdgePixelsMixTheirNeighboursByTheShareEachCovers) {
  // Fractional scales above 2 (2.25, 2.71 and 2.71 by a hair less across
  // than down, 3.125) and reductions.
  const std::pair<int, int> sizes[] = {{1440, 1080}, {1733, 1300}, {2000, 1500}, {520, 390}, {427, 320}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(name(w, h));
    const PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    ASSERT_EQ(fit.width, w);
    ASSERT_EQ(fit.height, h);
    const std::vector<std::uint32_t> out = scaled(fit, tiles());
    const auto shown = [&](int x, int y) {
      return out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    EXPECT_EQ(test::coverage_problem(tiles(), w, h, shown, 2), "");
  }
}

TEST(SharpScaler, BelowTwoEachOutputPixelIsThePicturePixelUnderItsMiddle) {
  const Framebuffer& fb = checker();
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1067, 800}, {1024, 768}, {700, 525}, {1279, 959}}) {
    SCOPED_TRACE(name(w, h));
    const PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    const std::vector<std::uint32_t> out = scaled(fit, fb);
    std::vector<int> widths(kScreenWidth, 0);
    for (int y = 0; y < fit.height; ++y)
      for (int x = 0; x < fit.width; ++x) {
        const int sx = static_cast<int>((x + 0.5) * kScreenWidth / fit.width);
        const int sy = static_cast<int>((y + 0.5) * kScreenHeight / fit.height);
        if (y == 0) ++widths[static_cast<std::size_t>(sx)];
        ASSERT_EQ(hex(out[static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) + static_cast<std::size_t>(x)]),
                  hex(kVgaPalette[static_cast<std::size_t>(colour_at(fb, sx, sy))]))
            << "output (" << x << ", " << y << ")";
      }
    // Every picture pixel shows, one or two output pixels wide.
    EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), 1);
    EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 2);
  }
}

TEST(PicturePixelAt, MapsEveryPictureCentreBackAndNothingOnTheBars) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1920, 1080}, {1280, 800}, {1279, 1000}, {1000, 700}}) {
    for (const ScaleRule rule : {ScaleRule::whole_numbers, ScaleRule::largest}) {
      const PictureFit fit = fit_picture(w, h, rule);
      SCOPED_TRACE(name(w, h) + " shown " + name(fit.width, fit.height));
      ASSERT_GE(fit.width, kScreenWidth) << "a reduced picture has more pixels than the area";
      for (int sy = 0; sy < kScreenHeight; sy += 7)
        for (int sx = 0; sx < kScreenWidth; sx += 3) {
          const int x = fit.x + static_cast<int>((sx + 0.5) * fit.width / kScreenWidth);
          const int y = fit.y + static_cast<int>((sy + 0.5) * fit.height / kScreenHeight);
          const auto at = picture_pixel_at(fit, x, y);
          ASSERT_TRUE(at) << "(" << x << ", " << y << ")";
          ASSERT_EQ(at->first, sx);
          ASSERT_EQ(at->second, sy);
        }
      const auto last = picture_pixel_at(fit, fit.x + fit.width - 1, fit.y + fit.height - 1);
      ASSERT_TRUE(last);
      EXPECT_EQ(*last, std::pair(kScreenWidth - 1, kScreenHeight - 1));
      EXPECT_EQ(picture_pixel_at(fit, fit.x, fit.y), std::pair(0, 0));
      EXPECT_FALSE(picture_pixel_at(fit, fit.x - 1, fit.y));
      EXPECT_FALSE(picture_pixel_at(fit, fit.x, fit.y - 1));
      EXPECT_FALSE(picture_pixel_at(fit, fit.x + fit.width, fit.y));
      EXPECT_FALSE(picture_pixel_at(fit, fit.x, fit.y + fit.height));
    }
  }
}

TEST(ShownBox, HoldsEveryOutputPixelAChangeInTheBoxCanReach) {
  const Framebuffer& before = checker();
  const ScreenRect boxes[] = {{104, 140, 167, 201}, {0, 0, 1, 1}, {639, 479, 640, 480}, {321, 5, 322, 300}};
  for (const auto& [w, h] : shown_sizes()) {
    PictureFit fit = fit_picture(w, h, ScaleRule::largest);
    const std::vector<std::uint32_t> old_out = scaled(fit, before);
    for (const ScreenRect& box : boxes) {
      SCOPED_TRACE(name(w, h) + " box " + std::to_string(box.x0) + "," + std::to_string(box.y0));
      Framebuffer after = before;
      for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
          after[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] ^= 8;
      const std::vector<std::uint32_t> new_out = scaled(fit, after);
      const ScreenRect shown = shown_box(fit, box);
      for (int y = 0; y < fit.height; ++y)
        for (int x = 0; x < fit.width; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(fit.width) + static_cast<std::size_t>(x);
          const bool inside = x >= shown.x0 && x < shown.x1 && y >= shown.y0 && y < shown.y1;
          if (!inside) {
            ASSERT_EQ(old_out[i], new_out[i]) << "output (" << x << ", " << y << ") changed outside";
          }
        }
      // And it is no larger than what the change reaches, give or take the
      // one edge pixel on either side.
      EXPECT_LE(shown.x1 - shown.x0, (box.x1 - box.x0) * fit.width / kScreenWidth + 2);
      EXPECT_LE(shown.y1 - shown.y0, (box.y1 - box.y0) * fit.height / kScreenHeight + 2);
    }
  }
}

}  // namespace
}  // namespace trivola
