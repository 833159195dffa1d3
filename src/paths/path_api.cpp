// The path interface table and its generic procedures. The table is constant: one row per
// path kind, with the kinds' own procedures where they differ from the generic ones. A slot
// a kind does without is null, and every caller tests the slot it calls.
#include "paths/path_api.h"

#include <algorithm>
#include <cstring>

#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "gobjdefs/circle_path.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_path.h"
#include "gobjdefs/straight_path.h"
#include "graphing/axis_kind.h"
#include "paths/arc_path.h"
#include "paths/point_locus_path.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

constexpr std::nullptr_t kNone = nullptr;

// Slots: characteristicCells, getPointByParameter, constrainPoint, setRandomPosition,
// getNearestPoint, getVisibleDomain, getFiniteDomain, WalkLocusMovePath, archiveDataProc,
// getDomainType, EstimatePathLength, getCharacteristicFromParameter, getShortestPathInterval,
// getUserValueFromParameter, GetUserValueFromCharacteristic, getNearestPointAndUserValue,
// getPointFromUserValue, getIntersectionProcs.
constexpr PathKindProcs kLineRow = {
    2, StraightPath_getPointByParameter, GenericPath_constrainPoint, StraightPath_setRandomPosition,
    StraightPath_getNearestPoint_Proc, LinePath_getVisibleDomain, RayPath_getFiniteDomain,
    StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, LinePath_getDomainType,
    StraightPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter, GenericPath_getShortestPathInterval,
    GenericPath_getUserValueFromParameter, GenericPath_GetUserValueFromCharacteristic, GenericPath_getNearestPointAndUserValue,
    LinePath_getPointFromUserValue, LinePath_getIntersectionProcs};

}  // namespace

