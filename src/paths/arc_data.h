// Arcs and arc interiors (kinds 12 and 13), in the least form the intersections read until
// the arc kinds exist: the circle the arc lies on, its orientation and its range of
// pseudo-angles.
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
};

constexpr uint32_t kArcRecordBytes = kGObjHeaderBytes + sizeof(ArcData);

inline ArcData* Arc_Data(GObj gobj) { return GObj_KindData<ArcData>(gobj); }
// Whether the point lies on the arc interior's edge.
int ArcInterior_IsEdgeHit(INT_Point point, GObj arcInterior);
