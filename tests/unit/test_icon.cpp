// The program's icon, at every size it is installed in and the window's:
// the piece and its ring stand out from a white panel and from a black one,
// judged on the pixels as a person sees them (luminance contrast).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "shell/icon.h"

namespace trivola {
namespace {

// The installed sizes; 64 is also the window's.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// Relative luminance of 0xRRGGBB (sRGB).
double luminance(std::uint32_t rgb) {
  auto linear = [](std::uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

std::vector<std::uint32_t> icon_argb(int size) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  trivola::icon_argb(size, out.data());
  return out;
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Text-level contrast: what tells two areas apart at a glance.
constexpr double kStandsOut = 3.0;

// The icon laid on a panel of `panel`, with `margin` pixels of the panel
// around it.
struct OnPanel {
  int size = 0, margin = 0, side = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)]; }
};

OnPanel on_panel(const std::vector<std::uint32_t>& argb, int size, std::uint32_t panel) {
  OnPanel p;
  p.size = size;
  p.margin = 2;
  p.side = size + 2 * p.margin;
  p.rgb.assign(static_cast<std::size_t>(p.side) * static_cast<std::size_t>(p.side), panel);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint32_t a = argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
      // Drawn pixels are opaque; the rest is see-through.
      if (a >> 24) p.rgb[static_cast<std::size_t>(y + p.margin) * static_cast<std::size_t>(p.side) + static_cast<std::size_t>(x + p.margin)] = a & 0xFFFFFF;
    }
  return p;
}

// The pixels reachable from `seeds` through 4-neighbours that `joins`.
std::vector<bool> flood(const OnPanel& p, const std::vector<std::pair<int, int>>& seeds,
                        const std::function<bool(std::uint32_t)>& joins) {
  std::vector<bool> in(p.rgb.size(), false);
  std::deque<std::pair<int, int>> todo;
  for (const auto& s : seeds) {
    in[static_cast<std::size_t>(s.second) * static_cast<std::size_t>(p.side) + static_cast<std::size_t>(s.first)] = true;
    todo.push_back(s);
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k], ny = y + dy[k];
      if (nx < 0 || ny < 0 || nx >= p.side || ny >= p.side) continue;
      const std::size_t i = static_cast<std::size_t>(ny) * static_cast<std::size_t>(p.side) + static_cast<std::size_t>(nx);
      if (in[i] || !joins(p.at(nx, ny))) continue;
      in[i] = true;
      todo.emplace_back(nx, ny);
    }
  }
  return in;
}

// The fewest steps (8-neighbours) from any pixel of `from` to each pixel.
std::vector<int> distance_from(const OnPanel& p, const std::vector<bool>& from) {
  std::vector<int> d(p.rgb.size(), -1);
  std::deque<std::size_t> todo;
  for (std::size_t i = 0; i < from.size(); ++i)
    if (from[i]) {
      d[i] = 0;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    const std::size_t i = todo.front();
    todo.pop_front();
    const int x = static_cast<int>(i % static_cast<std::size_t>(p.side)), y = static_cast<int>(i / static_cast<std::size_t>(p.side));
    for (int ny = y - 1; ny <= y + 1; ++ny)
      for (int nx = x - 1; nx <= x + 1; ++nx) {
        if (nx < 0 || ny < 0 || nx >= p.side || ny >= p.side) continue;
        const std::size_t j = static_cast<std::size_t>(ny) * static_cast<std::size_t>(p.side) + static_cast<std::size_t>(nx);
        if (d[j] >= 0) continue;
        d[j] = d[i] + 1;
        todo.push_back(j);
      }
  }
  return d;
}

