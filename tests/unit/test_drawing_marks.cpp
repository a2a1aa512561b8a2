// What the drawing layer marks as changed is all a backend looks at: a
// pixel written outside the marks would stay stale on the screen. Every
// drawing call marks exactly the rows it wrote, each from its first written
// pixel to its last; a clear marks only what the screen held since the clear
// before (everything when it writes another value); and a display that takes
// only the marked spans of each frame shows every frame exactly, whatever
// the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/drawing/shapes.h"
#include "platform/graphics.h"
#include "screens/screens.h"
#include "support/random_drawing.h"
#include "support/scripted_run.h"

namespace trivola {
namespace {

struct Span {
  int y, x0, x1;
  bool operator==(const Span&) const = default;
};

std::vector<Span> spans_of(const RowSpans& rows) {
  std::vector<Span> out;
  rows.for_each([&](int y, int x0, int x1) { out.push_back({y, x0, x1}); });
  return out;
}

std::string text_of(const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) out += std::to_string(s.y) + ":[" + std::to_string(s.x0) + "," + std::to_string(s.x1) + ") ";
  return out.empty() ? "none" : out;
}

bool inside(const RowSpans& rows, int x, int y) { return x >= rows.first(y) && x < rows.end(y); }

std::size_t at(int x, int y) { return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x); }

// What a display shows when it takes, of each frame, only the marked spans
// and keeps what it showed before everywhere else: a window's surface, the
// page's canvas.
class Display {
 public:
  // As the platform shows a frame: only when anything is marked.
  void present() {
    if (!framebuffer_dirty()) return;
    ++frames_;
    changed_rows().for_each([&](int y, int x0, int x1) {
      std::copy(framebuffer().begin() + static_cast<std::ptrdiff_t>(at(x0, y)),
                framebuffer().begin() + static_cast<std::ptrdiff_t>(at(x1, y)),
                shown_->begin() + static_cast<std::ptrdiff_t>(at(x0, y)));
    });
    clear_changed();
  }
  // The first pixel the display shows wrong, or "".
  std::string stale() const {
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if ((*shown_)[at(x, y)] != framebuffer()[at(x, y)])
          return "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + std::to_string((*shown_)[at(x, y)]) +
                 " for " + std::to_string(framebuffer()[at(x, y)]);
    return "";
  }
  int frames() const { return frames_; }

 private:
  // Anything at all at first: the first frame is marked whole.
  std::unique_ptr<Framebuffer> shown_ = std::make_unique<Framebuffer>([] {
    Framebuffer f;
    f.fill(0x5A);
    return f;
  }());
  int frames_ = 0;
};

// A screen that no drawing leaves as it was, and its other self: every
// pixel of the one differs from the same pixel of the other, so a pixel
// written in any colour differs from at least one of them.
void fill_background(int which) {
  Framebuffer& fb = framebuffer();
  for (std::size_t i = 0; i < fb.size(); ++i)
    fb[i] = static_cast<std::uint8_t>(((i * 7 + i / kScreenWidth) % 16) ^ (which == 0 ? 0 : 8));
}

struct Call {
  const char* what;
  std::function<void()> draw;
};

