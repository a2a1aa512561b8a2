/*
 * Parses a text as a key script and returns a message for the first broken expectation. A refused
 * text goes to refusal_problem, which tests the error's form and its line number. An accepted one
 * is parsed again, doubled, and the two code lists are compared.
 */
#include "support/key_script_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "shell/key_script.h"

namespace trivola::test {

namespace {

std::string refusal_problem(const KeyScript& s, std::string_view text) {
  if (!s.codes.empty()) return "refused, yet " + std::to_string(s.codes.size()) + " codes kept";
  const std::string prefix = std::string(kCheckedScriptName) + ":";
  if (s.error.rfind(prefix, 0) != 0) return "message without the script's name: " + s.error;
  for (const char ch : s.error) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) return "message byte " + std::to_string(c) + " is not printable ASCII";
  }
  if (s.error.size() > 200) return "message of " + std::to_string(s.error.size()) + " bytes";
  std::size_t line = 0;
  const char* first = s.error.data() + prefix.size();
  const char* last = s.error.data() + s.error.size();
  const auto [end, ec] = std::from_chars(first, last, line);
  // The test of end against last comes before the dereference: in `fuzz.keys:12` the digits run to
  // the end and no colon is left to read.
  if (ec != std::errc{} || end == last || *end != ':') return "message without a line number: " + s.error;
  // A text with n newlines has n + 1 lines, so `a\n` has two and an empty text has one.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (line < 1 || line > lines)
    return "line " + std::to_string(line) + " of a text of " + std::to_string(lines) + " lines";
  return "";
}

}  // namespace

std::string key_script_problem(std::string_view text) {
  const KeyScript s = parse_key_script(text, kCheckedScriptName);
  if (!s.ok) return refusal_problem(s, text);
  if (!s.error.empty()) return "accepted with a message: " + s.error;
  if (s.codes.size() > 2 * text.size())
    return std::to_string(s.codes.size()) + " codes from " + std::to_string(text.size()) + " bytes";
  // The newline keeps the first copy's last line from running into the second copy's first.
  std::string twice(text);
  twice += '\n';
  twice += text;
  const KeyScript t = parse_key_script(twice, kCheckedScriptName);
  if (!t.ok) return "accepted once but refused twice over: " + t.error;
  std::vector<std::uint8_t> expected = s.codes;
  expected.insert(expected.end(), s.codes.begin(), s.codes.end());
  if (t.codes != expected) return "the text twice over does not give the codes twice";
  return "";
}

}  // namespace trivola::test
