// The straight kind: segments, rays and lines share one record, told apart by the functional
// genus of their genus (14 segment, 13 ray, 12 line). A straight is defined by p1 and p2;
// the rest of its record is secondary geometry that updateSecondaryStraightGeometry
// (graphing/straight_geometry.h) recomputes after every change of p1 or p2, and it is never
// archived. The axis kind's record begins with the same fields.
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

// The straight's data after the object header.
struct StraightData {
  StraightGeom geom;        // p1, p2, dx, dy, slope (infinite when dx is 0)
  INT_Point visibleEnd1;    // the part that is drawn: a segment's ends, a ray's start and
  INT_Point visibleEnd2;    //   where it leaves the +-20000 square, or a line's two exits
};

constexpr uint32_t kStraightRecordBytes = kGObjHeaderBytes + sizeof(StraightData);
constexpr int32_t kStraightGeomBytes = 32;  // x1, y1, x2, y2, in every archive form

inline StraightData* Straight_Data(GObj gobj) { return GObj_KindData<StraightData>(gobj); }
// Whether the object's record begins with straight geometry (straights and axes).
bool GObj_HasStraightRecord(GObj gobj);

void StraightKind_DEBUG_Describe(int32_t logFile, GObj straight);
// Draws the straight at its place on the printed page.
void StraightKind_PrintProc(OS_DrawingWindow* window, GObj straight, OutputContext* context);
int StraightKind_isHit(INT_Point where, GObj straight);
int StraightKind_isRectHit(const INT_Rect* rect, GObj straight);
int32_t StraightKind_geomArchive(ArchiveRequest* request, GObj straight);
// The external form of p1 and p2: four little-endian doubles.
int32_t StraightGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external);
void StraightKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform);
int32_t StraightKind_DefaultColorSlot(GObj straight);
