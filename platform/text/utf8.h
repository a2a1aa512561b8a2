// UTF-8, strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace trivola {

// The length of the well-formed sequence starting at text[i] (1 to 4),
// with its code point in `code_point`; 0 when the bytes there are not one.
std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t& code_point);

// Decodes UTF-8 text into code points; malformed bytes are skipped.
std::vector<char32_t> decode_utf8(std::string_view text);

}  // namespace trivola
