// The program run as a user runs it, headless, from key scripts: exit
// statuses, messages, screenshots and the reference screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scripted_run.h"
#include "support/process.h"
#include "shell/key_script.h"
#include "platform/files/png_io.h"
#include "support/scratch_folder.h"
#include "support/screen_compare.h"

namespace trivola::test {
namespace {

namespace fs = std::filesystem;

// Starts the built program as a child process and checks its exit status, its output and the
// picture it leaves. A test puts together an argument list, passes it to run() and examines the
// ProcessResult, then compares the screenshot with a golden picture or with another run's. play()
// covers keys sent through standard input; tests that need a key file or other options call run()
// directly. Scratch files go to names from path() and write(). Wherever a picture is compared,
// kReferenceClock is passed, because the computer's random columns depend on the clock.
class ProgramTest : public ScratchFolderTest {
 protected:
  // Plays `keys` headless from standard input with the reference clock.
  ProcessResult play(const std::string& keys, const std::string& screenshot = "") const {
    // The "-" after --keys makes the program read its script from standard input, which stdin_text
    // fills below.
    std::vector<std::string> argv = {TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", "-"};
    // Without a name argv keeps its six entries; with one it has eight, the path following the
    // option as an argument of its own.
    if (!screenshot.empty()) {
      argv.push_back("--screenshot");
      argv.push_back(screenshot);
    }
    ProcessOptions options;
    options.stdin_text = keys;
    return run(argv, options);
  }
};

struct EndCase {
  const char* keys;
  // placeholder
  const char* why;
};

// Del shows how one key can be two codes: the 0 only redraws the menu, then 0x53, the code of the
// letter S, ends the program before j is read.
TEST_F(ProgramTest, MenuKeysEndWithStatusZeroOnTheMenu) {
  // A key that ends the program has a j after it: the end of the script
  // ends it with 0 on the menu too, but a program that read on would show
  // the board.
  const EndCase cases[] = {{"s j", "s ends"},
                           {"S j", "S ends"},
                           {"Del j", "0 redraws, 0x53 is S"},
                           {"F1", "two redraws, then the script ends"},
                           {"x", "redraws"},
                           {"Enter Esc 7 0x00", "each redraws"},
                           {"", "no keys at all"}};
  for (const EndCase& c : cases) {
    const std::string shot = path("end.png");
    const ProcessResult r = play(c.keys, shot);
    // These checks don't stop the test, so one failing script still lets the others run; the keys
    // in the message tell which it was.
    EXPECT_TRUE(r.exited_with(0)) << c.keys << ": " << r.describe();
    EXPECT_EQ(r.out, "") << c.keys;
    EXPECT_TRUE(matches_golden(shot, "menu")) << c.keys << " (" << c.why << ")";
  }
}

// The golden folder is the list of cases: each .keys file is played and its last screen compared
// with the reference of the same stem, so a new pair is tested without a change here.
TEST_F(ProgramTest, ReferenceScreensMatchPixelForPixel) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(TRIVOLA_GOLDEN_DIR)) {
    if (entry.path().extension() != ".keys") continue;
    const std::string name = entry.path().stem().string();
    const std::string shot = path(name + ".png");
    const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys",
                                 entry.path().string(), "--screenshot", shot});
    // A run that ends badly stops the whole test, while a differing picture below is noted and the
    // next script still runs.
    ASSERT_TRUE(r.exited_with(0)) << name << ": " << r.describe();
    EXPECT_TRUE(matches_golden(shot, name)) << name;
    ++compared;
  }
  // Without this lower bound a folder with no .keys files would pass, as the loop would compare
  // nothing.
  EXPECT_GE(compared, 6);
}

