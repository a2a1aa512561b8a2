// The values of the clock, the scale and the modes, wherever they come
// from: no number longer than any number could be is taken, and no
// message echoes a long value whole (a web address may hold megabytes).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/option_values.h"

namespace trivola {
namespace {

struct Parser {
  std::string option;
  std::function<bool(std::string_view, std::string&)> accepts;
  std::string smallest;  // the smallest value it takes, one digit
};

// Every row of the options' table whose value is a number, or 0 and 1 for a
// switch an address gives.
std::vector<Parser> parsers() {
  std::vector<Parser> out;
  for (const OptionRow& row : option_rows()) {
    if (row.kind == ValueKind::file || (row.kind == ValueKind::none && !row.in_address)) continue;
    out.push_back({"--" + std::string(row.name),
                   [&row](std::string_view t, std::string& e) { return parse_option_number(row, t, e).has_value(); },
                   std::to_string(row.min)});
  }
  EXPECT_EQ(out.size(), 5u) << "clock, scale, players, level, assist";
  return out;
}

TEST(OptionValues, LeadingZerosUpToTheLongestNumberOnly) {
  for (const Parser& p : parsers()) {
    std::string error;
    const std::string longest = std::string(kLongestNumber - 1, '0') + p.smallest;
    EXPECT_TRUE(p.accepts(longest, error)) << p.option << " " << longest << ": " << error;
    EXPECT_FALSE(p.accepts("0" + longest, error)) << p.option << " took " << kLongestNumber + 1 << " digits";
  }
}

TEST(OptionValues, ALongValueIsEchoedShortened) {
  for (const Parser& p : parsers()) {
    std::string error;
    const std::string whole(kLongestShownValue, '7');
    ASSERT_FALSE(p.accepts(whole, error));
    EXPECT_EQ(error.rfind(p.option + " " + whole + ": ", 0), 0u) << error;
    // A megabyte and the value's first bytes alone give the same message.
    const std::string huge = "8" + std::string(1 << 20, '9');
    ASSERT_FALSE(p.accepts(huge, error));
    EXPECT_EQ(error.rfind(p.option + " 8" + std::string(kLongestShownValue - 4, '9') + "...: ", 0), 0u)
        << error.substr(0, 100);
    EXPECT_LT(error.size(), 200u);
    std::string from_prefix;
    p.accepts(std::string_view(huge).substr(0, kLongestShownValue + 1), from_prefix);
    EXPECT_EQ(from_prefix, error) << p.option;
  }
}

}  // namespace
}  // namespace trivola
