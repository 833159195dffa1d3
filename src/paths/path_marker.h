// Path markers, in the least form the search for an existing object and the playback of
// custom tools need until they exist.
#pragma once

#include "gobjdefs/gobj.h"

// 1 when the existing marker and the requested post-allocation data define the same marker.
int PathMarker_MatchesDefinition(GObj existing, void* requested);
// Turns the direction of the marker kept in a kind data block around (a marker played onto a
// straight found reversed). Least form: path markers keep no kind data block yet, so this is
// never reached.
void PathMarker_ReverseDirection(MemRef kindData);
// The mark count of new path markers becomes 1 again. Least form: there are no path markers
// to make yet, so there is no count to reset.
void PathMarker_ResetDefaultMarkCount();

// A marker's look: its cap style (0 crossbar, 1 open, 2 hollow, 3 solid arrow) and the
// direction of a directional cap (0 backward, 1 forward).
struct PathMarkerStyle {
  int32_t cap;
  int32_t direction;
};
// The marker's style. Least form: markers keep no style yet, so a crossbar.
PathMarkerStyle PathMarker_GetStyle(GObj marker);
// Whether a cap style points along the path (the arrows).
bool PathMarker_IsDirectional(int32_t cap);
