// What a backend (a window, a browser canvas, or no screen at all) must do
// for the platform layer, and nothing else. The platform owns the frame,
// the key queue and the clocks; a backend shows frames and turns the user's
// input into key presses.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/framebuffer.h"

namespace trivola {

using SteadyTime = std::chrono::steady_clock::time_point;

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the screen; on failure returns false with the reason in `error`.
  virtual bool start(std::string& error) = 0;

  // Shows `fb`. Only `changed` differs from the frame shown last (the first
  // call gets the whole screen). Until the next present, the backend may read
  // `fb` again to redraw (expose, resize): nothing is drawn in between.
  virtual void present(const Framebuffer& fb, const ScreenRect& changed) = 0;

  // Handles the user's input, queueing keys with push_key_press, until
  // `deadline` has passed; with no deadline, until something has happened
  // (a key queued, the program ended). May return early: callers loop. A
  // deadline already past means: handle what is pending and return.
  virtual void wait_until(std::optional<SteadyTime> deadline) = 0;

  // Set once the user has ended the program (closed the window), with the
  // status to exit with. The platform ends the run itself, after the wait
  // returns, so that no backend is destroyed from inside its own handler.
  virtual std::optional<int> end_requested() const = 0;

  // True when keys come from this backend (a real keyboard).
  virtual bool has_keyboard() const = 0;

  // True when delays pass in real time.
  virtual bool real_time() const = 0;
};

// Queues one key press from the user: code != 0 is a character; code == 0
// is a key without one, read as 0 then `scan`. Dropped whole when the
// type-ahead queue is full.
void push_key_press(std::uint8_t code, std::uint8_t scan = 0);

// A click (or tap) of the main button at (x, y) of the 640x480 picture, as
// the backend mapped it through its scale and letterbox: queues the press
// of the click region there, like a key. Returns false, queueing nothing,
// where there is none.
bool click_at(int x, int y);

// Whether a click at (x, y) of the picture would give a key, for the
// pointer's shape.
bool clickable_at(int x, int y);

}  // namespace trivola
