// Least form of merge-dragging: the state remembers the candidate and where the drag began;
// nothing is ever proposed.
#include "drag/merge_drag.h"

#include "porvane/memory/gmem.h"

struct MergeDragState {
  GObj candidate;
  DPoint origin;
};

MergeDragState* MergeDrag_Init(GObj candidate, const DPoint* origin) {
  if (!candidate) return nullptr;
  auto* state = static_cast<MergeDragState*>(Porv_malloc(sizeof(MergeDragState), "MergeDrag_Init"));
  if (state) *state = MergeDragState{candidate, *origin};
  return state;
}

GObj MergeDrag_GetCandidate(const MergeDragState* state) { return state ? state->candidate : kNullMemRef; }

int32_t MergeDrag_Update(MergeDragState*, const DPoint*) { return 0; }

int32_t MergeDrag_IsProposing(const MergeDragState*) { return 0; }

void MergeDrag_Terminate(MergeDragState* state, int32_t) {
  if (state) Porv_free(state);
}
