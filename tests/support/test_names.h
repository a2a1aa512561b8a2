// Names for the cases of a parameterised test that say which case it is,
// the same in every build: without a name of its own, a case is named by
// its place in the list, and CTest would show its bytes (pointers among
// them, which change from build to build).
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace trivola::test {

// The case's place in its list, then what it is about (its text, its
// arguments, its message) in at most 48 bytes: letters and digits as they
// are, each run of other bytes one underscore ("blank" when there are
// none). The place keeps apart two cases whose texts differ only in
// punctuation.
inline std::string case_name(std::size_t index, std::string_view about) {
  std::string name = std::to_string(index) + '_';
  for (const char ch : about.substr(0, 48)) {
    if (std::isalnum(static_cast<unsigned char>(ch)))
      name += ch;
    else if (name.back() != '_')
      name += '_';
  }
  if (name.back() == '_') name.pop_back();
  return name.find('_') == std::string::npos ? name + "_blank" : name;
}

}  // namespace trivola::test
