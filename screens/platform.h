// How the drawing and keyboard calls reach a real screen: a backend (a
// window, or nothing at all when headless), the run's configuration, and
// the drawing state those calls share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screens/framebuffer.h"

namespace trivola {

struct DrawingState {
  int color = 15;
  int fill_pattern = 1;
  int fill_color = 15;
  int font = 0;
  int direction = 0;
  int charsize = 1;
};

const DrawingState& drawing_state();

// Where frames go and where keys come from.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the screen; on failure returns false with the reason in `error`.
  virtual bool start(std::string& error) = 0;
  // Shows the framebuffer as it is now; only changed_rect() differs from
  // what it showed last. Until the next present, redraws (expose, resize)
  // may read `fb` again: nothing is drawn between a present and the waits.
  virtual void present(const Framebuffer& fb) = 0;
  // Handles window events, queueing keys (push_key_press), for at most
  // timeout_ms (-1: until at least one event arrived; 0: only what is pending).
  virtual void wait_events(int timeout_ms) = 0;
  // True when keys come from this backend (a real keyboard).
  virtual bool has_keyboard() const = 0;
  // True when delays pass in real time.
  virtual bool real_time() const = 0;
};

struct PlatformConfig {
  std::unique_ptr<Backend> backend;
  // Keys taken instead of the keyboard, when set. Never dropped.
  std::optional<std::vector<std::uint8_t>> script;
  // time() = clock_seconds + floor(delayed ms / 1000), when set.
  std::optional<std::int64_t> clock_seconds;
  // Written when the program ends (empty: none).
  std::string screenshot_path;
};

// Installs the configuration; done once, before initgraph.
void configure_platform(PlatformConfig config);

// Ends the program: writes the screenshot if one was asked for, then exits
// with `status` (or with 1 when the screenshot could not be written).
[[noreturn]] void finish(int status);

// Replaces what happens when the key script is used up (normally finish(0)).
// Tests use it to stop a scripted run without ending the process.
void set_script_end_handler(std::function<void()> handler);

// Total milliseconds passed to delay() since start-up.
std::uint64_t delayed_ms();

// Called with the length of every delay(); tests count drawings with it.
void set_delay_observer(std::function<void(unsigned)> observer);

// Queue one key press from the keyboard: code != 0 is a character; code == 0
// is a key without one, read as 0 then `scan`. Dropped whole when full.
void push_key_press(std::uint8_t code, std::uint8_t scan = 0);

}  // namespace trivola
