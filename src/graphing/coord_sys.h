// Coordinate systems and axes, in the least form the basic kinds need until subsystem 4
// builds them: the fields that points read (origins, scales, an axis's orientation and
// unit), and snapping a location to a system's grid.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/geometry/geom_types.h"

// The data after the header of a coordinate system.
struct CoordSysData {
  DPoint origin;
  double scaleX;  // pixels per unit
  double scaleY;
};

// The data after the header of an axis: the straight record, then the axis's own fields.
struct AxisData {
  StraightData straight;
  int32_t orientation;       // 0 horizontal
  int32_t reserved;
  DPoint origin;
  double unitDistance;       // pixels per unit
  int16_t boundsOffsets[4];  // added to left, top, right and bottom of both bounds
};

constexpr uint32_t kCoordSysRecordBytes = kGObjHeaderBytes + sizeof(CoordSysData);
constexpr uint32_t kAxisRecordBytes = kGObjHeaderBytes + sizeof(AxisData);

inline CoordSysData* CoordSys_Data(GObj gobj) { return GObj_KindData<CoordSysData>(gobj); }
inline AxisData* Axis_Data(GObj gobj) { return GObj_KindData<AxisData>(gobj); }

// Moves the location to the nearest point of the system's grid (a scale that is not a
// positive finite number leaves that coordinate alone).
void SnapToGrid_UTIL(DPoint* location, GObj coordSys);
// Whether one of the axis's tick labels lies under the point; the two outputs name it.
int AxisKind_TickLabelHitMatches(GObj axis, INT_Point point, int32_t* outTick, int32_t* outPart);
// Refreshes the axis's tick spacing; until axes lay out tick labels there is none to refresh.
void AxisKind_InvalidateTickLabelCache(GObj axis);
