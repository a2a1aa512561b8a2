// The values an option takes, checked the same way wherever they come from
// (the command line, a web page's address), with the same messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/option_table.h"

namespace trivola {

// A whole number from the row's min to its max: a number's, or 0 or 1 for
// a switch given as a value (a web page's address gives --assist so);
// otherwise nothing, and `error` says why, naming the value as
// "--name VALUE".
std::optional<std::int64_t> parse_option_number(const OptionRow& row, std::string_view text, std::string& error);

}  // namespace trivola
