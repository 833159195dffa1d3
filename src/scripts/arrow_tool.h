// The arrow tool's settings that drags read, in the least form until the toolbox exists:
// the drag mode is plain settable state.
#pragma once

#include <cstdint>

// The arrow tool's drag mode: 0 translate, 1 rotate, 2 dilate (drag/affect_pool.h).
int32_t Tool_GetArrowDragMode();
// Until the toolbox chooses the arrow, whoever needs another mode sets it.
void Tool_SetArrowDragMode(int32_t mode);
