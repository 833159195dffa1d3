// The arc kinds' procedures and the five relations that make arcs and arc interiors.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct OS_DrawingWindow;
struct OutputContext;

// ArcOnCircle_C (circle, first point, second point) and ArcAroundPoint_C (centre, first,
// second): from the first point to the second's projection onto the circle.
void ArcOnCircleConstraint(GObj arc, const GObj* parents);
// Arc3Points_C: the arc through three points, or the straight arc when they are collinear
// with the middle one between the others (or the circle is too large).
void Arc3PointsConstraint(GObj arc, const GObj* parents);
// ArcSector_C and ArcSegment_C: a copy of the parent arc; undefined for a straight arc.
void ArcInteriorConstraint(GObj interior, const GObj* parents);

// Kind procedures.
int ArcKind_postAllocInit(GObj arc, void* data);
void ArcKind_DEBUG_Describe(int32_t logFile, GObj arc);
void ArcKind_PrintProc(OS_DrawingWindow* window, GObj arc, OutputContext* context);
void ArcInteriorKind_PrintProc(OS_DrawingWindow* window, GObj interior, OutputContext* context);
int Arc_IsHit(INT_Point point, GObj arc);
int ArcInterior_IsHit(INT_Point point, GObj interior);
int Arc_IntersectsRect(const INT_Rect* rect, GObj arc);
// The geometry archive: 48 bytes in memory, 42 little-endian bytes in documents.
int32_t ArcKind_geomArchive(ArchiveRequest* request, GObj arc);
// The transformer of transformations: the centre as a point, the radius as a length, the
// angles as angles; a reflection exchanges the angles and negates the orientation.
void Arc_TransformGeometry(GObj source, GObj destination, void* tag, PointMapProc transform);
