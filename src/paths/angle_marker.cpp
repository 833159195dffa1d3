// Angle markers, in the least form the roles and the labels need: a marker's parents are
// the three points of its angle, the vertex in the middle; its record is read as it is.
#include "paths/angle_marker.h"

GObj AngleMarker_GetAngleVertex(GObj marker) { return GObj_GetParent(marker, 1); }

double AngleMarker_OuterRadius(const AngleMarkerData* marker) {
  return marker->markCount < 2 ? marker->radius : (marker->markCount - 1) * marker->markSpacing + marker->radius;
}

int AngleMarker_LabelNeedsAngleSign(GObj, int32_t, int* startsWithSign) {
  if (startsWithSign) *startsWithSign = 0;
  return 0;
}
