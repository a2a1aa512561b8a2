// The values the clock and the scale take, checked the same way wherever
// they come from (the command line, a web page's address), with the same
// messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trivola {

// Latest accepted clock: the end of the year 9999.
constexpr std::int64_t kMaxClockSeconds = 253402300799;
constexpr int kMaxScale = 16;

// Seconds from 0 to kMaxClockSeconds; otherwise nothing, and `error` says
// why, naming the value as "--clock VALUE".
std::optional<std::int64_t> parse_clock_value(std::string_view text, std::string& error);

// A whole number from 1 to kMaxScale; otherwise nothing, with `error`.
std::optional<int> parse_scale_value(std::string_view text, std::string& error);

}  // namespace trivola
