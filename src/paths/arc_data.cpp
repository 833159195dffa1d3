#include "paths/arc_data.h"

// No arc interior can be built yet, so no point lies on the edge of one.
int ArcInterior_IsEdgeHit(INT_Point, GObj) { return 0; }
