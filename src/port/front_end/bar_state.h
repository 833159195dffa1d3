// The state the bars' services keep for the main window and the tests: which bars are shown,
// the colour menu, the motion controller's panes and the status line's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "porvane/os/os_colors.h"

enum class Port_Bar { MotionController, Toolbox, TextPalette };
void Port_SetBarVisible(Port_Bar bar, bool visible);
// Once a bar state was set through Port_SetBarVisible, the bar services answer from it.
bool Port_BarStateKnown();
bool Port_GetBarVisible(Port_Bar bar);

struct Port_ColorMenuState {
  bool enabled = false;
  bool hasColor = false;
  OS_Color color = 0;
};
Port_ColorMenuState Port_GetColorMenuState();

// The panes redisplayed since the last take, in order, and the last speed range text.
std::vector<int32_t> Port_TakeMotionBarPaneRequests();
std::u16string Port_GetMotionBarSpeedText();

// The status line's text as the status job last showed it.
std::u16string Port_GetStatusText();
// Whether the front book can be written in place (until the shell tells, it cannot).
void Port_SetFrontBookWritable(bool writable);
bool Port_FrontBookWritableKnown();
bool Port_GetFrontBookWritable();
