// The path interface table and its generic procedures. The table is constant: one row per
// path class, with the kinds' own procedures where they differ from the generic ones. Rows
// of classes whose kinds are not written yet are empty, and PathAPI_Row answers them like a
// class without the procedure asked for: every caller tests the slot it calls.
#include "paths/path_api.h"

#include <algorithm>
#include <cstring>

#include "books/data_thread_archive.h"
#include "gobjdefs/circle_path.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_path.h"
#include "gobjdefs/straight_path.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

constexpr std::nullptr_t kNone = nullptr;

// Slots: data thread cells, getPointByParameter, constrainPoint, setRandomPosition,
// getNearestPoint, getParameterRangeInRect, validateParameter, WalkLocusMovePath,
// archiveData, domainType, EstimatePathLength, setDataFromParameter, getShortestPathInterval,
// userValueOfParameter, userValueOfData, getNearestPointAndUserValue, getPointFromUserValue,
// getIntersectionSupport.
constexpr PathAPIRow kLineRow = {
    2, StraightPath_getPointByParameter, GenericPath_constrainPoint, StraightPath_setRandomPosition,
    StraightPath_getNearestPoint_Proc, LinePath_getParameterRangeInRect, RayPath_validateParameter,
    StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, LinePath_domainType,
    StraightPath_EstimatePathLength, GenericPath_setDataFromParameter, GenericPath_getShortestPathInterval,
    GenericPath_userValueOfParameter, GenericPath_userValueOfData, GenericPath_getNearestPointAndUserValue,
    LinePath_getPointFromUserValue, LinePath_getIntersectionSupport};

const PathAPIRow gPathAPI[kPathClassCount] = {
    // 0 segment
    {2, StraightPath_getPointByParameter, GenericPath_constrainPoint, SegmentPath_setRandomPosition,
     StraightPath_getNearestPoint_Proc, SegmentPath_getParameterRangeInRect, GenericPath_validateParameter,
     StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, SegmentPath_domainType,
     StraightPath_EstimatePathLength, GenericPath_setDataFromParameter, GenericPath_getShortestPathInterval,
     GenericPath_userValueOfParameter, GenericPath_userValueOfData, GenericPath_getNearestPointAndUserValue,
     GenericPath_01Interval_getPointFromUserValue, SegmentPath_getIntersectionSupport},
    // 1 ray
    {2, StraightPath_getPointByParameter, GenericPath_constrainPoint, StraightPath_setRandomPosition,
     StraightPath_getNearestPoint_Proc, RayPath_getParameterRangeInRect, RayPath_validateParameter,
     StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, RayPath_domainType,
     StraightPath_EstimatePathLength, GenericPath_setDataFromParameter, GenericPath_getShortestPathInterval,
     GenericPath_userValueOfParameter, GenericPath_userValueOfData, GenericPath_getNearestPointAndUserValue,
     RayPath_getPointFromUserValue, RayPath_getIntersectionSupport},
    // 2 line
    kLineRow,
    // 3 axis: the line's procedures; its user values (slots 14 to 16) are the line's until
    // the axis kind gives its own.
    kLineRow,
    // 4 polygon
    {4, PolygonPath_getPointByParameter, PolygonPath_constrainPoint, PolygonPath_setRandomPosition,
     PolygonPath_getNearestPoint, PolygonPath_getParameterRangeInRect, GenericPath_validateParameter,
     PolygonPath_WalkLocusMovePathProc, PolygonPath_archiveData, PolygonPath_domainType,
     PolygonPath_EstimatePathLength, PolygonPath_setDataFromParameter, GenericPath_getShortestPathInterval,
     PolygonPath_userValueOfParameter, PolygonPath_userValueOfData, GenericPath_getNearestPointAndUserValue,
     GenericPath_01ClosedInterval_getPointFromUserValue, PolygonPath_getIntersectionSupport},
    // 5 circle and circle interior
    {4, CircularPath_getPointByParameter, CircularPath_constrainPoint, CircularPath_setRandomPosition,
     CircularPath_getNearestPoint, CircularPath_getParameterRangeInRect, GenericPath_validateParameter,
     CircularPath_WalkLocusMovePath_Proc, DataThreadArchiveUtil_Reals, CircularPath_domainType,
     CircularPath_EstimatePathLength, CircularPath_setDataFromParameter, CirclePath_getShortestPathInterval,
     CircularPath_userValueOfParameter, CircularPath_userValueOfData, CircularPath_getNearestPointAndUserValue,
     CircularPath_getPointFromUserValue, CircularPath_getIntersectionSupport},
    // 6 point locus
    {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
    // 7 arc
    {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
     kNone},
};

}  // namespace

