// Where a file written at a path the user gave ends up: the path itself, or
// the file a chain of symbolic links starting there names, found with the
// folder that holds it open, so that everything done to it afterwards is
// done relative to that folder and a folder renamed or replaced by a link
// meanwhile cannot send the file elsewhere.
//
// The links are followed by the program, not by the kernel, so the rule the
// kernel applies to links in shared folders (protected_symlinks) is applied
// here too: in a sticky folder that others may write (a shared /tmp), a link
// is followed only when it belongs to this user or to the folder's owner.
// Another user's link there is refused, as the kernel refuses to follow it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace trivola {

struct FileTarget {
  FileTarget() = default;
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;
  FileTarget(FileTarget&& other) noexcept;
  FileTarget& operator=(FileTarget&& other) noexcept;
  ~FileTarget();

  int folder = -1;          // the folder holding `name`, open; -1 when it could not be opened
  int folder_errno = 0;     // why not (ENOENT: no such folder)
  std::string folder_path;  // that folder as reached from the working folder
  std::string name;         // the file's name in it
  std::string path;         // the path the chain of links ends at, for messages
  bool followed = false;    // `path` came from following a link
  bool exists = false;      // something is there; `st` says what
  struct stat st {};
  std::string problem;      // non-empty: must not be written
};

// Follows `path` as described above. A target that is not a regular file,
// a read-only file, a link loop and a refused link are problems; a folder
// that does not exist is not (folder_errno says so).
FileTarget find_file_target(const std::string& path);

// What a mode that is not a regular file's is called in a message: "a FIFO".
const char* kind_of(mode_t mode);

}  // namespace trivola
