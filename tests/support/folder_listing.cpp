/*
 * Walks the tree and stores a description of each entry under its relative path, in a map whose
 * order does not depend on the order of the walk. The kind comes from lstat, which describes a
 * link itself and not its target.
 */
#include "support/folder_listing.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <iterator>

namespace trivola::test {

namespace {

std::string device(const char* kind, const struct stat& st) {
  return std::string(kind) + " device " + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

}  // namespace

std::map<std::string, std::string> folder_listing(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string what;
    if (S_ISDIR(st.st_mode)) {
      what = "folder";
    } else if (S_ISFIFO(st.st_mode)) {
      what = "fifo";
    } else if (S_ISSOCK(st.st_mode)) {
      what = "socket";
    } else if (S_ISCHR(st.st_mode)) {
      what = device("character", st);
    } else if (S_ISBLK(st.st_mode)) {
      what = device("block", st);
    } else if (S_ISLNK(st.st_mode)) {
      what = "link to " + fs::read_symlink(e.path()).string();
    } else {
      // Fifos and devices must be ruled out before this: opening a fifo that has no writer would
      // block.
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Searching from position 0 backwards can match only at the start. PNGs are listed without
      // their bytes, so two different images compare equal.
      what = bytes.rfind("\x89PNG", 0) == 0 ? "<png>" : "file " + bytes;
    }
    all[e.path().lexically_relative(root).string()] = what;
  }
  return all;
}

}  // namespace trivola::test
