// A folder's append-only flag (chattr +a), for the tests of files written
// into such a folder.
#pragma once

#include <filesystem>

namespace trivola::test {

// Sets or clears the flag; false where the file system has no such flag or
// this user may not change it (only root may).
bool set_append_only(const std::filesystem::path& folder, bool on);

}  // namespace trivola::test
