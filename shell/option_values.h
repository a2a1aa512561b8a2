// The values an option takes, checked the same way wherever they come from
// (the command line, a web page's address), with the same messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/option_table.h"

namespace trivola {

// The longest value a message echoes whole; a longer one is shown as its
// first bytes and "...". No number these parsers take is longer than
// kLongestNumber bytes (a value longer than that is refused, leading
// zeros or not), so a reader of an address needs copy no more than
// kLongestShownValue + 1 bytes of one to check it and say why it is wrong.
constexpr std::size_t kLongestShownValue = 60;
constexpr std::size_t kLongestNumber = 20;

// A whole number from the row's min to its max: a number's, or 0 or 1 for
// a switch given as a value (a web page's address gives --assist so);
// otherwise nothing, and `error` says why, naming the value as
// "--name VALUE".
std::optional<std::int64_t> parse_option_number(const OptionRow& row, std::string_view text, std::string& error);

}  // namespace trivola