TEST_F(ProgramTest, ScreenshotIsWrittenWholeWithNothingLeftBeside) {
  const std::string shot = path("menu.png");
  // x redraws the menu and s ends the program there, so the picture must be the plain menu.
  ASSERT_TRUE(play("x s", shot).exited_with(0));
  EXPECT_TRUE(matches_golden(shot, "menu"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  // The whole listing has to be this one name; a temporary file left behind would add a second
  // entry. With a single entry the directory's order does not matter.
  EXPECT_EQ(files, std::vector<std::string>{"menu.png"});
  // An existing file is replaced.
  ASSERT_TRUE(play("j F8", shot).exited_with(0));
  // j has started a game by now, so a picture that still matched the menu would mean the first
  // file had stayed in place.
  EXPECT_FALSE(matches_golden(shot, "menu"));
}

TEST_F(ProgramTest, KeyFilesWithCommentsAndCrlfAreRead) {
  // Covers a line that is only a comment, a comment after keys, and CRLF line ends. If the
  // carriage return counted as part of a name, "j\r" would not be the key j.
  const std::string keys = write("game.keys", "# a game\r\nj\r\nF2 F5 F7 F3 F5 F3 F5 F4  # a diagonal\r\n");
  const std::string shot = path("game.png");
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", keys,
                               "--screenshot", shot});
  ASSERT_TRUE(r.exited_with(0)) << r.describe();
  EXPECT_TRUE(matches_golden(shot, "game_human_wins"));
}

TEST_F(ProgramTest, UnknownKeyIsReportedWithFileAndLineBeforeAnythingIsDrawn) {
  // F99 stands on the second line after two good keys, so the message must say 2, and the good
  // keys before it must not lead to a picture.
  const std::string keys = write("bad.keys", "j\nF1 F99 F2\n");
  const std::string shot = path("never.png");
  const ProcessResult r = run({TRIVOLA_EXE, "--headless", "--keys", keys, "--screenshot", shot});
  EXPECT_TRUE(r.exited_with(2)) << r.describe();
  // All of standard error is compared, so an additional line would fail the test as much as a
  // wrong one.
  EXPECT_EQ(r.err, "trivola4: " + keys + ":2: unknown key 'F99'\n" + kKeyNamesHint + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(shot));
}

// What a user typing at a terminal sees: a mistake gives its line and one
// line on what would be right, nothing else; the help and the version go
// to standard output.
struct CommandLineCase {
  std::vector<std::string> args;  // FILE and DIR stand for a key file and a folder of the test's
  std::string err;                // all of standard error, FILE and DIR as above
  // Also decides whether standard output must be empty: it must for any status but 0.
  int status;
};

