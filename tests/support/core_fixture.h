// Tests that need the whole framework started: each test starts it and takes it down
// again, so a test that leaks a block fails through the leak report.
#pragma once

#include <gtest/gtest.h>

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The private folder of this test run (its documents folder is <folder>/Documents).
const char* Test_PrivateFolder();
// The text of a file, or "" when it cannot be read.
std::string Test_ReadFile(const std::string& path);
