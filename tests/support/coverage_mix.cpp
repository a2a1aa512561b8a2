/*
 * The mix is worked out one axis at a time: the constructor lists, for each output column and each
 * output row, the picture pixels it spans and their shares. A colour then sums over both lists,
 * weighting by row share times column share, because the covered area is a width times a height.
 * coverage_problem builds one mix and compares it with the pixels the caller reports, row by row,
 * returning at the first channel out of tolerance.
 */
#include "support/coverage_mix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trivola::test {

std::vector<std::vector<CoverageMix::Share>> CoverageMix::axis(int source, int shown) {
  // Output pixel i spans [i, i + 1) * source / shown in picture pixels.
  std::vector<std::vector<Share>> out(static_cast<std::size_t>(shown));
  const double step = static_cast<double>(source) / shown;
  for (int i = 0; i < shown; ++i) {
    const double lo = i * step, hi = (i + 1) * step;
    // With source 640 and shown 960, step is 2/3: output pixel 1 spans 0.667 to 1.333, so pixels 0
    // and 1 each get a part of 0.5.
    for (int j = static_cast<int>(std::floor(lo)); j < source && j < hi; ++j) {
      const double part = (std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j))) / step;
      // Rounding in i * step can make a span touch a neighbour by a sliver. Dropping it keeps
      // on_edge from taking a whole pixel for a mixed one.
      if (part > 1e-9) out[static_cast<std::size_t>(i)].push_back(Share{j, part});
    }
  }
  return out;
}

CoverageMix::CoverageMix(int shown_w, int shown_h)
    : columns_(axis(kScreenWidth, shown_w)), rows_(axis(kScreenHeight, shown_h)) {}

std::array<double, 3> CoverageMix::colour(const Framebuffer& picture, int x, int y) const {
  std::array<double, 3> rgb{};
  for (const Share& row : rows_[static_cast<std::size_t>(y)])
    for (const Share& column : columns_[static_cast<std::size_t>(x)]) {
      const std::uint32_t c =
          kVgaPalette[picture[static_cast<std::size_t>(row.pixel) * kScreenWidth + static_cast<std::size_t>(column.pixel)] & 15];
      for (int k = 0; k < 3; ++k) rgb[static_cast<std::size_t>(k)] += row.part * column.part * ((c >> (16 - 8 * k)) & 0xFF);
    }
  return rgb;
}

bool CoverageMix::on_edge(int x, int y) const {
  return columns_[static_cast<std::size_t>(x)].size() > 1 || rows_[static_cast<std::size_t>(y)].size() > 1;
}

std::string coverage_problem(const Framebuffer& picture, int shown_w, int shown_h,
                             const std::function<std::uint32_t(int x, int y)>& shown, double tolerance) {
  const CoverageMix mix(shown_w, shown_h);
  for (int y = 0; y < shown_h; ++y)
    for (int x = 0; x < shown_w; ++x) {
      const std::uint32_t got = shown(x, y);
      const std::array<double, 3> want = mix.colour(picture, x, y);
      for (int k = 0; k < 3; ++k) {
        const int channel = static_cast<int>((got >> (16 - 8 * k)) & 0xFF);
        if (std::abs(channel - want[static_cast<std::size_t>(k)]) <= tolerance) continue;
        char buf[200];
        std::snprintf(buf, sizeof buf, "output pixel (%d,%d)%s shows %06X; its coverage mix is %.1f %.1f %.1f", x, y,
                      mix.on_edge(x, y) ? ", on an edge," : "", got, want[0], want[1], want[2]);
        return buf;
      }
    }
  return "";
}

}  // namespace trivola::test
