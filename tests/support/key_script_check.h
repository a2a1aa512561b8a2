// What parse_key_script must give for any text at all, shared by the fuzz
// target and the tests that replay its inputs.
#pragma once

#include <string>
#include <string_view>

namespace trivola::test {

// The name the checked scripts are parsed under.
constexpr const char* kCheckedScriptName = "fuzz.keys";

// Parses `text` and returns what is wrong with the outcome; empty when
// nothing is:
//   - accepted: no message, at most two codes per byte of text, and the
//     text written twice (a newline between) gives the codes twice;
//   - refused: no codes, and one line of printable ASCII
//     "fuzz.keys:LINE: ..." with LINE a line of the text.
std::string key_script_problem(std::string_view text);

}  // namespace trivola::test
