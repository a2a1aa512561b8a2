#include "packaging/icon/icon_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/shapes.h"
#include "screens/board_geometry.h"

namespace trivola {

namespace {

// The board's hole: a one-pixel brown rim, black inside; its white piece.
constexpr int kHoleColor = 0;
constexpr int kRimColor = 6;
constexpr int kPieceColor = 15;

}  // namespace

ScreenRect draw_icon_picture(int size) {
  size = std::clamp(size, 16, 256);
  for (int y = 0; y < size; ++y) hline(0, size - 1, y, kIconBackground);
  // The hole fills the square (discs are an odd number of pixels across).
  const int radius = (size - 1) / 2;
  // At 48 pixels these are the board's own calls, pixel for pixel: the hole
  // outlined in brown and filled black, the piece two pixels smaller. Other
  // sizes keep the rim and the black ring as thick as the board scaled to
  // that size would show them, and never thinner than one pixel.
  const int ring = std::max(1, static_cast<int>(std::lround(static_cast<double>(radius) / kHoleRadius)));
  draw_filled_ellipse(radius, radius, radius, radius, kRimColor, kRimColor);
  const int hole = radius - (ring - 1);
  draw_filled_ellipse(radius, radius, hole, hole, kHoleColor, kRimColor);
  const int piece = radius - (kHoleRadius - kPieceRadius) * ring;
  draw_sector(radius, radius, 0, 360, piece, kPieceColor, kPieceColor);
  return ScreenRect{0, 0, size, size};
}

}  // namespace trivola
