// Angle markers, in the least form the roles, the labels and the measurements need: a
// marker's parents are the three points of its angle, the vertex in the middle; its record
// is read as it is.
#include "paths/angle_marker.h"

#include "labels/label.h"

namespace {

constexpr char16_t kAngleSign = 0x2220;

}  // namespace

GObj AngleMarker_GetAngleVertex(GObj marker) { return GObj_GetParent(marker, 1); }

double AngleMarker_OuterRadius(const AngleMarkerData* marker) {
  return marker->markCount < 2 ? marker->radius : (marker->markCount - 1) * marker->markSpacing + marker->radius;
}

int AngleMarker_LabelNeedsAngleSign(GObj marker, int32_t minState, int* startsWithSign) {
  if (startsWithSign) *startsWithSign = 0;
  char16_t first[2] = {0, 0};
  Label_GetLabelString(marker, minState, first, 2, 1);
  const char16_t c = first[0];
  if (c == kAngleSign && startsWithSign) *startsWithSign = 1;
  // A fixed or user label that already reads as an angle's name needs no sign in front.
  if (GObj_Deref(marker)->label.state < kLabelState_DefaultParental) return 1;
  const bool named = c == kAngleSign || (c >= 0x0380 && c <= 0x03FF) || (c >= u'a' && c <= u'z');
  return named ? 0 : 1;
}
