// Horizontal runs (kind 1): the ordinary container of a line of notation. Children stand
// left to right on a common baseline, boxes lifted to the math axis of the neighbouring
// text; reintegration keeps runs tidy (no empty children, no nested runs, adjacent texts
// and equal styles merged, a stack inside a run absorbing the run).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

int32_t HorizontalNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
int32_t HorizontalNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
void HorizontalNode_TokenTour(MemRef node, MFSTour* tour);
MemRef HorizontalNode_Reintegration(MemRef node, const MFS_Style* style);
int32_t HorizontalNode_SoftbreakSplit_TourAction(MemRef node, MFS_SoftBreakRequest* request);
void HorizontalNode_DebugName(MemRef node, char* buffer, int32_t capacity);
// Completes the halves of a split inside the child with copies of the run's other
// children: those before it go in front of the left half, those after it behind the
// right half, each in a new run. 1, or 0 when memory is refused (the halves as they were).
int HorizontalNode_SplitAroundChild(MemRef run, MemRef child, MemRef* leftHalf, MemRef* rightHalf);
