#include "support/core_fixture.h"

#include <fstream>
#include <sstream>

#include "porvane/porv_init.h"

void CoreTest::SetUp() { ASSERT_EQ(Porv_initialize(), 1); }

void CoreTest::TearDown() {
  if (Porv_IsInitialized()) Porv_terminate();
}

std::string Test_ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
