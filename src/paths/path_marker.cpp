// Least form: no marker data can be compared yet, so a requested marker is always new.
#include "paths/path_marker.h"

int PathMarker_MatchesDefinition(GObj, void*) { return 0; }
