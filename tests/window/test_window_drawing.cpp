// The two ways the window gets its pictures on screen, each watched from
// outside: on an ordinary 24-bit display through the window's own surface;
// on a deep-colour display (30 bits a pixel, a format SDL's window surface
// does not take) through an SDL renderer, OpenGL. Either way every screen
// shows in its exact colours, and a window covered and uncovered is drawn
// again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_screen.h"
#include "support/process.h"
#include "support/program_window.h"
#include "support/xvfb_session.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#endif

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

struct DrawingPath {
  const char* name;
  int depth;       // of the private X screen
  bool through_gl;  // whether the window is drawn through OpenGL
};

void PrintTo(const DrawingPath& path, std::ostream* out) { *out << path.name; }

const DrawingPath kPaths[] = {
    {"WindowSurface", 24, false},
    {"Renderer", 30, true},
};

// Whether the process has an OpenGL library loaded: the renderer on X11
// draws through OpenGL; the window surface never loads it.
std::optional<bool> uses_opengl(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return std::nullopt;
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libGL") != std::string::npos) return true;
  return false;
}

// Puts a window of another client over the screen's rectangle, white, for
// `for_how_long`, then takes it away again, as a dialog or another
// program's window would come and go over the game.
bool cover(const std::string& display, int x, int y, int width, int height, std::chrono::milliseconds for_how_long) {
#if __has_include(<X11/Xlib.h>)
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const int screen = DefaultScreen(d);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = WhitePixel(d, screen);
  const Window over = XCreateWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(d, over);
  XSync(d, False);
  std::this_thread::sleep_for(for_how_long);
  XDestroyWindow(d, over);
  XSync(d, False);
  XCloseDisplay(d);
  return true;
#else
  (void)display, (void)x, (void)y, (void)width, (void)height, (void)for_how_long;
  return false;
#endif
}

class WindowDrawing : public ProgramWindow<::testing::TestWithParam<DrawingPath>> {
 protected:
  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
    std::string error;
    ASSERT_TRUE(x_.start(error, 1280, 1024, GetParam().depth)) << error;
    const auto menu = headless_screen(TRIVOLA_EXE, "");
    ASSERT_TRUE(menu) << "the headless run gave no menu picture";
    menu_ = *menu;
    window_ = x_.start_program(game_, {"--clock", std::to_string(kReferenceClock)}, 90s);
    ASSERT_NE(window_, 0u);
    x_.focus(window_);
    ASSERT_TRUE(comes_to_show(x_, window_, menu_, 10s)) << "the menu";
    // Proof that this is the way of drawing the test is about.
    const auto gl = uses_opengl(game_.pid());
    ASSERT_TRUE(gl) << "no /proc to read the program's libraries from";
    ASSERT_EQ(*gl, GetParam().through_gl) << (*gl ? "drawn through OpenGL" : "drawn without OpenGL");
  }
};

TEST_P(WindowDrawing, EveryScreenShowsInItsExactColours) {
  // Between them these screens hold all seven colours the game draws:
  // black, blue, green, brown, light grey, yellow and white.
  struct Step {
    const char* name;
    std::vector<std::string> typed;
    const char* script;  // what the headless run is given to end there
  };
  const Step steps[] = {
      {"credits", {"p"}, "p"},
      {"menu again", {"x"}, "p x"},
      {"instructions", {"i"}, "i"},
      {"menu again", {"x"}, "i x"},
      {"a game given up", {"j", "F1", "F8"}, "j F1 F8"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const auto screen = headless_screen(TRIVOLA_EXE, step.script);
    ASSERT_TRUE(screen);
    type(step.typed);
    EXPECT_TRUE(comes_to_show(x_, window_, *screen, 20s));
  }
  type({"x"});
  EXPECT_TRUE(comes_to_show(x_, window_, menu_, 5s));
  quit();
}

TEST_P(WindowDrawing, ACoveredWindowIsDrawnAgainWhenUncovered) {
  const auto size = x_.window_size(window_);
  ASSERT_TRUE(size);
  struct Cover {
    const char* name;
    int x, y, width, height;  // on the screen; the window is centred on it
  };
  const Cover covers[] = {
      {"the whole screen", 0, 0, 1280, 1024},
      {"a part of the menu", 400, 300, 300, 200},
  };
  const auto credits = headless_screen(TRIVOLA_EXE, "p");
  ASSERT_TRUE(credits);
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cover(x_.display(), c.x, c.y, c.width, c.height, 300ms));
    EXPECT_TRUE(comes_to_show(x_, window_, menu_, 5s)) << "not drawn again";
  }
  // A covered window that had nothing new to show is still played.
  type({"p"});
  EXPECT_TRUE(comes_to_show(x_, window_, *credits, 5s));
  type({"x"});
  quit();
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowDrawing, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<DrawingPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trivola::test
