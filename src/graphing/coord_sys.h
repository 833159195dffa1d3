// Coordinate systems and axes, in the least form the basic kinds and the roles need until
// the graphing kinds are built: the fields that points read (origins, scales, an axis's
// orientation and unit), snapping a location to a system's grid, a system's axes and their
// origins, its visibility, and the creation of a new system (not offered yet).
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
  int32_t wasMarked = 0;  // 1 while it is out of the sketch for undo after being the marked system
  int32_t reserved = 0;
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
// The system's x-axis (its first parent, when that is an axis), or none.
GObj CoordSys_GetXAxis(GObj coordSys);
// What an axis is measured from: its origin point, or the unit circle of a unit-circle axis
// (its first parent), or none.
GObj Axis_GetOriginObject(GObj axis);
// The unit form of each axis (0 plain, 1 trigonometric); axes have no trigonometric form yet.
void CoordSys_GetAxesTrigFlags(GObj coordSys, int32_t* formX, int32_t* formY);
// Whether the system and all its axes are shown.
int CoordSysVisible(GObj coordSys);
// Shows the system and its axes (without an undo step until the graphing commands have one).
void ShowCoordSys(GObj coordSys, int32_t asOneStep);
// A new coordinate system of the forms; none until coordinate systems can be built.
GObj CreateNewCoordinateSystem(int32_t unused1, int32_t formX, int32_t formY, int32_t unused2, int32_t addToSketch,
                               int32_t systemForm, const double* hint1, const double* hint2);
// Whether one of the axis's tick labels lies under the point; then *outValue is the label's
// value (in multiples of pi on a trigonometric axis) and *outOffset the point's offset along
// the axis from its origin.
int AxisKind_TickLabelHitMatches(GObj axis, INT_Point point, double* outValue, double* outOffset);
// Refreshes the axis's tick spacing; until axes lay out tick labels there is none to refresh.
void AxisKind_InvalidateTickLabelCache(GObj axis);