// Row order is the index: PathAPI_Row picks the row whose position equals the pathKind, so a row
// inserted in the middle would hand later kinds their neighbour's procedures without a compile
// error. The first number of a row counts 4-byte cells, so 2 is one double and 4 is two. It must
// agree with what the kind's procedures read and write, because PathArchiveDataProc sizes external
// images from it.
const PathKindProcs gPathKindProcs[kPathClassCount] = {
    // 0 segment
    {2, StraightPath_getPointByParameter, GenericPath_constrainPoint, SegmentPath_setRandomPosition,
     StraightPath_getNearestPoint_Proc, SegmentPath_getVisibleDomain, GenericPath_getFiniteDomain,
     StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, SegmentPath_getDomainType,
     StraightPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter, GenericPath_getShortestPathInterval,
     GenericPath_getUserValueFromParameter, GenericPath_GetUserValueFromCharacteristic, GenericPath_getNearestPointAndUserValue,
     GenericPath_01Interval_getPointFromUserValue, SegmentPath_getIntersectionProcs},
    // 1 ray
    {2, StraightPath_getPointByParameter, GenericPath_constrainPoint, StraightPath_setRandomPosition,
     StraightPath_getNearestPoint_Proc, RayPath_getVisibleDomain, RayPath_getFiniteDomain,
     StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, RayPath_getDomainType,
     StraightPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter, GenericPath_getShortestPathInterval,
     GenericPath_getUserValueFromParameter, GenericPath_GetUserValueFromCharacteristic, GenericPath_getNearestPointAndUserValue,
     RayPath_getPointFromUserValue, RayPath_getIntersectionProcs},
    // 2 line
    kLineRow,
    // 3 axis: the line's procedures, with its coordinate values for user values
    {2, StraightPath_getPointByParameter, GenericPath_constrainPoint, StraightPath_setRandomPosition,
     StraightPath_getNearestPoint_Proc, LinePath_getVisibleDomain, RayPath_getFiniteDomain,
     StraightPath_WalkLocusMovePath, DataThreadArchiveUtil_Reals, LinePath_getDomainType,
     StraightPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter, GenericPath_getShortestPathInterval,
     AxisPath_ParameterToValue, GenericPath_GetUserValueFromCharacteristic, AxisPath_PointToValue,
     AxisPath_ValueToPoint, LinePath_getIntersectionProcs},
    // 4 polygon
    {4, PolygonPath_getPointByParameter, PolygonPath_constrainPoint, PolygonPath_setRandomPosition,
     PolygonPath_getNearestPoint, PolygonPath_getVisibleDomain, GenericPath_getFiniteDomain,
     PolygonPath_WalkLocusMovePathProc, PolygonPath_archiveData, PolygonPath_getDomainType,
     PolygonPath_EstimatePathLength, PolygonPath_getCharacteristicFromParameter, GenericPath_getShortestPathInterval,
     PolygonPath_getUserValueFromParameter, PolygonPath_GetUserValueFromCharacteristic, GenericPath_getNearestPointAndUserValue,
     GenericPath_01ClosedInterval_getPointFromUserValue, PolygonPath_getIntersectionProcs},
    // 5 circle and circle interior
    {4, CircularPath_getPointByParameter, CircularPath_constrainPoint, CircularPath_setRandomPosition,
     CircularPath_getNearestPoint, CircularPath_getVisibleDomain, GenericPath_getFiniteDomain,
     CircularPath_WalkLocusMovePath_Proc, DataThreadArchiveUtil_Reals, CircularPath_getDomainType,
     CircularPath_EstimatePathLength, CircularPath_getCharacteristicFromParameter, CirclePath_getShortestPathInterval,
     CircularPath_getUserValueFromParameter, CircularPath_GetUserValueFromCharacteristic, CircularPath_getNearestPointAndUserValue,
     CircularPath_getPointFromUserValue, CircularPath_getIntersectionProcs},
    // 6 point locus
    {2, PointLocusPath_getPointByParameter, PointLocusPath_constrainPoint, PointLocusPath_setRandomPosition,
     PointLocusPath_getNearestPoint, PointLocusPath_getVisibleDomain, GenericPath_getFiniteDomain,
     PointLocusPath_WalkLocusDrivePath, DataThreadArchiveUtil_Reals, PointLocusPath_getDomainType,
     PointLocusPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter, PointLocusPath_getShortestPathInterval,
     GenericPath_getUserValueFromParameter, PointLocusPath_GetUserValueFromCharacteristic_Proc,
     PointLocusPath_getNearestPointAndUserValue, PointLocusPath_getPointFromUserValue, PointLocusPath_getIntersectionProcs},
    // 7 arc and arc interior
    {2, ArcPath_getPointByParameter, GenericPath_constrainPoint, ArcPath_setRandomPosition, ArcPath_getNearestPoint,
     ArcPath_getVisibleDomain, GenericPath_getFiniteDomain, ArcPath_WalkLocusMovePath_Proc, DataThreadArchiveUtil_Reals,
     ArcPath_getDomainType, ArcPath_EstimatePathLength, GenericPath_getCharacteristicFromParameter,
     ArcPath_getShortestPathInterval, GenericPath_getUserValueFromParameter, GenericPath_GetUserValueFromCharacteristic,
     GenericPath_getNearestPointAndUserValue, GenericPath_getPointFromUserValue, ArcPath_getIntersectionProcs},
};


const PathKindProcs* PathAPI_Row(int32_t pathClass) {
  // The range test covers NOT_A_PATH without a case of its own: 9 is not below 8, so it yields
  // null just as a negative class does.
  return pathClass >= 0 && pathClass < kPathClassCount ? &gPathKindProcs[pathClass] : nullptr;
}

int32_t Path_GetPathClass(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  // The genus is checked before it indexes gGenusTable, so an object whose genus is out of range
  // counts as no path instead of reading outside the table.
  return genus >= 0 && genus < kGenusCount ? gGenusTable[genus].pathKind : NOT_A_PATH;
}

// Several generic procedures below use this result without a null test, so they must be called
// with a path whose class has a row.
const PathKindProcs* PathAPI_RowOf(GObj gobj) { return PathAPI_Row(Path_GetPathClass(gobj)); }

// The index counts doubles, not cells: index 1 starts at data + 2 and runs through cell 3. Nothing
// is checked here, so the caller makes sure that 2 * (index + 1) cells exist.
double PathData_Get(const WebCell* data, int32_t index) {
  double value = 0.0;
  std::memcpy(&value, data + 2 * index, sizeof value);  // cells are only 4-byte aligned
  return value;
}

