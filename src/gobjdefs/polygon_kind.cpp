// Hits on a polygon's boundary, tested on its double vertices.
#include "gobjdefs/polygon_kind.h"

#include <algorithm>

#include "porvane/geometry/geom_types.h"
#include "sketch/sketch.h"

namespace {

// Within the edge's box grown by t, and nearer than t to the edge's line.
bool PolygonEdge_IsPointNear(double px, double py, const DPoint& a, const DPoint& b, double t) {
  if (px < std::min(a.x, b.x) - t || px > std::max(a.x, b.x) + t || py < std::min(a.y, b.y) - t ||
      py > std::max(a.y, b.y) + t)
    return false;
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double cross = (px - a.x) * ey - (py - a.y) * ex;
  return cross * cross < (ex * ex + ey * ey) * t * t;
}

}  // namespace

bool PolygonPath_IsEdgeHit(INT_Point point, GObj polygon) {
  const PolygonData* data = Polygon_Data(polygon);
  const int32_t n = data->numVertices;
  if (n < 2 || !data->geomFloatVertices) return false;
  const DPoint* v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  const double t = Sketch_GetSelectionMagnetism() + 0.5;
  for (int32_t i = 0; i < n; ++i)
    if (PolygonEdge_IsPointNear(point.x, point.y, v[i], v[i == 0 ? n - 1 : i - 1], t)) return true;
  return false;
}
