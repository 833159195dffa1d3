// The circle kinds' procedures. Hit tests run on every mouse move; they work in integers
// wide enough for any pair of screen coordinates, so no product overflows.
#include "gobjdefs/circle_kind.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstddef>
#include <cstdlib>

#include "books/archive_request.h"
#include "books/print_scale.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/gobj_debug.h"
#include "graphing/style_metrics.h"
#include "porvane/debug/log.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"

namespace {

// Counted from the start of the record, so the header's size is added to the offset within
// CircleData.
constexpr int32_t kGeomOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(CircleData, geom));

// The argument is widened before multiplying: 65535 squared is 4294836225, too much for a signed
// 32-bit product.
int64_t Square(int64_t v) { return v * v; }

}  // namespace

void Circle_UpdateRecordIntGeometry(GObjRecord* circle) {
  const CircleGeom g = GObj_RecordData<CircleData>(circle)->geom;
  Circle_PlaceRecord(circle, g.center, g.radius);
}

void Circle_UpdateIntGeometry(GObj circle) { Circle_UpdateRecordIntGeometry(GObj_Deref(circle)); }

// Rules most far-off points out with a cheap estimate of the distance, then compares squared
// distances exactly, which needs no square root.
int Circle_IsPointNearCircumference_UTIL(INT_Point point, INT_Point centre, int32_t radius, int32_t penWidth) {
  const int64_t e = std::abs(static_cast<int32_t>(point.x) - centre.x);
  const int64_t f = std::abs(static_cast<int32_t>(point.y) - centre.y);
  const int64_t octagonal = e + f - std::min(e, f) / 2;  // within a few percent of the distance
  // The half pen is an integer division that rounds up, so pens of 3 and 4 both give 2 before the
  // magnetism is added.
  const int64_t band = static_cast<int64_t>(std::trunc((penWidth + 1) / 2 + Sketch_GetSelectionMagnetism()));
  // The estimate is the longer leg plus half the shorter, never less than the true distance: legs
  // of 30 and 40 give 55 for a distance of 50. An estimate short of the inner edge therefore
  // proves the point too near the centre.
  if (octagonal < radius - band || octagonal > 9 * (radius + band)) return 0;
  const int64_t d2 = e * e + f * f;
  return d2 >= Square(radius - band) && d2 <= Square(radius + band);
}

int Circle_IntersectsRect_UTIL(const INT_Rect* rect, int32_t radius, int32_t x, int32_t y, int crossing) {
  // The rectangle's point nearest the centre: a corner, a point of an edge, or the centre.
  const int64_t nx = std::clamp<int32_t>(x, rect->left, rect->right);
  const int64_t ny = std::clamp<int32_t>(y, rect->top, rect->bottom);
  const bool centreInside = nx == x && ny == y;
  const int64_t r2 = Square(radius);
  // Touching is not enough: with radius 5 and a nearest corner 3 across and 4 down, 25 >= 25 is a
  // miss. The centreInside test lets a circle of radius 0 inside the rectangle still count.
  if (!centreInside && Square(nx - x) + Square(ny - y) >= r2) return 0;
  if (!crossing) return 1;
  // A disc is convex, so the rectangle lies wholly inside it exactly when all four corners do; one
  // corner beyond the radius settles the matter.
  for (int32_t cx : {static_cast<int32_t>(rect->left), static_cast<int32_t>(rect->right)})
    for (int32_t cy : {static_cast<int32_t>(rect->top), static_cast<int32_t>(rect->bottom)})
      if (Square(cx - x) + Square(cy - y) > r2) return 1;
  return 0;  // wholly inside the circle: its interior, not its circumference
}

