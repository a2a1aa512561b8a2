// The program in a real window on a private X server, typed at with
// xdotool: what ends it, what it shows, how it survives resizing and the
// display going away.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/headless_screen.h"
#include "platform/files/png_io.h"
#include "support/process.h"
#include "support/screen_compare.h"
#include "support/xvfb_session.h"

#if __has_include(<X11/Xutil.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

// The window's WM_CLASS: its instance name and its class, exactly as set.
std::optional<std::pair<std::string, std::string>> window_class(const std::string& display, WindowId window) {
#if __has_include(<X11/Xutil.h>)
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return std::nullopt;
  XClassHint hint{};
  std::optional<std::pair<std::string, std::string>> result;
  if (XGetClassHint(d, window, &hint)) {
    result = std::pair{std::string(hint.res_name ? hint.res_name : ""), std::string(hint.res_class ? hint.res_class : "")};
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XCloseDisplay(d);
  return result;
#else
  (void)display;
  (void)window;
  return std::nullopt;
#endif
}

// The menu as the program draws it headless: what the window must show.
const std::optional<Framebuffer>& menu_screen() {
  static const std::optional<Framebuffer> menu = headless_screen(TRIVOLA_EXE, "");
  return menu;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
    std::string error;
    ASSERT_TRUE(x_.start(error)) << error;
    ASSERT_TRUE(menu_screen()) << "the headless run gave no menu picture";
  }

  // Starts the program on the private display and waits for its window,
  // focused; 0 when it never appeared.
  WindowId open(const std::vector<std::string>& args = {}) {
    const WindowId window = x_.start_program(game_, args, 60s);
    if (window) x_.focus(window);
    return window;
  }

  // open(), then waits until the window shows the menu exactly.
  WindowId open_at_menu(const std::vector<std::string>& args = {}) {
    const WindowId window = open(args);
    if (!window) return 0;
    std::string why;
    const auto image = x_.wait_for_image(
        window, [&](const WindowImage& im) { return shows_screen(im, *menu_screen(), &why); }, 10s);
    if (!image || !shows_screen(*image, *menu_screen(), &why)) {
      ADD_FAILURE() << "the window never showed the menu: " << why;
      return 0;
    }
    return window;
  }

  // Whether the window comes to show `screen` exactly within `timeout`.
  ::testing::AssertionResult comes_to_show(WindowId window, const Framebuffer& screen,
                                           std::chrono::milliseconds timeout = 5s) {
    return test::comes_to_show(x_, window, screen, timeout);
  }

  void type(const std::vector<std::string>& keys) {
    std::string error;
    ASSERT_TRUE(x_.send_keys(keys, &error)) << error;
  }

  // The program, given time to react to what it was sent, is still there.
  bool still_running() {
    std::this_thread::sleep_for(400ms);
    return game_.running();
  }

  XvfbSession x_;
  Process game_;
};

