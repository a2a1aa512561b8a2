// The run's shared platform state: backend, key sources, clocks. Internal
// to the platform layer; the game sees only graphics.h and console.h.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/drawing/drawing_state.h"
#include "platform/input/key_queue.h"
#include "platform/run.h"

namespace trivola {

struct Runtime {
  RunConfig config;
  bool graphics_ready = false;
  DrawingState state;
  KeyQueue keys;
  std::size_t script_pos = 0;  // index of the next code getch takes from the key script
  std::uint64_t delayed_ms = 0;
  std::int64_t start_seconds = 0;  // real clock at configuration
  std::uint32_t rand_state = 1;
  std::function<void()> script_end;
  std::function<void(unsigned)> delay_observer;
  std::function<void(int)> key_read_observer;
};

Runtime& runtime();

// Shows the framebuffer if anything was drawn since it was last shown.
void present_if_dirty();

// Waits on the backend until `deadline` (or, without one, until something
// happens), then ends the run if the user ended the program meanwhile.
void wait_on_backend(Backend& backend, std::optional<SteadyTime> deadline);

// Ends the program with the graphics error unless graphics started.
void require_graphics();

// Forgets the pointer's position and any press under way (a new run).
void reset_pointer();

}  // namespace trivola
