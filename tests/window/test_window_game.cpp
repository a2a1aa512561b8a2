// Games typed into a real window: a whole one ends on exactly the screen
// that the headless run of the same keys and clock ends on; a short one with
// the real clock is watched drawing by drawing as its first piece falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_screen.h"
#include "support/scripted_run.h"
#include "support/process.h"
#include "support/xvfb_session.h"

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

TEST(WindowGame, TypedGameEndsOnTheHeadlessScreen) {
  TRIVOLA_REQUIRE_XVFB();
  // The human's diagonal: eight drops, seven answers, then the result line.
  const std::string script = "j F2 F5 F7 F3 F5 F3 F5 F4";
  const std::vector<std::string> typed = {"j", "F2", "F5", "F7", "F3", "F5", "F3", "F5", "F4"};
  const auto expected = headless_screen(TRIVOLA_EXE, script);
  ASSERT_TRUE(expected) << "the headless run gave no picture";

  XvfbSession x;
  std::string error;
  ASSERT_TRUE(x.start(error)) << error;
  Process game;
  const WindowId window = x.start_program(game, {"--clock", std::to_string(kReferenceClock)}, 90s);
  ASSERT_NE(window, 0u);
  x.focus(window);
  // All keys at once: those typed while pieces fall wait their turn.
  ASSERT_TRUE(x.send_keys(typed, &error)) << error;
  std::string why;
  const auto image =
      x.wait_for_image(window, [&](const WindowImage& im) { return shows_screen(im, *expected, &why); }, 60s);
  ASSERT_TRUE(image);
  EXPECT_TRUE(shows_screen(*image, *expected, &why)) << why;

  ASSERT_TRUE(x.send_keys({"x", "s"}, &error)) << error;  // leave the result, then the menu
  const ProcessResult r = game.wait(10s);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
}

// Two players with the assist, typed into the window: the hint and
// Backspace come from the real keyboard as from a key file, and the window
// ends on the screen the same keys give in-process.
TEST(WindowGame, TwoPlayersWithHintAndUndoEndOnTheInProcessScreen) {
  TRIVOLA_REQUIRE_XVFB();
  const ProgramRun in_process = run_program(script_codes("j F4 F4 F5 h Backspace F3 h"), kReferenceClock, {2, 1, true});
  ASSERT_FALSE(in_process.frames.empty());
  const Framebuffer& expected = in_process.frames.back();

  XvfbSession x;
  std::string error;
  ASSERT_TRUE(x.start(error)) << error;
  Process game;
  const WindowId window = x.start_program(game, {"--players", "2", "--assist"}, 90s);
  ASSERT_NE(window, 0u);
  x.focus(window);
  ASSERT_TRUE(x.send_keys({"j", "F4", "F4", "F5", "h", "BackSpace", "F3", "h"}, &error)) << error;
  std::string why;
  const auto image =
      x.wait_for_image(window, [&](const WindowImage& im) { return shows_screen(im, expected, &why); }, 60s);
  ASSERT_TRUE(image);
  EXPECT_TRUE(shows_screen(*image, expected, &why)) << why;
  ASSERT_TRUE(x.send_keys({"F8", "x", "s"}, &error)) << error;  // give up, leave the result, then the menu
  const ProcessResult r = game.wait(10s);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
}

// Where cell (row, column) of the board sits in the window: its hole's box,
// and the middle of its centre pixel.
struct CellInWindow {
  int x0, y0, x1, y1;
  int cx, cy;
};

CellInWindow cell_in_window(int width, int height, int row, int column) {
  const Letterbox box = letterbox_for(width, height);
  const int cx = 135 + 62 * column, cy = 170 + 50 * row;
  const int half = box.scale / 2;
  return {box.x + (cx - 23) * box.scale, box.y + (cy - 23) * box.scale, box.x + (cx + 24) * box.scale,
          box.y + (cy + 24) * box.scale, box.x + cx * box.scale + half, box.y + cy * box.scale + half};
}

// One drawing as the server reported it: the box it changed, when, and the
// colour of the first column's cell it was meant for, read back at once
// (unknown when a later drawing had already come by then).
struct SeenDrawing {
  int x0, y0, x1, y1;
  unsigned long server_ms;
  std::optional<std::uint32_t> cell_colour;
};