TEST_F(WindowTest, KeysThatEndTheProgramWithStatusZero) {
  // Del reads as 0 and then 0x53, the code of "S".
  const std::vector<std::vector<std::string>> cases = {{"s"}, {"shift+s"}, {"Delete"}};
  for (const auto& keys : cases) {
    SCOPED_TRACE(keys.front());
    const WindowId window = open_at_menu();
    ASSERT_NE(window, 0u);
    type(keys);
    const ProcessResult r = game_.wait(10s);
    EXPECT_TRUE(r.exited_with(0)) << r.describe();
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(WindowTest, OtherKeysKeepTheMenuUntilS) {
  // F1 reads as two codes, each redrawing the menu; Ctrl-C is the code 3
  // and nothing more; Alt+Enter is no key at all.
  const std::vector<std::string> cases = {"F1", "ctrl+c", "x", "Return", "Escape", "Up", "alt+q"};
  for (const std::string& key : cases) {
    SCOPED_TRACE(key);
    const WindowId window = open_at_menu();
    ASSERT_NE(window, 0u);
    type({key});
    ASSERT_TRUE(still_running()) << game_.wait(0ms).describe();
    std::string why;
    const auto image = x_.wait_for_image(window, [&](const WindowImage& im) { return shows_screen(im, *menu_screen(), &why); }, 5s);
    EXPECT_TRUE(image && shows_screen(*image, *menu_screen(), &why)) << why;
    type({"s"});
    const ProcessResult r = game_.wait(10s);
    EXPECT_TRUE(r.exited_with(0)) << r.describe();
  }
}

TEST_F(WindowTest, TextCommittedAfterAFunctionKeyCounts) {
  // An input method commits what it composed as text with no key down of
  // its own; typed after F1 (a key without text), it must not be taken for
  // F1's text and dropped. With "p" off the keyboard map, xdotool types it
  // on a key SDL does not know, and SDL gives exactly such text.
  const auto credits = headless_screen(TRIVOLA_EXE, "p");
  ASSERT_TRUE(credits);
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x_.unbind_keysym("p"));
  type({"F1", "p"});
  EXPECT_TRUE(comes_to_show(window, *credits)) << "the p after F1 was lost";
  type({"x", "s"});
  EXPECT_TRUE(game_.wait(10s).exited_with(0));
}

TEST_F(WindowTest, ClosingTheWindowEndsWithStatusZero) {
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(x_.close_window(window));
  const ProcessResult r = game_.wait(10s);
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
}

TEST_F(WindowTest, ClosingTheWindowMidGameEndsAtOnce) {
  // A scripted game in a window: pieces fall in real time for many
  // seconds, and the keyboard is not read; the window still closes.
  const std::string script = temp_dir() + "/trivola-window-keys-" + std::to_string(getpid());
  std::ofstream(script) << "j F1 F2 F3 F4 F5 F6 F7 F1 F2 F3 F4 F5 F6 F7\n";
  const WindowId window = open({"--keys", script, "--clock", "1000"});
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(700ms);
  ASSERT_TRUE(game_.running()) << game_.wait(0ms).describe();
  type({"s", "s"});  // ignored: keys come from the script
  ASSERT_TRUE(game_.running()) << game_.wait(0ms).describe();
  const auto closed_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(x_.close_window(window));
  const ProcessResult r = game_.wait(10s);
  std::remove(script.c_str());
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
  // Well within one 150 ms step of the animation, not at the game's end.
  EXPECT_LT(std::chrono::steady_clock::now() - closed_at, 2s);
}

TEST_F(WindowTest, KeysAndClicksInAScriptedRunChangeNothing) {
  // The script plays two moves; meanwhile keys and clicks that would each
  // change the game come from the keyboard and the mouse: F8 and B give up,
  // F7 and A drop into the last column, a click on column 7 or on
  // "Salir F8", s and Del would end the program at the menu.
  const std::string keys = "j F1 F2";
  const std::string base = temp_dir() + "/trivola-window-scripted-" + std::to_string(getpid());
  std::ofstream(base + ".keys") << keys << "\n";
  const auto expected = headless_screen(TRIVOLA_EXE, keys);
  ASSERT_TRUE(expected);
  const WindowId window = open({"--keys", base + ".keys", "--clock", std::to_string(kReferenceClock), "--screenshot",
                                base + ".png"});
  ASSERT_NE(window, 0u);
  const auto size = x_.window_size(window);
  ASSERT_TRUE(size);
  const Letterbox box = letterbox_for(size->first, size->second);
  // At the board's start, during the first fall and during the answer.
  for (int round = 0; round < 3 && game_.running(); ++round) {
    type({"F8", "F7", "a", "B"});
    for (const auto& [px, py] : {std::pair{507, 300}, std::pair{40, 306}})
      x_.click(window, box.x + px * box.scale, box.y + py * box.scale);
    type({"s", "Delete"});
    std::this_thread::sleep_for(700ms);
  }
  const ProcessResult r = game_.wait(30s);
  std::remove((base + ".keys").c_str());
  EXPECT_TRUE(r.exited_with(0)) << r.describe();
  std::string error;
  const auto shot = read_png_screen(base + ".png", error);
  std::remove((base + ".png").c_str());
  ASSERT_TRUE(shot) << error;
  EXPECT_TRUE(same_screen(*shot, *expected)) << "the run did not end on the headless screen";
}

// A desktop finds the launcher of a running window by its class (WM_CLASS):
// the installed menu entry's StartupWMClass must be the class the window
// really has, or the game shows up in the task bar as a stranger.
TEST_F(WindowTest, TheWindowsClassIsTheMenuEntrysStartupWMClass) {
  std::ifstream entry(std::string(TRIVOLA_SOURCE_DIR) + "/packaging/org.example.trivola4.desktop");
  std::string line, wm_class;
  while (std::getline(entry, line))
    if (line.rfind("StartupWMClass=", 0) == 0) wm_class = line.substr(line.find('=') + 1);
  ASSERT_FALSE(wm_class.empty()) << "the menu entry has no StartupWMClass";
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  const auto wm = window_class(x_.display(), window);
  ASSERT_TRUE(wm) << "the window has no WM_CLASS";
  EXPECT_EQ(wm->second, wm_class) << "the window's class";
  ASSERT_TRUE(x_.close_window(window));
  EXPECT_TRUE(game_.wait(10s).exited_with(0));
}

TEST_F(WindowTest, ResizedWindowIsLetterboxedAtIntegerScale) {
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  struct Size {
    int width, height;
  };
  // Taller, just under scale 2 (so scale 1, centred), narrow, and back.
  for (const Size s : {Size{1280, 1024}, Size{1279, 1000}, Size{700, 900}, Size{1280, 960}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_TRUE(x_.resize(window, s.width, s.height));
    std::string why;
    const auto image = x_.wait_for_image(
        window,
        [&](const WindowImage& im) {
          return im.width == s.width && im.height == s.height && shows_screen(im, *menu_screen(), &why);
        },
        5s);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, s.width);
    EXPECT_TRUE(shows_screen(*image, *menu_screen(), &why)) << why;
  }
  ASSERT_TRUE(game_.running());
}

TEST_F(WindowTest, AltEnterLeaksNoKeyWhereOneWouldShow) {
  // On these screens any key brings the menu back: a key leaked by the
  // toggle would take the screen away.
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    const char* script;
  };
  const Case cases[] = {
      {"credits", {"p"}, "p"},
      {"instructions", {"i"}, "i"},
      {"result line", {"j", "F8"}, "j F8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto screen = headless_screen(TRIVOLA_EXE, c.script);
    ASSERT_TRUE(screen);
    const WindowId window = open_at_menu();
    ASSERT_NE(window, 0u);
    type(c.typed);
    ASSERT_TRUE(comes_to_show(window, *screen));
    type({"alt+Return"});
    // Full screen (the whole private screen, 1280x1024), the screen still
    // shown, and still there a while later.
    std::string why;
    const auto image = x_.wait_for_image(
        window, [&](const WindowImage& im) { return im.height == 1024 && shows_screen(im, *screen, &why); }, 5s);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height, 1024) << "not full screen";
    EXPECT_TRUE(shows_screen(*image, *screen, &why)) << why;
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(comes_to_show(window, *screen, 0ms)) << "gone after the toggle";
    // One key, and the menu is back.
    type({"x"});
    EXPECT_TRUE(comes_to_show(window, *menu_screen()));
    type({"s"});
    EXPECT_TRUE(game_.wait(10s).exited_with(0));
  }
}

