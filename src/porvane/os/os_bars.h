// What the commands ask of the main window's bars and status line: which bars are shown, the
// colour menu's state, the motion controller's panes, the status line's notice, and whether
// the front book can be saved in place.
#pragma once

#include <cstdint>

#include "porvane/os/os_colors.h"
#include "porvane/os/os_front_end.h"  // which bars are shown, whether the front book is writable

// Enables or greys the colour menu and checks the item of the common colour (none: no item).
void OS_UpdateColorMenu(int32_t anyColorable, const OS_Color* commonColor);
// The motion controller shows the pane again from its state (0..7) and the speed range
// text of pane 5.
void MotionBar_ShowPane(int32_t pane);
void MotionBar_FormatSpeedRange(const double range[2]);
// The status line will ask Status_GetMessage again: at the next idle tick, or at once when
// now is set.
void OS_NotifyStatusMessageHasChanged(int32_t now);
// Forgets a notice not yet delivered (the status module is shutting down).
void OS_CancelStatusMessageNotice();
