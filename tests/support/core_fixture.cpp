/*
 * Starts the framework before each test and looks for leaks after shutdown.
 */
#include "support/core_fixture.h"

#include <fstream>
#include <sstream>

#include "porvane/porv_init.h"
#include "sketch/sketch_mouse.h"
#include "support/test_reports.h"

void CoreTest::SetUp() {
  SketchMouse_Debug_Reset();  // the one mouse of the process outlives every test
  ASSERT_EQ(Porv_initialize(), 1);
}

void CoreTest::TearDown() {
  // With the framework not running, after a failed start for instance, the leak check is skipped
  // too.
  if (!Porv_IsInitialized()) return;
  Porv_terminate();
  Test_ExpectNoLeakReport();
}

std::string Test_ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
