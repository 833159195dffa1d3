// Polygons from their vertex points. The vertex count was fixed when the polygon was made;
// a parents thread of another length, or a parent that is no point, leaves it undefined.
#include "gobjcons/polygon_constraints.h"

#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"

void polygonConstraint(GObj polygon, const GObj*) {
  PolygonData* data = Polygon_Data(polygon);
  if (!data->geomFloatVertices) {
    GObj_Deref(polygon)->defined = 0;
    return;
  }
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(polygon)->parents, &length);
  const int32_t n = data->numVertices;
  if (length != n) {
    GObj_Deref(polygon)->defined = 0;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const GObj parent = GObj_GetParent(polygon, i);
    if (!parent || !GObj_IsPoint(parent)) {
      GObj_Deref(polygon)->defined = 0;
      return;
    }
  }
  DPoint* v = GMem_Ptr<DPoint>(Polygon_Data(polygon)->geomFloatVertices);
  for (int32_t i = 0; i < n; ++i) v[i] = Point_Data(GObj_GetParent(polygon, i))->location;
  Polygon_UpdateIntVertices(polygon);
}
