#include "platform/console.h"

#include <chrono>
#include <ctime>

#include "platform/runtime.h"

namespace trivola {

namespace {

void script_used_up() {
  Runtime& rt = runtime();
  if (rt.script_end) rt.script_end();
  finish(0);
}

// The next code, waited for.
int next_code() {
  Runtime& rt = runtime();
  Backend* backend = rt.config.backend.get();
  present_if_dirty();
  if (rt.keys.ready()) return rt.keys.pop();
  if (rt.config.script) {
    // The window still answers (close, expose) while the script plays.
    if (backend) wait_on_backend(*backend, kAtOnce);
    const auto& script = *rt.config.script;
    if (rt.script_pos < script.size()) return script[rt.script_pos++];
    script_used_up();
  }
  if (!backend) script_used_up();
  while (!rt.keys.ready()) wait_on_backend(*backend, std::nullopt);
  return rt.keys.pop();
}

}  // namespace

int getch() {
  const int code = next_code();
  if (const auto& observer = runtime().key_read_observer) observer(code);
  return code;
}

void delay(unsigned ms) {
  Runtime& rt = runtime();
  rt.delayed_ms += ms;
  if (rt.delay_observer) rt.delay_observer(ms);
  Backend* backend = rt.config.backend.get();
  // A game without a screen waits hundreds of times and never for real: it
  // reads no clock.
  if (!backend || !backend->real_time()) return;
  // Measured from here, so that showing the frame never lengthens it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  present_if_dirty();
  do {
    wait_on_backend(*backend, deadline);
  } while (std::chrono::steady_clock::now() < deadline);
}

std::int64_t time(std::int64_t* t) {
  const Runtime& rt = runtime();
  std::int64_t now;
  const auto elapsed = static_cast<std::int64_t>(rt.delayed_ms / 1000);
  if (rt.config.clock_seconds)
    now = *rt.config.clock_seconds + elapsed;
  else if (rt.config.backend && !rt.config.backend->real_time())
    now = rt.start_seconds + elapsed;
  else
    now = static_cast<std::int64_t>(std::time(nullptr));
  if (t) *t = now;
  return now;
}

void srand(unsigned seed) { runtime().rand_state = static_cast<std::uint32_t>(seed); }

int rand() {
  std::uint32_t& s = runtime().rand_state;
  s = s * 1103515245u + 12345u;
  return static_cast<int>((s / 65536u) % 32768u);
}

void randomize() { srand(static_cast<unsigned>(time(nullptr) & 0xFFFF)); }

int random(int num) {
  // 32-bit product, wrapping as the original arithmetic did.
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(rand()) * static_cast<std::uint32_t>(num));
  return product / 32768;
}

}  // namespace trivola
