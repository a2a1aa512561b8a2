/*
 * Loads a whole key script into memory, from a named file or standard input, and passes the text
 * to parse_key_script. Failures to open or read, and scripts over the size limit, return early
 * with `unreadable` still set. Only a text read to its end reaches the parser, whose own errors
 * come back with `unreadable` false.
 */
#include "shell/desktop/key_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace trivola {

KeyFile load_key_script(const std::string& path) {
  KeyFile result;
  result.unreadable = true;
  const bool from_stdin = path == "-";
  std::FILE* file = from_stdin ? stdin : nullptr;
  if (!from_stdin) {
    // stat, not std::filesystem: that alone links the C++ streams and
    // locales into the program, and their pages stay resident from start-up.
    struct stat st;
    // Opening a directory for reading can succeed and fail only at the first read, so it is caught
    // here. A failed stat is passed over: fopen then supplies the errno for the message.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      result.error = "cannot read key file " + path + ": it is a directory";
      return result;
    }
    file = std::fopen(path.c_str(), "rb");
    if (!file) {
      result.error = "cannot read key file " + path + ": " + std::strerror(errno);
      return result;
    }
  }
  std::string text;
  char buf[65536];
  bool too_large = false, read_error = false;
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file);
    if (n > 0) {
      // Tested before appending, so `text` never grows past the limit; a script of exactly 16 MiB
      // is accepted.
      if (text.size() + n > kMaxKeyScriptBytes) {
        too_large = true;
        break;
      }
      text.append(buf, n);
    }
    if (n < sizeof buf) {
      read_error = std::ferror(file) != 0;
      break;
    }
  }
  // fclose may change errno, so the value left by the read is kept for the message.
  const int saved_errno = errno;
  if (!from_stdin) std::fclose(file);
  if (read_error) {
    result.error = "cannot read key file " + path + ": " + std::strerror(saved_errno);
    return result;
  }
  if (too_large) {
    result.error = "key file " + path + " is larger than 16 MiB";
    return result;
  }
  return KeyFile{parse_key_script(text, path), false};
}

}  // namespace trivola