TEST_F(ProgramTest, CommandLinesAUserMightTypeGiveOneLineAndAHint) {
  const std::string try_help = "Try 'trivola4 --help'.\n";
  // Spelled out here, not taken from kKeyNamesHint as in the test above, so a change to that
  // constant's text shows up as a failure.
  const std::string key_names =
      "Keys: F1-F12 Up Down Left Right Home End PgUp PgDn Ins Del Enter Esc Tab Backspace Space, one character, or "
      "0xNN.\n";
  // Some rows fix an order or a form as well as a wording. FILE holds a bad key, yet with "--clock
  // soon" only the clock is reported, so options are judged before the key file's contents.
  // "--players=two" is reported as "--players two", like a separate value. The 30-digit clock does
  // not fit in 64 bits and must get the same message as a word or -1.
  const CommandLineCase cases[] = {
      {{"--bogus"}, "trivola4: unknown option --bogus\n" + try_help, 2},
      {{"-x"}, "trivola4: unknown option -x\n" + try_help, 2},
      {{"--Help"}, "trivola4: unknown option --Help\n" + try_help, 2},
      {{"extra"}, "trivola4: unexpected argument extra\n" + try_help, 2},
      {{"--help=yes"}, "trivola4: option --help takes no value\n" + try_help, 2},
      {{"--headless"}, "trivola4: --headless needs --keys\n" + try_help, 2},
      {{"--keys"}, "trivola4: --keys needs a file name\n" + try_help, 2},
      {{"--keys", "DIR/missing.keys"}, "trivola4: cannot read key file DIR/missing.keys: No such file or directory\n" + try_help, 2},
      {{"--keys", "DIR"}, "trivola4: cannot read key file DIR: it is a directory\n" + try_help, 2},
      {{"--keys", "FILE"}, "trivola4: FILE:2: unknown key 'Foo'\n" + key_names, 2},
      {{"--keys", "FILE", "--headless", "--clock", "soon"},
       "trivola4: --clock soon: not a number of seconds from 0 to 253402300799\n" + try_help, 2},
      {{"--clock", "-1"}, "trivola4: --clock -1: not a number of seconds from 0 to 253402300799\n" + try_help, 2},
      {{"--clock", "123456789012345678901234567890"},
       "trivola4: --clock 123456789012345678901234567890: not a number of seconds from 0 to 253402300799\n" + try_help, 2},
      {{"--scale", "0"}, "trivola4: --scale 0: not a whole number from 1 to 16\n" + try_help, 2},
      {{"--scale", "huge"}, "trivola4: --scale huge: not a whole number from 1 to 16\n" + try_help, 2},
      {{"--screenshot", "DIR/no/such/x.png"},
       "trivola4: --screenshot DIR/no/such/x.png: folder DIR/no/such does not exist\n" + try_help, 2},
      {{"--screenshot", "DIR/"}, "trivola4: --screenshot DIR/: not a file name\n" + try_help, 2},
      {{"--players", "3"}, "trivola4: --players 3: not 1 or 2\n" + try_help, 2},
      {{"--players=two"}, "trivola4: --players two: not 1 or 2\n" + try_help, 2},
      {{"--players"}, "trivola4: --players needs a number\n" + try_help, 2},
      {{"--level", "9"}, "trivola4: --level 9: not 1, 2 or 3\n" + try_help, 2},
      {{"--level", "0"}, "trivola4: --level 0: not 1, 2 or 3\n" + try_help, 2},
      {{"--level"}, "trivola4: --level needs a number\n" + try_help, 2},
      {{"--assist=1"}, "trivola4: option --assist takes no value\n" + try_help, 2},
      {{"-h"}, "", 0},
      {{"--help"}, "", 0},
      {{"-v"}, "", 0},
      {{"-V"}, "", 0},
      {{"--version"}, "", 0},
  };
  const std::string bad_keys = write("bad.keys", "j\nF1 Foo F2\n");
  // Used on the arguments and on the expected message alike, so both name the same real paths.
  auto fill = [&](std::string text) {
    // Replaces every occurrence, as one message names DIR twice. The search goes on behind the
    // inserted value, so a path containing the placeholder could not make the loop endless.
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"FILE", bad_keys}, {"DIR", dir_.string()}})
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
  };
  for (const CommandLineCase& c : cases) {
    std::vector<std::string> argv = {TRIVOLA_EXE};
    // Keeps FILE and DIR unfilled, so a failure's trace reads like the row in the table.
    std::string typed = "trivola4";
    for (const std::string& arg : c.args) {
      argv.push_back(fill(arg));
      typed += " " + arg;
    }
    SCOPED_TRACE(typed);
    const ProcessResult r = run(argv);
    EXPECT_TRUE(r.exited_with(c.status)) << r.describe();
    EXPECT_EQ(r.err, fill(c.err));
    // What the help and version rows print is checked in the next test.
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
    }
  }
}

// Every short form the program takes is listed in its help, which says
// how to play before the options, the assist's keys among it.
TEST_F(ProgramTest, HelpSaysHowToPlayAndListsTheShortForms) {
  const ProcessResult help = run({TRIVOLA_EXE, "--help"});
  ASSERT_TRUE(help.exited_with(0)) << help.describe();
  // rfind from position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(help.out.rfind("usage: trivola4 [options]\n", 0), 0u) << help.out;
  const std::string listed[] = {
      "How to play:\n",
      "  at the menu     J plays a game, I shows the instructions, P the credits,\n",
      "  in a game       F1 to F7 drop a white piece into column 1 to 7, F8 gives up\n",
      "  with --assist   H writes over each column what it leads to (Gana, Tablas,\n",
      "Pierde) and lights level 3's column; U or Backspace\n",
      "at its result line,\n",
      "  the mouse       a click on a menu item, a column or Salir F8 is its key;\n",
      "\nOptions:\n",
      "  --players N ",
      "  --level N ",
      "  --assist ",
      "  -h, --help              show this help\n",
      "  -v, -V, --version       show the version\n",
      "man trivola4\n",
  };
  // Each search begins where the last match ended, so the pieces must appear in this order: "
  // --players N " counts only after "\nOptions:\n".
  std::size_t at = 0;
  for (const std::string& line : listed) {
    const auto found = help.out.find(line, at);
    EXPECT_NE(found, std::string::npos) << "in this order: " << line << "\n" << help.out;
    // A missing piece leaves the position alone, so the ones after it are still looked for.
    if (found != std::string::npos) at = found + line.size();
  }
  EXPECT_EQ(run({TRIVOLA_EXE, "-h"}).out, help.out);
  for (const char* version : {"--version", "-v", "-V"})
    EXPECT_EQ(run({TRIVOLA_EXE, version}).out, std::string("trivola4 ") + TRIVOLA_VERSION + "\n") << version;
}

