// What is worked out once and drawn again from then on (a text's pixels, a
// disc's rows) never shows a stale picture: drawn again in another colour,
// over another screen, after the drawing state changed or the cache was
// filled, every pixel is the one drawing it afresh would set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"
#include "platform/drawing/shapes.h"
#include "platform/presentation/shown_changes.h"
#include "platform/drawing/stroke_font.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

// A screen no drawing leaves as it was: every pixel a colour of its place.
void fill_with_pattern() {
  Framebuffer& fb = framebuffer();
  for (std::size_t i = 0; i < fb.size(); ++i) fb[i] = static_cast<std::uint8_t>((i * 7 + i / kScreenWidth) % 16);
}

// The screen a text's pixels make in `color` over the pattern, stroked
// afresh (no cache), and the box they cover.
struct Expected {
  Framebuffer screen;
  ScreenRect box;
};

Expected stroked_afresh(int x, int y, const char* text, int face, int size, int color) {
  fill_with_pattern();
  Expected out{framebuffer(), ScreenRect{kScreenWidth, kScreenHeight, 0, 0}};
  std::vector<std::uint32_t> pixels;
  stroke_text_pixels(x, y, text, face, size, pixels);
  for (const std::uint32_t p : pixels) {
    out.screen[p] = static_cast<std::uint8_t>(color);
    const int px = static_cast<int>(p % kScreenWidth), py = static_cast<int>(p / kScreenWidth);
    out.box = {std::min(out.box.x0, px), std::min(out.box.y0, py), std::max(out.box.x1, px + 1),
               std::max(out.box.y1, py + 1)};
  }
  if (out.box.empty()) out.box = ScreenRect{};
  return out;
}

struct TextCase {
  const char* what;
  int x, y, face, size;
  const char* text;
};

const TextCase kTexts[] = {
    {"the menu's prompt", 120, 390, 7, 1, "Presione la tecla de color rojo para la opci\xA2n deseada"},
    {"a menu item", 250, 150, 7, 2, "Jugar"},
    {"accents and turned marks", 40, 300, 6, 3, "\xA8\xA1Ma\xA4" "ana s\xA1!"},
    {"script", 10, 10, 5, 2, "Programadores"},
    {"over the right edge", 600, 200, 6, 3, "Recortado"},
    {"over the top left corner", -20, -15, 7, 3, "Esquina"},
    {"off the screen", 5000, 100, 6, 1, "Nada"},
    {"an unknown face", 100, 100, 3, 1, "Nada"},
    {"nothing", 100, 100, 6, 1, ""},
};

TEST(TextCacheTest, ATextDrawnAgainInAnotherColourIsItsOwnPixelsInThatColour) {
  for (const TextCase& t : kTexts) {
    for (const int color : {15, 4, 0, 9}) {
      const Expected want = stroked_afresh(t.x, t.y, t.text, t.face, t.size, color);
      fill_with_pattern();
      clear_changed();
      draw_stroke_text(t.x, t.y, t.text, t.face, t.size, color);
      EXPECT_TRUE(framebuffer() == want.screen) << t.what << ", colour " << color;
      const ScreenRect changed = changed_rows().box();
      EXPECT_EQ((std::vector{changed.x0, changed.y0, changed.x1, changed.y1}),
                (std::vector{want.box.x0, want.box.y0, want.box.x1, want.box.y1}))
          << t.what << ", colour " << color;
    }
  }
}

// One text's key differs from another's by one thing at a time: each must
// draw its own pixels, never those of the one drawn before it.
TEST(TextCacheTest, EachOfPlaceFaceSizeAndBytesIsItsOwnText) {
  const TextCase base{"the base", 200, 100, 6, 2, "Tablero"};
  const TextCase variants[] = {
      base,
      {"one pixel right", 201, 100, 6, 2, "Tablero"},
      {"one pixel down", 200, 101, 6, 2, "Tablero"},
      {"another face", 200, 100, 7, 2, "Tablero"},
      {"another size", 200, 100, 6, 3, "Tablero"},
      {"a byte more", 200, 100, 6, 2, "Tableros"},
      {"a byte less", 200, 100, 6, 2, "Tabler"},
      {"a byte other", 200, 100, 6, 2, "Tablerp"},
      base,
  };
  for (int round = 0; round < 2; ++round) {
    for (const TextCase& t : variants) {
      const Expected want = stroked_afresh(t.x, t.y, t.text, t.face, t.size, 14);
      fill_with_pattern();
      draw_stroke_text(t.x, t.y, t.text, t.face, t.size, 14);
      EXPECT_TRUE(framebuffer() == want.screen) << t.what << ", round " << round;
    }
  }
}

// Through the graphics calls, as a screen draws: the colour and the text
// style changed between two drawings of the same text at the same place.
TEST(TextCacheTest, TheDrawingStateChangedBetweenTwoDrawingsIsDrawn) {
  test::ScriptedRun run;
  const char* text = "Gana la computadora";
  struct Step {
    int face, size, color;
  };
  const Step steps[] = {{7, 1, 15}, {7, 1, 4}, {7, 2, 4}, {6, 2, 4}, {6, 2, 14}, {7, 1, 15}};
  for (const Step& s : steps) {
    const Expected want = stroked_afresh(180, 420, text, s.face, s.size, s.color);
    fill_with_pattern();
    settextstyle(s.face, HORIZ_DIR, s.size);
    setcolor(s.color);
    outtextxy(180, 420, text);
    EXPECT_TRUE(framebuffer() == want.screen) << "face " << s.face << " size " << s.size << " colour " << s.color;
  }
}