void PathData_Put(WebCell* data, int32_t index, double value) { std::memcpy(data + 2 * index, &value, sizeof value); }

WebCell* PathData_CellsOf(GObj point, int32_t count) {
  WebShortType length = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(point)->data, &length);
  // A missing thread and a short one both come back as null. A longer one passes: with count 2, a
  // thread of 4 cells is accepted.
  return cells && length >= count ? cells : nullptr;
}

void GenericPath_constrainPoint(GObj path, GObj point) {
  const PathKindProcs* row = PathAPI_RowOf(path);
  // The row is dereferenced a few lines further on without another test, so a path without a row
  // has to stop here.
  Porvane_Assert(row != nullptr, 2, "gGenusInfo[PTR(thePath)->d.genus].pathKind != NOT_A_PATH");
  // A point whose data thread cannot hold its parameter (a damaged document) has no place.
  const WebCell* data = PathData_CellsOf(point, 2);
  GObjRecord* rec = GObj_Deref(point);
  // Only the defined flag changes on this way out; the point keeps its previous location.
  if (!data || !row->getPointByParameter) {
    rec->defined = 0;
    return;
  }
  // The location is stored below even when the parameter does not exist, so both variables start
  // with definite values: a procedure that leaves them alone yields an undefined point at (0, 0).
  int exists = 0;
  DPoint at{};
  row->getPointByParameter(path, PathData_Get(data, 0), &at, &exists);
  Point_Data(point)->location = at;
  GObj_Deref(point)->defined = exists;
}

// The value and the domain are served separately and either may be null. Replacing the value does
// not alter the domain handed back.
void GenericPath_getFiniteDomain(GObj path, double* userValue, double domain[2]) {
  const PathKindProcs* row = PathAPI_RowOf(path);
  double visible[2] = {0.0, 1.0};
  // Without a rectangle the domain is not limited to a window, so whether a value is accepted does
  // not depend on how far the sketch is scrolled.
  row->getVisibleDomain(path, nullptr, visible);
  // A value that is not a number lies outside too.
  if (userValue && !(*userValue >= visible[0] && *userValue <= visible[1])) {
    const INT_Rect frame = gSketch->header.windowFrame;
    DPoint ignored;
    // The drawn position goes straight into *userValue, while the point that comes with it is
    // dropped. The draw is random, so two calls with the same outside value may give different
    // results.
    row->setRandomPosition(path, 1, &frame, nullptr, userValue, &ignored);
  }
  if (domain) {
    domain[0] = visible[0];
    domain[1] = visible[1];
  }
}

// Three results come from one pass: the length of the way taken, its direction, and the domain for
// a walk. The domain may be wider than the stretch between the two parameters, so length must not
// be derived from interval afterwards.
int GenericPath_getShortestPathInterval(GObj path, double from, double to, double interval[2], double* length,
                                        int* forward) {
  const PathKindProcs* row = PathAPI_RowOf(path);
  const int32_t type = row->getDomainType(path);
  Porvane_Assert(GObj_Deref(path)->defined, 2, "GenericPath_getShortestPathInterval() called w/nonexisting path.");
  *forward = to > from;
  // The ends are sorted so that the interval runs upward whichever way the move goes. Equal
  // parameters give an empty interval and a forward of 0.
  interval[0] = *forward ? from : to;
  interval[1] = *forward ? to : from;
  // The direct way has to be measured now, while interval still holds the two parameters; the
  // switch below widens it.
  row->EstimatePathLength(path, interval, length);
  switch (type) {
    case kPathDomain_ClosedLoop:
    case kPathDomain_UnitInterval:
      interval[0] = 0.0;
      interval[1] = 1.0;
      break;
    // Just the low end moves to the ray's origin: going from 3 to 5 gives the domain [0, 5], and
    // going from 5 to 3 gives the same with forward 0.
    case kPathDomain_HalfLine:
      interval[0] = 0.0;
      break;
    // A line has no end to extend to, so the domain stays the stretch between the two parameters.
    case kPathDomain_WholeLine:
      break;
    default:
      Porvane_Assert(0, 1, "GenericPath_01Interval_getShortestPathInterval() doesn't know how to trim the path.");
  }
  if (type == kPathDomain_ClosedLoop) {
    double whole = 0.0;
    // By now interval is [0, 1], so this measures the full loop.
    row->EstimatePathLength(path, interval, &whole);
    const double opposite = whole - *length;
    // On a loop of length 10 measured evenly, going from 0.1 to 0.9 is 8 the direct way and 2 the
    // other way, so length becomes 2 and forward turns from 1 to 0.
    if (*length > opposite) {  // a tie keeps the direct way
      *length = opposite;
      *forward = !*forward;
    }
  }
  return 1;
}

