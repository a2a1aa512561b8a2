// A folder of the test's own for the files it makes: empty when the test
// starts, gone when it ends, however it ends. Its name holds the process
// and the test, so that tests run side by side (ctest -j, two builds on one
// machine) never share one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace trivola::test {

class ScratchFolderTest : public ::testing::Test {
 protected:
  // A fixture that overrides these calls them first (SetUp) or last
  // (TearDown).
  void SetUp() override;
  void TearDown() override;

  // The path of `name` in the folder.
  std::string path(const std::string& name) const;
  // Writes `bytes` to `name` in the folder; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

  std::filesystem::path dir_;
};

}  // namespace trivola::test
