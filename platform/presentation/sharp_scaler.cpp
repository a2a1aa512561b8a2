#include "platform/presentation/sharp_scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/presentation/colour_mixing.h"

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

namespace {

// Every pair of colours, the first in the high four bits of the pair's
// number: what two picture rows' colours mix from.
struct ColourPairs {
  std::uint32_t above[256], below[256];
  ColourPairs() {
    for (int i = 0; i < 256; ++i) {
      above[i] = kVgaPalette[static_cast<std::size_t>(i >> 4)];
      below[i] = kVgaPalette[static_cast<std::size_t>(i & 15)];
    }
  }
};

const ColourPairs& colour_pairs() {
  static const ColourPairs pairs;
  return pairs;
}

// Tables of colours made once for a fit: up to this many bytes of each
// kind (blocks, mixed pairs), which the usual fits need a fraction of.
constexpr std::size_t kLargestTable = 64 * 1024;

}  // namespace

SharpScaler::SharpScaler(const PictureFit& fit)
    : fit_(fit), columns_(make_axis(kScreenWidth, fit.width)), rows_(make_axis(kScreenHeight, fit.height)) {
  enlarged_ = fit.width >= kScreenWidth && fit.height >= kScreenHeight;
  if (!enlarged_) return;
  pick_.reserve(static_cast<std::size_t>(fit.width));
  edge_share_.assign(4 * static_cast<std::size_t>(kScreenWidth), 256);
  for (int x = 0; x < fit.width; ++x) {
    const Tap& tap = columns_.taps[static_cast<std::size_t>(columns_.first[static_cast<std::size_t>(x)])];
    if (tap.weight == 256) {
      pick_.push_back(tap.index);
      continue;
    }
    // The one output pixel that straddles the edge after picture column
    // tap.index: at scale 1 and up an output pixel is narrower than a
    // picture pixel, so no edge is straddled twice.
    has_edges_ = true;
    pick_.push_back(static_cast<std::uint16_t>(kScreenWidth + tap.index));
    std::fill_n(edge_share_.begin() + 4 * static_cast<std::ptrdiff_t>(tap.index), 4, tap.weight);
  }
  plan_blocks();
  // The rows that mix two picture rows share a few weights at the usual
  // fits (three at 1440 x 1080): each weight's 256 pairs mixed once.
  pairs_at_.assign(257, -1);
  for (int y = 0; y < fit.height; ++y) {
    const int first = rows_.first[static_cast<std::size_t>(y)];
    if (rows_.first[static_cast<std::size_t>(y) + 1] - first != 2) continue;
    const std::uint16_t weight = rows_.taps[static_cast<std::size_t>(first)].weight;
    if (pairs_at_[weight] >= 0 || (row_pairs_.size() + 256) * sizeof(std::uint32_t) > kLargestTable) continue;
    pairs_at_[weight] = static_cast<int>(row_pairs_.size());
    row_pairs_.resize(row_pairs_.size() + 256);
    mix_colours(colour_pairs().above, colour_pairs().below, weight, 256, row_pairs_.data() + pairs_at_[weight]);
  }
}