double GenericPath_getUserValueFromParameter(GObj path, double t) {
  // The parameter is the characteristic of the kinds that use this slot.
  WebCell characteristic[2];
  // The buffer is one double, so this fits rows with 2 characteristic cells; a kind with 4 would
  // have its slot 14 read past the end. Going through the row lets a point locus apply its own
  // conversion here.
  PathData_Put(characteristic, 0, t);
  return PathAPI_RowOf(path)->GetUserValueFromCharacteristic(path, characteristic);
}

double GenericPath_GetUserValueFromCharacteristic(GObj, const WebCell* data) { return PathData_Get(data, 0); }

void GenericPath_getNearestPointAndUserValue(GObj path, const DPoint* point, DPoint* nearest, double* userValue) {
  double t = 0.0;
  // The null declines the characteristic, which slot 4 treats as optional.
  PathAPI_RowOf(path)->getNearestPoint(path, point, nearest, &t, nullptr);
  *userValue = t;
}

void GenericPath_getCharacteristicFromParameter(GObj, double t, WebCell* data) { PathData_Put(data, 0, t); }

void GenericPath_01Interval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                  DPoint* pointOrRange) {
  // A null value is a question about the domain: the DPoint then carries the limits 0 and 1 in x
  // and y, not a place on the path.
  if (!userValue) {
    *pointOrRange = DPoint{0.0, 1.0};
    *status = kPathStatus_PointExists;
    return;
  }
  if (!(*userValue >= 0.0 && *userValue <= 1.0)) {  // NaN lies outside too
    *status = kPathStatus_OutsideDomain;
    // The output point is left untouched here, so the caller must look at the status before using
    // it.
    return;
  }
  int exists = 0;
  PathAPI_RowOf(path)->getPointByParameter(path, *userValue, pointOrRange, &exists);
  *status = exists ? kPathStatus_PointExists : ParameterNonexistingInsideDomain_Status;
}

// No value is reported as outside the domain, since it wraps round the loop: 1.25 lands at 0.25,
// -0.25 at 0.75, and 1.0 at the start, 0.0.
void GenericPath_01ClosedInterval_getPointFromUserValue(GObj path, const double* userValue, int32_t* status,
                                                        DPoint* pointOrRange) {
  if (!userValue) {
    *pointOrRange = DPoint{0.0, 1.0};
    *status = kPathStatus_PointExists;
    return;
  }
  int exists = 0;
  PathAPI_RowOf(path)->getPointByParameter(path, FractionalPart_UTIL(*userValue), pointOrRange, &exists);
  Porvane_Assert(exists, 1,
                 "GenericPath_01ClosedInterval_getPointFromUserValue():How can a polygon parameter not exist? If they "
                 "really shouldn't, we should return ParameterNonexistingInsideDomain_Status");
  *status = exists ? kPathStatus_PointExists : ParameterNonexistingInsideDomain_Status;
}

void GenericPath_getPointFromUserValue(GObj path, const double* userValue, int32_t* status, DPoint* pointOrRange) {
  // The path itself is asked on each call, not its class, so one row can serve both closed and
  // open paths. The arc row is the one that uses this.
  if (PathAPI_RowOf(path)->getDomainType(path) == kPathDomain_ClosedLoop)
    GenericPath_01ClosedInterval_getPointFromUserValue(path, userValue, status, pointOrRange);
  else
    GenericPath_01Interval_getPointFromUserValue(path, userValue, status, pointOrRange);
}

