#include "shell/option_values.h"

#include <charconv>
#include <system_error>

namespace trivola {

namespace {

// "1 or 2", "1, 2 or 3"; a wider range is "WORDS from MIN to MAX".
std::string range_in_words(const OptionRow& row) {
  if (row.max - row.min > 2) {
    return std::string(row.range) + " from " + std::to_string(row.min) + " to " + std::to_string(row.max);
  }
  std::string words;
  for (std::int64_t v = row.min; v <= row.max; ++v) {
    if (v > row.min) words += v == row.max ? " or " : ", ";
    words += std::to_string(v);
  }
  return words;
}

// The value as a message names it: a megabyte of digits is not echoed.
std::string shown(std::string_view text) {
  if (text.size() <= kLongestShownValue) return std::string(text);
  return std::string(text.substr(0, kLongestShownValue - 3)) + "...";
}

}  // namespace

std::optional<std::int64_t> parse_option_number(const OptionRow& row, std::string_view text, std::string& error) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (!text.empty() && text.size() <= kLongestNumber && ec == std::errc{} && stop == end && value >= row.min &&
      value <= row.max)
    return value;
  error = "--" + std::string(row.name) + " " + shown(text) + ": not " + range_in_words(row);
  return std::nullopt;
}

}  // namespace trivola
