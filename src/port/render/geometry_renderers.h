// The platform's renderers of points, segments, rays, lines, circles, circle interiors,
// polygons, arcs and arc interiors: each kind's render procedure and selection render procedure, drawn anti-aliased through a render context in
// the drawing window's sketch coordinates. OS_InstallGeometryRenderers puts them behind the
// kinds' render slots.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

class GObjRenderContext;
class QPen;
struct OS_DrawingWindow;

// Installs these renderers in the kinds' render slots (the other slots stay empty).
void OS_InstallGeometryRenderers();

void Win_RenderPoint(OS_DrawingWindow* window, GObj point);
void Win_RenderPointSelection(OS_DrawingWindow* window, GObj point);
void Win_RenderStraight(OS_DrawingWindow* window, GObj straight);
void Win_RenderStraightSelection(OS_DrawingWindow* window, GObj straight);
void Win_RenderCircle(OS_DrawingWindow* window, GObj circle);
void Win_RenderCircleSelection(OS_DrawingWindow* window, GObj circle);
void Win_RenderCircleInterior(OS_DrawingWindow* window, GObj interior);
void Win_RenderCircleInteriorSelection(OS_DrawingWindow* window, GObj interior);
void Win_RenderPolygon(OS_DrawingWindow* window, GObj polygon);
void Win_RenderPolygonSelection(OS_DrawingWindow* window, GObj polygon);
void Win_RenderArc(OS_DrawingWindow* window, GObj arc);
void Win_RenderArcSelection(OS_DrawingWindow* window, GObj arc);
void Win_RenderArcInterior(OS_DrawingWindow* window, GObj interior);
void Win_RenderArcInteriorSelection(OS_DrawingWindow* window, GObj interior);

// The arc moved outward by the offset (inward for a negative one; nothing once its radius is
// no longer above 0), or a straight arc's piece, as two parallels at the offset when it is
// not 0.
void OS_Render_ArcCurve(GObjRenderContext& context, GObj arc, double offset, const QPen& pen);
// An arc interior's area (a sector to its centre, a segment to its chord) with the object's
// brush, and its outline with the pen.
void OS_Render_FillArcInterior(GObjRenderContext& context, GObj interior);
void OS_Render_FrameArcInterior(GObjRenderContext& context, GObj interior, const QPen& pen);

// The part of the straight that is drawn: a segment's ends; a ray's start and where it leaves
// the window's clipping rectangle; where a line or axis leaves it on both sides. An end that
// would lie outside the rectangle stays the defining point.
void GetLineEndPoints(const OS_DrawingWindow* window, GObj straight, DPoint* first, DPoint* second);
