// The straight kind's procedures. Only p1 and p2 are the straight's own geometry: every
// routine that changes them recomputes the secondary geometry at once, so dx, dy, the
// slope, the visible ends and both bounds always follow the defining points.
#include "gobjdefs/straight_kind.h"

#include <cmath>
#include <cstddef>

#include "books/archive_request.h"
#include "books/print_scale.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/gobj_debug.h"
#include "graphing/straight_geometry.h"
#include "graphing/style_metrics.h"
#include "porvane/debug/log.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"

namespace {

// Offset of the straight's geometry from the start of the object record, header included. The
// archive transfers kStraightGeomBytes from here, which covers p1 and p2 only, so those two must
// stay first in StraightGeom.
constexpr int32_t kPointsOffset = static_cast<int32_t>(kGObjHeaderBytes + offsetof(StraightData, geom));

}  // namespace

bool GObj_HasStraightRecord(GObj gobj) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  return kind == StraightKind || kind == AxisKind;
}

void StraightKind_DEBUG_Describe(int32_t logFile, GObj straight) {
  Log_WriteString(logFile, "Straight ");
  // An undefined straight logs just its kind name, because its coordinates may mean nothing.
  if (!GObj_Deref(straight)->defined) return;
  const StraightGeom& g = Straight_Data(straight)->geom;
  Log_WriteString(logFile, "[");
  GObj_DEBUG_PrintPoint(logFile, g.p1.x, g.p1.y);
  GObj_DEBUG_PrintPoint(logFile, g.p2.x, g.p2.y);
  Log_WriteString(logFile, "] ");
}

void StraightKind_PrintProc(OS_DrawingWindow* window, GObj straight, OutputContext*) {
  StraightGeom& g = Straight_Data(straight)->geom;
  // The renderer takes the object, not a pair of points, so the record itself is moved to page
  // coordinates and put back afterwards.
  const DPoint saved1 = g.p1, saved2 = g.p2;
  Print_MapPointToPage(&g.p1);
  Print_MapPointToPage(&g.p2);
  updateSecondaryStraightGeometry(straight);
  OS_Render_Straight(window, straight);
  g.p1 = saved1;
  g.p2 = saved2;
  // Restoring p1 and p2 is not enough: without this second update the visible ends and bounds
  // would stay in page coordinates and later hit tests would miss.
  updateSecondaryStraightGeometry(straight);
}

int StraightKind_isHit(INT_Point where, GObj straight) {
  const GObjRecord* rec = GObj_Deref(straight);
  const double pen = LineWeightMetrics_Row(rec->width).penWidth;
  // The halving is an integer division: a pen of 3.7 becomes 3 and adds 1, so with a magnetism of
  // 4 the zone grows by 5 on each side.
  const int32_t grow = static_cast<int32_t>(std::trunc(Sketch_GetSelectionMagnetism() + static_cast<int32_t>(pen) / 2));
  INT_Rect zone = rec->bounds;
  InsetRectClamped_UTIL(&zone, -grow, -grow);
  // A cheap rejection by bounds, before the distance to the straight itself is measured.
  if (!PtInRect_UTIL(where, &zone)) return 0;
  return PointNearStraight_UTIL(where, &Straight_Data(straight)->geom, static_cast<int32_t>(std::ceil(pen)));
}

int StraightKind_isRectHit(const INT_Rect* rect, GObj straight) {
  const StraightData* data = Straight_Data(straight);
  // Tests the drawn part, so a ray or line counts only as far as its visible ends.
  return SegmentIntersectsRect_UTIL(rect, data->visibleEnd1, data->visibleEnd2);
}

int32_t StraightGeomConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  Archive_ConvertDoubles(destination, source, 4, fromExternal);
  return 0;
}

int32_t StraightKind_geomArchive(ArchiveRequest* request, GObj) {
  return GenericKind_FixedGeomArchive(request, kPointsOffset, kStraightGeomBytes, StraightGeomConvert,
                                      updateSecondaryStraightGeometry);
}

void StraightKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform) {
  const StraightGeom& from = Straight_Data(preImage)->geom;
  // The source points are copied before anything is written, so image and preImage may be the same
  // object. The mapped points start out as the source points, so an entry the transform leaves
  // alone keeps its old value.
  const DPoint source[2] = {from.p1, from.p2};
  DPoint mapped[2] = {source[0], source[1]};
  transform(source, mapped, 2, transformData);
  StraightGeom& to = Straight_Data(image)->geom;
  to.p1 = mapped[0];
  to.p2 = mapped[1];
  updateSecondaryStraightGeometry(image);
}

int32_t StraightKind_DefaultColorSlot(GObj) { return 1; }
