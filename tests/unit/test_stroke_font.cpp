// The stroke fonts: every screen text fits its position, the layouts that
// depend on glyph widths line up, and drawing touches only stroke pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/drawing/stroke_font.h"
#include "support/screen_layout.h"

namespace trivola {
namespace {

struct PlacedText {
  int face;
  int size;
  int x;
  int y;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const PlacedText& t) {
  return os << "face " << t.face << " size " << t.size << " at (" << t.x << ", " << t.y << ") \""
            << t.text << "\"";
}

PlacedText placed(const test::LaidOutText& t) { return {t.font, t.size, t.x, t.y, t.text.c_str()}; }

std::vector<PlacedText> placed(const std::vector<test::LaidOutText>& texts) {
  std::vector<PlacedText> out;
  for (const test::LaidOutText& t : texts) out.push_back(placed(t));
  return out;
}

// Every text the screens draw, at its position.
std::vector<PlacedText> all_texts() {
  static const std::vector<test::LaidOutText> credits = test::credits_layout();
  static const std::vector<test::LaidOutText> results = {
      test::result_line_layout(1, 1), test::result_line_layout(2, 1), test::result_line_layout(3, 15)};
  std::vector<PlacedText> all;
  for (const auto* layout : {&test::menu_layout(), &test::board_layout(), &test::instructions_layout(), &credits, &results})
    for (const test::LaidOutText& t : *layout) all.push_back(placed(t));
  return all;
}

const std::vector<PlacedText> kScreenTexts = all_texts();

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
  int centre_x() const { return (left + right) / 2; }
};

// A screen whose non-zero pixels are the ones set.
using PixelSet = Framebuffer;

class StrokeFontTest : public ::testing::Test {
 protected:
  void SetUp() override { framebuffer().fill(0); }

