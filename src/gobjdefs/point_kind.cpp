// The point kind's procedures. Hit tests and Point_DriveGeometryTo run on every mouse move
// and drag frame: they read the record and the drawing tables and allocate nothing.
//
// Parents are read only after their kind is checked: a document can name any object as a
// point's parent, and a point whose parent cannot give it a place is undefined, never read
// out of its record.
#include "gobjdefs/point_kind.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "books/archive_request.h"
#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/gobj_debug.h"
#include "graphing/coord_sys.h"
#include "graphing/style_metrics.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "paths/path_api.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"

namespace {

// Byte offset of the location counted from the start of the whole record, header included, as the
// archive call below needs it.
constexpr int32_t kLocationOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(PointData, location));
constexpr double kLeastUnitDistance = 0.1;

// A double as a screen coordinate, saturated, for rectangles that may lie off the screen.
INT_Coord SaturatedCoord(double v) {
  // NaN must be caught first: clamp would pass it through, and casting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  return static_cast<INT_Coord>(std::clamp(v, static_cast<double>(kCoordMin), static_cast<double>(kCoordMax)));
}

// The location of a parent that is a point, or false.
bool PointLocation(GObj gobj, DPoint* location) {
  // The null test has to precede GObj_IsPoint, which looks into the record at once.
  if (!gobj || !GObj_IsPoint(gobj)) return false;
  *location = Point_Data(gobj)->location;
  return true;
}

// Puts a unit point beside its origin, at least 0.1 pixel to the right (horizontal) or above
// (vertical), and keeps its distance in the data thread.
void PlaceUnitPointOnAxis(GObj point, const DPoint& origin, bool horizontal) {
  // A reference into the record, so the distance is taken before the location is overwritten. With
  // the origin at (100, 100), a horizontal point dragged to (97, 130) has distance -3, is held at
  // 0.1 and lands on (100.1, 100).
  DPoint& at = Point_Data(point)->location;
  double d;
  if (horizontal) {
    d = std::max(at.x - origin.x, kLeastUnitDistance);
    at = DPoint{origin.x + d, origin.y};
  } else {
    // Screen y grows downward, so a point above its origin has the smaller y: origin 100 and point
    // 60 give 40.
    d = std::max(origin.y - at.y, kLeastUnitDistance);
    at = DPoint{origin.x, origin.y - d};
  }
  if (WebCell* data = PathData_CellsOf(point, 2)) PathData_Put(data, 0, d);
}

// The origin and orientation of a unit point's axis; false when its parents cannot give one.
bool UnitPointAxis(GObj point, GObj first, DPoint* origin, bool* horizontal) {
  switch (GObj_Deref(point)->relation) {
    case HorizontalUnitPoint_C:
    case VerticalUnitPoint_C:
      *horizontal = GObj_Deref(point)->relation == HorizontalUnitPoint_C;
      return PointLocation(first, origin);
    // The first parent is itself a unit point, and this point takes the other direction:
    // horizontal when that parent is vertical, vertical otherwise. The origin is the parent's own
    // first parent.
    case InternalRectangleUnitPoint_C:
      if (!GObj_IsPoint(first)) return false;
      *horizontal = GObj_Deref(first)->relation == VerticalUnitPoint_C;
      return PointLocation(GObj_GetParent(first, 0), origin);
    case ExternalRectangleUnitPoint_C:
      if (GObj_Deref(first)->kind != AxisKind) return false;
      *horizontal = Axis_Data(first)->horizontal != 0;
      *origin = Axis_Data(first)->origin;
      return true;
    default:
      Porvane_Assert(0, 2, "gpoints: MapPointToPath called on a point that's not onPath_C.");
      return false;
  }
}

// Projects the point's location onto its path, writing the matching path data.
void ProjectOntoPath(GObj point, GObj path, const PathKindProcs* row, const char* missingMethod) {
  Porvane_AssertFormatted(row->getNearestPoint != nullptr, 2, Path_GetPathClass(path), missingMethod);
  PointData* p = Point_Data(point);
  // A copy, because the nearest point is written back over the location the search starts from.
  // The same call fills the point's path data, so place and data stay in step.
  const DPoint from = p->location;
  row->getNearestPoint(path, &from, &p->location, nullptr, PathData_CellsOf(point, row->characteristicCells));
}

void UpdateBoundsOf(GObj point) { Point_UpdateBounds(GObj_Deref(point)); }

}  // namespace

bool GObj_IsPoint(GObj gobj) { return GObj_Deref(gobj)->kind == PointKind; }

void PointKind_DEBUG_Describe(int32_t logFile, GObj point) {
  Log_WriteString(logFile, "Point ");
  if (GObj_Deref(point)->defined) {
    const DPoint& at = Point_Data(point)->location;
    GObj_DEBUG_PrintPoint(logFile, at.x, at.y);
  }
}

