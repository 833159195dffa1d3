// The pop-up menu of custom tools that the toolbox bar's custom-tool button drops.
#pragma once

#include <cstdint>

class QWidget;

// Alignment of the menu at its anchor: its right edge at the point.
constexpr uint32_t kTrackToolMenu_RightAlign = 8;

// Shows the menu of custom tools at the screen point, owned by the window, and runs the
// chosen item; the result of running it, or 0 when nothing was chosen or the menu could not
// be built.
int32_t OS_TrackToolMenu(int32_t x, int32_t y, uint32_t alignment, QWidget* owner);
