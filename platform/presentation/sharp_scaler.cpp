#include "platform/presentation/sharp_scaler.h"

#include <algorithm>

namespace trivola {

namespace {

// a * b / c rounded to the nearest, for the non-negative sizes used here.
int mul_div_round(long long a, long long b, long long c) { return static_cast<int>((a * b + c / 2) / c); }

int ceil_div(long long a, long long b) { return static_cast<int>((a + b - 1) / b); }

}  // namespace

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
  fit.enlarge = fit.width >= 2 * kScreenWidth
                    ? std::max(ceil_div(fit.width, kScreenWidth), ceil_div(fit.height, kScreenHeight))
                    : 1;
  fit.x = (w - fit.width) / 2;
  fit.y = (h - fit.height) / 2;
  return fit;
}

std::optional<std::pair<int, int>> picture_pixel_at(const PictureFit& fit, int x, int y) {
  const long long dx = static_cast<long long>(x) - fit.x, dy = static_cast<long long>(y) - fit.y;
  if (dx < 0 || dy < 0 || dx >= fit.width || dy >= fit.height) return std::nullopt;
  // Through the output pixel's centre.
  const auto px = static_cast<int>((2 * dx + 1) * kScreenWidth / (2LL * fit.width));
  const auto py = static_cast<int>((2 * dy + 1) * kScreenHeight / (2LL * fit.height));
  return std::pair{px, py};
}

ScreenRect shown_box(const PictureFit& fit, const ScreenRect& box) {
  const long long w = fit.width, h = fit.height;
  return ScreenRect{static_cast<int>(box.x0 * w / kScreenWidth), static_cast<int>(box.y0 * h / kScreenHeight),
                    std::min(fit.width, ceil_div(box.x1 * w, kScreenWidth)),
                    std::min(fit.height, ceil_div(box.y1 * h, kScreenHeight))};
}

SharpScaler::Axis SharpScaler::make_axis(int source, int shown) {
  // In units of 1 / (source * shown): output pixel i spans
  // [i * source, (i + 1) * source), picture pixel j spans [j * shown, (j + 1) * shown).
  Axis axis;
  axis.first.reserve(static_cast<std::size_t>(shown) + 1);
  // Between 1 and 2 output pixels a picture pixel: the one under the middle.
  const bool nearest = shown >= source && shown < 2 * source;
  for (long long i = 0; i < shown; ++i) {
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    if (nearest) {
      axis.taps.push_back(Tap{static_cast<std::uint16_t>((2 * i + 1) * source / (2LL * shown)), 256});
      continue;
    }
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
  axis.first.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

SharpScaler::SharpScaler(const PictureFit& fit)
    : fit_(fit), columns_(make_axis(kScreenWidth, fit.width)), rows_(make_axis(kScreenHeight, fit.height)) {
  enlarged_ = fit.width >= kScreenWidth && fit.height >= kScreenHeight;
  if (enlarged_) {
    column_.reserve(static_cast<std::size_t>(fit.width));
    for (int x = 0; x < fit.width; ++x) column_.push_back(columns_.taps[static_cast<std::size_t>(columns_.first[static_cast<std::size_t>(x)])]);
  }
}

bool SharpScaler::repeats_row_above(int y) const {
  if (y <= 0 || y >= fit_.height) return false;
  const auto at = [&](int row) { return rows_.first[static_cast<std::size_t>(row)]; };
  const int n = at(y + 1) - at(y);
  if (n != at(y) - at(y - 1)) return false;
  for (int i = 0; i < n; ++i) {
    const Tap& a = rows_.taps[static_cast<std::size_t>(at(y) + i)];
    const Tap& b = rows_.taps[static_cast<std::size_t>(at(y - 1) + i)];
    if (a.index != b.index || a.weight != b.weight) return false;
  }
  return true;
}

namespace {

// `a` with `weight` 256ths, `b` with the rest, channel by channel: red and
// blue in one word, green in another.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t rest = 256 - weight;
  const std::uint32_t rb = (((a & 0xFF00FF) * weight + (b & 0xFF00FF) * rest + 0x800080) >> 8) & 0xFF00FF;
  const std::uint32_t g = (((a & 0xFF00) * weight + (b & 0xFF00) * rest + 0x8000) >> 8) & 0xFF00;
  return rb | g;
}

}  // namespace

void SharpScaler::row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const {
  if (!enlarged_) {
    mixed_row(picture, y, x0, x1, out);
    return;
  }
  if (x0 >= x1) return;
  // Down first: the colours of the picture columns this row needs, mixed
  // from its one or two picture rows; then along, between neighbours.
  const Tap* ry = rows_.taps.data() + rows_.first[static_cast<std::size_t>(y)];
  const bool two_rows = rows_.first[static_cast<std::size_t>(y) + 1] - rows_.first[static_cast<std::size_t>(y)] == 2;
  const int first = column_[static_cast<std::size_t>(x0)].index;
  const int last = std::min(kScreenWidth - 1, column_[static_cast<std::size_t>(x1 - 1)].index + 1);
  std::uint32_t line[kScreenWidth];
  const std::uint8_t* top = picture.data() + static_cast<std::size_t>(ry[0].index) * kScreenWidth;
  if (!two_rows) {
    for (int i = first; i <= last; ++i) line[i] = kVgaPalette[top[i] & 15];
  } else {
    const std::uint8_t* bottom = picture.data() + static_cast<std::size_t>(ry[1].index) * kScreenWidth;
    const std::uint32_t weight = ry[0].weight;
    if (last - first < 256) {
      for (int i = first; i <= last; ++i) line[i] = mix(kVgaPalette[top[i] & 15], kVgaPalette[bottom[i] & 15], weight);
    } else {
      // Sixteen colours above, sixteen below: on a long row, every pair
      // mixed once.
      std::uint32_t pairs[256];
      for (int i = 0; i < 256; ++i)
        pairs[i] = mix(kVgaPalette[static_cast<std::size_t>(i >> 4)], kVgaPalette[static_cast<std::size_t>(i & 15)], weight);
      for (int i = first; i <= last; ++i) line[i] = pairs[((top[i] & 15) << 4) | (bottom[i] & 15)];
    }
  }
  const Tap* c = column_.data() + x0;
  for (int x = x0; x < x1; ++x, ++c)
    *out++ = c->weight == 256 ? line[c->index] : mix(line[c->index], line[c->index + 1], c->weight);
}

// Any fit, a reduction too, where an output pixel may cover many picture pixels.
void SharpScaler::mixed_row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const {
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
        const std::uint32_t weight = static_cast<std::uint32_t>(ty->weight) * tx->weight;
        const std::uint32_t rgb = kVgaPalette[line[tx->index] & 15];
        r += weight * (rgb >> 16);
        g += weight * ((rgb >> 8) & 0xFF);
        b += weight * (rgb & 0xFF);
      }
    }
    constexpr std::uint32_t kHalf = 1u << 15;
    *out++ = (((r + kHalf) >> 16) << 16) | (((g + kHalf) >> 16) << 8) | ((b + kHalf) >> 16);
  }
}

}  // namespace trivola
