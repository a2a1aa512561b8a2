#include "platform/backends/web/page_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace trivola {

namespace {

// Pixels compared and converted together: one 64-bit word of indices.
constexpr int kGroup = 8;
static_assert(kScreenWidth % kGroup == 0);

std::uint32_t rgba_from_rgb(std::uint32_t rgb) {
  // In memory R, G, B, A: little-endian, R in the low byte.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Two pixels' RGBA at once, by their two indices (the first in the low
// four bits): half the lookups of one a pixel.
struct PairColours {
  std::array<std::uint64_t, 256> pair{};
  PairColours() {
    for (std::size_t i = 0; i < pair.size(); ++i) {
      pair[i] = rgba_from_rgb(kVgaPalette[i & 15]) | std::uint64_t{rgba_from_rgb(kVgaPalette[i >> 4])} << 32;
    }
  }
};

const PairColours& pair_colours() {
  static const PairColours colours;
  return colours;
}

// Eight pixels' indices (one byte each, the first in the low byte) as RGBA.
void convert_group(std::uint64_t indices, std::uint32_t* out, const PairColours& colours) {
  for (int k = 0; k < kGroup; k += 2, indices >>= 16) {
    const std::uint64_t two = colours.pair[(indices & 15) | ((indices >> 4) & 0xF0)];
    std::memcpy(out + k, &two, sizeof two);
  }
}

}  // namespace

std::span<const ScreenRect> PageFrame::update(const Framebuffer& fb, const ScreenRect& changed) {
  const ScreenRect area = given_ ? changed : kWholeScreen;
  if (area.empty()) return {};
  const bool all = !given_;
  given_ = true;
  const PairColours& colours = pair_colours();
  const int gx0 = area.x0 / kGroup * kGroup;
  const int gx1 = std::min((area.x1 + kGroup - 1) / kGroup * kGroup, kScreenWidth);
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
  for (int y = area.y0; y < area.y1; ++y) {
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
      convert_group(now, out + x, colours);
      if (first < 0) first = x;
      end = x + kGroup;
    }
    if (first < 0) continue;
    if (!band.empty() && y - band.y1 < kRowsBetweenBoxes) {
      band = ScreenRect{std::min(band.x0, first), band.y0, std::max(band.x1, end), y + 1};
    } else {
      if (!band.empty()) give(band);
      band = ScreenRect{first, y, end, y + 1};
    }
  }
  if (!band.empty()) give(band);
  return {boxes_.data(), static_cast<std::size_t>(count)};
}

}  // namespace trivola
