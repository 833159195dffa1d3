// Arcs and arc interiors (kinds 12 and 13), in the least form the intersections and the
// measurements read until the arc kinds exist: the circle the arc lies on, its orientation,
// its range of pseudo-angles, and the derived values that Arc_VerifyTertiaryConstraints
// brings up to date from them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArcData {
  union {
    CircleGeom circle;    // centre and radius
    DPoint endpoints[2];  // a degenerate arc (orientation 0): its two endpoints
  } geom;
  int32_t orientation;  // +1 or -1; 0 for a degenerate arc, whose points are collinear
  int32_t reserved;
  double startOctAngle;  // the arc covers the pseudo-angles from start to end, the end at
  double endOctAngle;    //   most 8 beyond the start
  // Derived (Arc_VerifyTertiaryConstraints): the arc runs counter-clockwise, as seen on the
  // screen, from startAngle to endAngle, both in (-pi, pi] with y up.
  double startAngle;
  double endAngle;
  double angle;      // radians, 0 to 2 pi; 0 for a degenerate arc
  double length;     // pixels
  double perimeter;  // pixels, of an arc interior: the arc and its sides
};

constexpr uint32_t kArcRecordBytes = kGObjHeaderBytes + sizeof(ArcData);

inline ArcData* Arc_Data(GObj gobj) { return GObj_KindData<ArcData>(gobj); }
// Whether the arc lies on a circle of finite radius (its three points are not collinear).
inline bool Arc_IsFiniteCircle(const ArcData* arc) { return arc->orientation != 0; }
// Brings the arc's (or arc interior's) angles, length and perimeter up to date from its
// circle and pseudo-angle range.
void Arc_VerifyTertiaryConstraints(GObj arc);
// Whether the point lies on the arc interior's edge.
int ArcInterior_IsEdgeHit(INT_Point point, GObj arcInterior);
