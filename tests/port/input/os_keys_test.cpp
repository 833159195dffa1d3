// Navigation keys reach the core as its special-key codes, some changed or dropped under
// Ctrl and Alt.
#include <gtest/gtest.h>

#include "port/input/os_keys.h"

namespace {

TEST(NavigationKeysTest, CtrlAndAltChangeOrDropTheCode) {
  struct Case {
    int32_t key;
    bool ctrl, alt;
    int32_t code;
  };
  const Case cases[] = {
      {kVK_BACK, false, false, 6}, {kVK_DELETE, false, false, 7}, {kVK_RETURN, false, false, 8},
      {kVK_ESCAPE, false, false, 1}, {kVK_NEXT, false, false, 20},  {kVK_UP, true, false, 0},
      {kVK_LEFT, true, false, 18},  {kVK_DOWN, false, true, 16},   {kVK_TAB, false, true, 0},
      {kVK_RIGHT, true, true, 14}, {kVK_RIGHT, false, true, 14},  {kVK_UP, true, true, 0},       {65, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Win_NavigationKeyCode(c.key, c.ctrl, c.alt), c.code) << c.key << " ctrl " << c.ctrl << " alt " << c.alt;
}

}  // namespace
