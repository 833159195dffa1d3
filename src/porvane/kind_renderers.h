// The renderers of the basic kinds. Each kind's row names one of the OS_Render_ procedures
// below; they draw nothing themselves but call the platform's renderer installed in
// gOSKindRenderers, so that the core never depends on how the platform draws. A slot left
// null draws nothing (no drawing back end is installed, as in headless runs).
#pragma once

#include <cstdint>

struct OS_DrawingWindow;

// (drawing window, object handle): draws the object from its record as it is at the call.
using OS_RenderObjectProc = void (*)(OS_DrawingWindow* window, uint32_t gobj);

struct OS_KindRenderers {
  OS_RenderObjectProc point;
  OS_RenderObjectProc pointSelection;
  OS_RenderObjectProc straight;
  OS_RenderObjectProc straightSelection;
  OS_RenderObjectProc circle;
  OS_RenderObjectProc circleSelection;
  OS_RenderObjectProc circleInterior;
  OS_RenderObjectProc circleInteriorSelection;
  OS_RenderObjectProc polygon;
  OS_RenderObjectProc polygonSelection;
  OS_RenderObjectProc measure;  // captions, measurements and expressions
  OS_RenderObjectProc measureSelection;
  OS_RenderObjectProc axis;
  OS_RenderObjectProc axisSelection;
  OS_RenderObjectProc coordSys;
  OS_RenderObjectProc coordSysSelection;
  OS_RenderObjectProc arc;  // arcs, straight arcs included
  OS_RenderObjectProc arcSelection;
  OS_RenderObjectProc arcInterior;  // sectors and segments
  OS_RenderObjectProc arcInteriorSelection;
  OS_RenderObjectProc actionButton;
  OS_RenderObjectProc actionButtonSelection;
  OS_RenderObjectProc table;
  OS_RenderObjectProc tableSelection;
  OS_RenderObjectProc picture;
  OS_RenderObjectProc pictureSelection;
  OS_RenderObjectProc pathMarker;  // tick marks on paths
  OS_RenderObjectProc pathMarkerSelection;
};

// Installs the platform's renderers (a copy is kept); null empties every slot.
void OS_InstallKindRenderers(const OS_KindRenderers* renderers);
// The renderers installed now.
const OS_KindRenderers& OS_GetKindRenderers();

void OS_Render_Point(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_PointSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_Straight(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_StraightSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_Circle(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_CircleSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_CircleInterior(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_CircleInteriorSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_Polygon(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_PolygonSelection(OS_DrawingWindow* window, uint32_t gobj);
// The text objects: their notation and targeting frame, and their selection marks.
void Measure_Render(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_TextSelection(OS_DrawingWindow* window, uint32_t gobj);
// Axes (line, ticks, labels) and coordinate systems (the grid), and their selection marks.
void OS_Render_Axis(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_AxisSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_CoordSys(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_Arc(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_ArcSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_ArcInterior(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_ArcInteriorSelection(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_CoordSysSelection(OS_DrawingWindow* window, uint32_t gobj);
// Action buttons (face, label, frames) and tables, and their selection marks.
void ActionKind_RenderProc(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_ActionButtonSelection(OS_DrawingWindow* window, uint32_t gobj);
void TableKind_Render(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_TableSelection(OS_DrawingWindow* window, uint32_t gobj);
// Pictures (the image through its placement, its frame while targeted) and their frame and
// resize handles when selected.
void OS_Render_Picture(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_PictureSelection(OS_DrawingWindow* window, uint32_t gobj);
// Path markers from their location, tangent, style and mark count (an unknown style draws as a
// crossbar), and their selection marks.
void PathMarkerKind_RenderProc(OS_DrawingWindow* window, uint32_t gobj);
void OS_Render_PathMarkerSelection(OS_DrawingWindow* window, uint32_t gobj);
