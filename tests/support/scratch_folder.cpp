/*
 * Builds a folder name from the process id, suite and test, and creates that folder before each
 * test and removes it after.
 */
#include "support/scratch_folder.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/process.h"

namespace trivola::test {

void ScratchFolderTest::SetUp() {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  // Parameterised tests' names hold slashes.
  std::string name = "trivola-" + std::to_string(::getpid()) + "-" + test.test_suite_name() + "-" + test.name();
  // A slash left in would make nested folders, and TearDown would remove only the innermost.
  std::replace(name.begin(), name.end(), '/', '-');
  dir_ = std::filesystem::path(temp_dir()) / name;
  // Clears what a killed run with the same process id may have left.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void ScratchFolderTest::TearDown() { std::filesystem::remove_all(dir_); }

std::string ScratchFolderTest::path(const std::string& name) const { return (dir_ / name).string(); }

std::string ScratchFolderTest::write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(path(name), std::ios::binary) << bytes;
  return path(name);
}

}  // namespace trivola::test