// Moves the live location to page coordinates just for the drawing call and then restores it, so
// the sketch's geometry is unchanged afterwards.
void PointKind_PrintProc(OS_DrawingWindow* window, GObj point, OutputContext*) {
  DPoint& at = Point_Data(point)->location;
  const DPoint saved = at;
  Print_MapPointToPage(&at);
  OS_Render_Point(window, point);
  at = saved;
}

// Compares squared distances, which spares a square root. With radius 3, outline 2 and magnetism 4
// the reach is 9: a click 6 across and 6 down (72) hits, while 7 and 6 (85) misses.
int PointKind_isHit(INT_Point where, GObj point) {
  const GObjRecord* rec = GObj_Deref(point);
  const PointStyleMetrics& style = PointStyleMetrics_Row(rec->pointStyle);
  const DPoint& at = Point_Data(point)->location;
  const double reach = style.radius + style.outlineWidth / 2 + Sketch_GetSelectionMagnetism() + 1;
  const double ex = at.x - where.x, ey = at.y - where.y;
  return ex * ex + ey * ey <= reach * reach;
}

// Uses the bare radius, without the outline or magnetism of the point test. Rounding outward keeps
// partly covered pixels: x 10.2 with radius 3 spans 7 to 14.
int PointKind_isRectHit(const INT_Rect* rect, GObj point) {
  const double r = PointStyleMetrics_Row(GObj_Deref(point)->pointStyle).radius;
  const DPoint& at = Point_Data(point)->location;
  const INT_Rect square{SaturatedCoord(std::floor(at.x - r)), SaturatedCoord(std::floor(at.y - r)),
                        SaturatedCoord(std::ceil(at.x + r)), SaturatedCoord(std::ceil(at.y + r))};
  return RectsIntersect_UTIL(&square, rect);
}

int PointKind_postAllocInit(GObj point, void*) {
  if (point) Point_Data(point)->mergeDraggable = 1;
  return 1;
}

int32_t PointGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external) {
  const int32_t size = external->size;
  // A size of -1 is a destination of unknown size, which the writer provides.
  if (size >= 0 && size != kPointGeomBytes)
    Porvane_Assert(0, 0,
                   "FYI: PointGeomConvert() handed an external archive that's not the right size. This means the data "
                   "source is likely corrupt, unless a later version has extended generic geometry!.");
  // Too few bytes are refused before anything is converted. A larger archive still yields its
  // first two doubles, and on reading the result says that newer data was present.
  if (size >= 0 && size < kPointGeomBytes) return kArchiveErr_Malformed;
  Archive_ConvertDoubles(destination, source, 2, fromExternal);
  return fromExternal && size != kPointGeomBytes ? kArchiveErr_NewerData : 0;
}

int32_t PointKind_geomArchive(ArchiveRequest* request, GObj) {
  return GenericKind_FixedGeomArchive(request, kLocationOffset, kPointGeomBytes, PointGeomConvert, UpdateBoundsOf);
}

// The location is copied only when the flag is exactly 1; otherwise the destination keeps its old
// place and takes over just the flag.
void PointKind_copyIteratedPreImageGeometry(GObj source, GObj destination) {
  const int32_t defined = GObj_Deref(source)->defined;
  GObj_Deref(destination)->defined = defined;
  if (defined == 1) Point_Data(destination)->location = Point_Data(source)->location;
}

void PointKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform) {
  const DPoint from = Point_Data(preImage)->location;
  // Starts from the image's present place, so a transform that writes nothing leaves the point
  // where it was.
  DPoint to = Point_Data(image)->location;
  transform(&from, &to, 1, transformData);
  Point_Data(image)->location = to;
  // A semi-free image must end on its path or axis, wherever the transform put it. MapPointToPath
  // can also clear the defined flag, which is why that is tested afterwards, before the bounds are
  // updated.
  if (Constraint_Row(GObj_Deref(image)->relation).flags & kConstraintFlag_SemiFree) MapPointToPath(image);
  if (GObj_Deref(image)->defined) Point_UpdateBounds(GObj_Deref(image));
}

int32_t PointKind_GetFormattingAbilities_UTIL(GObj point) {
  // A colourisation's image takes its colour from the colourisation.
  return point && GObj_Deref(point)->relation == Colorization_C ? 0x11 : 0x13;
}

int32_t PointKind_DefaultColorSlot(GObj) { return 0; }

// Pulls the current location onto the point's path or unit axis, and marks the point undefined
// when its first parent is absent, undefined or of the wrong kind. It never sets the flag back to
// defined and does not touch the bounds; both are left to the caller.
void MapPointToPath(GObj point) {
  GObjRecord* rec = GObj_Deref(point);
  const GObj first = GObj_GetParent(point, 0);
  if (!first || !GObj_Deref(first)->defined) {
    rec->defined = 0;
    return;
  }
  if (rec->relation == OnPath_C) {
    // A parent whose kind has no path row cannot carry the point.
    const PathKindProcs* row = PathAPI_RowOf(first);
    if (!row) {
      rec->defined = 0;
      return;
    }
    ProjectOntoPath(point, first, row, "PointKind_transformer: Path #%li does not yet define its getNearestPoint() method.");
    return;
  }
  DPoint origin{};
  bool horizontal = true;
  if (!UnitPointAxis(point, first, &origin, &horizontal)) {
    rec->defined = 0;
    return;
  }
  PlaceUnitPointOnAxis(point, origin, horizontal);
}

