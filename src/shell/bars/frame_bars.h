// The ids of the main frame's bars. The bars themselves (the format bar, the motion
// controller, the notation palette, the script view) have their own files.
#pragma once

#include <cstdint>

constexpr int32_t kID_ToolBar = 59392;
constexpr int32_t kID_StatusBar = 59393;
constexpr int32_t kID_FormatBar = 59396;
constexpr int32_t kID_NotationPalette = 59397;
constexpr int32_t kID_MotionBar = 59398;
constexpr int32_t kID_ColorButtonCommand = 32792;
