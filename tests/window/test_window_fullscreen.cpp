// Full screen in a real window, with a small window manager (evilwm, from
// Debian) and with none at all, as a kiosk or a bare X session has: Alt+Enter
// shows the whole picture centred at the largest sharp scale the screen
// allows, read back from the screen (through the window's surface, and on a
// deep-colour screen through SDL's renderer); clicks land where the picture
// shows the columns; Alt+Enter again gives the window back as it was. A --scale
// too large for the screen is reduced, with one line saying so; the window
// carries the program's icon.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "shell/icon.h"
#include "platform/presentation/sharp_scaler.h"
#include "support/coverage_mix.h"
#include "support/headless_screen.h"
#include "support/process.h"
#include "support/xvfb_session.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define TRIVOLA_TEST_XLIB 1
#else
#define TRIVOLA_TEST_XLIB 0
#endif

namespace trivola::test {
namespace {

using namespace std::chrono_literals;

// A screen on which the largest scale (2.25) is no whole number, and the
// window's own (2) leaves room around it.
constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

// A window's place on the screen.
struct ScreenBox {
  int x, y, w, h;
};

#if TRIVOLA_TEST_XLIB

// What the tests read of the X server beside XvfbSession: the screen as a
// whole, where a window sits on it, window properties.
class XView {
 public:
  explicit XView(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~XView() {
    if (d_) XCloseDisplay(d_);
  }
  XView(const XView&) = delete;
  XView& operator=(const XView&) = delete;

  bool ok() const { return d_ != nullptr; }
  WindowId root() const { return DefaultRootWindow(d_); }

  // The window's top-left corner on the screen and its size.
  std::optional<ScreenBox> geometry(WindowId w) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d_, w, &attrs)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d_, w, root(), 0, 0, &x, &y, &child)) return std::nullopt;
    return ScreenBox{x, y, attrs.width, attrs.height};
  }

  // A property of 32-bit items (as longs, the way Xlib hands them out).
  std::vector<unsigned long> longs(WindowId w, const char* name, Atom type, long max = 1 << 20) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d_, w, XInternAtom(d_, name, False), 0, max, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      out.assign(values, values + count);
    }
    if (data) XFree(data);
    return out;
  }

  // A window manager is at work that can make windows full screen: it
  // names its own window on the root, that window names itself, and it
  // lists the full-screen state among those it handles.
  bool window_manager_ready() {
    const auto named = longs(root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (named.empty()) return false;
    const auto self = longs(named[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (self.empty() || self[0] != named[0]) return false;
    const auto fullscreen = static_cast<unsigned long>(XInternAtom(d_, "_NET_WM_STATE_FULLSCREEN", False));
    for (const unsigned long atom : longs(root(), "_NET_SUPPORTED", XA_ATOM))
      if (atom == fullscreen) return true;
    return false;
  }

 private:
  Display* d_;
};

#endif

// Where the middle of picture pixel (px, py) is on the full screen, worked
// out from the scale alone: 1440 x 1080 pixels, centred.
std::pair<int, int> on_full_screen(double px, double py) {
  constexpr double kShownW = kScreenH * 4.0 / 3.0, kLeft = (kScreenW - kShownW) / 2;
  return {static_cast<int>(kLeft + (px + 0.5) * kShownW / kScreenWidth),
          static_cast<int>((py + 0.5) * kScreenH / kScreenHeight)};
}

// Whether the screen shows `screen` full screen by the rule alone, worked
// out here: the bars black, the middle of every picture pixel that pixel's
// palette colour exactly, and every pixel on an edge the mix of the picture
// pixels it covers, by the share each covers. The first difference in `why`.
bool shows_full_screen_by_rule(const WindowImage& got, const Framebuffer& screen, std::string* why) {
  char buf[200];
  if (got.width != kScreenW || got.height != kScreenH) {
    std::snprintf(buf, sizeof buf, "the screen is %dx%d", got.width, got.height);
    *why = buf;
    return false;
  }
  for (int py = 0; py < kScreenHeight; ++py)
    for (int px = 0; px < kScreenWidth; ++px) {
      const auto [x, y] = on_full_screen(px, py);
      const std::uint32_t want = kVgaPalette[screen[static_cast<std::size_t>(py) * kScreenWidth + static_cast<std::size_t>(px)]];
      if (got.at(x, y) != want) {
        std::snprintf(buf, sizeof buf, "picture pixel (%d,%d) shows %06X at (%d,%d), not %06X", px, py, got.at(x, y), x, y,
                      want);
        *why = buf;
        return false;
      }
    }
  for (int y = 0; y < kScreenH; ++y)
    for (const int x : {0, 239, 1680, 1919})
      if (got.at(x, y) != 0) {
        std::snprintf(buf, sizeof buf, "the bar at (%d,%d) is %06X", x, y, got.at(x, y));
        *why = buf;
        return false;
      }
  // Within the scaler's rounding to 256ths, which a mix the wrong way round
  // (a quarter for three quarters, at this scale) is far beyond.
  constexpr int kShownW = kScreenH * 4 / 3, kLeft = (kScreenW - kShownW) / 2;
  const std::string off =
      coverage_problem(screen, kShownW, kScreenH, [&](int x, int y) { return got.at(kLeft + x, y); }, 2);
  if (!off.empty()) {
    *why = "the picture's " + off;
    return false;
  }
  return true;
}

// ... and exactly as the scaler makes it.
bool shows_full_screen(const WindowImage& got, const Framebuffer& screen, std::string* why) {
  if (!shows_full_screen_by_rule(got, screen, why)) return false;
  char buf[200];
  const WindowImage want = full_screen_picture(screen, kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (got.at(x, y) != want.at(x, y)) {
        std::snprintf(buf, sizeof buf, "(%d,%d) is %06X, the scaled picture has %06X", x, y, got.at(x, y), want.at(x, y));
        *why = buf;
        return false;
      }
  return true;
}

enum class Manager { none, evilwm };

std::string manager_name(Manager m) { return m == Manager::none ? "NoWindowManager" : "Evilwm"; }
void PrintTo(Manager m, std::ostream* os) { *os << manager_name(m); }

class WindowFullscreen : public ::testing::TestWithParam<Manager> {
 protected:
  // The screen's bits per pixel.
  virtual int depth() const { return 24; }

  void SetUp() override {
    TRIVOLA_REQUIRE_XVFB();
#if !TRIVOLA_TEST_XLIB
    GTEST_SKIP() << "built without the X11 client library";
#else
    std::string error;
    ASSERT_TRUE(x_.start(error, kScreenW, kScreenH, depth())) << error;
    view_.emplace(x_.display());
    ASSERT_TRUE(view_->ok());
    if (GetParam() == Manager::evilwm) {
      if (!find_in_path("evilwm")) {
        if (running_in_ci()) FAIL() << "missing evilwm";
        GTEST_SKIP() << "missing evilwm";
      }
      ProcessOptions options;
      options.env = x_.env();
      options.timeout = 5min;
      // Its title font: the one every X server has built in, since a bare
      // Xvfb has no font files.
      wm_ = Process::start({"evilwm", "-fn", "fixed"}, options);
      ASSERT_TRUE(wm_.running()) << wm_.error();
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (!view_->window_manager_ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
      ASSERT_TRUE(view_->window_manager_ready()) << "evilwm never took over the screen: " << wm_.wait(0ms).describe();
    }
#endif
  }

  // Starts the program and waits for its window, focused.
  WindowId open(const std::vector<std::string>& args) {
    const WindowId window = x_.start_program(game_, args, 90s);
    if (window) x_.focus(window);
    return window;
  }

  ::testing::AssertionResult screen_comes_to_show(const Framebuffer& screen, std::chrono::milliseconds timeout = 10s) {
    std::string why = "no picture of the screen";
#if TRIVOLA_TEST_XLIB
    const auto image = x_.wait_for_image(view_->root(), [&](const WindowImage& im) { return shows_full_screen(im, screen, &why); },
                                         timeout);
    if (image && shows_full_screen(*image, screen, &why)) return ::testing::AssertionSuccess();
#endif
    return ::testing::AssertionFailure() << why;
  }

  void type(const std::vector<std::string>& keys) {
    std::string error;
    ASSERT_TRUE(x_.send_keys(keys, &error)) << error;
  }

  XvfbSession x_;
#if TRIVOLA_TEST_XLIB
  std::optional<XView> view_;
#endif
  Process wm_;
  Process game_;
};

#if TRIVOLA_TEST_XLIB

TEST_P(WindowFullscreen, AltEnterShowsTheWholePictureAtTheLargestSharpScaleClicksLandAndTheWindowComesBack) {
  const auto menu = headless_screen(TRIVOLA_EXE, "");
  const auto board = headless_screen(TRIVOLA_EXE, "j");
  const auto after_f7 = headless_screen(TRIVOLA_EXE, "j F7");
  const auto after_f1 = headless_screen(TRIVOLA_EXE, "j F7 F1");
  ASSERT_TRUE(menu && board && after_f7 && after_f1);

  const WindowId window = open({"--clock", std::to_string(kReferenceClock)});
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(comes_to_show(x_, window, *menu, 10s));
  const auto before = view_->geometry(window);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->w, 1280) << "a window's default is the largest whole-number scale";
  EXPECT_EQ(before->h, 960);

  type({"alt+Return"});
  EXPECT_TRUE(screen_comes_to_show(*menu)) << "full screen";
  const auto full = view_->geometry(window);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->x, 0);
  EXPECT_EQ(full->y, 0);
  EXPECT_EQ(full->w, kScreenW);
  EXPECT_EQ(full->h, kScreenH);

  // Where the picture shows them: the rightmost column first, the one a
  // picture pushed off the screen loses. Near their outer edges (the
  // columns reach 31 pixels either side of their centres), where a click
  // mapped through any other scale would miss them.
  x_.focus(window);
  type({"j"});
  ASSERT_TRUE(screen_comes_to_show(*board));
  struct Click {
    int column, x;
    const Framebuffer* after;
  };
  for (const Click& c : {Click{7, 507 + 25, &*after_f7}, Click{1, 135 - 25, &*after_f1}}) {
    SCOPED_TRACE("column " + std::to_string(c.column));
    const auto [x, y] = on_full_screen(c.x, 300);
    const Framebuffer* after = c.after;
    std::string error;
    ASSERT_TRUE(x_.click(view_->root(), x, y, 1, &error)) << error;
    EXPECT_TRUE(screen_comes_to_show(*after, 15s)) << "the click at (" << x << "," << y << ") did not drop there";
  }

  x_.focus(window);
  type({"alt+Return"});
  std::optional<ScreenBox> back;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    std::this_thread::sleep_for(50ms);
    back = view_->geometry(window);
  } while ((!back || back->w != before->w || back->h != before->h) && std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, before->x);
  EXPECT_EQ(back->y, before->y);
  EXPECT_EQ(back->w, before->w);
  EXPECT_EQ(back->h, before->h);
  EXPECT_TRUE(comes_to_show(x_, window, *after_f1, 10s)) << "the window after full screen";
  ASSERT_TRUE(game_.running());
}

TEST_P(WindowFullscreen, StartsFullScreenWhenAskedAndAltEnterGivesTheWindow) {
  const auto menu = headless_screen(TRIVOLA_EXE, "");
  ASSERT_TRUE(menu);
  const WindowId window = open({"--fullscreen"});
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(screen_comes_to_show(*menu));
  x_.focus(window);
  type({"alt+Return"});
  std::string why;
  const auto image = x_.wait_for_image(
      window, [&](const WindowImage& im) { return im.width == 1280 && shows_screen(im, *menu, &why); }, 10s);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1280);
  EXPECT_EQ(image->height, 960);
  EXPECT_TRUE(shows_screen(*image, *menu, &why)) << why;
}

