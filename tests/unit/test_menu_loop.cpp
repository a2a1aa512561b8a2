// The menu loop as a user meets it: which keys redraw, which open a screen,
// what the result line looks like, and what comes back afterwards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/turns.h"
#include "platform/drawing/framebuffer.h"
#include "platform/graphics.h"
#include "platform/test_hooks.h"
#include "platform/backend.h"
#include "screens/screens.h"
#include "support/board_text.h"
#include "support/scripted_run.h"

namespace trivola::test {
namespace {

using Codes = std::vector<std::uint8_t>;

// The menu's reference picture, taken once from a run without keys and copied out of it, so the
// reference stays valid after that run is gone. The first call runs the program, so it should not
// come between another run and the checks of the globals it left.
const Framebuffer& menu_frame() {
  static const Framebuffer frame = run_program({}).frames.at(0);
  return frame;
}

// Draws one screen alone in a fresh session, to compare with the same screen reached through the
// menu. The picture is copied into the return value before session is destroyed.
Framebuffer screen_of(void (*draw)()) {
  ScriptedRun session;
  draw();
  return framebuffer();
}

// Colours found in a rectangle of a frame.
std::set<int> colours_in(const Framebuffer& fb, int x0, int y0, int x1, int y1) {
  // x1 and y1 are exclusive and nothing is clipped, so the rectangle must lie within the screen.
  std::set<int> found;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) found.insert(fb[static_cast<std::size_t>(y) * kScreenWidth + x]);
  return found;
}

// Each byte that neither opens a screen nor ends the program costs one more drawing of the menu.
// F1 arrives as 0 and 0x3B, two unknown keys here, which makes 3 frames; Del is 0 and then 0x53,
// the code of S, so the program ends after 2.
struct MenuCase {
  const char* name;
  Codes keys;
  bool ends_program;
  std::size_t menu_frames;  // times the menu was drawn and waited on
};

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuKeys, RedrawOrEnd) {
  const MenuCase& c = GetParam();
  const ProgramRun r = run_program(c.keys);
  EXPECT_EQ(r.returned, c.ends_program);
  if (c.ends_program) {
    EXPECT_EQ(r.status, 0);
  }
  ASSERT_EQ(r.frames.size(), c.menu_frames);
  for (const Framebuffer& f : r.frames) EXPECT_TRUE(f == menu_frame());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(MenuCase{"s", {'s'}, true, 1}, MenuCase{"S", {'S'}, true, 1},
                      MenuCase{"Del", {0, 0x53}, true, 2}, MenuCase{"F1", {0, 0x3B}, false, 3},
                      MenuCase{"F10", {0, 0x44}, false, 3}, MenuCase{"x", {'x'}, false, 2},
                      MenuCase{"Enter", {13}, false, 2}, MenuCase{"Esc", {27}, false, 2},
                      MenuCase{"digits", {'1', '0', '9'}, false, 4}, MenuCase{"other letters", {'a', 'z', 'Q'}, false, 4},
                      MenuCase{"lone zero", {0}, false, 2}, MenuCase{"high byte", {0xA2}, false, 2},
                      MenuCase{"x then s", {'x', 's'}, true, 2}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

struct ScreenCase {
  Codes keys;
  void (*draw)();
};

TEST(MenuChoices, EitherCaseOpensTheSameScreen) {
  const ScreenCase cases[] = {{{'j'}, tablero}, {{'J'}, tablero}, {{'p'}, presenta},
                              {{'P'}, presenta}, {{'i'}, instrucciones}, {{'I'}, instrucciones}};
  for (const ScreenCase& c : cases) {
    // Frame 0 is the menu and frame 1 the opened screen, where the script runs out. Equality with
    // the screen drawn alone shows that nothing of the menu is left under it.
    const ProgramRun r = run_program(c.keys);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_TRUE(r.frames[1] == screen_of(c.draw)) << "key " << c.keys[0];
  }
}

TEST(MenuChoices, ExtendedKeysOpenScreensThroughTheirScanCodes) {
  // Down arrow: 0 redraws, 0x50 is "P"; Page Up: 0x49 is "I".
  ProgramRun r = run_program({0, 0x50});
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_TRUE(r.frames[1] == menu_frame());
  EXPECT_TRUE(r.frames[2] == screen_of(presenta));
  r = run_program({0, 0x49});
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_TRUE(r.frames[2] == screen_of(instrucciones));
}

TEST(MenuChoices, TheKeyThatLeavesAScreenIsDiscardedEvenS) {
  for (std::uint8_t screen : {'p', 'i'}) {
    // If S reached the menu the program would return; instead the script runs out at the redrawn
    // menu, which gives the frames menu, screen, menu.
    const ProgramRun r = run_program({screen, 'S'});
    EXPECT_FALSE(r.returned) << "S leaving a screen must not end the program";
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_TRUE(r.frames[2] == menu_frame()) << "the menu comes back whole";
  }
}

TEST(MenuChoices, DownArrowAtTheResultLineBringsTheMenuThenTheCredits) {
  // The result line takes the arrow's 0 as its key, and the menu then reads 0x50 as P. Inside the
  // game 0 and 0x42 add no frame between them, unlike two bytes read at the menu.
  const ProgramRun r = run_program({'j', 0, 0x42, 0, 0x50});
  ASSERT_EQ(r.frames.size(), 5u);  // menu, board, result, menu, credits
  EXPECT_TRUE(r.frames[3] == menu_frame());
  EXPECT_TRUE(r.frames[4] == screen_of(presenta));
}

TEST(MenuChoices, MenuAfterAnyScreenIsIdenticalToTheFirst) {
  const ProgramRun r = run_program({'p', 'x', 'i', 'x', 'j', 0, 0x42, 'x'});
  ASSERT_EQ(r.frames.size(), 8u);
  for (std::size_t i : {0u, 2u, 4u, 7u}) EXPECT_TRUE(r.frames[i] == menu_frame()) << "frame " << i;
}

// Games whose end is known with the clock fixed (the computer's random
// columns follow from it).
struct GameCase {
  const char* name;
  Codes keys;
  // 1 for a tie, 2 when the computer wins or the human gives up, 3 when the human wins.
  int stat;
  int colour;  // of the result line
};

// Turns the human's columns, counted from 1, into function keys after the j that opens the board:
// column 1 is 0, 0x3B and column 7 is 0, 0x41. The computer's replies are not listed. tail adds
// raw bytes at the end, such as 0, 0x42 to give the game up.
Codes game(std::initializer_list<int> columns, Codes tail = {}) {
  Codes keys{'j'};
  for (int c : columns) {
    keys.push_back(0);
    keys.push_back(static_cast<std::uint8_t>(0x3A + c));
  }
  keys.insert(keys.end(), tail.begin(), tail.end());
  return keys;
}

class ResultLine : public ::testing::TestWithParam<GameCase> {};

TEST_P(ResultLine, TextAndColourFollowTheGame) {
  const GameCase& c = GetParam();
  const ProgramRun r = run_program(c.keys);
  // The script has to run out at the result line for the last frame to show it. stat and tabla are
  // globals, read here before any other run can change them.
  ASSERT_TRUE(r.script_ended);
  EXPECT_EQ(stat, c.stat) << board_text();
  const Framebuffer& result = r.frames.back();
  // Below the bottom row of holes only the result line is drawn.
  const std::set<int> colours = colours_in(result, 0, 450, kScreenWidth, kScreenHeight);
  // The bottom holes are centred at y 420 and their rims reach 23 pixels further, to 443, so from
  // y 450 down there is only black and the result line.
  EXPECT_EQ(colours, (std::set<int>{0, c.colour}));
  // The screen shows the board as it stands: each hole black, white or blue.
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      const int expected = tabla[row][col] == 1 ? 15 : tabla[row][col] == 2 ? 1 : 0;
      const int x = 135 + 62 * col, y = 170 + 50 * row;
      // The square reaches 14 pixels each way from the centre, about 20 at its corners, so it
      // stays inside the rim at 23 and sees only the hole's filling.
      EXPECT_EQ(colours_in(result, x - 14, y - 14, x + 15, y + 15), (std::set<int>{expected}))
          << "cell " << row << "," << col << "\n" << board_text();
    }
}

// The line's colour is that of the last piece: white after the human's four, blue after a
// computer's piece, and the yellow tablero leaves when the game is given up before any move. B
// works alone because its code is 0x42, the second byte of F8.
INSTANTIATE_TEST_SUITE_P(
    Games, ResultLine,
    ::testing::Values(GameCase{"forfeit_first", {'j', 0, 0x42}, 2, 14},
                      GameCase{"forfeit_with_B", {'j', 'B'}, 2, 14},
                      GameCase{"human_wins", game({2, 5, 7, 3, 5, 3, 5, 4}), 3, 15},
                      GameCase{"computer_wins", game({1, 4, 5, 4, 4, 7, 7, 7, 7, 3}), 2, 1},
                      GameCase{"forfeit_after_a_block", game({1, 2}, {0, 0x42}), 2, 1},
                      // The computer's piece fills the board; one more key, whatever it is, ties.
                      GameCase{"tie", game({4, 2, 1, 5, 6, 7, 7, 1, 6, 5, 1, 4, 3, 3, 3, 2, 3, 4, 5, 2, 7}, {0, 0x42}), 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultLine, FullBoardStillWaitsForOneMoreKey) {
  const ProgramRun r = run_program(game({4, 2, 1, 5, 6, 7, 7, 1, 6, 5, 1, 4, 3, 3, 3, 2, 3, 4, 5, 2, 7}));
  ASSERT_TRUE(r.script_ended);
  EXPECT_EQ(count_cells(0), 0);
  EXPECT_EQ(continuar, 0) << "the tie is declared only after the next key";
  EXPECT_EQ(colours_in(r.frames.back(), 0, 450, kScreenWidth, kScreenHeight), (std::set<int>{0}));
}

TEST(WholeGames, FullColumnIsRefusedWithoutDrawing) {
  // Four human pieces and two of the computer's fill column 3; the fifth
  // and sixth F3 do nothing, and F1 then plays.
  const Codes six_f3 = game({3, 3, 3, 3, 3, 3});
  ProgramRun r = run_program(six_f3);
  ASSERT_TRUE(r.script_ended);
  ASSERT_NE(tabla[0][2], 0) << board_text();
  EXPECT_EQ(count_cells(1), 4) << board_text();
  // This run replaces tabla, so the cell checks on the first one have to come before it.
  const std::size_t frames_when_full = run_program(game({3, 3, 3, 3})).frames.size();
  EXPECT_EQ(r.frames.size(), frames_when_full) << "refused keys draw nothing";

  r = run_program(game({3, 3, 3, 3, 3, 3, 1}));
  EXPECT_EQ(tabla[5][0], 1) << board_text();
  // Five of each: the two refused keys placed nothing and gave the computer no extra turn.
  EXPECT_EQ(count_cells(1), 5);
  EXPECT_EQ(count_cells(2), 5);
}

TEST(WholeGames, PlainCharactersActAsFunctionKeys) {
  // ';' is F1's code and 'A' F7's; 'a' and '1' do nothing.
  const ProgramRun r = run_program({'j', 'a', '1', ';', 'A'});
  ASSERT_TRUE(r.script_ended);
  EXPECT_EQ(tabla[5][0], 1) << board_text();
  EXPECT_EQ(count_cells(1), 2) << board_text();
  // The computer may already hold the bottom cell, in which case the human's piece rests one row
  // higher.
  EXPECT_TRUE(tabla[5][6] == 1 || tabla[4][6] == 1) << board_text();
  EXPECT_EQ(count_cells(2), 2);
}

TEST(WholeGames, KeysTypedDuringADropAreTakenInOrderAtTheNextTurns) {
  // While the first piece falls, F3 and F5 are typed.
  int drawings = 0;
  // game still puts j first although no menu runs here to read it; the counts below rely on it
  // playing no column.
  Codes keys = game({1});
  ScriptedRun session(keys, kReferenceClock);
  // Only the first call adds keys, while the piece is still falling. The lambda refers to the
  // local drawings, so the observer is removed before the test returns.
  set_delay_observer([&](unsigned) {
    if (++drawings == 1) {
      push_key_press({0, 0x3D});
      push_key_press({0, 0x3F});
    }
  });
  inicio();
  tablero();
  // After the three moves juego wants another key, and the exhausted script throws, which is how
  // control comes back to the test.
  EXPECT_THROW(juego(), ScriptEnded);
  set_delay_observer(nullptr);
  EXPECT_EQ(tabla[5][0], 1) << board_text();
  EXPECT_EQ(count_cells(1), 3) << board_text();
  EXPECT_EQ(count_cells(2), 3) << board_text();
  EXPECT_TRUE(tabla[5][2] == 1 || tabla[4][2] == 1) << board_text();
  EXPECT_TRUE(tabla[5][4] == 1 || tabla[4][4] == 1) << board_text();
}

TEST(WholeGames, ASecondGameStartsEmpty) {
  // The first game ends with the human's win, x leaves the result line and j opens a new board;
  // without a reset stat would still be 3.
  const ProgramRun r = run_program(game({2, 5, 7, 3, 5, 3, 5, 4}, {'x', 'j'}));
  ASSERT_TRUE(r.script_ended);
  EXPECT_EQ(count_cells(0), 42);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(continuar, 0);
  EXPECT_TRUE(r.frames.back() == screen_of(tablero));
}

TEST(DrawingState, LimpiaAndMenuLeaveWhatTheNextScreensExpect) {
  ScriptedRun session;
  // The colour, fill colour, font and size set here all differ from those expected below, so the
  // checks pass only if limpia sets its own.
  setcolor(3);
  setfillstyle(SOLID_FILL, 4);
  settextstyle(SIMPLEX_FONT, HORIZ_DIR, 3);
  limpia();
  DrawingState s = drawing_state();
  EXPECT_EQ(s.color, kBrown);
  EXPECT_EQ(s.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.fill_color, kWhite);
  EXPECT_EQ(s.font, TRIPLEX_SCR_FONT);
  EXPECT_EQ(s.charsize, 2);
  // This must be a copy, since the second limpia draws into the same framebuffer.
  const Framebuffer once = framebuffer();
  limpia();
  EXPECT_TRUE(framebuffer() == once) << "limpia twice is limpia once";
  // The frame's title, brown, and nothing else.
  EXPECT_EQ(colours_in(once, 0, 0, kScreenWidth, kScreenHeight), (std::set<int>{0, 6}));
  menu();
  s = drawing_state();
  EXPECT_EQ(s.color, kWhite);
  EXPECT_EQ(s.fill_color, kWhite);
  EXPECT_EQ(s.font, TRIPLEX_SCR_FONT);
  EXPECT_EQ(s.charsize, 1);
}

TEST(DrawingState, MenuKeepsTheTitleAboveTheHeading) {
  const Framebuffer& m = menu_frame();
  EXPECT_EQ(colours_in(m, 0, 40, kScreenWidth, 95), (std::set<int>{0, 6}));  // title only, brown
  EXPECT_TRUE(colours_in(m, 0, 95, kScreenWidth, 150).count(14));             // yellow heading
  EXPECT_TRUE(colours_in(m, 0, 385, kScreenWidth, 420).count(15));            // white prompt
}

TEST(DrawingState, BoardScreenLeavesYellowAndTheFrameStyle) {
  ScriptedRun session;
  tablero();
  const DrawingState& s = drawing_state();
  EXPECT_EQ(s.color, kYellow);
  EXPECT_EQ(s.fill_color, kWhite);
  EXPECT_EQ(s.font, TRIPLEX_SCR_FONT);
  EXPECT_EQ(s.charsize, 2);
  // Holes: black inside, brown rim; legend discs with their rims.
  EXPECT_EQ(get_pixel(135, 170), kBlack);
  EXPECT_EQ(get_pixel(135 + 23, 170), kBrown);
  EXPECT_EQ(get_pixel(45, 140), kBlue);
  EXPECT_EQ(get_pixel(45 + 23, 140), kGreen);
  EXPECT_EQ(get_pixel(45, 210), kWhite);
  EXPECT_EQ(get_pixel(45 + 23, 210), kYellow);
  // The frame's title is wiped; the board's own title is green.
  EXPECT_EQ(colours_in(framebuffer(), 240, 45, 460, 75), (std::set<int>{0}));
  EXPECT_TRUE(colours_in(framebuffer(), 240, 75, 460, 105).count(2));
}

TEST(DrawingState, CreditsWipeTheTitleAndInstructionsKeepIt) {
  ScriptedRun session;
  presenta();
  EXPECT_EQ(drawing_state().color, kWhite);
  EXPECT_EQ(drawing_state().font, SCRIPT_FONT);
  EXPECT_EQ(drawing_state().charsize, 1);
  // Brown in the small rectangle implies brown on the whole screen, so the rectangle alone
  // decides, and brown elsewhere is allowed.
  EXPECT_FALSE(colours_in(framebuffer(), 0, 0, kScreenWidth, kScreenHeight).count(6) &&
               colours_in(framebuffer(), 240, 45, 460, 58).count(6))
      << "no brown title at (250, 50)";
  // Drawn over the credits in the same session, so the title must come back through this call's
  // own drawing.
  instrucciones();
  EXPECT_EQ(drawing_state().color, kBrown);
  EXPECT_EQ(drawing_state().font, TRIPLEX_SCR_FONT);
  EXPECT_EQ(drawing_state().charsize, 1);
  EXPECT_TRUE(colours_in(framebuffer(), 240, 45, 460, 75).count(6));
  // Showing a screen again gives the same picture.
  const Framebuffer first = framebuffer();
  instrucciones();
  EXPECT_TRUE(framebuffer() == first);
}

}  // namespace
}  // namespace trivola::test
