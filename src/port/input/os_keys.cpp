// The navigation-key table: one row per key with its code alone, with Ctrl (and no Alt) and
// with Alt; 0 is "ignored". With Ctrl and Alt both held, Left and Right give their Alt codes
// and every other key is ignored.
#include "port/input/os_keys.h"

#include <QGuiApplication>

#include "porvane/os/os_front_end.h"
#include "sketch/sketch.h"
#include "ui/keypress.h"

namespace {

struct NavigationRow {
  int32_t key;
  int32_t plain;
  int32_t ctrl;
  int32_t alt;
};

// Each key has one row, so the first match is the only one. Left, for example, gives 2 alone, 18
// with Ctrl and 13 with Alt.
constexpr NavigationRow kNavigationKeys[] = {
    {kVK_BACK, 6, 0, 0},   {kVK_TAB, 9, 0, 0},     {kVK_RETURN, 8, 0, 0}, {kVK_ESCAPE, 1, 0, 0},
    {kVK_PRIOR, 19, 0, 0}, {kVK_NEXT, 20, 0, 0},   {kVK_END, 12, 0, 0},   {kVK_HOME, 11, 0, 0},
    {kVK_LEFT, 2, 18, 13}, {kVK_UP, 4, 0, 15},     {kVK_RIGHT, 3, 17, 14}, {kVK_DOWN, 5, 0, 16},
    {kVK_DELETE, 7, 0, 0},
};

int (*gSpecialKeyHandler)(int32_t, int32_t) = nullptr;
// Negative means no override. OS_HandleNavigationKey does not consult it and takes Shift from the
// keyboard even while it is set.
int32_t gShiftKeyDownOverride = -1;

}  // namespace

void Win_SetSpecialKeyHandler(int (*handler)(int32_t, int32_t)) { gSpecialKeyHandler = handler; }

int32_t Win_NavigationKeyCode(int32_t virtualKey, bool ctrl, bool alt) {
  for (const NavigationRow& row : kNavigationKeys) {
    if (row.key != virtualKey) continue;
    // Tested before the single modifiers, or Ctrl+Alt+Up would return its Alt code 15 instead of
    // 0.
    if (ctrl && alt) return row.key == kVK_LEFT || row.key == kVK_RIGHT ? row.alt : 0;
    if (alt) return row.alt;
    if (ctrl) return row.ctrl;
    return row.plain;
  }
  return 0;
}

bool OS_HandleNavigationKey(int32_t virtualKey) {
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  const int32_t code = Win_NavigationKeyCode(virtualKey, held & Qt::ControlModifier, held & Qt::AltModifier);
  // Code 0 leaves before the sketch is made active and before the handler is called.
  if (!code) return false;
  // Stays in scope until the return, so the handler runs while this object is alive.
  const ActiveSketch active(gFrontmostSketch);
  // Shift never changes the code; it travels beside it as 1 or 0.
  const int32_t shift = (held & Qt::ShiftModifier) ? 1 : 0;
  const int handled = gSpecialKeyHandler ? gSpecialKeyHandler(code, shift) : Keypress_HandleSpecialKey(code, shift);
  return handled != 0;
}

bool OS_IsShiftKeyDown() {
  if (gShiftKeyDownOverride >= 0) return gShiftKeyDownOverride != 0;
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

void Win_SetShiftKeyDownOverride(int32_t down) { gShiftKeyDownOverride = down; }

int32_t Win_VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Backspace: return kVK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, so both map to Tab and Shift is passed on separately.
    case Qt::Key_Backtab: return kVK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVK_RETURN;
    case Qt::Key_Escape: return kVK_ESCAPE;
    case Qt::Key_PageUp: return kVK_PRIOR;
    case Qt::Key_PageDown: return kVK_NEXT;
    case Qt::Key_End: return kVK_END;
    case Qt::Key_Home: return kVK_HOME;
    case Qt::Key_Left: return kVK_LEFT;
    case Qt::Key_Up: return kVK_UP;
    case Qt::Key_Right: return kVK_RIGHT;
    case Qt::Key_Down: return kVK_DOWN;
    case Qt::Key_Delete: return kVK_DELETE;
    // No table row has key 0, so Win_NavigationKeyCode answers 0 for it too.
    default: return 0;
  }
}
