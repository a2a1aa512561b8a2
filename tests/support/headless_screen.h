// The screen the program ends on when it plays a key script headless, with
// the clock fixed: what a window or a page given the same keys must show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/drawing/framebuffer.h"
#include "support/scripted_run.h"

namespace trivola::test {

// Runs the program `exe` with `keys` (a key script's text); nullopt, with
// the reason in `error` when given, when the run failed.
std::optional<Framebuffer> headless_screen(const std::string& exe, const std::string& keys,
                                           std::int64_t clock = kReferenceClock, std::string* error = nullptr);

}  // namespace trivola::test
