// The path interface: one row of procedures per path class (the genus table's pathKind),
// through which points on paths, path parameters, user values and intersections of every
// path kind are reached. The kinds put their own procedures into their rows; the generic
// procedures here serve the slots in which a kind behaves like most others.
//
// Path data: an on-path point keeps its position on the path in its data thread, in the
// form of the path class (one double, the parameter, for straights; cos and sin for
// circles). The procedures read and write that data as web cells; the row's
// dataThreadCells says how many cells it takes. Every output argument marked optional may
// be null. Points on paths are evaluated on every drag frame: nothing here allocates.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/web.h"

struct ArchiveRequest;
struct PathPair;

// Domain types (slot 9).
constexpr int32_t kPathDomain_ClosedLoop = 0;
constexpr int32_t kPathDomain_UnitInterval = 1;
constexpr int32_t kPathDomain_HalfLine = 2;
constexpr int32_t kPathDomain_WholeLine = 3;

// Statuses of getPointFromUserValue (slot 16).
constexpr int32_t kPathStatus_PointExists = 0;
constexpr int32_t ParameterNonexistingInsideDomain_Status = 1;
constexpr int32_t kPathStatus_OutsideDomain = 2;

constexpr int32_t kPathClassCount = 8;  // classes 0..7; NOT_A_PATH (9) has no row

// (client data, parameter, point, exists): one sample of a walk along a path.
using PathSampleProc = void (*)(void* client, double t, const DPoint* point, int exists);

// The six steps a path class offers to the intersection of stitched paths (slot 17); a null
// entry means the class does not offer that step.
struct PathIntersectionSupport {
  const void* reserved1;
  const void* reserved2;
  // The point and direction at the parameter; whether the parameter lies in the domain.
  int (*pointAndTangentAtParameter)(GObj path, double t, DPoint* point, DPoint* direction);
  // Intersects a segment with the path and records each meeting in the pair's cache.
  void (*addSegmentIntersections)(GObj path, const StraightGeom* segment, PathPair* pair, int32_t client);
  // Visits the path's edges in order (polygons): for edge i, (client, its start vertex and
  // the parameter there, its end vertex and the parameter there, i).
  void (*visitEdges)(void* client,
                     void (*edge)(void* client, const DPoint* start, double startParameter, const DPoint* end,
                                  double endParameter, int32_t index),
                     GObj path);
  // The path parameter of a position on one of its edges (polygons).
  double (*edgeParameter)(GObj path, int32_t edge, double position);
};

struct PathAPIRow {
  uint16_t dataThreadCells;  // 0
  // 1: the point at t; *exists says whether t lies in the path's domain.
  void (*getPointByParameter)(GObj path, double t, DPoint* point, int* exists);
  // 2: places an on-path point from its data thread (location and defined flag).
  void (*constrainPoint)(GObj path, GObj point);
  // 3: a random position, preferring one inside the rectangle with the spread flag; data,
  // t and rect optional.
  void (*setRandomPosition)(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* t, DPoint* point);
  // 4: the nearest point of the path; t and data optional.
  void (*getNearestPoint)(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* data);
  // 5: the parameters of the path, limited to the rectangle (optional) for unbounded paths.
  void (*getParameterRangeInRect)(GObj path, const INT_Rect* rect, double range[2]);
  // 6: replaces a parameter or range (each optional) that lies outside the domain.
  void (*validateParameter)(GObj path, double* t, double range[2]);
  // 7: n samples over the parameter range.
  void (*WalkLocusMovePath)(GObj path, int32_t n, const double range[2], PathSampleProc sample, void* client);
  // 8: archives an on-path point's data thread.
  int32_t (*archiveData)(ArchiveRequest* request);
  // 9: the domain type.
  int32_t (*domainType)();
  // 10: the length of the path over the parameter range.
  void (*EstimatePathLength)(GObj path, const double range[2], double* length);
  // 11: the path data of a parameter.
  void (*setDataFromParameter)(GObj path, double t, WebCell* data);
  // 12: the shorter way from a to b: the range to travel, its length, whether it runs
  // backwards. 1.
  int (*getShortestPathInterval)(GObj path, double a, double b, double range[2], double* length, int* reversed);
  // 13, 14: the user value of a parameter, and of path data.
  double (*userValueOfParameter)(GObj path, double t);
  double (*userValueOfData)(GObj path, const WebCell* data);
  // 15: the nearest point and its user value.
  void (*getNearestPointAndUserValue)(GObj path, const DPoint* point, DPoint* nearest, double* userValue);
  // 16: the point of a user value and its status; without a value, the range of user values
  // (low in x, high in y) and status 0.
  void (*getPointFromUserValue)(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);
  // 17: the class's intersection support.
  const PathIntersectionSupport* (*getIntersectionSupport)();
};

// The row of a path class; null for NOT_A_PATH and any class outside 0..7.
const PathAPIRow* PathAPI_Row(int32_t pathClass);
// The path class of the object's genus; NOT_A_PATH for an object that is no path.
int32_t Path_GetPathClass(GObj gobj);
// The row of the object's path class, or null when it is no path (or its class has no row).
const PathAPIRow* PathAPI_RowOf(GObj gobj);

// One double of path data at the index (0 the first double, cells 0 and 1).
double PathData_Get(const WebCell* data, int32_t index);
void PathData_Put(WebCell* data, int32_t index, double value);
// The cells of the point's data thread when it holds at least count cells, else null.
WebCell* PathData_CellsOf(GObj point, int32_t count);

// Generic procedures (slots as above).
void GenericPath_constrainPoint(GObj path, GObj point);
void GenericPath_validateParameter(GObj path, double* t, double range[2]);
int GenericPath_getShortestPathInterval(GObj path, double a, double b, double range[2], double* length, int* reversed);
double GenericPath_userValueOfParameter(GObj path, double t);
double GenericPath_userValueOfData(GObj path, const WebCell* data);
void GenericPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue);
void GenericPath_setDataFromParameter(GObj path, double t, WebCell* data);
// The unit-interval version: status 2 outside [0, 1].
void GenericPath_01Interval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                  DPoint* pointOrRange);
// Closed paths over [0, 1): the fractional part of the value, then the point there.
void GenericPath_01ClosedInterval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                        DPoint* pointOrRange);
