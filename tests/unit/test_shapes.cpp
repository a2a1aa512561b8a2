// Filled ellipses and sectors: exact holes and pieces, symmetry, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <utility>

#include "platform/drawing/framebuffer.h"
#include "platform/drawing/shapes.h"

namespace trivola {
namespace {

// Draws discs, sectors and lines into the one shared framebuffer and checks the pixels that
// result. The fixture blanks the framebuffer before each test, and tests that need a clean screen
// again partway blank it themselves. Some compare whole copies of the screen, others read single
// pixels. The area marked as changed is kept apart from the pixels, so the test of it has to reset
// both before each line.
class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override { framebuffer().fill(0); }
  static int at(int x, int y) { return get_pixel(x, y); }
};

TEST_F(ShapesTest, ErasedPieceGivesBackTheHolePixelForPixel) {
  framebuffer().fill(9);  // anything around the hole must survive too
  draw_filled_ellipse(135, 170, 23, 23, 0, 6);
  // A copy, so the drawing below can't alter what it is compared with.
  const Framebuffer hole = framebuffer();
  for (int color : {15, 1}) {
    draw_sector(135, 170, 0, 360, 21, color, color);
    // Without this, a sector that drew nothing would pass the comparison after erasing.
    EXPECT_NE(framebuffer(), hole);
    // Erasing is drawing the same sector in the hole's colour 0. Radius 21 stays clear of the rim
    // at 23.
    draw_sector(135, 170, 0, 360, 21, 0, 0);
    EXPECT_EQ(framebuffer(), hole) << "piece colour " << color;
  }
}

TEST_F(ShapesTest, PieceLeavesABlackRingInsideTheBrownRim) {
  draw_filled_ellipse(200, 200, 23, 23, 0, 6);
  draw_sector(200, 200, 0, 360, 21, 15, 15);
  int brown = 0, black_ring = 0;
  for (int x = 200; x < 230; ++x) {
    if (at(x, 200) == 6) ++brown;
    // Black counts only between the piece and the rim: the piece ends at x = 221 and the rim is at
    // 223, which leaves 222. Once brown is seen, the black beyond it is ignored.
    if (x > 200 + 21 && at(x, 200) == 0 && brown == 0) ++black_ring;
  }
  EXPECT_EQ(brown, 1) << "rim one pixel wide";
  EXPECT_GE(black_ring, 1);
  EXPECT_EQ(at(200 + 23, 200), 6);
  EXPECT_EQ(at(200 + 24, 200), 0);
}

TEST_F(ShapesTest, DiscsAreSymmetricWithAThinOutline) {
  for (int r : {0, 1, 2, 5, 21, 23, 40}) {
    framebuffer().fill(0);
    draw_filled_ellipse(300, 240, r, r, 1, 14);
    int filled = 0;
    // One pixel beyond the radius is included, so a stray pixel just outside must also have its
    // mirror images.
    for (int dy = -r - 1; dy <= r + 1; ++dy)
      for (int dx = -r - 1; dx <= r + 1; ++dx) {
        const int c = at(300 + dx, 240 + dy);
        if (c) ++filled;
        ASSERT_EQ(c, at(300 - dx, 240 + dy)) << "r=" << r << " mirror x at " << dx << "," << dy;
        ASSERT_EQ(c, at(300 + dx, 240 - dy)) << "r=" << r;
        ASSERT_EQ(c, at(300 + dy, 240 + dx)) << "r=" << r << " transpose";
        // Interior pixels never touch the outside.
        if (c == 1) {
          // A fill pixel with an empty neighbour to its side, above or below would mean a gap in
          // the outline.
          for (auto [nx, ny] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            ASSERT_NE(at(300 + dx + nx, 240 + dy + ny), 0) << "r=" << r;
        }
      }
    EXPECT_GT(filled, 0);
    EXPECT_EQ(at(300 + r, 240), r == 0 ? 14 : 14);
    EXPECT_EQ(at(300 + r + 1, 240), 0);
  }
}

// Unequal radii expose a swap: the edges must be at 320 + 30 = 350 across and 240 + 10 = 250 down.
TEST_F(ShapesTest, EllipseUsesBothRadii) {
  draw_filled_ellipse(320, 240, 30, 10, 2, 2);
  EXPECT_EQ(at(350, 240), 2);
  EXPECT_EQ(at(351, 240), 0);
  EXPECT_EQ(at(320, 250), 2);
  EXPECT_EQ(at(320, 251), 0);
}

TEST_F(ShapesTest, WholeSectorIsTheDisc) {
  draw_filled_ellipse(100, 100, 21, 21, 3, 5);
  const Framebuffer disc = framebuffer();
  framebuffer().fill(0);
  // With different fill and outline colours, a closing radius drawn across the full circle would
  // show as a line of 5 through the 3.
  draw_sector(100, 100, 0, 360, 21, 3, 5);
  EXPECT_EQ(framebuffer(), disc);
}

TEST_F(ShapesTest, QuarterSectorCoversOnlyItsQuadrant) {
  draw_sector(320, 240, 0, 90, 30, 4, 4);  // east to north: upper right
  EXPECT_EQ(at(335, 225), 4);
  EXPECT_EQ(at(305, 225), 0);
  EXPECT_EQ(at(305, 255), 0);
  EXPECT_EQ(at(335, 255), 0);
  // 349 is 320 + 29, one pixel inside the arc.
  EXPECT_EQ(at(349, 240), 4);  // the closing radius along the east
  EXPECT_EQ(at(320, 211), 4);  // and along the north
}

TEST_F(ShapesTest, DrawingAnywhereIsClippedToTheScreen) {
  // Shapes across every edge and corner, and far away: nothing outside the
  // framebuffer is touched (AddressSanitizer watches), nothing hangs.
  const int far = INT_MAX / 2;
  // At the INT_MIN and INT_MAX centres, adding or subtracting even a small radius leaves the range
  // of int.
  const std::pair<int, int> centres[] = {{0, 0},     {639, 0},    {0, 479},   {639, 479}, {320, -10},
                                         {320, 490}, {-10, 240},  {650, 240}, {-far, 0},  {far, far},
                                         {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  for (auto [x, y] : centres) {
    draw_filled_ellipse(x, y, 23, 23, 0, 6);
    draw_filled_ellipse(x, y, INT_MAX, INT_MAX, 1, 2);
    draw_sector(x, y, 0, 360, 21, 15, 15);
    draw_sector(x, y, 30, 300, 40, 15, 15);
    line(x, y, 320, 240, 7);
    // Mirrored through the origin; INT_MIN has no negation.
    const auto mirror = [](int v) { return v == INT_MIN ? INT_MAX : -v; };
    line(mirror(x), mirror(y), x, y, 7);
  }
  for (auto v : framebuffer()) ASSERT_LT(v, 16);
}

TEST_F(ShapesTest, CornerDiscIsTheVisibleQuarterOfTheWholeOne) {
  draw_filled_ellipse(100, 100, 23, 23, 0, 6);
  Framebuffer whole = framebuffer();
  framebuffer().fill(0);
  draw_filled_ellipse(0, 0, 23, 23, 0, 6);
  // Pixel (23, 0) here matches (123, 100) there. Going to 30 also compares the background past the
  // rim.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(at(x, y), whole[(100 + y) * kScreenWidth + 100 + x]) << x << "," << y;
}

TEST_F(ShapesTest, LinesReachBothEndsAndClipFarOnes) {
  line(10, 10, 20, 15, 5);
  EXPECT_EQ(at(10, 10), 5);
  EXPECT_EQ(at(20, 15), 5);
  framebuffer().fill(0);
  // The span of 2,000,000,000 fits a 32-bit int, but twice that doesn't.
  line(-1000000000, 100, 1000000000, 100, 3);  // crosses the whole screen
  for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(at(x, 100), 3) << x;
  EXPECT_EQ(at(0, 99), 0);
}

// The changed box (what the next frame shows of the screen) is exactly the
// box of the pixels a line put on the screen: for lines within the screen
// and for lines that leave it, in every direction.
TEST_F(ShapesTest, LinesMarkTheBoxOfThePixelsTheyDraw) {
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"a point", 5, 7, 5, 7},
      {"shallow, left to right", 10, 10, 200, 40},
      {"steep, bottom to top", 300, 400, 310, 20},
      {"right to left, down", 600, 5, 3, 470},
      {"the screen's corners", 0, 0, 639, 479},
      {"out over the left edge", 50, 100, -30, 140},
      {"in from above", 320, -200, 330, 60},
      {"across a corner from outside", -20, 30, 30, -20},
      {"out past the bottom right", 630, 470, 700, 520},
      {"far off both ways", -100000, 240, 100000, 250},
      {"beside the screen", -5, -40, -5, 600},
  };
  for (const Case& c : cases) {
    framebuffer().fill(0);
    clear_changed();
    line(c.x0, c.y0, c.x1, c.y1, 12);
    // Starts inside out, so the first pixel found sets all four sides. The right and bottom sides
    // are exclusive: a point at (5, 7) gives {5, 7, 6, 8}.
    ScreenRect drawn{kScreenWidth, kScreenHeight, 0, 0};
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (at(x, y) == 0) continue;
        drawn = {std::min(drawn.x0, x), std::min(drawn.y0, y), std::max(drawn.x1, x + 1), std::max(drawn.y1, y + 1)};
      }
    }
    const ScreenRect changed = changed_rows().box();
    // A line beside the screen leaves no pixels. Two empty boxes may hold different numbers, so
    // only emptiness is compared.
    if (drawn.empty()) {
      EXPECT_TRUE(changed.empty()) << c.what;
      continue;
    }
    EXPECT_EQ((std::array{changed.x0, changed.y0, changed.x1, changed.y1}),
              (std::array{drawn.x0, drawn.y0, drawn.x1, drawn.y1}))
        << c.what;
  }
}

}  // namespace
}  // namespace trivola
