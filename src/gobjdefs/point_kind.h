// The point kind: a location in sketch coordinates. Free points keep the location they were
// given; constructed points are computed by their relations (gobjcons/point_constraints.h);
// points on a path and unit points are put back onto their path or axis whenever something
// moves them.
//
// Invariant: while a point is defined, its bounds are the degenerate rectangle at its
// rounded location (Point_UpdateBounds); every routine here that moves a defined point ends
// by updating them. An undefined point keeps its last location and bounds.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct ArchiveSpec;
struct OS_DrawingWindow;
struct OutputContext;

// The point's data after the object header.
struct PointData {
  DPoint location;
  int32_t mergeDraggable;  // 1: dragging the point onto an object may merge it there
  int32_t reserved;
};

constexpr uint32_t kPointRecordBytes = kGObjHeaderBytes + sizeof(PointData);
constexpr int32_t kPointGeomBytes = 16;  // x then y, in every archive form

inline PointData* Point_Data(GObj gobj) { return GObj_KindData<PointData>(gobj); }
// Whether the object is a point (its record holds PointData).
bool GObj_IsPoint(GObj gobj);

// Kind-table procedures.
void PointKind_DEBUG_Describe(int32_t logFile, GObj point);
// Draws the point at its place on the printed page.
void PointKind_PrintProc(OS_DrawingWindow* window, GObj point, OutputContext* context);
int PointKind_isHit(INT_Point where, GObj point);
int PointKind_isRectHit(const INT_Rect* rect, GObj point);
// Sets mergeDraggable; always 1, also without an object.
int PointKind_postAllocInit(GObj point, void* data);
int32_t PointKind_geomArchive(ArchiveRequest* request, GObj point);
// The external form of the location: two little-endian doubles. 37 for less than 16 bytes,
// 4 after reading the first 16 of a longer source.
int32_t PointGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external);
void PointKind_copyIteratedPreImageGeometry(GObj source, GObj destination);
void PointKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform);
int32_t PointKind_GetFormattingAbilities_UTIL(GObj point);
int32_t PointKind_DefaultColorSlot(GObj point);

// The bounds rule: the degenerate rectangle at the rounded location.
inline void Point_BoundsAt(GObjRecord* point, const DPoint& at) {
  const INT_Point p = RoundPointToCoord_UTIL(at.x, at.y);
  point->bounds = INT_Rect{p.x, p.y, p.x, p.y};
}
inline void Point_UpdateBounds(GObjRecord* point) { Point_BoundsAt(point, GObj_RecordData<PointData>(point)->location); }
// A new location and the bounds that go with it, for a procedure that holds the record.
inline void Point_PlaceAt(GObjRecord* point, const DPoint& at) {
  GObj_RecordData<PointData>(point)->location = at;
  Point_BoundsAt(point, at);
}
// Puts a constrained point (on a path, or a unit point) back onto its path or axis; an
// undefined (or missing) first parent makes the point undefined instead.
void MapPointToPath(GObj point);
// Sets a point's location and defined flag, as drags, undo, merges and loading do; a point on
// a path is projected onto it, or with a parameter takes that parameter's path data.
void Point_DriveGeometryTo(GObj point, double x, double y, int32_t defined, const double* parameter, int relabel);
// Snaps a free point to the grid of the marked coordinate system when both coordinates
// move by less than the tolerance.
void SnapPointToGrid_UTIL(GObj point, int16_t tolerance);
// The other end of the defined, shown segments, rays and lines of a free point, when they
// all share it; none when there is none or it is ambiguous.
GObj FindShiftConstrainAnchorPoint(GObj point);