// More texts than the cache keeps: it starts afresh, and the first ones,
// drawn again, are still their own.
TEST(TextCacheTest, TextsPastWhatIsKeptAreStillDrawnExactly) {
  const char* text = "Presione la tecla de color rojo para la opci\xA2n deseada";
  for (int round = 0; round < 2; ++round) {
    for (int y = 0; y < 480; y += 4) {
      const Expected want = stroked_afresh(3, y, text, 7, 3, 1 + y % 15);
      fill_with_pattern();
      draw_stroke_text(3, y, text, 7, 3, 1 + y % 15);
      ASSERT_TRUE(framebuffer() == want.screen) << "at y " << y << ", round " << round;
    }
  }
}

// A filled ellipse by its definition, a pixel at a time: inside the
// ellipse of radii rx + 1/2 and ry + 1/2, and outline where a 4-neighbour
// is outside.
Framebuffer ellipse_by_pixels(int cx, int cy, int rx, int ry, int fill, int outline) {
  fill_with_pattern();
  Framebuffer out = framebuffer();
  const long long a = (2LL * ry + 1) * (2LL * ry + 1), b = (2LL * rx + 1) * (2LL * rx + 1);
  auto inside = [&](long long dx, long long dy) { return 4 * dx * dx * a + 4 * dy * dy * b <= a * b; };
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const long long dx = x - cx, dy = y - cy;
      if (!inside(dx, dy)) continue;
      const bool edge = !inside(dx - 1, dy) || !inside(dx + 1, dy) || !inside(dx, dy - 1) || !inside(dx, dy + 1);
      out[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(edge ? outline : fill);
    }
  return out;
}

// More pairs of radii than are kept, each drawn in turn in other colours
// and places: a disc's rows are those of its own two radii.
TEST(DiscRowsTest, EveryPairOfRadiiDrawsItsOwnRows) {
  struct Radii {
    int rx, ry;
  };
  const Radii radii[] = {{23, 23}, {21, 21}, {5, 9}, {9, 5}, {0, 0}, {1, 0}, {0, 1},
                         {40, 3}, {3, 40}, {22, 23}, {23, 22}, {100, 100}};
  for (int round = 0; round < 2; ++round) {
    int turn = 0;
    for (const Radii& r : radii) {
      ++turn;
      const int cx = 100 + 37 * turn, cy = 60 + 29 * turn, fill = turn % 16, outline = (turn * 5 + round) % 16;
      const Framebuffer want = ellipse_by_pixels(cx, cy, r.rx, r.ry, fill, outline);
      fill_with_pattern();
      draw_filled_ellipse(cx, cy, r.rx, r.ry, fill, outline);
      EXPECT_TRUE(framebuffer() == want) << "radii " << r.rx << " x " << r.ry << ", round " << round;
    }
  }
}

// Through the graphics calls, as the board draws a piece over a hole and
// takes it back: the fill style and the colour changed between two discs
// at the same place.
TEST(DiscRowsTest, TheDrawingStateChangedBetweenTwoDiscsIsDrawn) {
  test::ScriptedRun run;
  struct Step {
    int pattern, fill, outline, radius;
  };
  const Step steps[] = {{1, 15, 15, 21}, {1, 9, 15, 21}, {0, 9, 6, 21}, {1, 0, 6, 23}, {1, 9, 1, 23}, {1, 15, 15, 21}};
  for (const Step& s : steps) {
    const Framebuffer want = ellipse_by_pixels(200, 200, s.radius, s.radius, s.pattern == 0 ? 0 : s.fill, s.outline);
    fill_with_pattern();
    setfillstyle(s.pattern, s.fill);
    setcolor(s.outline);
    fillellipse(200, 200, s.radius, s.radius);
    EXPECT_TRUE(framebuffer() == want) << "pattern " << s.pattern << " fill " << s.fill << " outline " << s.outline;
    fill_with_pattern();
    pieslice(200, 200, 0, 360, s.radius);
    EXPECT_TRUE(framebuffer() == want) << "the same as a whole sector";
  }
}

