// The sharp scaler at the fits of real screens, on a picture of random
// colours: every pair of colours meets side by side and one above the
// other, at every kind of picture column and row a fit has. Each output
// pixel inside a picture pixel must be its palette colour exactly, each on
// an edge the mix of what it covers (between scales 1 and 2, where there
// are no insides, the picture pixel under its middle), and any part of a
// row the same pixels as that part of the whole row, with nothing written
// beyond it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/presentation/sharp_scaler.h"
#include "support/coverage_mix.h"

namespace trivola {
namespace {

struct Screen {
  int w, h;
  const char* what;
};

// Full-screen areas, and the fit each gives.
constexpr Screen kScreens[] = {
    {1920, 1080, "1440x1080, scale 2.25"},
    {3840, 2160, "2880x2160, scale 4.5"},
    {1366, 768, "1024x768, the pixel under the middle"},
    {1280, 800, "1067x800, the pixel under the middle"},
    {1680, 1050, "1400x1050, scale 2.1875: sixteen kinds of column"},
    {1920, 1200, "1600x1200, scale 2.5"},
    {2880, 1800, "2400x1800, scale 3.75"},
    {2560, 1600, "2133x1600, columns too uneven to keep blocks of"},
    {2256, 1504, "2005x1504, uneven both ways"},
    {3024, 1964, "2619x1964, more row shares than are kept"},
    {2600, 1950, "2600x1950, scale 4.06: five pixels a column"},
    {1280, 1024, "1280x960, scale 2 exactly"},
    {844, 390, "520x390, reduced"},
};

const Framebuffer& random_colours() {
  static const Framebuffer fb = [] {
    std::mt19937 rng(20261226);
    Framebuffer f{};
    for (std::uint8_t& p : f) p = static_cast<std::uint8_t>(rng() % 16);
    return f;
  }();
  return fb;
}

std::string hex(std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", rgb);
  return buf;
}

TEST(SharpScalerScreens, InsidesAreExactAndEdgesMixByCoverageAtEveryFit) {
  const Framebuffer& fb = random_colours();
  for (const Screen& screen : kScreens) {
    const PictureFit fit = fit_picture(screen.w, screen.h, ScaleRule::largest);
    SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h) + ": " + screen.what);
    const SharpScaler scaler(fit);
    const bool nearest = fit.width >= kScreenWidth && fit.enlarge == 1;
    const test::CoverageMix coverage(fit.width, fit.height);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(fit.width));
    long edges = 0;
    for (int y = 0; y < fit.height; ++y) {
      scaler.row(fb, y, 0, fit.width, row.data());
      for (int x = 0; x < fit.width; ++x) {
        const std::uint32_t got = row[static_cast<std::size_t>(x)];
        if (nearest) {
          // Too small a scale for insides: the picture pixel under the middle.
          const auto [px, py] = *picture_pixel_at(fit, fit.x + x, fit.y + y);
          ASSERT_EQ(hex(got), hex(kVgaPalette[fb[static_cast<std::size_t>(py) * kScreenWidth + static_cast<std::size_t>(px)]]))
              << "output (" << x << ", " << y << ")";
          continue;
        }
        const std::array<double, 3> want = coverage.colour(fb, x, y);
        if (!coverage.on_edge(x, y)) {
          const auto channel = [&](int k) { return static_cast<std::uint32_t>(std::lround(want[static_cast<std::size_t>(k)])); };
          const std::uint32_t exact = (channel(0) << 16) | (channel(1) << 8) | channel(2);
          ASSERT_EQ(hex(got), hex(exact)) << "output (" << x << ", " << y << ") lies inside one picture pixel";
          continue;
        }
        ++edges;
        // Shares in 256ths, rounded down the picture and then along it:
        // two units at most from the exact mix. Shares the wrong way round
        // or of the wrong edge are off by tens.
        for (int k = 0; k < 3; ++k) {
          const int channel = static_cast<int>((got >> (16 - 8 * k)) & 0xFF);
          ASSERT_LE(std::abs(channel - want[static_cast<std::size_t>(k)]), 2.0)
              << "output (" << x << ", " << y << ") on an edge shows " << hex(got) << "; its coverage mix is " << want[0]
              << " " << want[1] << " " << want[2];
        }
      }
    }
    if (!nearest && !fit.whole()) {
      EXPECT_GT(edges, 0);
    }
  }
}

TEST(SharpScalerScreens, APartOfARowIsThatPartOfTheWholeRowAndNothingMore) {
  const Framebuffer& fb = random_colours();
  constexpr std::uint32_t kUntouched = 0xDEADBEEF;
  constexpr int kGuard = 16;
  std::mt19937 rng(7);
  for (const Screen& screen : kScreens) {
    const PictureFit fit = fit_picture(screen.w, screen.h, ScaleRule::largest);
    SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h) + ": " + screen.what);
    const SharpScaler scaler(fit);
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(fit.width));
    std::vector<std::uint32_t> part(static_cast<std::size_t>(fit.width + 2 * kGuard));
    for (int y = 0; y < fit.height; ++y) {
      scaler.row(fb, y, 0, fit.width, whole.data());
      // Every row (each mixes its picture rows its own way), by spans at
      // random, short and long; the first and last rows also by spans from
      // every pixel of the first few columns and to every pixel of the last.
      std::vector<std::pair<int, int>> spans;
      const auto random_span = [&](int longest) {
        const int a = static_cast<int>(rng() % static_cast<unsigned>(fit.width));
        spans.emplace_back(a, a + 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(longest, fit.width - a))));
      };
      random_span(40);
      random_span(fit.width);
      if (y < 8 || y >= fit.height - 2) {
        for (int a = 0; a < 12; ++a)
          for (const int length : {1, 2, 3, 5, 8, 9, 17, 40})
            if (a + length <= fit.width) spans.emplace_back(a, a + length);
        for (int b = fit.width - 12; b <= fit.width; ++b)
          for (const int length : {1, 4, 7, 13, 100}) spans.emplace_back(std::max(0, b - length), b);
      }
      for (const auto& [x0, x1] : spans) {
        if (x0 >= x1) continue;
        std::fill(part.begin(), part.end(), kUntouched);
        scaler.row(fb, y, x0, x1, part.data() + kGuard);
        for (int i = 0; i < kGuard; ++i) {
          ASSERT_EQ(part[static_cast<std::size_t>(i)], kUntouched) << "row " << y << " [" << x0 << ", " << x1 << ") wrote before its start";
          ASSERT_EQ(part[static_cast<std::size_t>(kGuard + x1 - x0 + i)], kUntouched)
              << "row " << y << " [" << x0 << ", " << x1 << ") wrote past its end";
        }
        for (int x = x0; x < x1; ++x)
          ASSERT_EQ(hex(part[static_cast<std::size_t>(kGuard + x - x0)]), hex(whole[static_cast<std::size_t>(x)]))
              << "row " << y << " [" << x0 << ", " << x1 << ") at " << x;
      }
    }
  }
}

}  // namespace
}  // namespace trivola
