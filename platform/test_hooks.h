// For tests and benchmarks only: what the platform lets them watch and
// steer inside one process.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/drawing/drawing_state.h"

namespace trivola {

// The drawing state as the graphics calls left it.
const DrawingState& drawing_state();

// Called when the key script is used up, just before the run ends with
// finish(0). A test throws from it to stop a scripted run without ending the
// process; if it returns, the run ends as usual.
void set_script_end_handler(std::function<void()> handler);

// Total milliseconds passed to delay() since the run was configured.
std::uint64_t delayed_ms();

// Called with the length of every delay(); tests count drawings with it.
void set_delay_observer(std::function<void(unsigned)> observer);

// Called with every code getch() hands to the game, just before it returns
// it: the screen is then the one the user saw while the key was awaited.
void set_key_read_observer(std::function<void(int code)> observer);

// Called by replace_file (platform/files/replace_file.h) once the new file is
// whole on the disk, just before it takes the old one's place, signals
// held: a test changes the folder there, as another program could at that
// moment, or sends a signal.
void set_before_placing_hook(std::function<void()> hook);

// False: replace_file writes under a temporary name of its own, as it does
// where the file system has no unnamed files; true (the default): unnamed
// where it can.
void set_unnamed_temporary_files(bool allowed);

}  // namespace trivola
