// No window: frames go nowhere, delays only advance the virtual clock, and
// waiting for a key ends the run.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace trivola {

std::unique_ptr<Backend> make_headless_backend();

}  // namespace trivola