TEST(Icon, ThePieceAndItsRingStandOutFromAWhiteAndABlackPanelAtEverySize) {
  for (const int size : kSizes) {
    const std::vector<std::uint32_t> argb = icon_argb(size);
    ASSERT_EQ(argb.size(), static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (const std::uint32_t panel : {0xFFFFFFu, 0x000000u}) {
      SCOPED_TRACE("size " + std::to_string(size) + (panel ? " on white" : " on black"));
      const OnPanel p = on_panel(argb, size, panel);
      const int c = p.margin + (size - 1) / 2;
      // The piece: what looks like the centre pixel, around it.
      const std::uint32_t centre = p.at(c, c);
      const std::vector<bool> piece = flood(p, {{c, c}}, [&](std::uint32_t rgb) { return contrast(rgb, centre) < kStandsOut; });
      // The panel: what looks like it, in from the edge.
      std::vector<std::pair<int, int>> edge;
      for (int i = 0; i < p.side; ++i) edge.insert(edge.end(), {{i, 0}, {i, p.side - 1}, {0, i}, {p.side - 1, i}});
      const std::vector<bool> outside = flood(p, edge, [&](std::uint32_t rgb) { return contrast(rgb, panel) < kStandsOut; });
      const std::vector<int> from_outside = distance_from(p, outside);

      long piece_area = 0;
      int closest = p.side;
      for (std::size_t i = 0; i < piece.size(); ++i) {
        if (!piece[i]) continue;
        ++piece_area;
        closest = std::min(closest, from_outside[i]);
      }
      // A piece of its own, not a hole through to the panel...
      ASSERT_GT(closest, 0) << "the piece runs into the panel";
      EXPECT_GE(piece_area, size * size / 8) << "the piece is too small to see";
      // ... held apart from it by a ring thick enough to read as one.
      EXPECT_GE(closest, std::max(3, size / 12)) << "the ring around the piece is too thin";
      // And the icon as a whole is no faint outline on the panel.
      long standing_out = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (contrast(p.at(x + p.margin, y + p.margin), panel) >= kStandsOut) ++standing_out;
      EXPECT_GE(standing_out, size * size * 2 / 5) << "too little of the icon stands out";
    }
  }
}

TEST(Icon, IsTheBoardsPieceInItsRimOnTheBoardsBlackAndNothingElse) {
  for (const int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::vector<std::uint32_t> argb = icon_argb(size);
    auto at = [&](int x, int y) { return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)]; };
    std::set<std::uint32_t> colours(argb.begin(), argb.end());
    const std::set<std::uint32_t> board = {0u, 0xFF000000u | kVgaPalette[0], 0xFF000000u | kVgaPalette[6],
                                           0xFF000000u | kVgaPalette[15]};
    EXPECT_EQ(colours, board) << "see-through, and the board's black, brown and white";
    const int c = (size - 1) / 2;
    EXPECT_EQ(at(c, c), 0xFF000000u | kVgaPalette[15]);
    // Rounded corners, see-through; the middle of each side is the tile.
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(size - 1, size - 1), 0u);
    EXPECT_EQ(at(c, 0), 0xFF000000u | kVgaPalette[0]);
    EXPECT_EQ(at(0, c), 0xFF000000u | kVgaPalette[0]);
    // Round: the piece and its rim look the same from every side.
    auto ring_or_piece = [&](int x, int y) {
      const std::uint32_t rgb = at(x, y) & 0xFFFFFF;
      return rgb == kVgaPalette[6] ? 6 : rgb == kVgaPalette[15] ? 15 : 0;
    };
    for (int y = 0; y <= 2 * c; ++y)
      for (int x = 0; x <= 2 * c; ++x) {
        ASSERT_EQ(ring_or_piece(x, y), ring_or_piece(2 * c - x, y)) << x << "," << y;
        ASSERT_EQ(ring_or_piece(x, y), ring_or_piece(y, x)) << x << "," << y;
      }
  }
}

TEST(Icon, DrawingItForTheWindowLeavesTheScreenAsItWas) {
  framebuffer().fill(9);
  clear_changed();
  set_changed(rows_of_box(ScreenRect{10, 20, 30, 40}));
  const Framebuffer before = framebuffer();
  const std::vector<std::uint32_t> argb = icon_argb(64);
  EXPECT_EQ(argb[static_cast<std::size_t>(31) * 64 + 31], 0xFF000000u | kVgaPalette[15]);
  EXPECT_TRUE(framebuffer() == before) << "the icon was left on the screen";
  const ScreenRect changed = changed_rows().box();
  EXPECT_EQ(changed.x0, 10);
  EXPECT_EQ(changed.y0, 20);
  EXPECT_EQ(changed.x1, 30);
  EXPECT_EQ(changed.y1, 40);
}

}  // namespace
}  // namespace trivola
