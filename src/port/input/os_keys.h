// Navigation keys: the keys that the front end hands to the core's special-key handling,
// named by their virtual-key numbers (which for Backspace, Tab, Return and Escape are also
// their characters).
#pragma once

#include <cstdint>

constexpr int32_t kVK_BACK = 8;
constexpr int32_t kVK_TAB = 9;
constexpr int32_t kVK_RETURN = 13;
constexpr int32_t kVK_ESCAPE = 27;
constexpr int32_t kVK_PRIOR = 33;
constexpr int32_t kVK_NEXT = 34;
constexpr int32_t kVK_END = 35;
constexpr int32_t kVK_HOME = 36;
constexpr int32_t kVK_LEFT = 37;
constexpr int32_t kVK_UP = 38;
constexpr int32_t kVK_RIGHT = 39;
constexpr int32_t kVK_DOWN = 40;
constexpr int32_t kVK_DELETE = 46;

// The virtual key of a Qt key (Backspace, Tab, Return, Escape, the page keys, Home, End, the
// arrows and Delete), or 0.
int32_t Win_VirtualKeyOf(int qtKey);
// The core's special-key code of the key under the modifiers held (Ctrl and Alt), or 0 when
// the key has none or is ignored under them.
int32_t Win_NavigationKeyCode(int32_t virtualKey, bool ctrl, bool alt);
// Hands the key to the core (Keypress_HandleSpecialKey with whether Shift is down, the
// front sketch current); true when the core handled it. Modifiers are read now.
bool OS_HandleNavigationKey(int32_t virtualKey);

// Tests: the core's special-key handling is answered by the handler (code, Shift) while one
// is set; none restores it.
void Win_SetSpecialKeyHandler(int (*handler)(int32_t code, int32_t shift));

// Tests: OS_IsShiftKeyDown answers down (1) or up (0) while set; -1 reads the keyboard again.
void Win_SetShiftKeyDownOverride(int32_t down);