// Stores the flag and location first, since the projections read the location as their starting
// place and may then clear the flag. Bounds and label come last, so they follow the final place.
void Point_DriveGeometryTo(GObj point, double x, double y, int32_t defined, const double* parameter, int relabel) {
  Porvane_Assert(GObj_IsPoint(point), 2, "Point_DriveGeometryTo() is being called on a non-point.");
  GObjRecord* rec = GObj_Deref(point);
  rec->defined = defined;
  Point_Data(point)->location = DPoint{x, y};
  if (rec->relation == OnPath_C) {
    const GObj path = GObj_GetParent(point, 0);
    const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
    if (!row || !GObj_Deref(path)->defined) rec->defined = 0;
    // With a parameter, the path data is derived from it and the location stays exactly as passed
    // in; no projection runs. Without one, the point is projected, but only if it is still
    // defined.
    if (row && parameter) {
      WebCell* data = PathData_CellsOf(point, row->characteristicCells);
      if (row->getCharacteristicFromParameter && data) row->getCharacteristicFromParameter(path, *parameter, data);
    } else if (row && rec->defined) {
      ProjectOntoPath(point, path, row, "MoveFreePoint: Path #%li does not yet define its getNearestPoint() method.");
    }
  } else if (Constraint_Row(rec->relation).flags & kConstraintFlag_SemiFree) {
    MapPointToPath(point);
  }
  // An undefined point keeps its old bounds and label placement.
  if (!rec->defined) return;
  Point_UpdateBounds(rec);
  if (relabel && rec->label.shown) Label_Constrain(point);
}

void SnapPointToGrid_UTIL(GObj point, int16_t tolerance) {
  GObj grid = kNullMemRef;
  const RoleSlot& role = gSketch->roles[kRole_CoordSys];
  // The role's value is read as an object only in the marked state; the object must also be a
  // defined coordinate system, or there is no grid and the point stays put.
  if (role.state == kRoleState_Marked && role.holderOrCount) {
    const GObj system = static_cast<GObj>(role.holderOrCount);
    if (GObj_Deref(system)->defined && GObj_Deref(system)->kind == CoordSysKind) grid = system;
  }
  Porvane_Assert(GObj_IsPoint(point), 2, "SnapPointToGrid_UTIL() called with non-point.");
  Porvane_Assert(gSketch->header.snapToGrid != 0, 1,
                 "SnapPointToGrid_UTIL() called when snap to grid is false. Is this intended?");
  if (!grid) return;
  GObjRecord* rec = GObj_Deref(point);
  // Constrained points get their place from their parents, and unit points must stay on their
  // axis, so neither is snapped.
  if (rec->relation != Free_C || Genus_IsA(rec->genus, UnitPoint_Genus)) return;
  DPoint& at = Point_Data(point)->location;
  // Snaps a copy, so the live location changes only if the result is accepted.
  DPoint snapped = at;
  SnapToGrid_UTIL(&snapped, grid);
  // Both axes must be strictly within the tolerance. With tolerance 5, a point at (104, 97) whose
  // grid place is (100, 100) moves there, while one at (105, 100) stays.
  if (std::fabs(snapped.x - at.x) < tolerance && std::fabs(snapped.y - at.y) < tolerance) {
    at = snapped;
    Point_UpdateBounds(rec);
  }
}

// Looks through the point's children for visible, defined lines, segments and rays, and returns
// the point at their other end if they all share it. A segment and a ray both joining A and B give
// A for B; adding a segment from B to C makes the choice ambiguous and gives null, as does having
// no such child.
GObj FindShiftConstrainAnchorPoint(GObj point) {
  if (GObj_Deref(point)->relation != Free_C) {
    Porvane_Assert(0, 1, "FindShiftConstrainAnchorPoint() called with non-free gobj! Only free points are eligible");
    return kNullMemRef;
  }
  GObj anchor = kNullMemRef;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(point)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    const GObjRecord* rec = GObj_Deref(child);
    if (!rec->defined || rec->hidden || (rec->relation != Line_C && rec->relation != Segment_C && rec->relation != Ray_C))
      continue;
    const GObj first = GObj_GetParent(child, 0);
    // The point may be either parent of the straight, so the other one is taken.
    const GObj candidate = first == point ? GObj_GetParent(child, 1) : first;
    if (!candidate || !GObj_IsPoint(candidate)) continue;  // a damaged straight names no point
    // Meeting the same anchor again is harmless; a different one ends the search with null.
    if (!anchor)
      anchor = candidate;
    else if (candidate != anchor)
      return kNullMemRef;
  }
  Porvane_Assert(!anchor || GObj_IsPoint(anchor), 2, "FindShiftConstrainAnchorPoint() returning non-NULL non-PointKind");
  return anchor;
}
