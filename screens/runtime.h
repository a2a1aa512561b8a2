// The run's shared platform state: backend, key sources, clocks. Internal
// to the screens layer; the game sees only graphics.h and console.h.
#pragma once

#include <cstdint>
#include <functional>

#include "screens/key_queue.h"
#include "screens/platform.h"

namespace trivola {

struct Runtime {
  PlatformConfig config;
  bool graphics_ready = false;
  DrawingState state;
  KeyQueue keys;
  std::size_t script_pos = 0;  // next code of the key script
  std::uint64_t delayed_ms = 0;
  std::int64_t start_seconds = 0;  // real clock at configuration
  std::uint32_t rand_state = 1;
  std::function<void()> script_end;
  std::function<void(unsigned)> delay_observer;
};

Runtime& runtime();

// Shows the framebuffer if anything was drawn since it was last shown.
void present_if_dirty();

// Ends the program with the graphics error unless graphics started.
void require_graphics();

}  // namespace trivola
