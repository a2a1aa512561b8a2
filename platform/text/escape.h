// Bytes a message cannot show as they are, written as \xNN instead, so that
// what the user typed or fed in never breaks the message's one line or
// drives the terminal.
#pragma once

#include <string>
#include <string_view>

namespace trivola {

enum class Escape {
  controls,   // C0 controls and DEL; other bytes (UTF-8 text) as they are
  non_ascii,  // everything but printable ASCII
};

std::string escape_bytes(std::string_view text, Escape which);

}  // namespace trivola
