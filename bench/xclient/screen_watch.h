// Watches an X screen from outside: when top-level windows appear, every
// rectangle that drawing changes (XDamage on the root window, raw
// rectangles), read back what is on the screen (MIT-SHM), and sends keys
// (XTest). Each change carries the time this client received it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "xclient/proc_status.h"

namespace trivola::bench {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool intersects(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct ScreenEvent {
  enum Kind { kMapped, kDamage } kind = kDamage;
  Clock::time_point at;
  Rect area;          // root coordinates: the window, or the damaged rectangle
  Window window = 0;  // kMapped only
};

// A picture as the screen holds it, 0xRRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class ScreenWatch {
 public:
  ScreenWatch() = default;
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  bool open(const std::string& display, std::string& error);
  // Disconnects; done before the server goes away.
  void close();

  // The next event, waiting until `deadline`; nullopt when none came.
  std::optional<ScreenEvent> next(Clock::time_point deadline);
  // Takes every event until none has come for `quiet`, or until `limit`.
  std::vector<ScreenEvent> settle(Clock::duration quiet, Clock::time_point limit);
  void discard_pending();

  // Whether `area` of the screen shows exactly `expected` now.
  bool shows(const Rect& area, const Picture& expected);
  // Waits until `area` shows `expected`, checking after every change that
  // touches it once no more have come for a moment (a frame may come as
  // several rectangles); the time of the change that completed it, or
  // nullopt at the deadline. Changes that arrived while the screen was
  // being read back count as possibly the completing one (the later time
  // is taken).
  std::optional<Clock::time_point> wait_for(const Rect& area, const Picture& expected, Clock::time_point deadline);

  // Gives the window the keyboard and puts the pointer over it.
  void focus(Window window, const Rect& area);
  // Presses and releases the key with this keysym; returns the time just
  // before the press left this client.
  Clock::time_point tap(unsigned long keysym);

 private:
  void read_pending(Clock::time_point at);
  bool prepare_capture(int w, int h);

  Display* display_ = nullptr;
  Window root_ = 0;
  int damage_event_base_ = 0;
  Damage damage_ = 0;
  std::deque<ScreenEvent> queue_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

}  // namespace trivola::bench
