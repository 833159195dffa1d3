#include "graphing/coord_sys.h"

#include <cmath>

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"

namespace {

double SnapCoordinate(double value, double origin, double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return value;
  return origin + std::floor((value - origin) / scale + 0.5) * scale;
}

}  // namespace

void SnapToGrid_UTIL(DPoint* location, GObj coordSys) {
  const CoordSysData* cs = CoordSys_Data(coordSys);
  // Sketch y grows downward, but the grid's lines lie at whole units either way.
  location->x = SnapCoordinate(location->x, cs->origin.x, cs->scaleX);
  location->y = SnapCoordinate(location->y, cs->origin.y, cs->scaleY);
}

// Axes draw no tick labels yet, so none lies under a point.
int AxisKind_TickLabelHitMatches(GObj, INT_Point, double*, double*) { return 0; }

void AxisKind_InvalidateTickLabelCache(GObj) {}

GObj CoordSys_GetXAxis(GObj coordSys) {
  const GObj axis = GObj_GetParent(coordSys, 0);
  return axis && GObj_Deref(axis)->kind == AxisKind ? axis : kNullMemRef;
}

GObj Axis_GetOriginObject(GObj axis) { return GObj_GetParent(axis, 0); }

void CoordSys_GetAxesTrigFlags(GObj, int32_t* formX, int32_t* formY) {
  *formX = 0;
  *formY = 0;
}

int CoordSysVisible(GObj coordSys) {
  if (GObj_Deref(coordSys)->hidden) return 0;
  WebShortType count = 0;
  const WebCell* axes = Web_GetThreadCellsAndLength(GObj_Deref(coordSys)->parents, &count);
  for (WebShortType i = 0; i < count; ++i)
    if (GObj_Deref(static_cast<GObj>(axes[i]))->hidden) return 0;
  return 1;
}

void ShowCoordSys(GObj coordSys, int32_t) {
  GObj_alterVisibilityIfChanged(coordSys, 0, 0);
  // Showing recomputes, which may move the web: the thread is read again for each axis.
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(coordSys)->parents, &count);
  for (WebShortType i = 0; i < count; ++i)
    GObj_alterVisibilityIfChanged(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(coordSys)->parents, i)), 0, 0);
}

GObj CreateNewCoordinateSystem(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const double*, const double*) {
  return kNullMemRef;
}
