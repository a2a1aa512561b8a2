// What a backend (a window, a browser canvas, or no screen at all) must do
// for the platform layer, and nothing else. The platform owns the frame,
// the key queue, the pointer's rules and the clocks; a backend shows frames,
// turns the user's keys into key presses and reports the pointer
// (pointer.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/framebuffer.h"
#include "platform/input/key_press.h"

namespace trivola {

using SteadyTime = std::chrono::steady_clock::time_point;

// A deadline already past, without reading the clock: handle what is
// pending and return.
inline constexpr SteadyTime kAtOnce{};

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the screen; on failure returns false with the reason in `error`.
  virtual bool start(std::string& error) = 0;

  // Shows `fb`. Only the spans of `changed`, row by row, may differ from the
  // frame shown last (the first call gets the whole screen). Until the next
  // present, the backend may read `fb` again to redraw (expose, resize):
  // nothing is drawn in between.
  virtual void present(const Framebuffer& fb, const RowSpans& changed) = 0;

  // Handles the user's input, queueing keys with push_key_press, until
  // `deadline` has passed; with no deadline, until something has happened
  // (a key queued, the program ended). May return early: callers loop. A
  // deadline already past means: handle what is pending and return. A
  // backend that no one can give a key to ends the run (end_requested)
  // when asked to wait for one.
  virtual void wait_until(std::optional<SteadyTime> deadline) = 0;

  // Set once the user has ended the program (closed the window), with the
  // status to exit with. The platform ends the run itself, after the wait
  // returns, so that no backend is destroyed from inside its own handler.
  virtual std::optional<int> end_requested() const = 0;

  // True when delays pass in real time.
  virtual bool real_time() const = 0;
};

// A picture the system shows the program by, such as a window's icon:
// size x size pixels, 0xAARRGGBB row by row. Size 0 is none.
struct ProgramIcon {
  int size = 0;
  std::vector<std::uint32_t> argb;
};

// What the front end calls the program and the icon it gives it
// (RunConfig), for a backend whose screen has a title and an icon.
const std::string& window_title();
const ProgramIcon& window_icon();

// False while a key script plays: the user's keys and clicks then do not
// reach the game (a window still closes, redraws and goes full screen).
bool keys_from_user();

// Queues one key press from the user. Dropped whole when the type-ahead
// queue is full.
void push_key_press(KeyPress press);

}  // namespace trivola
