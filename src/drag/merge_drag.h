// Merge-dragging: while the user drags a single free point whose mergeDraggable flag is set,
// resting the pointer for half a second over a point, a path or the meeting of two paths
// proposes that object as the point's destination: it is highlighted, a sparkle plays over
// it, and the dragged point snaps onto it. Releasing while proposed merges the point there;
// the constrain modifier or moving away withdraws the proposal.
//
// The interactive drag and the user-drag motion each own at most one record: they call
// MergeDrag_Init when the drag starts, MergeDrag_Update at every step that moves the drag
// roots, and MergeDrag_Terminate when the drag ends or is abandoned.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

struct MergeDragState;

// The record of a drag of the object from the drag location; none unless the object is a
// free point with mergeDraggable set, or when memory is refused (the drag then cannot merge).
MergeDragState* MergeDrag_Init(GObj dragged, const DPoint* location);
// The dragged point of the record (none for none).
GObj MergeDrag_GetCandidate(const MergeDragState* state);
// Follows the drag location (sketch coordinates); may move it so that the point lands on the
// proposed destination. Whether a merge is proposed.
int32_t MergeDrag_Update(MergeDragState* state, DPoint* location);
// Whether a merge is proposed now.
int32_t MergeDrag_IsProposing(const MergeDragState* state);
// Ends merge-dragging: a proposal is withdrawn and, unless cancelled, merged. The record is
// freed.
void MergeDrag_Terminate(MergeDragState* state, int32_t cancel);

// What a proposal holds, for tests: the candidate objects, the intersection relation (0 a
// point, OnPath_C a path) and the destination.
struct MergeDragProposal {
  GObj first;
  GObj second;
  int32_t relation;
  DPoint destination;
};
MergeDragProposal MergeDrag_GetProposal(const MergeDragState* state);