  static Box ink_box() {
    Box box;
    const Framebuffer& fb = framebuffer();
    for (std::size_t i = 0; i < fb.size(); ++i)
      if (fb[i] != 0) {
        const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  // The pixels a text sets, drawn alone on a cleared screen.
  static PixelSet strokes(const PlacedText& t) {
    framebuffer().fill(0);
    draw_stroke_text(t.x, t.y, t.text, t.face, t.size, 15);
    const PixelSet set = framebuffer();
    framebuffer().fill(0);
    return set;
  }

  static Box ink_box_of(const PlacedText& t) {
    framebuffer().fill(0);
    draw_stroke_text(t.x, t.y, t.text, t.face, t.size, 15);
    const Box box = ink_box();
    framebuffer().fill(0);
    return box;
  }

  static bool all_clear() {
    return std::all_of(framebuffer().begin(), framebuffer().end(), [](std::uint8_t p) { return p == 0; });
  }
};

TEST_F(StrokeFontTest, EveryScreenTextFitsTheScreenAndItsBox) {
  for (const PlacedText& t : kScreenTexts) {
    SCOPED_TRACE(::testing::PrintToString(t));
    const int width = stroke_text_width(t.text, t.face, t.size);
    const int height = stroke_text_height(t.face, t.size);
    EXPECT_LT(t.x + width - 1, kScreenWidth);
    EXPECT_LT(t.y + height - 1, kScreenHeight);

    const Box ink = ink_box_of(t);
    ASSERT_FALSE(ink.empty());
    // Ink short of the last column and row was not cut off by the clipping.
    EXPECT_LT(ink.right, kScreenWidth - 1);
    EXPECT_LT(ink.bottom, kScreenHeight - 1);
    // The box top is the top of the text; the height covers every descender.
    EXPECT_GE(ink.top, t.y);
    EXPECT_LT(ink.bottom, t.y + height);
    // The slanted face leans a little past its advance, never by much.
    EXPECT_GE(ink.left, t.x - 3);
    EXPECT_LE(ink.right, t.x + width + 3);
  }
}

// Rows that share a screen must not run into each other; the texts of one
// row (a menu item's capital and the rest of its word) share its y.
TEST_F(StrokeFontTest, StackedRowsDoNotTouch) {
  // The board's texts from the top down: its title, the column labels
  // over the board, the legend's labels beside it.
  std::vector<PlacedText> board = placed(test::board_layout());
  std::sort(board.begin(), board.end(), [](const PlacedText& a, const PlacedText& b) { return a.y < b.y; });
  const std::vector<std::vector<PlacedText>> screens = {
      placed(test::menu_layout()),
      board,
      placed(test::instructions_layout()),
  };
  for (const auto& texts : screens) {
    std::vector<std::pair<int, Box>> rows;  // y, ink of the whole row
    for (const PlacedText& t : texts) {
      const Box ink = ink_box_of(t);
      if (rows.empty() || rows.back().first != t.y) {
        rows.push_back({t.y, ink});
      } else {
        Box& row = rows.back().second;
        row.top = std::min(row.top, ink.top);
        row.bottom = std::max(row.bottom, ink.bottom);
      }
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
      SCOPED_TRACE("rows at y = " + std::to_string(rows[i - 1].first) + " and " +
                   std::to_string(rows[i].first));
      EXPECT_LT(rows[i - 1].second.bottom + 1, rows[i].second.top);
    }
  }
}

TEST_F(StrokeFontTest, ColumnLabelsSitOverTheirColumns) {
  draw_stroke_text(120, 120, " F1     F2      F3      F4      F5      F6     F7", 7, 2, 7);
  // Ink columns, grouped into labels wherever a gap of blank columns opens.
  std::vector<Box> labels;
  int last_ink = -100;
  for (int x = 0; x < kScreenWidth; ++x) {
    bool ink = false;
    for (int y = 0; y < kScreenHeight && !ink; ++y) ink = get_pixel(x, y) != 0;
    if (!ink) continue;
    if (x - last_ink > 8) labels.push_back(Box{x, 0, x, 0});
    labels.back().right = x;
    last_ink = x;
  }
  ASSERT_EQ(labels.size(), 7u);
  for (int c = 0; c < 7; ++c) {
    SCOPED_TRACE("F" + std::to_string(c + 1));
    EXPECT_NEAR(labels[static_cast<std::size_t>(c)].centre_x(), 135 + 62 * c, 10);
  }
}

// Each menu item's capital stands 9 px before the rest of its word,
// whatever its width: the two must keep a blank pixel between them.
TEST_F(StrokeFontTest, MenuCapitalsClearTheRestOfTheirWord) {
  const std::pair<const char*, const char*> items[] = {
      {"J", "UEGO"}, {"I", "NSTRUCCIONES"}, {"P", "ROGRAMADORES"}, {"S", "ALIR"}};
  for (const auto& [capital, rest] : items) {
    SCOPED_TRACE(std::string(capital) + rest);
    const PixelSet a = strokes({7, 2, 265, 190, capital});
    const PixelSet b = strokes({7, 2, 274, 190, rest});
    int closest = INT_MAX;
    for (int y = 170; y < 230; ++y)
      for (int x = 255; x < 290; ++x) {
        if (a[static_cast<std::size_t>(y * kScreenWidth + x)] == 0) continue;
        for (int dy = -3; dy <= 3; ++dy)
          for (int dx = -3; dx <= 3; ++dx)
            if (b[static_cast<std::size_t>((y + dy) * kScreenWidth + x + dx)] != 0)
              closest = std::min(closest, std::max(std::abs(dx), std::abs(dy)));
      }
    EXPECT_GE(closest, 2) << "the capital touches the rest of the word";
  }
}

// Accented letters are the base letter with a mark above it: below the top
// of the lowercase letters they are the base letter exactly (the i loses
// its dot), and above it they show the mark.
TEST_F(StrokeFontTest, AccentedLettersAddAMarkAboveTheBaseLetter) {
  const std::pair<const char*, const char*> letters[] = {
      {"\xA0", "a"}, {"\x82", "e"}, {"\xA1", "i"}, {"\xA2", "o"},
      {"\xA3", "u"}, {"\xA4", "n"}, {"\x81", "u"}};
  for (int face = 5; face <= 7; ++face)
    for (int size = 1; size <= 3; ++size)
      for (const auto& [accented, base] : letters) {
        SCOPED_TRACE("face " + std::to_string(face) + " size " + std::to_string(size) + " base " + base);
        const int x = 300, y = 200;
        const Box x_height = ink_box_of({face, size, x, y, "x"});
        const PixelSet with_mark = strokes({face, size, x, y, accented});
        const PixelSet plain = strokes({face, size, x, y, base});
        EXPECT_EQ(stroke_text_width(accented, face, size), stroke_text_width(base, face, size));
        int mark_pixels = 0, dot_pixels = 0, dot_pixels_kept = 0;
        for (int py = y - 20; py < y + 60; ++py)
          for (int px = x - 20; px < x + 60; ++px) {
            const std::size_t i = static_cast<std::size_t>(py * kScreenWidth + px);
            if (py >= x_height.top) {
              ASSERT_EQ(with_mark[i], plain[i]) << "at (" << px << ", " << py << ")";
              continue;
            }
            if (with_mark[i] != 0) {
              ++mark_pixels;
              EXPECT_GE(py, y) << "the mark rises above the box";
            }
            if (plain[i] != 0) {
              ++dot_pixels;
              dot_pixels_kept += with_mark[i] != 0;
            }
          }
        EXPECT_GE(mark_pixels, 2);
        // At size 1 the mark may cover the very pixels of the dot it replaces.
        if (size > 1 && dot_pixels > 0) {
          EXPECT_LT(dot_pixels_kept, dot_pixels) << "the dot stays";
        }
      }
}

TEST_F(StrokeFontTest, InvertedMarksAreTheUprightOnesTurned) {
  const Box question = ink_box_of({7, 2, 300, 200, "?"});
  const Box turned = ink_box_of({7, 2, 300, 200, "\xA8"});
  ASSERT_FALSE(turned.empty());
  EXPECT_NE(strokes({7, 2, 300, 200, "?"}), strokes({7, 2, 300, 200, "\xA8"}));
  EXPECT_NEAR(turned.bottom - turned.top, question.bottom - question.top, 1);
  EXPECT_FALSE(ink_box_of({7, 2, 300, 200, "\xAD"}).empty());
}

TEST_F(StrokeFontTest, SizesGrowStrictly) {
  const char* sample = "Juego Empatado";
  for (int face = 5; face <= 7; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    for (int size = 2; size <= 3; ++size) {
      EXPECT_LT(stroke_text_height(face, size - 1), stroke_text_height(face, size));
      EXPECT_LT(stroke_text_width(sample, face, size - 1), stroke_text_width(sample, face, size));
      const Box smaller = ink_box_of({face, size - 1, 10, 10, sample});
      const Box larger = ink_box_of({face, size, 10, 10, sample});
      EXPECT_LT(smaller.bottom - smaller.top, larger.bottom - larger.top);
      EXPECT_LT(smaller.right - smaller.left, larger.right - larger.left);
    }
  }
}

// A parsing fault (a shifted or dropped line) shows up as a letter that
// draws nothing or advances by nothing.
TEST_F(StrokeFontTest, EveryPrintableCharacterHasStrokesAndAnAdvance) {
  for (int face = 5; face <= 7; ++face)
    for (int code = 33; code <= 126; ++code) {
      const char text[2] = {static_cast<char>(code), 0};
      SCOPED_TRACE("face " + std::to_string(face) + " '" + text + "'");
      EXPECT_GT(stroke_text_width(text, face, 2), 0);
      EXPECT_FALSE(ink_box_of({face, 2, 300, 200, text}).empty());
    }
  EXPECT_LT(stroke_text_width("i", 6, 2), stroke_text_width("M", 6, 2));
}

TEST_F(StrokeFontTest, OnlyStrokePixelsChange) {
  const PlacedText t = {7, 3, 100, 200, "Gana el Jugador \xA2\xA4"};
  const PixelSet set = strokes(t);
  // A background of every colour but the text's.
  auto pattern = [](std::size_t i) { return static_cast<std::uint8_t>((i * 7 + i / kScreenWidth) % 15); };
  for (std::size_t i = 0; i < framebuffer().size(); ++i) framebuffer()[i] = pattern(i);
  draw_stroke_text(t.x, t.y, t.text, t.face, t.size, 15);
  for (std::size_t i = 0; i < framebuffer().size(); ++i)
    ASSERT_EQ(framebuffer()[i], set[i] != 0 ? 15 : pattern(i)) << "pixel " << i;
}

// Moving the text moves its pixels, however much of it leaves the screen;
// what is off the screen is dropped, nothing else, and nothing wraps around.
// The text crosses each edge one pixel at a time, so a glyph skipped as
// "wholly off the screen" while a sliver of it still shows is caught.
TEST_F(StrokeFontTest, PartlyVisibleTextIsClippedNotChanged) {
  const PlacedText at_rest = {7, 3, 300, 200, "WAy¢"};
  const PixelSet reference = strokes(at_rest);
  const Box ink = ink_box_of(at_rest);
  std::vector<std::pair<int, int>> shifts = {{-240, -210}, {350, -205}, {-290, 270}};
  for (int d = -2; d <= ink.right - ink.left + 2; ++d) {
    shifts.push_back({-ink.right + d, 0});                    // across the left edge
    shifts.push_back({kScreenWidth - 1 - ink.left - d, 0});   // across the right edge
  }
  for (int d = -2; d <= ink.bottom - ink.top + 2; ++d) {
    shifts.push_back({0, -ink.bottom + d});                   // across the top
    shifts.push_back({0, kScreenHeight - 1 - ink.top - d});   // across the bottom
  }
  for (const auto& [dx, dy] : shifts) {
    SCOPED_TRACE("shift " + std::to_string(dx) + ", " + std::to_string(dy));
    framebuffer().fill(0);
    draw_stroke_text(at_rest.x + dx, at_rest.y + dy, at_rest.text, at_rest.face, at_rest.size, 15);
    int wrong = 0;
    std::string first_wrong;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const int sx = x - dx, sy = y - dy;
        const bool expected = sx >= 0 && sx < kScreenWidth && sy >= 0 && sy < kScreenHeight &&
                              reference[static_cast<std::size_t>(sy * kScreenWidth + sx)] != 0;
        const bool set = framebuffer()[static_cast<std::size_t>(y * kScreenWidth + x)] != 0;
        if (set != expected && wrong++ == 0)
          first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first_wrong;
  }
}

TEST_F(StrokeFontTest, TextFarOffTheScreenDrawsNothing) {
  const std::string long_text(100000, 'W');
  const std::pair<int, int> places[] = {{-100000, 200}, {700, 200},       {300, -5000},
                                        {300, 100000},  {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX},
                                        {INT_MAX, 200}, {INT_MIN, 200},     {200, INT_MIN}};
  for (const auto& [x, y] : places) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    framebuffer().fill(0);
    for (int face = 5; face <= 7; ++face) draw_stroke_text(x, y, "Gana la Maquina", face, 3, 15);
    // Long enough to reach the screen from the left if its glyphs wrapped.
    if (x > -100000) draw_stroke_text(x, y, long_text.c_str(), 7, 3, 15);
    EXPECT_TRUE(all_clear());
  }
  framebuffer().fill(0);
  // A very long text from the left edge draws only what fits.
  draw_stroke_text(0, 200, long_text.c_str(), 7, 3, 15);
  EXPECT_LT(ink_box().right, kScreenWidth);
  EXPECT_GT(stroke_text_width(long_text.c_str(), 7, 3), 1000000);
}

TEST_F(StrokeFontTest, UnknownBytesAdvanceLikeABlankAndDrawNothing) {
  for (int face = 5; face <= 7; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    const char unknown[] = "\x01\x1F\x7F\xB0\xDB\xFF";
    EXPECT_EQ(stroke_text_width(unknown, face, 2), stroke_text_width("      ", face, 2));
    EXPECT_GT(stroke_text_width(" ", face, 2), 0);
    draw_stroke_text(300, 200, unknown, face, 2, 15);
    draw_stroke_text(300, 200, "", face, 2, 15);
    draw_stroke_text(300, 200, nullptr, face, 2, 15);
    EXPECT_TRUE(all_clear());
    EXPECT_EQ(stroke_text_width("", face, 2), 0);
    EXPECT_EQ(stroke_text_width(nullptr, face, 2), 0);
    // An unknown byte between letters keeps their spacing.
    EXPECT_EQ(strokes({face, 2, 300, 200, "a\xFF" "b"}), strokes({face, 2, 300, 200, "a b"}));
  }
}

TEST_F(StrokeFontTest, UnknownFacesDrawNothing) {
  for (int face : {0, 4, 8, -1}) {
    draw_stroke_text(300, 200, "Gana", face, 2, 15);
    EXPECT_EQ(stroke_text_width("Gana", face, 2), 0);
    EXPECT_EQ(stroke_text_height(face, 2), 0);
  }
  EXPECT_TRUE(all_clear());
}

}  // namespace
}  // namespace trivola
