// Key scripts read from a file or standard input.
#pragma once

#include <cstddef>
#include <string>

#include "shell/key_script.h"

namespace trivola {

// Larger scripts are refused rather than read into memory.
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{16} << 20;

// A key script read from a file. `unreadable` tells a file that could not
// be read at all (told like a usage error) from one that does not parse.
struct KeyFile : KeyScript {
  bool unreadable = false;
};

// Reads and parses a file ("-" is standard input).
KeyFile load_key_script(const std::string& path);

}  // namespace trivola