// utime + stime of a process, in clock ticks; -1 when it cannot be read.
long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // Fields after the command's closing parenthesis; utime and stime are
  // the 14th and 15th of the line.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Times any thread of the process gave up the processor to wait and was
// woken again; -1 when it cannot be read.
long wake_ups(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  long total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
  }
  return ec ? -1 : total;
}

TEST_F(WindowTest, WaitingAtTheMenuCostsNoWakeUps) {
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  // What start-up and the focus still bring in is over by then. Nothing
  // on this server sends the window anything afterwards: no window
  // manager, no other client, no pointer moving.
  std::this_thread::sleep_for(500ms);
  const long ticks = cpu_ticks(game_.pid());
  const long woken = wake_ups(game_.pid());
  if (ticks < 0 || woken < 0) GTEST_SKIP() << "no /proc to read the program's figures from";
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(game_.running());
  // A loop that polls, even at 200 Hz, wakes hundreds of times.
  EXPECT_EQ(wake_ups(game_.pid()) - woken, 0) << "wake-ups in 3 s of waiting for a key";
  EXPECT_EQ(cpu_ticks(game_.pid()) - ticks, 0) << "ticks of CPU in 3 s of waiting for a key";
}

TEST_F(WindowTest, LosingTheDisplayEndsTheProgram) {
  const WindowId window = open_at_menu();
  ASSERT_NE(window, 0u);
  x_.stop();
  const ProcessResult r = game_.wait(10s);
  EXPECT_FALSE(r.timed_out) << "still running without its display";
  EXPECT_TRUE(r.exited) << r.describe();
}

}  // namespace
}  // namespace trivola::test
