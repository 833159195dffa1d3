// Merge-dragging of a single point, in the least form the user drag needs until points can
// be merged by dragging them onto objects: the drag of a candidate keeps a state that names
// it, but no merge is ever proposed, so nothing is performed at the end.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

struct MergeDragState;

// The merge-drag state of a drag of the candidate from the origin; none without a candidate
// or when memory is refused (the drag then cannot merge).
MergeDragState* MergeDrag_Init(GObj candidate, const DPoint* origin);
// The object that the drag may merge.
GObj MergeDrag_GetCandidate(const MergeDragState* state);
// Follows the mouse; non-zero when the proposal changed.
int32_t MergeDrag_Update(MergeDragState* state, const DPoint* mouse);
// Whether a merge is proposed now.
int32_t MergeDrag_IsProposing(const MergeDragState* state);
// Ends merge-dragging: a proposed merge is performed unless cancelled. The state is freed.
void MergeDrag_Terminate(MergeDragState* state, int32_t cancel);