namespace {

// The local genus of the path named by the source of an archive request, or the unknown
// genus when it names none; 37 for an image too short to hold its header.
int32_t PathGenusOfSource(const ArchiveRequest* request, int32_t* genus) {
  const ArchiveSpec& src = request->iSource;
  *genus = kUnknownGenus;
  switch (src.archiveType) {
    case kArchive_Intrinsic: {
      // An intrinsic source is a live point, named by its handle; its path is the first parent.
      Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2,
                     "PathArchiveDataProc() assumes all intrinsic archives are GObjRefs.");
      const GObj point = static_cast<GObj>(src.info.reference);
      WebShortType count = 0;
      const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(point)->parents, &count);
      Porvane_Assert(parents != nullptr && count > 0, 2, "paths: PathArchiveDataProc found no parent thread.");
      // If there is no usable parent the genus stays unknown and the result is still 0;
      // PathArchiveDataProc then turns that into kFileErr_NotStorable.
      if (parents && count > 0 && parents[0]) *genus = GObj_Deref(static_cast<GObj>(parents[0]))->genus;
      return 0;
    }
    case kArchive_Internal: {
      // The size is tested before the header is copied. The second 16-bit field is taken as a
      // local genus as it stands, unlike that of an external image, which is converted.
      if (src.size < kDataThreadHeaderBytes) return kArchiveErr_Malformed;
      uint16_t ids[2];
      std::memcpy(ids, src.data.address, sizeof ids);
      *genus = ids[1];
      return 0;
    }
    case kArchive_External:
      // With bytes 2 and 3 holding 05 01, a current image gives 0x0105 = 261 and a version 1 image
      // gives 5, before the conversion to a local genus.
      if (src.size < kDataThreadHeaderBytes) return kArchiveErr_Malformed;
      // The oldest component version keeps the genus in the third byte alone.
      *genus = Genus_UniversalToLocal(src.info.version.componentVersion == 1 ? src.data.address[2]
                                                                              : LE_Get16(src.data.address + 2));
      return 0;
    default:
      Porvane_Assert(0, 2, "PathArchiveDataProc() assumes we're dealing with internal, external, or intrinsic!");
      return kArchiveErr_Malformed;
  }
}

}  // namespace

int32_t PathArchiveDataProc(ArchiveRequest* request, GObj) {
  int32_t genus = kUnknownGenus;
  // A nonzero result is an error from reading the source, passed on before the genus is used.
  if (const int32_t result = PathGenusOfSource(request, &genus)) return result;
  const PathKindProcs* row = genus != kUnknownGenus && genus >= 0 && genus < kGenusCount
                                 ? PathAPI_Row(gGenusTable[genus].pathKind)
                                 : nullptr;
  if (!row || !row->archiveDataProc) return kFileErr_NotStorable;
  ArchiveSpec& src = request->iSource;
  // Live points and internal images go to the kind's archiver as they are; the size rules below
  // concern external images alone.
  if (src.archiveType != kArchive_External) return row->archiveDataProc(request);
  // An image holds the kind's characteristic after its header, no less; what follows a
  // longer one belongs to a newer version and is left out, when sizing as when reading.
  const int32_t expected = kDataThreadHeaderBytes + 4 * row->characteristicCells;
  int32_t result = 0;
  // A true return ends the request with the code in result. Otherwise result may already hold a
  // code for a longer image, which is why the archiver's own result is accumulated into it and not
  // assigned.
  if (ArchiveRequest_CheckExternalReadSize(request, &result, expected, expected)) return result;
  const int32_t whole = src.size;
  src.size = std::min(whole, expected);
  File_AccumulateError(&result, row->archiveDataProc(request));
  // This skips the tail that was cut off, so that the next read starts after the whole image: 24
  // bytes of data where 8 were expected add 16. It must come before the size is restored, or the
  // difference would be 0.
  if (request->advancePtrs) src.data.address += whole - src.size;
  src.size = whole;
  return result;
}