// The window at the largest whole-number scale that fits the screen (3
// does not fit 1080 lines), the one asked for where it fits, and the
// largest that fits, with one line, where it does not.
TEST_P(WindowFullscreen, TheWindowsScaleFitsTheScreenAndOneTooLargeIsReducedWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    std::string err;
  };
  const Case cases[] = {
      {{}, 1280, 960, ""},
      {{"--scale", "3"}, 1280, 960,
       "trivola4: --scale 3 needs a 1920x1440 window, larger than the screen's 1920x1080; using 2\n"},
      {{"--scale", "16"}, 1280, 960,
       "trivola4: --scale 16 needs a 10240x7680 window, larger than the screen's 1920x1080; using 2\n"},
      {{"--scale", "2"}, 1280, 960, ""},
      {{"--scale", "1"}, 640, 480, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "default" : c.args.back());
    const WindowId window = open(c.args);
    ASSERT_NE(window, 0u);
    const auto size = x_.window_size(window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->first, c.width);
    EXPECT_EQ(size->second, c.height);
    ASSERT_TRUE(x_.close_window(window));
    const ProcessResult r = game_.wait(10s);
    EXPECT_TRUE(r.exited_with(0)) << r.describe();
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_P(WindowFullscreen, TheWindowCarriesTheProgramsIcon) {
  const WindowId window = open({});
  ASSERT_NE(window, 0u);
  const auto icon = view_->longs(window, "_NET_WM_ICON", XA_CARDINAL);
  ASSERT_GE(icon.size(), 2u) << "no icon on the window";
  const auto size = static_cast<int>(icon[0]);
  EXPECT_GE(size, 64) << "too small for a panel to shrink from";
  ASSERT_EQ(icon[1], icon[0]);
  ASSERT_GE(icon.size(), 2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  icon_argb(size, drawn.data());
  int differ = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i)
    if ((icon[2 + i] & 0xFFFFFFFFu) != drawn[i]) ++differ;
  EXPECT_EQ(differ, 0) << "pixels of the window's icon that are not the program's icon";
  ASSERT_TRUE(x_.close_window(window));
  EXPECT_TRUE(game_.wait(10s).exited_with(0));
}

// On a deep-colour screen (30 bits a pixel, which SDL's window surface does
// not take) the frames go through the renderer's streaming texture; full
// screen there follows the same rule. Checked by the rule alone: the X
// server keeps 10 bits a channel, and a mixed 0x2B reads back as 0x2A.
TEST(WindowFullscreenRenderer, AltEnterShowsThePictureAtTheLargestSharpScale) {
  TRIVOLA_REQUIRE_XVFB();
  const auto menu = headless_screen(TRIVOLA_EXE, "");
  const auto board = headless_screen(TRIVOLA_EXE, "j F4");
  ASSERT_TRUE(menu && board);
  XvfbSession x;
  std::string error;
  ASSERT_TRUE(x.start(error, kScreenW, kScreenH, 30)) << error;
  XView view(x.display());
  ASSERT_TRUE(view.ok());
  Process game;
  const WindowId window = x.start_program(game, {"--clock", std::to_string(kReferenceClock)}, 90s);
  ASSERT_NE(window, 0u);
  x.focus(window);
  ASSERT_TRUE(comes_to_show(x, window, *menu, 10s));
  struct Step {
    const char* name;
    std::vector<std::string> typed;
    const Framebuffer* screen;
  };
  for (const Step& step : {Step{"the menu", {"alt+Return"}, &*menu}, Step{"a piece in column 4", {"j", "F4"}, &*board}}) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(x.send_keys(step.typed, &error)) << error;
    std::string why = "no picture of the screen";
    const auto image = x.wait_for_image(
        view.root(), [&](const WindowImage& im) { return shows_full_screen_by_rule(im, *step.screen, &why); }, 15s);
    EXPECT_TRUE(image && shows_full_screen_by_rule(*image, *step.screen, &why)) << why;
  }
}

