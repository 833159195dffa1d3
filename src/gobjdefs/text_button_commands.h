// The commands of captions and action buttons: merging a text to a point (the point and the
// text are the two most recently selected objects) and redefining an action button (the
// newest selection is the button, the others in the order selected become its targets).
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_MergeTextToPoint_actionProc(int32_t argument);
void UIC_ReparentActionButton_actionProc(int32_t argument);