// Each with colours of its own, the drawing state's text style and fill
// set by the call itself; a text's place unlike any other test's, so that
// its first drawing strokes it and the second lays the kept pixels.
const Call kCalls[] = {
    {"put_pixel in a corner", [] { put_pixel(639, 479, 3); }},
    {"put_pixel off the screen", [] { put_pixel(-1, 200, 3); }},
    {"hline across the whole screen, clipped", [] { hline(-50, 700, 100, 4); }},
    {"hline from right to left", [] { hline(300, 200, 7, 4); }},
    {"hline above the screen", [] { hline(0, 100, -1, 4); }},
    {"line, shallow", [] { line(10, 10, 300, 40, 5); }},
    {"line, steep, upwards", [] { line(400, 470, 380, 5, 5); }},
    {"line from far off the screen across it", [] { line(-1000000, -500000, 1000000, 700000, 5); }},
    {"fillellipse: a hole of the board", [] { setcolor(kBlack); setfillstyle(SOLID_FILL, kBlack); fillellipse(100, 100, 23, 23); }},
    {"fillellipse: a piece", [] { setcolor(kWhite); setfillstyle(SOLID_FILL, kWhite); fillellipse(300, 300, 21, 21); }},
    {"fillellipse over the left edge", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(10, 200, 23, 23); }},
    {"fillellipse over the right edge", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(630, 200, 23, 23); }},
    {"fillellipse over the top", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(320, 3, 30, 10); }},
    {"fillellipse over the bottom", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(320, 478, 10, 30); }},
    {"fillellipse wider than the screen", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(320, 240, 2000, 100); }},
    {"fillellipse: a point", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(0, 0, 0, 0); }},
    {"fillellipse: flat", [] { setcolor(kRed); setfillstyle(SOLID_FILL, kBlue); fillellipse(200, 479, 40, 0); }},
    {"fillellipse with pattern 0", [] { setcolor(kRed); setfillstyle(0, kBlue); fillellipse(200, 240, 15, 25); }},
    {"pieslice: a quarter", [] { setcolor(kGreen); setfillstyle(SOLID_FILL, kCyan); pieslice(320, 240, 30, 120, 40); }},
    {"pieslice: whole", [] { setcolor(kGreen); setfillstyle(SOLID_FILL, kCyan); pieslice(320, 240, 0, 360, 21); }},
    {"pieslice over a corner", [] { setcolor(kGreen); setfillstyle(SOLID_FILL, kCyan); pieslice(2, 477, -90, 200, 30); }},
    {"outtextxy, script, size 1", [] { setcolor(kYellow); settextstyle(SCRIPT_FONT, HORIZ_DIR, 1); outtextxy(31, 41, "Ma\xA4" "ana: i!"); }},
    {"outtextxy, simplex, size 2", [] { setcolor(kYellow); settextstyle(SIMPLEX_FONT, HORIZ_DIR, 2); outtextxy(33, 143, "Jugar = J"); }},
    {"outtextxy, triplex script, size 3", [] { setcolor(kYellow); settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 3); outtextxy(35, 245, "\xA8Qu\x82?"); }},
    {"outtextxy over the left and top edges", [] { setcolor(kYellow); settextstyle(SIMPLEX_FONT, HORIZ_DIR, 3); outtextxy(-17, -9, "Wq"); }},
    {"outtextxy over the right and bottom edges", [] { setcolor(kYellow); settextstyle(SCRIPT_FONT, HORIZ_DIR, 3); outtextxy(601, 461, "gyjW"); }},
    {"outtextxy wholly off the screen", [] { setcolor(kYellow); settextstyle(SIMPLEX_FONT, HORIZ_DIR, 1); outtextxy(-300, 37, "PC"); }},
    {"outtextxy of an empty text", [] { setcolor(kYellow); settextstyle(SIMPLEX_FONT, HORIZ_DIR, 1); outtextxy(37, 37, ""); }},
    {"outtextxy in a face that draws nothing", [] { setcolor(kYellow); settextstyle(0, HORIZ_DIR, 1); outtextxy(37, 37, "PC"); }},
};

// Drawn over both backgrounds (a text the second time from its kept
// pixels): the pixels written are those that differ from either, and the
// marks must hold every one of them, each marked row from its first
// written pixel to its last, and nothing else.
TEST(DrawingMarks, EveryCallMarksExactlyTheRowSpansItWrote) {
  test::ScriptedRun run;
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.what);
    std::vector<bool> written(framebuffer().size(), false);
    std::vector<Span> marks[2];
    for (int which = 0; which < 2; ++which) {
      fill_background(which);
      const Framebuffer before = framebuffer();
      clear_changed();
      call.draw();
      for (std::size_t i = 0; i < before.size(); ++i)
        if (framebuffer()[i] != before[i]) written[i] = true;
      marks[which] = spans_of(changed_rows());
    }
    EXPECT_EQ(text_of(marks[0]), text_of(marks[1])) << "the same call marked other rows";
    RowSpans marked;
    for (const Span& s : marks[1]) marked.add(s.y, s.x0, s.x1);
    int outside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (written[at(x, y)] && !inside(marked, x, y) && outside++ == 0)
          ADD_FAILURE() << "(" << x << "," << y << ") written, not marked";
    EXPECT_EQ(outside, 0) << "pixels written outside the marks";
    for (const Span& s : marks[1]) {
      EXPECT_TRUE(written[at(s.x0, s.y)]) << "row " << s.y << " marked from " << s.x0 << ", not written there";
      EXPECT_TRUE(written[at(s.x1 - 1, s.y)]) << "row " << s.y << " marked to " << s.x1 << ", not written at its end";
    }
  }
}

// A random run of drawing calls, the frame shown every few calls: a
// display that takes only the marked spans shows every frame exactly.
TEST(DrawingMarks, ADisplayTakingOnlyTheMarkedSpansShowsEveryFrame) {
  test::ScriptedRun run;
  Display display;
  display.present();
  ASSERT_EQ(display.stale(), "");
  std::mt19937 random(4);
  std::string last;
  for (int step = 0; step < 4000; ++step) {
    last = test::random_drawing_call(random);
    if (random() % 4 != 0) continue;
    display.present();
    ASSERT_EQ(display.stale(), "") << "after call " << step << ", " << last;
  }
  EXPECT_GT(display.frames(), 500);
}

// Drawn, shown, then cleared: the rows marked by the clear.
std::vector<Span> marked_by_a_clear_after(const std::function<void()>& draw) {
  cleardevice();
  draw();
  clear_changed();  // shown
  cleardevice();
  return spans_of(changed_rows());
}

