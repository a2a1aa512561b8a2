// The screen the program ends on when it plays a key script headless, with
// the clock fixed: what a window given the same keys must show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/framebuffer.h"
#include "support/scripted_run.h"

namespace trivola::test {

// `keys` is a key script's text; nullopt when the run failed.
std::optional<Framebuffer> headless_screen(const std::string& keys, std::int64_t clock = kReferenceClock);

}  // namespace trivola::test
