// A private X server (Xvfb) for tests that run the program in a real
// window, and this process connected to it as an X client: finding the
// window, typing into it with xdotool, closing it as a window manager would,
// and reading back what it shows. Built only where the X client library is.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "support/process.h"
#include "support/xvfb_server.h"

namespace trivola::test {

// What a window shows, as 0xRRGGBB.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Where a 640x480 picture would sit in `image` if it were shown at the
// largest integer scale that fits, centred; and whether it is exactly
// `expected` there (nearest-neighbour, VGA colours) with every other pixel
// black. `why` says where the first difference is.
struct Letterbox {
  int scale = 0;
  int x = 0;
  int y = 0;
};
Letterbox letterbox_for(int width, int height);
bool shows_screen(const WindowImage& image, const Framebuffer& expected, std::string* why = nullptr);
// The same for the picture's rows y0 to y1 - 1 only.
bool shows_rows(const WindowImage& image, const Framebuffer& expected, int y0, int y1, std::string* why = nullptr);

// The screen as it must look, w x h pixels, with `screen` shown full
// screen: the picture scaled by the platform's rule, centred, in black.
WindowImage full_screen_picture(const Framebuffer& screen, int width, int height);

using WindowId = unsigned long;

class XvfbSession {
 public:
  XvfbSession() = default;
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // True when Xvfb and xdotool are both at hand; otherwise `missing` names
  // what is not.
  static bool tools_available(std::string* missing = nullptr);

  // Starts Xvfb on a free display (-displayfd) and connects to it. `depth`
  // is the screen's bits per pixel: 24, or 30 for a deep-colour display.
  bool start(std::string& error, int width = 1280, int height = 1024, int depth = 24);
  // Disconnects, then ends the server: windows on it lose their display.
  void stop();
  bool running() const { return server_.running(); }

  const std::string& display() const { return server_.display(); }
  // Environment for a program that must open its window on this server.
  Environment env() const { return server_.env(); }

  // Starts the program with `args` on this display into `program`, as a
  // user's session would start it, and waits for its window ("TRIVOLA 4");
  // 0 when none appeared within 10 s. `lifetime` bounds the program's run.
  WindowId start_program(Process& program, const std::vector<std::string>& args, std::chrono::milliseconds lifetime);
  // A viewable top-level window with this title, waited for; 0 on timeout.
  WindowId wait_for_window(const std::string& title, std::chrono::milliseconds timeout);
  std::optional<std::pair<int, int>> window_size(WindowId window);

  // Gives the window the keyboard focus.
  bool focus(WindowId window);
  // Types with xdotool into the focused window, one key name each
  // ("s", "shift+s", "Delete", "F1", "alt+Return").
  bool send_keys(const std::vector<std::string>& keys, std::string* error = nullptr);
  // Runs xdotool on this display with `args` ("mousemove", "--window", ...).
  bool xdotool(const std::vector<std::string>& args, std::string* error = nullptr);
  // Moves the pointer to (x, y) of the window and clicks `button` (1 main,
  // 2 middle, 3 right, 4 and 5 the wheel), as a user's mouse would.
  bool click(WindowId window, int x, int y, int button = 1, std::string* error = nullptr);
  // Presses the main button at (x0, y0), moves to (x1, y1) and releases.
  bool drag(WindowId window, int x0, int y0, int x1, int y1, std::string* error = nullptr);
  // Takes `keysym` (such as "p") off every key of the keyboard map. xdotool
  // then types it on a spare key that SDL does not know, so that SDL gives
  // its text alone, with no key down: as an input method commits text.
  bool unbind_keysym(const std::string& keysym);
  // Moves the window to the screen's top-left corner and resizes it, as a
  // user dragging its border would. Only what is on the screen can be
  // captured.
  bool resize(WindowId window, int width, int height);
  // Asks the window to close (WM_DELETE_WINDOW), as a window manager's
  // close button does.
  bool close_window(WindowId window);

  std::optional<WindowImage> capture(WindowId window);
  // The pointer's current shape (XFixes); nullopt where the extension's
  // client library was not built in (cursor_images_available() says).
  std::optional<WindowImage> cursor_image();
  static bool cursor_images_available();
  // One pixel of what the window shows, 0xRRGGBB.
  std::optional<std::uint32_t> pixel(WindowId window, int x, int y);

  // What a drawing into a window changed, as the server reports it
  // (XDamage): a rectangle in window pixels, and the server's clock (ms)
  // when it was drawn, which no lateness of this process can move.
  struct Damage {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long server_ms = 0;
  };
  // Every drawing into `window` is reported from now on; false when the
  // server or this build has no DAMAGE extension.
  bool watch_damage(WindowId window);
  // The next report, waiting until `deadline`.
  std::optional<Damage> next_damage(std::chrono::steady_clock::time_point deadline);
  // Whether a report has come that next_damage has not returned yet.
  bool damage_pending();
  // Captures until `good` holds or the time is up; the last capture either way.
  std::optional<WindowImage> wait_for_image(WindowId window, const std::function<bool(const WindowImage&)>& good,
                                            std::chrono::milliseconds timeout);

 private:
  // Takes what the server has sent: damage reports into damage_, the rest
  // dropped.
  void read_events();

  XvfbServer server_;
  void* connection_ = nullptr;  // Display*, kept out of this header
  int damage_event_base_ = -1;  // -1 until damage is watched
  std::deque<Damage> damage_;
};

// Whether the window comes to show `screen` exactly within `timeout`; the
// first difference when it does not.
::testing::AssertionResult comes_to_show(XvfbSession& x, WindowId window, const Framebuffer& screen,
                                         std::chrono::milliseconds timeout);

}  // namespace trivola::test

// Skips the test where Xvfb or xdotool is missing; fails instead in CI.
#define TRIVOLA_REQUIRE_XVFB()                                                          \
  do {                                                                                  \
    std::string trivola_missing_tools_;                                                 \
    if (!::trivola::test::XvfbSession::tools_available(&trivola_missing_tools_)) {      \
      if (::trivola::test::running_in_ci()) FAIL() << "missing " << trivola_missing_tools_; \
      GTEST_SKIP() << "missing " << trivola_missing_tools_;                             \
    }                                                                                   \
  } while (false)