// On a deep-colour screen the frames go through SDL's renderer, whose
// output must already have the screen's size when the first frame is drawn:
// the menu of a program started full screen shows in place at once, with
// nothing typed to draw it again.
class WindowFullscreenDeepColour : public WindowFullscreen {
 protected:
  int depth() const override { return 30; }
};

TEST_P(WindowFullscreenDeepColour, StartedFullScreenTheFirstMenuShowsInPlace) {
  const auto menu = headless_screen(TRIVOLA_EXE, "");
  ASSERT_TRUE(menu);
  ASSERT_NE(open({"--fullscreen"}), 0u);
  std::string why = "no picture of the screen";
  const auto image = x_.wait_for_image(
      view_->root(), [&](const WindowImage& im) { return shows_full_screen_by_rule(im, *menu, &why); }, 10s);
  EXPECT_TRUE(image && shows_full_screen_by_rule(*image, *menu, &why)) << why;
}

#endif

INSTANTIATE_TEST_SUITE_P(Managers, WindowFullscreenDeepColour, ::testing::Values(Manager::none, Manager::evilwm),
                         [](const ::testing::TestParamInfo<Manager>& info) { return manager_name(info.param); });

INSTANTIATE_TEST_SUITE_P(Managers, WindowFullscreen, ::testing::Values(Manager::none, Manager::evilwm),
                         [](const ::testing::TestParamInfo<Manager>& info) { return manager_name(info.param); });

}  // namespace
}  // namespace trivola::test