// The two pictures are compared with each other, not with a reference, so the test holds whichever
// columns the computer picks.
TEST_F(ProgramTest, SameKeysAndClockPlayTheSameGame) {
  // The computer's random columns depend only on the clock and the delays.
  const std::string keys = "j F1 F1 F1 F2 F6 F3";
  ASSERT_TRUE(play(keys, path("a.png")).exited_with(0));
  ASSERT_TRUE(play(keys, path("b.png")).exited_with(0));
  std::string error;
  const auto a = read_png_screen(path("a.png"), error);
  const auto b = read_png_screen(path("b.png"), error);
  // Both results are dereferenced next, so an unreadable picture has to stop the test here.
  ASSERT_TRUE(a && b) << error;
  EXPECT_TRUE(same_screen(*a, *b));
}

// The chosen modes combine with the options for scripted runs: the
// program played headless from standard input, with the clock fixed, ends
// on the screen the same keys give in-process in the same mode.
TEST_F(ProgramTest, ChosenModesPlayFromKeyFilesHeadless) {
  struct Case {
    std::vector<std::string> options;
    // Must describe the same choice as options: players, level and assist, with 1, 1 and false for
    // those not given. If the two disagreed, different games would be compared.
    GameMode mode;
    const char* keys;
  };
  const Case cases[] = {
      {{"--players", "2"}, {2, 1, false}, "j F4 F4 F5 F5 F6 F6 F7"},
      {{"--level", "3", "--assist"}, {1, 3, true}, "j F4 F3 u F5 h"},
      {{"--level=2"}, {1, 2, false}, "j F4 F4 F3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The file is named after the case's index, 0.png to 2.png; c must stay a reference into the
    // array for the subtraction to work. The check after the loop reads 0.png again.
    const std::string shot_path = path(std::to_string(&c - cases) + ".png");
    // play() has no way to pass further options, so its command line is built here and the case's
    // options are appended.
    std::vector<std::string> argv = {TRIVOLA_EXE, "--headless", "--clock", std::to_string(kReferenceClock), "--keys", "-",
                                     "--screenshot", shot_path};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ProcessOptions options;
    options.stdin_text = c.keys;
    ASSERT_TRUE(run(argv, options).exited_with(0));
    std::string error;
    const auto shot = read_png_screen(shot_path, error);
    ASSERT_TRUE(shot) << error;
    // The same key text and clock go through the game inside the test process; its last frame is
    // what the screenshot should show.
    const ProgramRun in_process = run_program(script_codes(c.keys), kReferenceClock, c.mode);
    // back() on an empty list would be undefined, so this has to stop the test.
    ASSERT_FALSE(in_process.frames.empty());
    EXPECT_TRUE(same_screen(*shot, in_process.frames.back()));
  }
  // And the two players' keys without the option: the original game, elsewhere.
  ASSERT_TRUE(play(cases[0].keys, path("original.png")).exited_with(0));
  std::string error;
  const auto original = read_png_screen(path("original.png"), error);
  const auto two = read_png_screen(path("0.png"), error);
  ASSERT_TRUE(original && two);
  // Keys and clock are equal in both runs, so only --players 2 can make the screens differ; if it
  // had no effect, they would be the same.
  EXPECT_FALSE(same_screen(*original, *two));
}

}  // namespace
}  // namespace trivola::test
