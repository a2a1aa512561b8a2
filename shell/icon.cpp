#include "shell/icon.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/shapes.h"

namespace trivola {

namespace {

// The board's colours: its black, the holes' brown rim, the human's piece.
constexpr int kTileColor = 0;
constexpr int kRimColor = 6;
constexpr int kPieceColor = 15;

int at_least(int least, double value) { return std::max(least, static_cast<int>(std::lround(value))); }

}  // namespace

ScreenRect draw_icon(int size) {
  size = std::clamp(size, kMinIconSize, kMaxIconSize);
  for (int y = 0; y < size; ++y) hline(0, size - 1, y, kIconBackground);
  // The tile: a square with rounded corners, its corners discs.
  const int corner = at_least(2, size / 8.0);
  const int far = size - 1 - corner;
  for (const int cy : {corner, far})
    for (const int cx : {corner, far}) draw_filled_ellipse(cx, cy, corner, corner, kTileColor, kTileColor);
  for (int y = corner; y <= far; ++y) hline(0, size - 1, y, kTileColor);
  for (int y = 0; y < corner; ++y) {
    hline(corner, far, y, kTileColor);
    hline(corner, far, size - 1 - y, kTileColor);
  }
  // The hole and its piece, centred on the tile with a margin of it around.
  // The rim is drawn far thicker than the board's one pixel, and the black
  // between rim and piece stays: at 16 pixels they are still two rings.
  const int centre = (size - 1) / 2;
  const int rim_outer = centre - at_least(1, size / 16.0);
  const int hole = rim_outer - at_least(2, size / 12.0);
  const int piece = hole - at_least(1, size / 24.0);
  draw_filled_ellipse(centre, centre, rim_outer, rim_outer, kRimColor, kRimColor);
  draw_filled_ellipse(centre, centre, hole, hole, kTileColor, kTileColor);
  draw_sector(centre, centre, 0, 360, piece, kPieceColor, kPieceColor);
  return ScreenRect{0, 0, size, size};
}

void icon_argb(int size, std::uint32_t* argb) {
  size = std::clamp(size, kMinIconSize, kMaxIconSize);
  // Drawn on the screen, whose square under the icon gets back what it
  // held, and the screen what it had changed since it was last shown.
  static std::uint8_t saved[kMaxIconSize * kMaxIconSize];
  Framebuffer& screen = framebuffer();
  const auto row = [&](int y) { return screen.data() + static_cast<std::size_t>(y) * kScreenWidth; };
  for (int y = 0; y < size; ++y) std::copy(row(y), row(y) + size, saved + y * size);
  const RowSpans changed = changed_rows();
  draw_icon(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int index = row(y)[x];
      *argb++ = index == kIconBackground ? 0u : 0xFF000000u | kVgaPalette[static_cast<std::size_t>(index)];
    }
  for (int y = 0; y < size; ++y) std::copy(saved + y * size, saved + (y + 1) * size, row(y));
  set_changed(changed);
}

ProgramIcon program_icon(int size) {
  ProgramIcon icon;
  icon.size = std::clamp(size, kMinIconSize, kMaxIconSize);
  icon.argb.resize(static_cast<std::size_t>(icon.size) * static_cast<std::size_t>(icon.size));
  icon_argb(icon.size, icon.argb.data());
  return icon;
}

}  // namespace trivola
