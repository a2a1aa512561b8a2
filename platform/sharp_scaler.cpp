/*
 * Places the 640x480 picture in an output area and works out the colours of its scaled rows.
 * fit_picture chooses size and corner, and picture_pixel_at and shown_box use that fit to map
 * between output and picture pixels. A SharpScaler turns the fit into weighted taps for each axis
 * when it is built; row then multiplies row and column weights for each output pixel.
 */
#include "platform/sharp_scaler.h"

#include <algorithm>

namespace trivola {

namespace {

// a * b / c rounded to the nearest, for the non-negative sizes used here.
int mul_div_round(long long a, long long b, long long c) { return static_cast<int>((a * b + c / 2) / c); }

int ceil_div(long long a, long long b) { return static_cast<int>((a + b - 1) / b); }

}  // namespace

// In a 1000x700 area the largest rule finds the height limiting: 700 high, 700 * 640 / 480 = 933
// wide, enlarge 2, corner (33, 0). The whole-number rule gives 640x480 at (180, 110).
PictureFit fit_picture(int w, int h, ScaleRule rule) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  PictureFit fit;
  const int whole = std::min(w / kScreenWidth, h / kScreenHeight);
  if (rule == ScaleRule::whole_numbers && whole >= 1) {
    fit.width = kScreenWidth * whole;
    fit.height = kScreenHeight * whole;
  } else if (static_cast<long long>(w) * kScreenHeight <= static_cast<long long>(h) * kScreenWidth) {
    // The width limits; rounding the height cannot take it past h.
    fit.width = w;
    fit.height = std::max(1, mul_div_round(w, kScreenHeight, kScreenWidth));
  } else {
    fit.height = h;
    fit.width = std::max(1, mul_div_round(h, kScreenWidth, kScreenHeight));
  }
  fit.enlarge = std::max({1, ceil_div(fit.width, kScreenWidth), ceil_div(fit.height, kScreenHeight)});
  fit.x = (w - fit.width) / 2;
  fit.y = (h - fit.height) / 2;
  return fit;
}

// Counting in half pixels reaches the centre without fractions: at width 1280, dx 1 gives 3 * 640
// / 2560 = 0 and dx 2 gives 5 * 640 / 2560 = 1. As 2 * dx + 1 stays below twice the width, the
// result stays inside the picture.
std::optional<std::pair<int, int>> picture_pixel_at(const PictureFit& fit, int x, int y) {
  const long long dx = static_cast<long long>(x) - fit.x, dy = static_cast<long long>(y) - fit.y;
  if (dx < 0 || dy < 0 || dx >= fit.width || dy >= fit.height) return std::nullopt;
  // Through the output pixel's centre.
  const auto px = static_cast<int>((2 * dx + 1) * kScreenWidth / (2LL * fit.width));
  const auto py = static_cast<int>((2 * dy + 1) * kScreenHeight / (2LL * fit.height));
  return std::pair{px, py};
}

// Near edges round down and far edges up, so partly covered output pixels count: at width 933,
// picture column 1 gives x from 1 up to 3.
ScreenRect shown_box(const PictureFit& fit, const ScreenRect& box) {
  const long long w = fit.width, h = fit.height;
  return ScreenRect{static_cast<int>(box.x0 * w / kScreenWidth), static_cast<int>(box.y0 * h / kScreenHeight),
                    std::min(fit.width, ceil_div(box.x1 * w, kScreenWidth)),
                    std::min(fit.height, ceil_div(box.y1 * h, kScreenHeight))};
}

// With source 640 and shown 960, output pixel 0 lies inside picture pixel 0 and gets one tap of
// 256, while output pixel 1 spans 640 to 1280 across the edge at 960 and gets two taps of 128.
SharpScaler::Axis SharpScaler::make_axis(int source, int shown) {
  // In units of 1 / (source * shown): output pixel i spans
  // [i * source, (i + 1) * source), picture pixel j spans [j * shown, (j + 1) * shown).
  Axis axis;
  axis.first.reserve(static_cast<std::size_t>(shown) + 1);
  for (long long i = 0; i < shown; ++i) {
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    const long long lo = i * source, hi = lo + source;
    const std::size_t start = axis.taps.size();
    int given = 0;
    std::size_t largest = start;
    for (long long j = lo / shown; j * shown < hi && j < source; ++j) {
      const long long part = std::min((j + 1) * shown, hi) - std::max(j * shown, lo);
      const int weight = mul_div_round(part, 256, source);
      if (weight == 0) continue;
      axis.taps.push_back(Tap{static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(weight)});
      if (axis.taps.back().weight > axis.taps[largest].weight) largest = axis.taps.size() - 1;
      given += weight;
    }
    // Rounding leaves the shares a little off 256; the largest takes up the rest.
    axis.taps[largest].weight = static_cast<std::uint16_t>(axis.taps[largest].weight + 256 - given);
  }
  // One closing entry, so that first[i + 1] also exists for the last output pixel.
  axis.first.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

SharpScaler::SharpScaler(const PictureFit& fit)
    : fit_(fit), columns_(make_axis(kScreenWidth, fit.width)), rows_(make_axis(kScreenHeight, fit.height)) {}

void SharpScaler::row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const {
  const Tap* ry = rows_.taps.data() + rows_.first[static_cast<std::size_t>(y)];
  const Tap* ry_end = rows_.taps.data() + rows_.first[static_cast<std::size_t>(y) + 1];
  for (int x = x0; x < x1; ++x) {
    const Tap* cx = columns_.taps.data() + columns_.first[static_cast<std::size_t>(x)];
    const Tap* cx_end = columns_.taps.data() + columns_.first[static_cast<std::size_t>(x) + 1];
    if (ry_end - ry == 1 && cx_end - cx == 1) {
      // Inside one picture pixel: its colour, exactly.
      *out++ = kVgaPalette[picture[static_cast<std::size_t>(ry->index) * kScreenWidth + cx->index] & 15];
      continue;
    }
    std::uint32_t r = 0, g = 0, b = 0;
    for (const Tap* ty = ry; ty != ry_end; ++ty) {
      const std::uint8_t* line = picture.data() + static_cast<std::size_t>(ty->index) * kScreenWidth;
      for (const Tap* tx = cx; tx != cx_end; ++tx) {
        // Each axis shares out 256, so these products add up to 65536 and a channel sum stays
        // within 255 * 65536, which fits 32 bits.
        const std::uint32_t weight = static_cast<std::uint32_t>(ty->weight) * tx->weight;
        const std::uint32_t rgb = kVgaPalette[line[tx->index] & 15];
        r += weight * (rgb >> 16);
        g += weight * ((rgb >> 8) & 0xFF);
        b += weight * (rgb & 0xFF);
      }
    }
    // Rounds the division by 65536 to the nearest: 255 and 0 in equal shares sum to 8355840, which
    // becomes 128.
    constexpr std::uint32_t kHalf = 1u << 15;
    *out++ = (((r + kHalf) >> 16) << 16) | (((g + kHalf) >> 16) << 8) | ((b + kHalf) >> 16);
  }
}

}  // namespace trivola
