/*
 * Copies text, turning each byte the chosen mode rules out into \x and two hex digits: 0x1B
 * becomes \x1B.
 */
#include "platform/text/escape.h"

namespace trivola {

std::string escape_bytes(std::string_view text, Escape which) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare as below 0x20.
    const auto c = static_cast<unsigned char>(ch);
    const bool control = c < 0x20 || c == 0x7F;
    if (control || (which == Escape::non_ascii && c >= 0x80)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace trivola
