// Writing a file at a path the user gave, as careful tools do: the new
// content goes to a temporary file of its own beside the old one and is
// renamed over it, so that the path holds either the old file or the whole
// new one. A symbolic link is followed and its target replaced; the file
// keeps its permissions (and, where allowed, its owner). Anything that is
// not a regular file (a directory, a FIFO, a socket, a device) is refused
// and left alone.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace trivola {

enum class WriteOutcome {
  written,
  refused,  // the path names something that must not be replaced; nothing written
  failed,   // writing or renaming failed; nothing left behind
};

// Why `path` cannot take a new file, judged now, before anything is written
// ("is a FIFO", "folder F does not exist"); empty when it can.
std::string replace_problem(const std::string& path);

// Writes the file through `write` (which returns false with the reason in
// `error`) and puts it in place. Anything but `written` leaves the reason
// in `error`, the old file untouched and no temporary file.
WriteOutcome replace_file(const std::string& path, const std::function<bool(std::FILE*, std::string& error)>& write,
                          std::string& error);

}  // namespace trivola