// The render procedure is given only the object, so the page geometry is put into the record
// itself for the length of the call and the saved geometry is restored afterwards.
void Circle_PrintWithRenderer(OS_DrawingWindow* window, GObj circle, GObjRenderProc render) {
  CircleGeom& g = Circle_Data(circle)->geom;
  const CircleGeom saved = g;
  Print_MapPointToPage(&g.center);
  g.radius *= Print_GetScale();
  Circle_UpdateIntGeometry(circle);
  render(window, circle);
  g = saved;
  // The integer centre, radius and bounds still belong to the page at this point and must be
  // derived again from the restored values.
  Circle_UpdateIntGeometry(circle);
}

void CircleKind_DEBUG_Describe(int32_t logFile, GObj circle) {
  Log_WriteString(logFile, "Circle ");
  if (!GObj_Deref(circle)->defined) return;
  const CircleGeom& g = Circle_Data(circle)->geom;
  Log_WriteString(logFile, "[");
  GObj_DEBUG_PrintPoint(logFile, g.center.x, g.center.y);
  const double whole = std::trunc(g.radius);
  // The range test keeps the cast within a 32-bit long. A radius outside it, or one that is not a
  // number, is logged as 0.
  Log_WriteLong(logFile, whole > -2e9 && whole < 2e9 ? static_cast<long>(whole) : 0, " Radius:%ld");
  Log_WriteString(logFile, "] ");
}

void CircleKind_PrintProc(OS_DrawingWindow* window, GObj circle, OutputContext*) {
  Circle_PrintWithRenderer(window, circle, OS_Render_Circle);
}

void CircleInteriorKind_PrintProc(OS_DrawingWindow* window, GObj interior, OutputContext*) {
  Circle_PrintWithRenderer(window, interior, OS_Render_CircleInterior);
}

int CircleKind_isHit(INT_Point where, GObj circle) {
  const CircleData* data = Circle_Data(circle);
  const double pen = LineWeightMetrics_Row(GObj_Deref(circle)->width).penWidth;
  return Circle_IsPointNearCircumference_UTIL(where, data->intCenter, data->intRadius,
                                              static_cast<int32_t>(std::ceil(pen)));
}

int CircleInteriorKind_isHit(INT_Point where, GObj interior) {
  const CircleData* data = Circle_Data(interior);
  const double ex = data->intCenter.x - where.x, ey = data->intCenter.y - where.y;
  // The comparison is strict, so with radius 5 a point exactly 5 away is no hit.
  return ex * ex + ey * ey < std::trunc(data->geom.radius * data->geom.radius);
}

int CircleKind_isRectHit(const INT_Rect* rect, GObj circle) {
  const CircleData* data = Circle_Data(circle);
  // Only the circle kind asks for a crossing; an interior is also hit by a rectangle lying wholly
  // inside the disc.
  return Circle_IntersectsRect_UTIL(rect, data->intRadius, data->intCenter.x, data->intCenter.y,
                                    GObj_Deref(circle)->kind == CircleKind);
}

int32_t CircleGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  Archive_ConvertDoubles(destination, source, 3, fromExternal);
  return 0;
}

int32_t CircleKind_geomArchive(ArchiveRequest* request, GObj) {
  // Only the centre and radius are archived. The integer fields and bounds derive from them, which
  // is what Circle_UpdateIntGeometry is passed for.
  return GenericKind_FixedGeomArchive(request, kGeomOffset, kCircleGeomBytes, CircleGeomConvert, Circle_UpdateIntGeometry);
}

void CircleKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform) {
  // Taken as a copy, so writing the image cannot disturb the source even if both are the same
  // object.
  const CircleGeom from = Circle_Data(preImage)->geom;
  DPoint centre = from.center;
  transform(&from.center, &centre, 1, transformData);
  const DPoint radius{from.radius, 0};
  DPoint mapped = radius;
  transform(&radius, &mapped, 0, transformData);  // the radius as a length
  CircleGeom& to = Circle_Data(image)->geom;
  to.center = centre;
  // A mapping that turns the radius vector round gives a negative x; -3 becomes 3, which keeps the
  // stored radius from being negative.
  to.radius = std::fabs(mapped.x);
  Circle_UpdateIntGeometry(image);
}
