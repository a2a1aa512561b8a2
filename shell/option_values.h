// The values the clock, the scale, the players, the level and the assist
// take, checked the same way wherever they come from (the command line, a
// web page's address), with the same messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trivola {

// Latest accepted clock: the end of the year 9999.
constexpr std::int64_t kMaxClockSeconds = 253402300799;
constexpr int kMaxScale = 16;
// The longest value a message echoes whole; a longer one is shown as its
// first bytes and "...". No number these parsers take is longer than
// kLongestNumber bytes (a value longer than that is refused, leading
// zeros or not), so a reader of an address needs copy no more than
// kLongestShownValue + 1 bytes of one to check it and say why it is wrong.
constexpr std::size_t kLongestShownValue = 60;
constexpr std::size_t kLongestNumber = 20;

// Seconds from 0 to kMaxClockSeconds; otherwise nothing, and `error` says
// why, naming the value as "--clock VALUE".
std::optional<std::int64_t> parse_clock_value(std::string_view text, std::string& error);

// A whole number from 1 to kMaxScale; otherwise nothing, with `error`.
std::optional<int> parse_scale_value(std::string_view text, std::string& error);

// The number of players, 1 or 2, and the computer's level, 1 to 3;
// otherwise nothing, with `error` naming the value as "--players VALUE" or
// "--level VALUE".
std::optional<int> parse_players_value(std::string_view text, std::string& error);
std::optional<int> parse_level_value(std::string_view text, std::string& error);

// The hint and undo on (1) or off (0), as a web page's address gives them
// (the command line's --assist is a switch); otherwise nothing, with
// `error` naming the value as "--assist VALUE".
std::optional<bool> parse_assist_value(std::string_view text, std::string& error);

}  // namespace trivola
