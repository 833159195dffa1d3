// The polygon kind: a filled interior bounded by a closed chain of n vertices, made by
// Polygon_C from n points or as the transformed image of another polygon. Unlike the other
// basic kinds its record holds three memory blocks (the double vertices, the integer
// vertices and the edge data), allocated after the object (postAllocInit) and freed before
// it (preDispose). Its genus follows the number of distinct vertices.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct ArchiveRequest;
struct OS_DrawingWindow;
struct OutputContext;

struct PolygonData {
  uint16_t numVertices;
  uint16_t reserved;
  MemRef geomFloatVertices;  // numVertices DPoints, in boundary order
  MemRef intVertices;        // numVertices INT_Points, the vertices rounded
  int32_t tertiaryStamp;     // the changeCount the edge data belongs to
  MemRef tVertexData;        // numVertices PolygonEdgeData
  int32_t reserved2;
  double perimeter;
};

// Edge i runs from vertex i to vertex i + 1 (the last back to vertex 0).
struct PolygonEdgeData {
  double length;
  double cumFraction;  // the fraction of the perimeter at the end of the edge; 1 for the last
};

constexpr uint32_t kPolygonRecordBytes = kGObjHeaderBytes + sizeof(PolygonData);

inline PolygonData* Polygon_Data(GObj gobj) { return GObj_KindData<PolygonData>(gobj); }

// The polygon genus of a count of distinct vertices: Triangle_Genus .. Hexagon_Genus for 3
// to 6, else Polygon_Genus.
int32_t Polygon_GenusForVertexCount(int32_t count);
// After any change of the double vertices: rounds them into the integer vertices, sets the
// defined flag (1 when some vertex differs from vertex 0) and, when defined, the bounds to
// the box of the integer vertices; the edge data becomes stale.
void Polygon_UpdateIntVertices(GObj polygon);
// Recomputes the edge lengths, the perimeter and the cumulative fractions when they are
// older than the object's changeCount. Fatal for an object that is no polygon.
void Polygon_VerifyTertiaryConstraints(GObj polygon);
// Sets the genus from the distinct vertices of the Polygon_C the polygon is (or is an image
// of); when it changes, a parental label is built again and dependent names follow.
void Polygon_SetGenus(GObj polygon);
// Sets the genera of the polygons built on the object, recursively through their images;
// count is what an image takes that is no Polygon_C.
void SetGenus_Internal(GObj gobj, int32_t count);
// SetGenus_Internal from the object with count 0 (after undoing a merge or split of points).
void Polygon_UpdateImageGenera(GObj gobj);
// Whether the point lies within the selection magnetism plus half a pixel of an edge.
bool PolygonPath_IsEdgeHit(INT_Point point, GObj polygon);

void PolygonKind_DEBUG_Describe(int32_t logFile, GObj polygon);
void PolygonKind_PrintProc(OS_DrawingWindow* window, GObj polygon, OutputContext* context);
// The interior is hit (even-odd rule on the integer vertices), not a band around the edges.
int PolygonKind_isHit(INT_Point where, GObj polygon);
// Whether some edge meets the rectangle; a rectangle wholly inside does not hit.
int PolygonKind_isRectHit(const INT_Rect* rect, GObj polygon);
// Allocates the three vertex blocks for the vertex count of the relation and sets the
// genus. 0 (the object is not created) when there is no count to use (a polygon without
// parents) or memory is refused; what was allocated is freed by preDispose.
int PolygonKind_postAllocInit(GObj polygon, void* data);
void PolygonKind_preDispose(GObj polygon);
// Internal form: u16 count, 6 reserved bytes, the vertices as in memory (16 n + 8 bytes);
// external form: u32 count, the vertices as little-endian doubles (16 n + 4 bytes). A count
// read that differs from the polygon's own is refused with 37.
int32_t PolygonKind_geomArchive(ArchiveRequest* request, GObj polygon);
void PolygonKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform);
