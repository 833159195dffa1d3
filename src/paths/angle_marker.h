// Angle markers, in the least form the roles, the labels and object notation need until
// angle markers exist: the marked angle's vertex, the marker's record, which the marker's
// relations are to fill, and whether its name takes an angle sign.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

// The kind data after the object header.
struct AngleMarkerData {
  int32_t markCount;      // concentric marks; 0 draws nothing
  int32_t showDirection;  // an arrowhead on the outermost mark
  DPoint vertex;
  double startAngle;  // radians, sketch frame: where the drawn sweep starts
  double endAngle;
  double sweep;  // the signed marked angle, radians, sketch frame (its negation is the measured angle)
  double startOctangle;
  double endOctangle;
  int32_t isRightAngle;
  int32_t reserved;
  double radius;       // of the innermost mark, pixels
  double markSpacing;  // between successive marks, pixels
};

constexpr uint32_t kAngleMarkerRecordBytes = kGObjHeaderBytes + sizeof(AngleMarkerData);

inline AngleMarkerData* AngleMarker_Data(GObj marker) { return GObj_KindData<AngleMarkerData>(marker); }
// The radius of the outermost mark.
double AngleMarker_OuterRadius(const AngleMarkerData* marker);

// The object at the marked angle's vertex (the middle of the marker's three points), or
// none when the marker has no such parent.
GObj AngleMarker_GetAngleVertex(GObj marker);
// Whether a name made from the marker's label (raised to at least the state) is written
// with an angle sign in front: 0 for a lasting label (state 4 and above) that begins with
// the angle sign, a Greek letter or a lower-case letter a-z, else 1; *startsWithSign, when
// given, whether the label begins with the angle sign.
int AngleMarker_LabelNeedsAngleSign(GObj marker, int32_t minState, int* startsWithSign);