TEST(DrawingMarks, AClearMarksOnlyWhatTheScreenHeldSinceTheClearBefore) {
  test::ScriptedRun run;
  // The spans two drawings wrote, each found by drawing it on a shown,
  // cleared screen.
  auto written_by = [](const std::function<void()>& draw) {
    cleardevice();
    clear_changed();
    draw();
    return spans_of(changed_rows());
  };
  const auto text = [] { setcolor(kRed); settextstyle(SIMPLEX_FONT, HORIZ_DIR, 2); outtextxy(100, 200, "Salir"); };
  const auto disc = [] { setcolor(kBlue); setfillstyle(SOLID_FILL, kBlue); fillellipse(500, 50, 20, 20); };
  const std::vector<Span> text_spans = written_by(text), disc_spans = written_by(disc);
  ASSERT_FALSE(text_spans.empty());

  EXPECT_EQ(text_of(marked_by_a_clear_after(text)), text_of(text_spans)) << "the rows of the text, within its spans";
  EXPECT_EQ(text_of(marked_by_a_clear_after([] {})), "none") << "a clear after a clear: nothing to show";
  EXPECT_FALSE(framebuffer_dirty());

  // What a clear marks holds every pixel shown since the clear before, in
  // however many frames, and nothing of what an earlier clear removed.
  cleardevice();
  text();
  clear_changed();
  clear_changed();  // a second frame, nothing drawn
  disc();
  clear_changed();
  cleardevice();
  std::vector<Span> both = text_spans;
  both.insert(both.end(), disc_spans.begin(), disc_spans.end());
  std::sort(both.begin(), both.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
  EXPECT_EQ(text_of(spans_of(changed_rows())), text_of(both));
  clear_changed();
  disc();
  clear_changed();
  cleardevice();
  EXPECT_EQ(text_of(spans_of(changed_rows())), text_of(disc_spans)) << "the text was gone before the disc";
}

// A clear that writes another value than the clear before, or a screen that
// may hold anything (set whole, as at the start), marks every row whole.
TEST(DrawingMarks, AClearOfAnotherValueOrOfAScreenThatMayHoldAnythingMarksEveryRow) {
  test::ScriptedRun run;
  const std::string every_row = text_of(spans_of(whole_screen_rows()));
  cleardevice();
  clear_changed();
  clear_screen(5);
  EXPECT_EQ(text_of(spans_of(changed_rows())), every_row) << "black, then 5";
  clear_changed();
  clear_screen(5);
  EXPECT_EQ(text_of(spans_of(changed_rows())), "none") << "5 again";
  clear_screen(0);
  EXPECT_EQ(text_of(spans_of(changed_rows())), every_row) << "5, then black";
  clear_changed();
  set_framebuffer_dirty(true);
  EXPECT_EQ(text_of(spans_of(changed_rows())), every_row) << "a screen that may hold anything";
  clear_changed();
  cleardevice();
  EXPECT_EQ(text_of(spans_of(changed_rows())), every_row) << "its clear";
  EXPECT_TRUE(std::all_of(framebuffer().begin(), framebuffer().end(), [](std::uint8_t p) { return p == 0; }));
}

// A clear writes only where the screen was written since the clear before
// it; whatever was drawn, in however many frames shown or not, every pixel
// holds the clear's value after it, that of the clear before or another.
TEST(DrawingMarks, AClearLeavesEveryPixelItsValueWhateverWasDrawnSince) {
  test::ScriptedRun run;
  std::mt19937 random(8);
  std::string last = "nothing";
  int clears = 0;
  for (int step = 0; step < 6000; ++step) {
    const unsigned what = random() % 40;
    if (what < 4) {
      clear_changed();  // a frame shown
      continue;
    }
    if (what != 4) {
      last = test::random_drawing_call(random);
      continue;
    }
    const std::uint8_t value = random() % 4 == 0 ? 9 : 0;
    clear_screen(value);
    ++clears;
    const auto wrong = std::find_if(framebuffer().begin(), framebuffer().end(), [&](std::uint8_t p) { return p != value; });
    ASSERT_EQ(wrong, framebuffer().end()) << "pixel " << (wrong - framebuffer().begin()) << " after a clear to "
                                          << int{value} << " at step " << step << ", the call before it " << last;
  }
  EXPECT_GT(clears, 100);
}

// The game's own screens: a new screen is compared only where either screen
// drew, the same screen again only where it draws, and a display given only
// those spans shows each exactly.
TEST(DrawingMarks, TheGamesScreensMarkOnlyTheRowsTheirDrawingsHold) {
  test::ScriptedRun run;
  Display display;
  auto rows_marked = [] {
    int n = 0;
    changed_rows().for_each([&n](int, int, int) { ++n; });
    return n;
  };
  limpia();
  menu();
  display.present();
  limpia();
  menu();
  const int menu_rows = rows_marked();
  display.present();
  ASSERT_EQ(display.stale(), "") << "the menu drawn again";
  presenta();
  const int credits_rows = rows_marked();
  display.present();
  ASSERT_EQ(display.stale(), "") << "the credits";
  limpia();
  menu();
  display.present();
  ASSERT_EQ(display.stale(), "") << "the menu after the credits";
  tablero();
  display.present();
  ASSERT_EQ(display.stale(), "") << "the board";
  EXPECT_GT(menu_rows, 0);
  EXPECT_LT(menu_rows, kScreenHeight / 2) << "the menu drawn again";
  EXPECT_LT(credits_rows, kScreenHeight) << "the credits after the menu";
}

}  // namespace
}  // namespace trivola
