// The kinds' render slots and the table of platform renderers behind them. The table is
// plain data on the user-interface thread; rendering never runs elsewhere.
#include "porvane/kind_renderers.h"

namespace {

// Forwards each kind's render call to a replaceable table of platform procedures. The slot is
// looked up at every call, so a newly installed table takes effect from the next render call on.
// The table starts with every slot null, and until one is installed all render calls return
// without drawing.
OS_KindRenderers gInstalled{};

// The one place where an empty slot is tested, so the forwarders below need no check of their own.
// The procedure arrives by value: a renderer that installs another table while it runs does not
// disturb its own call.
void Call(OS_RenderObjectProc proc, OS_DrawingWindow* window, uint32_t gobj) {
  if (proc) proc(window, gobj);
}

}  // namespace

// Replaces the whole table and merges nothing: a slot that is null in the new table is emptied
// even if it was filled before. To change one slot, copy the current table, alter the copy and
// install that.
void OS_InstallKindRenderers(const OS_KindRenderers* renderers) { gInstalled = renderers ? *renderers : OS_KindRenderers{}; }

// This refers to the live table, not a snapshot; a caller that wants to put the old renderers back
// later must copy them before installing others.
const OS_KindRenderers& OS_GetKindRenderers() { return gInstalled; }

// An object and its selection marks have separate slots, so either can be left null while the
// other still draws.
void OS_Render_Point(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.point, window, gobj); }
void OS_Render_PointSelection(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.pointSelection, window, gobj); }
void OS_Render_Straight(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.straight, window, gobj); }
void OS_Render_StraightSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.straightSelection, window, gobj);
}
void OS_Render_Circle(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.circle, window, gobj); }
void OS_Render_CircleSelection(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.circleSelection, window, gobj); }
// Interiors do not fall back on the circle slot: with circleInterior null, outlines still draw and
// interiors do not.
void OS_Render_CircleInterior(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.circleInterior, window, gobj); }
void OS_Render_CircleInteriorSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.circleInteriorSelection, window, gobj);
}
void OS_Render_Polygon(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.polygon, window, gobj); }
void OS_Render_PolygonSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.polygonSelection, window, gobj);
}
void Measure_Render(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.measure, window, gobj); }
// Despite its name this uses the measureSelection slot, the partner of the measure slot that
// Measure_Render calls.
void OS_Render_TextSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.measureSelection, window, gobj);
}
void OS_Render_Axis(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.axis, window, gobj); }
void OS_Render_AxisSelection(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.axisSelection, window, gobj); }
void OS_Render_CoordSys(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.coordSys, window, gobj); }
void OS_Render_CoordSysSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.coordSysSelection, window, gobj);
}
void OS_Render_Arc(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.arc, window, gobj); }
void OS_Render_ArcSelection(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.arcSelection, window, gobj); }
void OS_Render_ArcInterior(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.arcInterior, window, gobj); }
void OS_Render_ArcInteriorSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.arcInteriorSelection, window, gobj);
}
// Named unlike its neighbours, but it forwards in the same way, through the actionButton slot.
void ActionKind_RenderProc(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.actionButton, window, gobj); }
void OS_Render_ActionButtonSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.actionButtonSelection, window, gobj);
}
void TableKind_Render(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.table, window, gobj); }
void OS_Render_TableSelection(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.tableSelection, window, gobj); }
void OS_Render_Picture(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.picture, window, gobj); }
void OS_Render_PictureSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.pictureSelection, window, gobj);
}
void PathMarkerKind_RenderProc(OS_DrawingWindow* window, uint32_t gobj) { Call(gInstalled.pathMarker, window, gobj); }
void OS_Render_PathMarkerSelection(OS_DrawingWindow* window, uint32_t gobj) {
  Call(gInstalled.pathMarkerSelection, window, gobj);
}
