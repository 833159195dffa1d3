// The path interface: one row of procedures per path class (the genus table's pathKind),
// through which points on paths, path parameters, user values and intersections of every
// path kind are reached. The kinds put their own procedures into their rows; the generic
// procedures here serve the slots in which a kind behaves like most others.
//
// Path data: an on-path point keeps its position on the path in its data thread, in the
// form of the path class (one double, the parameter, for straights; cos and sin for
// circles). The procedures read and write that data as web cells; the row's
// characteristicCells says how many cells it takes. Every output argument marked optional may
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

// The six steps a path kind offers to the intersection of plotted paths (slot 17); a null
// entry means the kind does not offer that step. Simple paths (straights, circles, arcs)
// offer the evaluation and the intersection of one stitch; stitched paths (loci, plots,
// polygons) the evaluation, the visit of their stitches and the conversion of a position
// on a stitch; loci also save and restore what evaluating them disturbs.
constexpr int32_t kPathIntersectionSaveBytes = 24;
// (data, a stitch's start and its parameter, its end and its parameter, the stitch's index).
using PathStitchVisitor = void (*)(void* data, const DPoint* start, double startParameter, const DPoint* end,
                                   double endParameter, int32_t index);
struct PathIntersectionProcs {
  // 0, 1: save the state that evaluating the path by parameter disturbs, and put it back.
  void (*savePointByParameterForIntersection)(GObj path, uint8_t save[kPathIntersectionSaveBytes]);
  void (*restorePointByParameterForIntersection)(GObj path, const uint8_t save[kPathIntersectionSaveBytes]);
  // 2: the point and its derivative with respect to the parameter; whether it exists.
  int (*calculatePointByParameterForIntersection)(GObj path, double t, DPoint* point, DPoint* derivative);
  // 3: adds each meeting of the simple path with one stitch (a segment) to the pair.
  void (*intersectSampleSegment)(GObj path, const StraightGeom* stitch, PathPair* pair, int32_t stitchIndex);
  // 4: calls the visitor for every stitch of the stitched path, in order.
  void (*visitSampleSegments)(void* data, PathStitchVisitor visitor, GObj path);
  // 5: the path parameter of the position (0 to 1) along the stitch.
  double (*sampleToPathParam)(GObj path, int32_t stitchIndex, double position);
};

// One row of gPathKindProcs: the procedures of a path kind, in slot order. Positions on a
// path come in three forms: the parameter (the argument of getPointByParameter), the
// characteristic (what a point on the path keeps in its data thread, characteristicCells
// cells) and the user value (what the user sees and motions drive).
struct PathKindProcs {
  uint16_t characteristicCells;  // 0
  // 1: the point at t; *exists says whether t lies in the path's domain.
  void (*getPointByParameter)(GObj path, double t, DPoint* point, int* exists);
  // 2: places an on-path point from its characteristic (location and defined flag).
  void (*constrainPoint)(GObj path, GObj point);
  // 3: a random position, preferring one inside the rectangle with the spread flag;
  // characteristic, value and rect optional.
  void (*setRandomPosition)(GObj path, int spread, const INT_Rect* rect, WebCell* characteristic, double* t,
                            DPoint* point);
  // 4: the nearest point of the path; parameter and characteristic optional.
  void (*getNearestPoint)(GObj path, const DPoint* point, DPoint* nearest, double* t, WebCell* characteristic);
  // 5: the parameters to draw or walk, limited to the rectangle (optional) for unbounded paths.
  void (*getVisibleDomain)(GObj path, const INT_Rect* rect, double domain[2]);
  // 6: the finite domain; a user value outside it is replaced by a visible one (each optional).
  void (*getFiniteDomain)(GObj path, double* userValue, double domain[2]);
  // 7: n samples over the parameter domain.
  void (*WalkLocusMovePath)(GObj path, int32_t n, const double domain[2], PathSampleProc sample, void* client);
  // 8: archives an on-path point's data thread.
  int32_t (*archiveDataProc)(ArchiveRequest* request);
  // 9: the domain type (kPathDomain_*).
  int32_t (*getDomainType)(GObj path);
  // 10: the length of the path over the parameter interval.
  void (*EstimatePathLength)(GObj path, const double interval[2], double* length);
  // 11: the characteristic of a parameter.
  void (*getCharacteristicFromParameter)(GObj path, double t, WebCell* characteristic);
  // 12: the shorter way from one parameter to another: its length, whether it runs toward
  // increasing parameters, and the parameter domain a walk between them uses. 1.
  int (*getShortestPathInterval)(GObj path, double from, double to, double interval[2], double* length,
                                 int* forward);
  // 13, 14: the user value of a parameter, and of a characteristic.
  double (*getUserValueFromParameter)(GObj path, double t);
  double (*GetUserValueFromCharacteristic)(GObj path, const WebCell* characteristic);
  // 15: the nearest point and its user value.
  void (*getNearestPointAndUserValue)(GObj path, const DPoint* point, DPoint* nearest, double* userValue);
  // 16: the point of a user value and its status; without a value, the domain of user values
  // (low in x, high in y) and status 0.
  void (*getPointFromUserValue)(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);
  // 17: the kind's intersection procedures.
  const PathIntersectionProcs* (*getIntersectionProcs)();
};

