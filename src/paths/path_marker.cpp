// Least forms: no marker data can be compared yet, so a requested marker is always new; and
// no marker keeps a kind data block to reverse.
#include "paths/path_marker.h"

#include "porvane/debug/porv_assert.h"

int PathMarker_MatchesDefinition(GObj, void*) { return 0; }

void PathMarker_ReverseDirection(MemRef) {
  Porvane_Assert(0, 1, "PathMarker_ReverseDirection() is not available yet.");
}

void PathMarker_ResetDefaultMarkCount() {}

PathMarkerStyle PathMarker_GetStyle(GObj) { return {0, 0}; }

bool PathMarker_IsDirectional(int32_t cap) { return cap >= 1 && cap <= 3; }
