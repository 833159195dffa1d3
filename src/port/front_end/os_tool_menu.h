// The pop-up menu of custom tools that the toolbox bar's custom-tool button drops.
#pragma once

#include <cstdint>

class QWidget;

// Alignment of the menu at its anchor: its right edge at the point.
constexpr uint32_t kTrackToolMenu_RightAlign = 8;

// Shows the menu of custom tools at the screen point (Alt held: the tools that play on the
// selection) and runs the chosen item (Shift held shows the script view with a chosen tool);
// 1 when an item was chosen, 0 when nothing was chosen or the menu could not be built.
int32_t OS_TrackToolMenu(int32_t x, int32_t y, uint32_t alignment, QWidget* owner);

class QMenu;
// The menu behind a handle of OS_BalloonMenu_Create or OS_Menu_AppendSubmenu.
QMenu* Port_MenuOf(void* menu);

// The tool folder's loader: a job of priority 2 that walks the tool folder one entry a
// tick, five folders deep, and hands each tool document to the core's tool-folder list.
struct Job;
class QString;
// The job's step (with runToCompletion, the whole rest of the scan); nonzero while there is
// more to do.
int32_t LoadToolFolder_ActionProc(Job* job, int32_t runToCompletion);
// The scan's file procedure: a file whose path ends in ".fgx" (any case) is a tool
// document named by its file name cut at its last "."; always 1.
int32_t LoadToolFolder_FileProc(const QString& fullPath, const QString& fileName, uint32_t attributes, void* userData);
