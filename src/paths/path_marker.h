// Path markers, in the least form the search for an existing object needs until they exist.
#pragma once

#include "gobjdefs/gobj.h"

// 1 when the existing marker and the requested post-allocation data define the same marker.
int PathMarker_MatchesDefinition(GObj existing, void* requested);