TEST(WindowGame, ShortGameWithTheRealClockIsWatchedDrawingByDrawing) {
  TRIVOLA_REQUIRE_XVFB();
  const auto board = headless_screen(TRIVOLA_EXE, "j");
  // Only its result line is compared: the computer's column differs.
  const auto forfeit = headless_screen(TRIVOLA_EXE, "j F1 F8");
  ASSERT_TRUE(board && forfeit) << "the headless runs gave no picture";

  XvfbSession x;
  std::string error;
  ASSERT_TRUE(x.start(error)) << error;
  // No --clock: time() is the real clock, and so the computer's random
  // column, as in any game a user plays.
  Process game;
  const WindowId window = x.start_program(game, {}, 60s);
  ASSERT_NE(window, 0u);
  x.focus(window);
  const auto size = x.window_size(window);
  ASSERT_TRUE(size);
  const auto [width, height] = *size;
  ASSERT_TRUE(x.send_keys({"j"}, &error)) << error;
  ASSERT_TRUE(comes_to_show(x, window, *board, 10s));
  if (!x.watch_damage(window)) {
    if (running_in_ci()) FAIL() << "no DAMAGE extension";
    GTEST_SKIP() << "no DAMAGE extension (libxdamage-dev)";
  }

  // F1 into the empty first column: rows 0 to 4 each drawn and erased, then
  // the piece at rest in row 5; the computer's first drawing follows the
  // last pause.
  ASSERT_TRUE(x.send_keys({"F1"}, &error)) << error;
  constexpr int kFall = 11;
  constexpr long kFallMs = kFall * 150;
  std::vector<SeenDrawing> seen;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kFallMs) + 3s;
  while (seen.size() < kFall + 1) {
    const auto damage = x.next_damage(limit);
    if (!damage) break;
    const int x0 = damage->x, y0 = damage->y, x1 = damage->x + damage->width, y1 = damage->y + damage->height;
    // One drawing may reach the server as several rectangles at once.
    if (!seen.empty() && damage->server_ms - seen.back().server_ms <= 2) {
      SeenDrawing& last = seen.back();
      last = {std::min(last.x0, x0), std::min(last.y0, y0), std::max(last.x1, x1), std::max(last.y1, y1),
              last.server_ms, std::nullopt};
      continue;
    }
    seen.push_back({x0, y0, x1, y1, damage->server_ms, std::nullopt});
    if (seen.size() <= kFall) {
      const CellInWindow cell = cell_in_window(width, height, static_cast<int>(seen.size() - 1) / 2, 0);
      const auto colour = x.pixel(window, cell.cx, cell.cy);
      if (!x.damage_pending()) seen.back().cell_colour = colour;
    }
  }
  ASSERT_GE(seen.size(), static_cast<std::size_t>(kFall + 1)) << "drawings on screen after F1: " << seen.size();
  int pieces_read = 0, empties_read = 0;
  for (int k = 0; k < kFall; ++k) {
    SCOPED_TRACE("drawing " + std::to_string(k + 1) + " of the fall");
    const SeenDrawing& d = seen[static_cast<std::size_t>(k)];
    const CellInWindow cell = cell_in_window(width, height, k / 2, 0);
    EXPECT_TRUE(d.x0 >= cell.x0 && d.y0 >= cell.y0 && d.x1 <= cell.x1 && d.y1 <= cell.y1 && d.x0 <= cell.cx &&
                cell.cx < d.x1 && d.y0 <= cell.cy && cell.cy < d.y1)
        << "drew (" << d.x0 << "," << d.y0 << ")-(" << d.x1 << "," << d.y1 << "), not the cell of row " << k / 2;
    // The piece in the cell, then the cell empty again.
    if (d.cell_colour) {
      ++(k % 2 == 0 ? pieces_read : empties_read);
      EXPECT_EQ(*d.cell_colour, k % 2 == 0 ? 0xFFFFFFu : 0x000000u);
    }
  }
  RecordProperty("cells_read_back", pieces_read + empties_read);
  // 150 ms lie between drawings, time enough to read each back; a check
  // that read none of either kind has checked nothing.
  EXPECT_GE(pieces_read, 1) << "no drawing of the piece in its cell was read back";
  EXPECT_GE(empties_read, 1) << "no cell emptied again was read back";
  const long took = static_cast<long>(seen[kFall].server_ms - seen[0].server_ms);
  // Loose enough for a busy machine, not for a wrong pace.
  EXPECT_GE(took, kFallMs * 9 / 10) << "ms from the first drawing to the end of the last pause";
  EXPECT_LE(took, kFallMs * 3) << "ms from the first drawing to the end of the last pause";

  // F8 gives up: the result line in the colour of the computer's piece.
  ASSERT_TRUE(x.send_keys({"F8"}, &error)) << error;
  std::string why;
  const auto image = x.wait_for_image(
      window, [&](const WindowImage& im) { return shows_rows(im, *forfeit, 445, kScreenHeight, &why); }, 10s);
  ASSERT_TRUE(image);
  EXPECT_TRUE(shows_rows(*image, *forfeit, 445, kScreenHeight, &why)) << why;
  // The board holds the two pieces: the human's at rest in the first column,
  // the computer's wherever the clock sent it.
  int white = 0, blue = 0;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 7; ++column) {
      const CellInWindow cell = cell_in_window(width, height, row, column);
      const std::uint32_t p = image->at(cell.cx, cell.cy);
      white += p == 0xFFFFFF;
      blue += p == kVgaPalette[1];
    }
  EXPECT_EQ(image->at(cell_in_window(width, height, 5, 0).cx, cell_in_window(width, height, 5, 0).cy), 0xFFFFFFu);
  EXPECT_EQ(white, 1);
  EXPECT_EQ(blue, 1);

  ASSERT_TRUE(x.send_keys({"x", "s"}, &error)) << error;
  const ProcessResult r = game.wait(10s);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
}

}  // namespace
}  // namespace trivola::test
