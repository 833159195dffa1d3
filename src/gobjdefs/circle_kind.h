// The circle and circle interior kinds: one record, a centre and a radius. A circle is drawn
// as its circumference, an interior as a filled disc. The integer centre and radius and the
// bounds are secondary: Circle_UpdateIntGeometry recomputes them after every change.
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

struct CircleData {
  CircleGeom geom;       // centre and radius, never negative once computed
  INT_Point intCenter;   // the centre rounded
  INT_Coord intRadius;   // the radius rounded
  int16_t reserved;
};

constexpr uint32_t kCircleRecordBytes = kGObjHeaderBytes + sizeof(CircleData);
constexpr int32_t kCircleGeomBytes = 24;  // centre x, centre y, radius, in every archive form

inline CircleData* Circle_Data(GObj gobj) { return GObj_KindData<CircleData>(gobj); }

// The integer centre and radius and the bounds, from the centre and radius. The bounds are
// computed in 32 bits and saturated, so that a large circle never wraps around.
void Circle_UpdateIntGeometry(GObj circle);
// The same for a caller that holds the record.
void Circle_UpdateRecordIntGeometry(GObjRecord* circle);
// A new centre and radius with the integer geometry and bounds that go with them, computed
// from the values given rather than read back from the record just written (a drag frame
// would wait for each write before the read).
inline void Circle_PlaceRecord(GObjRecord* circle, const DPoint& centre, double radius) {
  CircleData* data = GObj_RecordData<CircleData>(circle);
  data->geom.center = centre;
  data->geom.radius = radius;
  const INT_Point c = RoundPointToCoord_UTIL(centre.x, centre.y);
  const INT_Coord cx = c.x, cy = c.y, r = RoundToCoord_UTIL(radius);
  data->intCenter = c;
  data->intRadius = r;
  const auto saturated = [](int32_t v) {
    return static_cast<INT_Coord>(v < kCoordMin ? kCoordMin : v > kCoordMax ? kCoordMax : v);
  };
  const int32_t x = cx, y = cy;
  circle->bounds = INT_Rect{saturated(x - r), saturated(y - r), saturated(x + r), saturated(y + r)};
}
// Whether the integer point lies on the circumference of the integer circle, within half the
// pen width plus the selection magnetism.
int Circle_IsPointNearCircumference_UTIL(INT_Point point, INT_Point centre, int32_t radius, int32_t penWidth);
// Whether the disc (R, X, Y) meets the rectangle; with crossing, only when the rectangle does
// not lie wholly inside it (the circumference crosses it).
int Circle_IntersectsRect_UTIL(const INT_Rect* rect, int32_t radius, int32_t x, int32_t y, int crossing);
// Prints through the render procedure with the centre and radius on the printed page.
void Circle_PrintWithRenderer(OS_DrawingWindow* window, GObj circle, GObjRenderProc render);

void CircleKind_DEBUG_Describe(int32_t logFile, GObj circle);
void CircleKind_PrintProc(OS_DrawingWindow* window, GObj circle, OutputContext* context);
void CircleInteriorKind_PrintProc(OS_DrawingWindow* window, GObj interior, OutputContext* context);
int CircleKind_isHit(INT_Point where, GObj circle);
int CircleInteriorKind_isHit(INT_Point where, GObj interior);
int CircleKind_isRectHit(const INT_Rect* rect, GObj circle);
int32_t CircleKind_geomArchive(ArchiveRequest* request, GObj circle);
// The external form of the centre and radius: three little-endian doubles.
int32_t CircleGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external);
void CircleKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform);
