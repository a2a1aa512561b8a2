// Writing a file at a path the user gave, as careful tools do: the new
// content goes to a file of its own in the old one's folder (unnamed where
// the file system allows) and takes the old one's place only when it is
// whole on the disk, so that the path holds either the old file or the
// whole new one. A symbolic link is followed and its target replaced (in a
// shared sticky folder only this user's or the folder owner's links,
// platform/files/file_target.h); the file keeps its permissions (and, where
// allowed, its owner). Anything that is not a regular file (a directory, a
// FIFO, a socket, a device) is refused and left alone, also when it is put
// there while the file is written: the old file is replaced only if it is
// still the one that was checked, atomically where the file system can
// exchange two names. No temporary file is left behind, however the write
// fails or a signal ends the program (but SIGKILL, where the file system
// has no unnamed files).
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
