// The icon the build draws: the board's own white piece in its hole, at
// every size it is installed in.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "packaging/icon/icon_picture.h"
#include "platform/framebuffer.h"
#include "platform/png_io.h"

namespace trivola {
namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

int at(int x, int y) { return get_pixel(x, y); }

TEST(IconPicture, AtTheBoardsOwnSizeIsItsWhitePieceInItsHolePixelForPixel) {
  // The human's first piece of this game fell into column 2, bottom row.
  std::string error;
  const auto board = read_png_screen(std::string(TRIVOLA_GOLDEN_DIR) + "/game_human_wins.png", error);
  ASSERT_TRUE(board) << error;
  const int cx = 135 + 62 * 1, cy = 170 + 50 * 5;
  ASSERT_EQ((*board)[static_cast<std::size_t>(cy) * kScreenWidth + cx], 15) << "no white piece there";

  framebuffer().fill(0);
  const ScreenRect area = draw_icon_picture(48);
  ASSERT_EQ(area.x1 - area.x0, 48);
  ASSERT_EQ(area.y1 - area.y0, 48);
  int differ = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int sx = cx - 23 + x, sy = cy - 23 + y;
      const int on_board = (*board)[static_cast<std::size_t>(sy) * kScreenWidth + static_cast<std::size_t>(sx)];
      // The hole holds the offsets with dx^2 + dy^2 <= r^2 + r; around it
      // the board is black, and the icon see-through.
      const int dx = x - 23, dy = y - 23;
      const bool in_hole = x < 47 && y < 47 && dx * dx + dy * dy <= 23 * 24;
      if (!in_hole) {
        ASSERT_EQ(on_board, 0) << "the board around the hole at " << sx << "," << sy;
      }
      const int expected = in_hole ? on_board : kIconBackground;
      if (at(x, y) != expected) ++differ;
    }
  EXPECT_EQ(differ, 0) << "pixels of the 48-pixel icon that differ from the board's piece";
}

TEST(IconPicture, EverySizeIsAWhitePieceInABlackRingInABrownRimOnNothing) {
  for (const int size : kSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    framebuffer().fill(9);  // what the icon leaves alone must stay
    const ScreenRect area = draw_icon_picture(size);
    EXPECT_EQ(area.x0, 0);
    EXPECT_EQ(area.y0, 0);
    EXPECT_EQ(area.x1, size);
    EXPECT_EQ(area.y1, size);
    EXPECT_EQ(at(size, 0), 9);
    EXPECT_EQ(at(0, size), 9);

    std::map<int, int> count;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        ++count[at(x, y)];
        // Round: the same seen from every side.
        const int last = (size - 1) / 2 * 2;
        if (x <= last && y <= last) {
          EXPECT_EQ(at(x, y), at(last - x, y)) << x << "," << y;
          EXPECT_EQ(at(x, y), at(y, x)) << x << "," << y;
        }
      }
    EXPECT_EQ(count.size(), 4u) << "see-through, brown, black and white only";
    EXPECT_EQ(at(0, 0), kIconBackground);
    EXPECT_EQ(at(size - 1, size - 1), kIconBackground);
    const int c = (size - 1) / 2;
    EXPECT_EQ(at(c, c), 15);
    // From the top edge down the middle: rim, black ring, piece.
    EXPECT_EQ(at(c, 0), 6);
    int y = 0;
    while (y < c && at(c, y) == 6) ++y;
    const int rim = y;
    while (y < c && at(c, y) == 0) ++y;
    const int ring = y - rim;
    EXPECT_EQ(at(c, y), 15);
    EXPECT_GE(ring, 1);
    // As thick as the board scaled to this size would show them.
    EXPECT_NEAR(rim, size / 48.0, 1.0);
    EXPECT_NEAR(ring, size / 48.0, 1.0);
    // The piece is the largest part, as on the board; only at 16 pixels do
    // the one-pixel rim and ring take more than a quarter of the disc.
    EXPECT_GT(count[15], count[0] + count[6]);
    const double white = static_cast<double>(count[15]) / (size * size);
    EXPECT_GT(white, size == 16 ? 0.35 : 0.5);
    EXPECT_LT(white, 0.70);
  }
}

}  // namespace
}  // namespace trivola
