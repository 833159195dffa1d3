// The drag mode that the current arrow tool chooses.
#pragma once

#include <cstdint>

// The arrow tool's drag mode: 0 translate, 1 rotate (tool 2), 2 dilate (tool 3); 0 for any
// other tool (drag/affect_pool.h).
int32_t Tool_GetArrowDragMode();
// Makes the arrow of the mode the current tool kind, without activating it (no modal state
// ends, nothing is redrawn): for callers that drag as an arrow would.
void Tool_SetArrowDragMode(int32_t mode);