// The box the drawing marks changed, and every pixel, where a disc just
// fits the screen or just does not, at each of its four edges.
TEST(DiscRowsTest, DiscsAtTheEdgesSetTheirPixelsAndMarkTheirBox) {
  struct Disc {
    const char* what;
    int cx, cy, rx, ry;
  };
  const Disc discs[] = {
      {"inside", 320, 240, 23, 23},
      {"touching the left edge", 23, 100, 23, 23},
      {"one over the left edge", 22, 100, 23, 23},
      {"touching the right edge", 639 - 21, 100, 21, 21},
      {"one over the right edge", 640 - 21, 100, 21, 21},
      {"touching the top", 300, 9, 5, 9},
      {"one over the top", 300, 8, 5, 9},
      {"touching the bottom", 300, 479 - 9, 5, 9},
      {"one over the bottom", 300, 480 - 9, 5, 9},
      {"the bottom right corner, one over", 640 - 23, 480 - 23, 23, 23},
      {"a point", 0, 0, 0, 0},
      {"a flat one", 100, 479, 40, 0},
  };
  for (const Disc& d : discs) {
    const Framebuffer want = ellipse_by_pixels(d.cx, d.cy, d.rx, d.ry, 10, 12);
    // The box of the disc's pixels on the screen.
    ScreenRect box{kScreenWidth, kScreenHeight, 0, 0};
    const long long a = (2LL * d.ry + 1) * (2LL * d.ry + 1), b = (2LL * d.rx + 1) * (2LL * d.rx + 1);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const long long dx = x - d.cx, dy = y - d.cy;
        if (4 * dx * dx * a + 4 * dy * dy * b <= a * b)
          box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
      }
    fill_with_pattern();
    clear_changed();
    draw_filled_ellipse(d.cx, d.cy, d.rx, d.ry, 10, 12);
    EXPECT_TRUE(framebuffer() == want) << d.what;
    const ScreenRect changed = changed_rows().box();
    EXPECT_EQ((std::vector{changed.x0, changed.y0, changed.x1, changed.y1}),
              (std::vector{box.x0, box.y0, box.x1, box.y1}))
        << d.what;
  }
}

// The part of a box the shown frame lacks, row by row, against a frame kept
// here as what a backend shows: the box of the rows' spans.
TEST(ShownChangesTest, OnlyThePixelsThatDifferFromTheShownFrameAreLeft) {
  fill_with_pattern();
  const Framebuffer shown = framebuffer();
  auto unshown = [&shown](const ScreenRect& box) {
    ChangedRows rows;
    unshown_rows(framebuffer(), rows_of_box(box), [&shown](int) {
      return [&shown](int x, int y, std::uint8_t index) {
        return shown[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] == index;
      };
    }, rows);
    ScreenRect r{kScreenWidth, kScreenHeight, 0, 0};
    for (int y = 0; y < kScreenHeight; ++y)
      if (rows.first(y) < rows.end(y))
        r = {std::min(r.x0, rows.first(y)), std::min(r.y0, y), std::max(r.x1, rows.end(y)), y + 1};
    if (r.empty()) r = ScreenRect{};
    return std::vector{r.x0, r.y0, r.x1, r.y1};
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // pixels given another colour
    ScreenRect box;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"nothing changed", {}, kWholeScreen, {0, 0, 0, 0}},
      {"one pixel", {{300, 200}}, kWholeScreen, {300, 200, 301, 201}},
      {"the first and the last pixel", {{0, 0}, {639, 479}}, kWholeScreen, {0, 0, 640, 480}},
      {"two in one row", {{10, 5}, {600, 5}}, kWholeScreen, {10, 5, 601, 6}},
      {"a column", {{50, 10}, {50, 400}}, kWholeScreen, {50, 10, 51, 401}},
      {"one row's ends, the other's middle", {{5, 100}, {630, 100}, {320, 300}}, kWholeScreen, {5, 100, 631, 301}},
      {"outside the box", {{5, 5}}, ScreenRect{100, 100, 200, 200}, {0, 0, 0, 0}},
      {"at the box's edges", {{100, 100}, {199, 199}, {5, 5}}, ScreenRect{100, 100, 200, 200}, {100, 100, 200, 200}},
      {"an empty box", {{5, 5}}, ScreenRect{}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    framebuffer() = shown;
    for (const auto& [x, y] : c.changed) put_pixel(x, y, get_pixel(x, y) ^ 8);
    EXPECT_EQ(unshown(c.box), c.left) << c.what;
  }
  // A new screen: every row is compared, so the box is exactly that of the
  // pixels that differ.
  struct Screen {
    const char* what;
    int every;  // one pixel in this many changed
    ScreenRect box;
  };
  const Screen screens[] = {{"every pixel", 1, kWholeScreen},
                            {"every third pixel", 3, kWholeScreen},
                            {"one in 97", 97, kWholeScreen},
                            {"one in 997", 997, ScreenRect{30, 40, 600, 300}}};
  for (const Screen& c : screens) {
    framebuffer() = shown;
    ScreenRect want{kScreenWidth, kScreenHeight, 0, 0};
    for (int i = 0; i < kScreenWidth * kScreenHeight; i += c.every) {
      const int x = i % kScreenWidth, y = i / kScreenWidth;
      put_pixel(x, y, get_pixel(x, y) ^ 8);
      if (x >= c.box.x0 && x < c.box.x1 && y >= c.box.y0 && y < c.box.y1)
        want = {std::min(want.x0, x), std::min(want.y0, y), std::max(want.x1, x + 1), std::max(want.y1, y + 1)};
    }
    EXPECT_EQ(unshown(c.box), (std::vector{want.x0, want.y0, want.x1, want.y1}))
        << c.what;
  }
}

}  // namespace
}  // namespace trivola
