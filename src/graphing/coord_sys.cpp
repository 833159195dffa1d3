#include "graphing/coord_sys.h"

#include <cmath>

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
int AxisKind_TickLabelHitMatches(GObj, INT_Point, int32_t*, int32_t*) { return 0; }

void AxisKind_InvalidateTickLabelCache(GObj) {}
