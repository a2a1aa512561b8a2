/*
 * Keeps the one state object of a run, with the functions that start the run, show its frames and
 * end the process. configure_platform puts the run's fields back to their starting values,
 * present_if_dirty hands changed rows to the backend, and finish is the way out that
 * wait_on_backend takes once the backend reports an end.
 */
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/input/click_regions.h"
#include "platform/files/standard_streams.h"
#include "platform/test_hooks.h"

namespace trivola {

Runtime& runtime() {
  static Runtime rt;
  return rt;
}

// The script-end handler and the two observers are not reset here, so they carry over into the
// newly configured run.
void configure_platform(RunConfig config) {
  Runtime& rt = runtime();
  rt.config = std::move(config);
  rt.graphics_ready = false;
  rt.state = DrawingState{};
  rt.keys.clear();
  rt.script_pos = 0;
  rt.delayed_ms = 0;
  rt.start_seconds = static_cast<std::int64_t>(std::time(nullptr));
  rt.rand_state = 1;
  clear_click_regions();
  reset_pointer();
  framebuffer().fill(0);
  // Marks the blank frame as unshown, so the first present after graphics start sends it even if
  // nothing was drawn.
  set_framebuffer_dirty(true);
}

void present_if_dirty() {
  Runtime& rt = runtime();
  if (!rt.graphics_ready || !rt.config.backend || !framebuffer_dirty()) return;
  rt.config.backend->present(framebuffer(), changed_rows());
  // Cleared only after present, which still reads the changed rows.
  clear_changed();
}

void wait_on_backend(Backend& backend, std::optional<SteadyTime> deadline) {
  backend.wait_until(deadline);
  if (const std::optional<int> status = backend.end_requested()) finish(*status);
}

void require_graphics() {
  if (runtime().graphics_ready) return;
  std::fputs("\nBGI Error: Graphics not initialized (use 'initgraph')\n\n", stdout);
  std::exit(status_after_output(255));
}

void finish(int status) {
  Runtime& rt = runtime();
  if (rt.config.at_end) status = rt.config.at_end(framebuffer(), status);
  status = status_after_output(status);
  // std::exit does not unwind the stack, so the backend is destroyed explicitly, after at_end has
  // run.
  rt.config.backend.reset();
  std::exit(status);
}

void set_script_end_handler(std::function<void()> handler) { runtime().script_end = std::move(handler); }

std::uint64_t delayed_ms() { return runtime().delayed_ms; }

void set_delay_observer(std::function<void(unsigned)> observer) {
  runtime().delay_observer = std::move(observer);
}

void set_key_read_observer(std::function<void(int)> observer) { runtime().key_read_observer = std::move(observer); }

bool keys_from_user() { return !runtime().config.script; }

const std::string& window_title() { return runtime().config.window_title; }

const ProgramIcon& window_icon() { return runtime().config.window_icon; }

void push_key_press(KeyPress press) { runtime().keys.push(press); }

const DrawingState& drawing_state() { return runtime().state; }

}  // namespace trivola