void SharpScaler::plan_blocks() {
  // Each picture column's output pixels, in order: `full` of its own
  // colour, then the edge if it is straddled, with the column's share.
  struct Kind {
    int full;
    int share;
    bool operator==(const Kind&) const = default;
  };
  std::vector<Kind> kinds;
  std::vector<std::uint32_t> kind_of(kScreenWidth), start(kScreenWidth + 1, 0);
  int x = 0, longest = 0;
  for (int i = 0; i < kScreenWidth; ++i) {
    start[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(x);
    Kind kind{0, 256};
    while (x < fit_.width && pick_[static_cast<std::size_t>(x)] == i) ++kind.full, ++x;
    if (x < fit_.width && pick_[static_cast<std::size_t>(x)] == kScreenWidth + i) {
      kind.share = edge_share_[4 * static_cast<std::size_t>(i)];
      ++x;
    }
    // A picture column without a pixel of its own: the columns are not
    // blocks (not from scale 1 up, where every column shows).
    if (kind.full == 0) return;
    longest = std::max(longest, kind.full + (kind.share < 256 ? 1 : 0));
    const auto found = std::find(kinds.begin(), kinds.end(), kind);
    kind_of[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(found - kinds.begin());
    if (found == kinds.end()) kinds.push_back(kind);
  }
  start[kScreenWidth] = static_cast<std::uint32_t>(x);
  const int block = longest <= 4 ? 4 : longest <= 8 ? 8 : 0;
  // A few kinds at the usual fits (four at 1440 x 1080, two at 2880 x
  // 2160: 16 KiB); an uneven scale may have a hundred, too many to keep.
  const std::size_t colours = kinds.size() * 256 * static_cast<std::size_t>(block);
  if (block == 0 || x != fit_.width || colours * sizeof(std::uint32_t) > kLargestTable) return;
  block_ = block;
  blocks_.resize(colours);
  for (std::size_t k = 0; k < kinds.size(); ++k)
    for (int pair = 0; pair < 256; ++pair) {
      std::uint32_t* b = blocks_.data() + (k * 256 + static_cast<std::size_t>(pair)) * static_cast<std::size_t>(block);
      const std::uint32_t own = kVgaPalette[static_cast<std::size_t>(pair >> 4)];
      std::fill_n(b, block, own);
      if (kinds[k].share < 256) {
        const std::uint32_t next = kVgaPalette[static_cast<std::size_t>(pair & 15)];
        mix_colours(&own, &next, static_cast<std::uint16_t>(kinds[k].share), 1, b + kinds[k].full);
      }
    }
  for (const std::uint32_t kind : kind_of) block_table_.push_back(kind * 256 * static_cast<std::uint32_t>(block));
  block_start_ = start;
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

void SharpScaler::row(const Framebuffer& picture, int y, int x0, int x1, std::uint32_t* out) const {
  if (!enlarged_) {
    mixed_row(picture, y, x0, x1, out);
    return;
  }
  if (x0 >= x1) return;
  const Tap* ry = rows_.taps.data() + rows_.first[static_cast<std::size_t>(y)];
  const bool two_rows = rows_.first[static_cast<std::size_t>(y) + 1] - rows_.first[static_cast<std::size_t>(y)] == 2;
  const std::uint8_t* top = picture.data() + static_cast<std::size_t>(ry[0].index) * kScreenWidth;
  if (!two_rows && block_ == 4) return row_of_blocks<4>(top, x0, x1, out);
  if (!two_rows && block_ == 8) return row_of_blocks<8>(top, x0, x1, out);
  // shown[i]: picture column i's colour in this row, mixed down from its
  // one or two picture rows; shown[kScreenWidth + i]: that mixed along
  // with column i + 1's, at the edge between them. Down first, then along.
  const int first = pick_[static_cast<std::size_t>(x0)] % kScreenWidth;
  const int last = std::min(kScreenWidth - 1, pick_[static_cast<std::size_t>(x1 - 1)] % kScreenWidth + 1);
  std::uint32_t shown[2 * kScreenWidth];
  std::uint32_t* line = shown;
  if (!two_rows) {
    for (int i = first; i <= last; ++i) line[i] = kVgaPalette[top[i] & 15];
  } else {
    const std::uint8_t* bottom = picture.data() + static_cast<std::size_t>(ry[1].index) * kScreenWidth;
    const std::uint16_t weight = ry[0].weight;
    const int kept = pairs_at_[weight];
    if (kept < 0 && last - first < 256) {
      std::uint32_t above[kScreenWidth], below[kScreenWidth];
      for (int i = first; i <= last; ++i) {
        above[i] = kVgaPalette[top[i] & 15];
        below[i] = kVgaPalette[bottom[i] & 15];
      }
      mix_colours(above + first, below + first, weight, last - first + 1, line + first);
    } else {
      // Sixteen colours above, sixteen below: every pair mixed once, at
      // the start for the usual fits, else here for a long row.
      std::uint32_t made[256];
      const std::uint32_t* pairs = made;
      if (kept >= 0)
        pairs = row_pairs_.data() + kept;
      else
        mix_colours(colour_pairs().above, colour_pairs().below, weight, 256, made);
      std::uint8_t pair[kScreenWidth];
      pair_colours(top + first, bottom + first, last - first + 1, pair + first);
      for (int i = first; i <= last; ++i) line[i] = pairs[pair[i]];
    }
  }
  if (has_edges_ && last > first) {
    const std::uint16_t* shares = edge_share_.data() + 4 * static_cast<std::ptrdiff_t>(first);
    mix_colours(line + first, line + first + 1, last - first, shown + kScreenWidth + first, [shares](int j) { return shares[j]; });
  }
  const std::uint16_t* pick = pick_.data() + x0;
  for (int x = x0; x < x1; ++x) *out++ = shown[*pick++];
}

template <int kBlock>
void SharpScaler::row_of_blocks(const std::uint8_t* line, int x0, int x1, std::uint32_t* out) const {
  const int first = pick_[static_cast<std::size_t>(x0)] % kScreenWidth;
  const int last = pick_[static_cast<std::size_t>(x1 - 1)] % kScreenWidth;
  const std::uint32_t* blocks = blocks_.data();
  const std::uint32_t* start = block_start_.data();
  // Each column's colour and the next one's (none after the last), and so
  // where its block is.
  std::uint8_t pair[kScreenWidth];
  pair_colours(line + first, line + first + 1, last - first, pair + first);
  pair[last] = static_cast<std::uint8_t>(((line[last] & 15) << 4) | (last + 1 < kScreenWidth ? line[last + 1] & 15 : 0));
  std::uint32_t block[kScreenWidth];
  const std::uint32_t* table = block_table_.data();
  in_sixteens(last - first + 1, [&, at = first](int j) { block[at + j] = table[at + j] + pair[at + j] * static_cast<std::uint32_t>(kBlock); });
  // Pixel by pixel where a block begins before x0 or would end past x1.
  const auto part = [&](int i) {
    const int from = std::max(x0, static_cast<int>(start[i]));
    const int to = std::min(x1, static_cast<int>(start[i + 1]));
    for (int x = from; x < to; ++x) out[x - x0] = blocks[block[i] + static_cast<std::uint32_t>(x) - start[i]];
  };
  int i = first;
  if (static_cast<int>(start[i]) < x0) part(i++);
  int whole = last + 1;
  while (whole > i && static_cast<int>(start[whole - 1]) + kBlock > x1) --whole;
  // Whole blocks, each over the last one's spare end.
  for (; i < whole; ++i) std::memcpy(out + (start[i] - static_cast<std::uint32_t>(x0)), blocks + block[i], sizeof(std::uint32_t) * kBlock);
  for (; i <= last; ++i) part(i);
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
