#include "shell/option_values.h"

#include <charconv>
#include <system_error>

namespace trivola {

namespace {

bool parse_integer(std::string_view text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (text.empty() || text.size() > kLongestNumber) return false;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

// The value as a message names it: a megabyte of digits is not echoed.
std::string shown(std::string_view text) {
  if (text.size() <= kLongestShownValue) return std::string(text);
  return std::string(text.substr(0, kLongestShownValue - 3)) + "...";
}

}  // namespace

std::optional<std::int64_t> parse_clock_value(std::string_view text, std::string& error) {
  std::int64_t seconds;
  if (parse_integer(text, 0, kMaxClockSeconds, seconds)) return seconds;
  error = "--clock " + shown(text) + ": not a number of seconds from 0 to " + std::to_string(kMaxClockSeconds);
  return std::nullopt;
}

std::optional<int> parse_scale_value(std::string_view text, std::string& error) {
  std::int64_t scale;
  if (parse_integer(text, 1, kMaxScale, scale)) return static_cast<int>(scale);
  error = "--scale " + shown(text) + ": not a whole number from 1 to " + std::to_string(kMaxScale);
  return std::nullopt;
}

std::optional<int> parse_players_value(std::string_view text, std::string& error) {
  std::int64_t players;
  if (parse_integer(text, 1, 2, players)) return static_cast<int>(players);
  error = "--players " + shown(text) + ": not 1 or 2";
  return std::nullopt;
}

std::optional<int> parse_level_value(std::string_view text, std::string& error) {
  std::int64_t level;
  if (parse_integer(text, 1, 3, level)) return static_cast<int>(level);
  error = "--level " + shown(text) + ": not 1, 2 or 3";
  return std::nullopt;
}

std::optional<bool> parse_assist_value(std::string_view text, std::string& error) {
  std::int64_t on;
  if (parse_integer(text, 0, 1, on)) return on == 1;
  error = "--assist " + shown(text) + ": not 0 or 1";
  return std::nullopt;
}

}  // namespace trivola