const PathAPIRow* PathAPI_Row(int32_t pathClass) {
  return pathClass >= 0 && pathClass < kPathClassCount ? &gPathAPI[pathClass] : nullptr;
}

int32_t Path_GetPathClass(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].pathKind : NOT_A_PATH;
}

const PathAPIRow* PathAPI_RowOf(GObj gobj) { return PathAPI_Row(Path_GetPathClass(gobj)); }

double PathData_Get(const WebCell* data, int32_t index) {
  double value = 0.0;
  std::memcpy(&value, data + 2 * index, sizeof value);  // cells are only 4-byte aligned
  return value;
}

void PathData_Put(WebCell* data, int32_t index, double value) { std::memcpy(data + 2 * index, &value, sizeof value); }

WebCell* PathData_CellsOf(GObj point, int32_t count) {
  WebShortType length = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(point)->data, &length);
  return cells && length >= count ? cells : nullptr;
}

void GenericPath_constrainPoint(GObj path, GObj point) {
  const PathAPIRow* row = PathAPI_RowOf(path);
  Porvane_Assert(row != nullptr, 2, "gGenusInfo[PTR(thePath)->d.genus].pathKind != NOT_A_PATH");
  // A point whose data thread cannot hold its parameter (a damaged document) has no place.
  const WebCell* data = PathData_CellsOf(point, 2);
  GObjRecord* rec = GObj_Deref(point);
  if (!data || !row->getPointByParameter) {
    rec->defined = 0;
    return;
  }
  int exists = 0;
  DPoint at{};
  row->getPointByParameter(path, PathData_Get(data, 0), &at, &exists);
  Point_Data(point)->location = at;
  GObj_Deref(point)->defined = exists;
}

void GenericPath_validateParameter(GObj path, double* t, double range[2]) {
  const PathAPIRow* row = PathAPI_RowOf(path);
  double domain[2] = {0.0, 1.0};
  row->getParameterRangeInRect(path, nullptr, domain);
  if (t && (*t < domain[0] || *t > domain[1])) {
    const INT_Rect frame = gSketch->header.windowFrame;
    DPoint ignored;
    row->setRandomPosition(path, 1, &frame, nullptr, t, &ignored);
  }
  if (range) {
    range[0] = domain[0];
    range[1] = domain[1];
  }
}

int GenericPath_getShortestPathInterval(GObj path, double a, double b, double range[2], double* length, int* reversed) {
  range[0] = std::min(a, b);
  range[1] = std::max(a, b);
  *reversed = a > b;
  *length = 0.0;
  if (const PathAPIRow* row = PathAPI_RowOf(path); row && row->EstimatePathLength) row->EstimatePathLength(path, range, length);
  return 1;
}

double GenericPath_userValueOfParameter(GObj, double t) { return t; }

double GenericPath_userValueOfData(GObj, const WebCell* data) { return PathData_Get(data, 0); }

void GenericPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue) {
  double t = 0.0;
  PathAPI_RowOf(path)->getNearestPoint(path, point, nearest, &t, nullptr);
  *userValue = t;
}

void GenericPath_setDataFromParameter(GObj, double t, WebCell* data) { PathData_Put(data, 0, t); }

void GenericPath_01Interval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                  DPoint* pointOrRange) {
  if (!userValue) {
    *pointOrRange = DPoint{0.0, 1.0};
    *status = kPathStatus_PointExists;
    return;
  }
  if (!(*userValue >= 0.0 && *userValue <= 1.0)) {  // NaN lies outside too
    *status = kPathStatus_OutsideDomain;
    return;
  }
  int exists = 0;
  PathAPI_RowOf(path)->getPointByParameter(path, *userValue, pointOrRange, &exists);
  *status = exists ? kPathStatus_PointExists : ParameterNonexistingInsideDomain_Status;
}

void GenericPath_01ClosedInterval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                        DPoint* pointOrRange) {
  if (!userValue) {
    *pointOrRange = DPoint{0.0, 1.0};
    *status = kPathStatus_PointExists;
    return;
  }
  int exists = 0;
  PathAPI_RowOf(path)->getPointByParameter(path, FractionalPart_UTIL(*userValue), pointOrRange, &exists);
  *status = exists ? kPathStatus_PointExists : ParameterNonexistingInsideDomain_Status;
}
