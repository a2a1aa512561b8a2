#include "platform/backends/web/page_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/presentation/palette_scaler.h"

namespace trivola {

namespace {

// Pixels compared and converted together: one 64-bit word of indices.
constexpr int kGroup = 8;
static_assert(kScreenWidth % kGroup == 0);

std::uint32_t rgba_from_rgb(std::uint32_t rgb) {
  // In memory R, G, B, A: little-endian, R in the low byte.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Two pixels' RGBA at once, by their two indices: half the lookups of one
// a pixel.
const PixelPairs& rgba_pairs() {
  static const PixelPairs pairs = [] {
    PixelColors rgba{};
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = rgba_from_rgb(kVgaPalette[i]);
    return pixel_pairs(rgba);
  }();
  return pairs;
}

// Eight pixels' indices (one byte each, the first in the low byte) as RGBA.
void convert_group(std::uint64_t indices, std::uint32_t* out, const PixelPairs& pairs) {
  for (int k = 0; k < kGroup; k += 2, indices >>= 16) {
    const std::uint64_t two = pairs[pixel_pair_of(indices)];
    std::memcpy(out + k, &two, sizeof two);
  }
}

}  // namespace

std::span<const ScreenRect> PageFrame::update(const Framebuffer& fb, const RowSpans& changed) {
  const RowSpans& rows = given_ ? changed : whole_screen_rows();
  if (rows.empty()) return {};
  const bool all = !given_;
  given_ = true;
  const PixelPairs& pairs = rgba_pairs();
  int count = 0;
  auto give = [&](const ScreenRect& band) {
    if (count < kMostBoxes) {
      boxes_[count++] = band;
      return;
    }
    ScreenRect& last = boxes_[kMostBoxes - 1];
    last = ScreenRect{std::min(last.x0, band.x0), last.y0, std::max(last.x1, band.x1), band.y1};
  };
  ScreenRect band{};
  // Only the marked rows, each within its span's eights.
  rows.for_each([&](int y, int x0, int x1) {
    const int gx0 = x0 / kGroup * kGroup;
    const int gx1 = std::min((x1 + kGroup - 1) / kGroup * kGroup, kScreenWidth);
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
    const std::uint8_t* row = fb.data() + at;
    std::uint8_t* shown = shown_.data() + at;
    std::uint32_t* out = rgba_.data() + at;
    int first = -1, end = -1;
    for (int x = gx0; x < gx1; x += kGroup) {
      std::uint64_t now, before;
      std::memcpy(&now, row + x, sizeof now);
      std::memcpy(&before, shown + x, sizeof before);
      if (now == before && !all) continue;
      std::memcpy(shown + x, &now, sizeof now);
      convert_group(now, out + x, pairs);
      if (first < 0) first = x;
      end = x + kGroup;
    }
    if (first < 0) return;
    if (!band.empty() && y - band.y1 < kRowsBetweenBoxes) {
      band = ScreenRect{std::min(band.x0, first), band.y0, std::max(band.x1, end), y + 1};
    } else {
      if (!band.empty()) give(band);
      band = ScreenRect{first, y, end, y + 1};
    }
  });
  if (!band.empty()) give(band);
  return {boxes_.data(), static_cast<std::size_t>(count)};
}

}  // namespace trivola
