// The custom-tool pop-up: the core builds it into a menu of the platform, the menu is tracked
// at the button, and the choice goes back to the core.
#include "port/front_end/os_tool_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include "port/system/port_seams.h"
#include "porvane/os/os_balloons.h"
#include "porvane/tools/tool_menu.h"

int32_t OS_TrackToolMenu(int32_t x, int32_t y, uint32_t alignment, [[maybe_unused]] QWidget* owner) {
  const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
  ToolMenuRequest request{(keys & Qt::AltModifier) ? kToolMenu_Play : kToolMenu_Choose, kNullMemRef, 0};
  void* menu = OS_BalloonMenu_Create();
  if (!ToolMenu_BuildMenu(menu, &request, 0)) {
    OS_BalloonMenu_Dispose(menu);
    return 0;
  }
  QMenu* shown = Port_MenuOf(menu);
  // The anchor is a screen point already.
  QPoint at(x, y);
  if (alignment & kTrackToolMenu_RightAlign) at.rx() -= shown->sizeHint().width();
  const QAction* chosen = Port_ExecMenu(shown, at);
  const int32_t item = chosen ? chosen->data().toInt() : 0;
  if (item) ToolMenu_DoAction(item, &request, nullptr, (keys & Qt::ShiftModifier) ? 1 : 0);
  ToolMenu_Done(&request);
  OS_BalloonMenu_Dispose(menu);
  return item ? 1 : 0;
}
