// The in-process platform the microbenchmarks run on: headless (delays
// only advance the virtual clock), graphics started, keys from a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trivola::bench {

// Thrown by getch() when the script is used up.
struct ScriptEnded {};

// The fixed clock of the reference screenshots: the computer's random
// columns, and so whole games, repeat exactly.
constexpr std::int64_t kFixedClock = 1700000000;

// Key codes from key-script text ("j F4 F2"); aborts on a bad script.
std::vector<std::uint8_t> key_codes(std::string_view text);

// Starts the platform afresh: headless, graphics on, `script` as the keys.
void start_headless(std::vector<std::uint8_t> script = {}, std::optional<std::int64_t> clock = kFixedClock);

// Runs the whole program until its script is used up.
void run_program_until_script_ends();

}  // namespace trivola::bench
