/*
 * Builds key scripts and ties the platform's global hooks to one session object. The constructor
 * configures the platform, installs the hooks and only then starts graphics; from there each delay
 * reports back to the session.
 */
#include "support/headless_session.h"

#include <utility>

#include "platform/graphics.h"
#include "platform/backends/headless/headless_backend.h"
#include "platform/run.h"
#include "platform/test_hooks.h"

namespace trivola::test {

std::vector<std::uint8_t> F(int n) {
  // F1..F10 have scan codes 0x3B..0x44.
  return {0, static_cast<std::uint8_t>(0x3A + n)};
}

std::vector<std::uint8_t> ch(char c) { return {static_cast<std::uint8_t>(c)}; }

std::vector<std::uint8_t> keys(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

HeadlessSession::HeadlessSession(std::vector<std::uint8_t> script, std::optional<std::int64_t> clock_seconds) {
  RunConfig config;
  config.backend = make_headless_backend();
  config.script = std::move(script);
  config.clock_seconds = clock_seconds;
  configure_platform(std::move(config));
  set_script_end_handler([] { throw ScriptEnded{}; });
  // The length of colours_ doubles as the number of delays, so each call must add exactly one
  // entry.
  set_delay_observer([this](unsigned ms) {
    colours_.push_back(drawing_state().color);
    delayed_ms_ += ms;
  });
  int gd = DETECT;
  int gm = 0;
  initgraph(&gd, &gm, "c:\\tc\\bgi");
}

HeadlessSession::~HeadlessSession() {
  // The observer holds a pointer to this session, so it must be removed before the members it
  // writes to are gone.
  set_delay_observer(nullptr);
  set_script_end_handler(nullptr);
}

void HeadlessSession::reset_delays() {
  colours_.clear();
  delayed_ms_ = 0;
}

}  // namespace trivola::test
