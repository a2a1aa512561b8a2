// Key scripts read from a file or standard input.
#pragma once

#include <cstddef>
#include <string>

#include "platform/key_script.h"

namespace trivola {

// Larger scripts are refused rather than read into memory.
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{16} << 20;

// Reads and parses a file ("-" is standard input).
KeyScript load_key_script(const std::string& path);

}  // namespace trivola
