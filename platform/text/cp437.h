// Code page 437, the character set of the game's texts and keys.
#pragma once

#include <cstdint>
#include <optional>

namespace trivola {

// The code page 437 byte for a Unicode code point, when it has one (control
// characters have none: they come from key downs, not text).
std::optional<std::uint8_t> cp437_from_unicode(char32_t code_point);

}  // namespace trivola