// The path interface, indexed by the genus's pathKind: callers test the slot they call.
extern const PathKindProcs gPathKindProcs[kPathClassCount];

// The row of a path class; null for NOT_A_PATH and any class outside 0..7.
const PathKindProcs* PathAPI_Row(int32_t pathClass);
// The path class of the object's genus; NOT_A_PATH for an object that is no path.
int32_t Path_GetPathClass(GObj gobj);
// The row of the object's path class, or null when it is no path (or its class has no row).
const PathKindProcs* PathAPI_RowOf(GObj gobj);

// One double of path data at the index (0 the first double, cells 0 and 1).
double PathData_Get(const WebCell* data, int32_t index);
void PathData_Put(WebCell* data, int32_t index, double value);
// The cells of the point's data thread when it holds at least count cells, else null.
WebCell* PathData_CellsOf(GObj point, int32_t count);

// Generic procedures (slots as above).
// Slot 2 of straights and axes: the stored parameter through getPointByParameter. Fatal for
// a path that is no path.
void GenericPath_constrainPoint(GObj path, GObj point);
// Slot 6 of the finite paths: the domain is the visible one without a rectangle; a user
// value outside it becomes that of a random position visible in the sketch's window.
void GenericPath_getFiniteDomain(GObj path, double* userValue, double domain[2]);
// Slot 12 of straights, axes and polygons: the direct way, walked over the domain its type
// gives ([0, 1] for types 0 and 1, from 0 for rays); on a closed path the other way round
// when it is strictly shorter. Fatal for a path that does not exist. 1.
int GenericPath_getShortestPathInterval(GObj path, double from, double to, double interval[2], double* length,
                                        int* forward);
// Slot 13: the row's user value of the characteristic that holds the parameter.
double GenericPath_getUserValueFromParameter(GObj path, double t);
// Slot 14 of straights and arcs: the first double of the characteristic.
double GenericPath_GetUserValueFromCharacteristic(GObj path, const WebCell* characteristic);
// Slot 15 where the user value is the parameter: the nearest point and its parameter.
void GenericPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue);
// Slot 11 of the kinds whose characteristic is the parameter itself.
void GenericPath_getCharacteristicFromParameter(GObj path, double t, WebCell* characteristic);
// Slot 16: the unit-interval version, status 2 outside [0, 1].
void GenericPath_01Interval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                  DPoint* pointOrRange);
// Closed paths over [0, 1): the fractional part of the value (also of negative ones), then
// the point there.
void GenericPath_01ClosedInterval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                        DPoint* pointOrRange);
// The closed form for a path of domain type 0, else the unit-interval form.
void GenericPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange);

// The data-thread archiver of points on paths: finds the genus of the point's path (its first
// parent for a live point, the thread header's for an image) and runs that path kind's
// archiveDataProc. 13 when the genus is unknown or no path, 37 for an external image shorter
// than the kind's characteristic, 4 (after reading it) for a longer one.
int32_t PathArchiveDataProc(ArchiveRequest* request, GObj point);
