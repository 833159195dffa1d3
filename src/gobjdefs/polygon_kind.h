// The polygon record, in the least form the intersections and hit testing read until the
// polygon kind exists: the vertex count and the vertices in boundary order.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct PolygonData {
  uint16_t numVertices;
  uint16_t reserved;
  MemRef geomFloatVertices;  // numVertices DPoints
  MemRef intVertices;        // numVertices INT_Points
  int32_t tertiaryStamp;     // the changeCount the edge data belongs to
  MemRef tVertexData;        // per edge: its length and the perimeter fraction at its end
  int32_t reserved2;
  double perimeter;
};

constexpr uint32_t kPolygonRecordBytes = kGObjHeaderBytes + sizeof(PolygonData);

inline PolygonData* Polygon_Data(GObj gobj) { return GObj_KindData<PolygonData>(gobj); }
// Whether the point lies within the selection magnetism plus half a pixel of an edge.
bool PolygonPath_IsEdgeHit(INT_Point point, GObj polygon);
