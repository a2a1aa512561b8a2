// Everything under a folder, for a test that checks that a run changed
// nothing but what it should and left nothing behind.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace trivola::test {

// Each name under `root` (relative to it, links not followed) with what it
// is: "folder", "fifo", "socket", "character device 1:3", "block device
// 7:0", "link to TARGET", "<png>" for a file that starts as a PNG does, or
// "file " and a file's bytes.
std::map<std::string, std::string> folder_listing(const std::filesystem::path& root);

}  // namespace trivola::test
