// Key scripts: the keys of a run written as text, one token per key.
//
//   tokens are separated by white space; '#' starts a comment to the end of
//   the line; a key's name (platform/input/key_codes.h: F1, PgUp, Enter,
//   Space..., in any case) gives what the key gives pressed alone; a single
//   printable ASCII character is its own code (case-sensitive); 0xNN is
//   exactly that one code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trivola {

struct KeyScript {
  bool ok = false;
  std::vector<std::uint8_t> codes;  // as getch returns them, 0 before a scan code
  std::string error;                // "NAME:LINE: ..." when !ok
  std::string hint;                 // after an unknown key: the keys there are
};

// One line that names every key a script may hold, from the table.
extern const std::string kKeyNamesHint;

// `name` is what messages call the source (the file name, or "-").
KeyScript parse_key_script(std::string_view text, const std::string& name);

}  // namespace trivola
