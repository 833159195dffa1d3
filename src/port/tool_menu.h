// The pop-up menu of custom tools that the toolbox bar's custom-tool button drops.
#pragma once

#include <cstdint>

class QWidget;

// Alignment of the menu at its anchor: its right edge at the point.
constexpr uint32_t kTrackToolMenu_RightAlign = 8;

// Shows the menu of custom tools at the window's point (Alt held: the tools that play on the
// selection) and runs the chosen item (Shift held shows the script view with a chosen tool);
// 1 when an item was chosen, 0 when nothing was chosen or the menu could not be built.
int32_t OS_TrackToolMenu(int32_t x, int32_t y, uint32_t alignment, QWidget* owner);

class QMenu;
// The menu behind a handle of OS_BalloonMenu_Create or OS_Menu_AppendSubmenu.
QMenu* Port_MenuOf(void* menu);
