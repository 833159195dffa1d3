// What the core asks of the platform's renderers beyond the kinds' render slots: the fade
// level of running colour fades, the throttle that thins out the selection marks of long
// sample series, the frames of notation editing, and a small immediate-mode drawing
// interface (the primitives) through which the core's axes, grids and notation decorations
// draw in floating-point view coordinates.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"

struct OS_DrawingWindow;
struct INT_Rect;

// The fade level of running colour fades, 0..20 (a value outside is clamped): how many
// twentieths of their opacity the objects marked mid-fade lose.
void OS_Render_SetFadeLevel(int32_t level);
int32_t OS_Render_GetFadeLevel();

// Before the samples of one object: sets the throttle period to the sample count / 16 for a
// sampler (else 0) and starts counting. A period already set is a warning (not re-entrant).
void PrepVectorSelectionLimitedSampleRendering(OS_DrawingWindow* window, MemRef gobj);
// With a throttle period N in force, one call in N + 1 is let through, the first included;
// without one, every call.
bool OS_Draw_ThrottleTick(OS_DrawingWindow* window);
// Ends a sample series: no throttling.
void OS_Draw_ClearThrottle(OS_DrawingWindow* window);

// The rounded frame of a notation rectangle: kind 0 the targeting frame (filled lightly),
// kind 1 the selection frame; any other kind is a warning. The fourth argument is unused.
void OS_Render_Rect(OS_DrawingWindow* window, MemRef gobj, const INT_Rect* rect, int32_t unused, int32_t kind);

// Draws the object's label notation with its top left at (x, y), at the object's fade
// factor.
void OS_Render_GObjMFS(OS_DrawingWindow* window, MemRef gobj, int32_t x, int32_t y);

// ---- primitives

// The core's point: two floats, in the layout the platform's point arrays have.
struct RenderPrim_PointType {
  float x;
  float y;
};

// A saved primitive state.
struct RenderPrimState {
  OS_DrawingWindow* target;
  OS_Color color;
  float opacity;
  float width;
  int32_t style;
};

// The drawing window the primitives draw into; none until set.
void OS_RenderPrim_SetTarget(OS_DrawingWindow* window);
void OS_RenderPrim_SetColor(OS_Color color, float opacity);
// Pen width and line style (0 dotted, 1 dashed, otherwise solid).
void OS_RenderPrim_SetPen(float width, int32_t style);
// The same; the weight index is not used.
void OS_RenderPrim_SetPenSize(float width, int32_t style, int32_t weightIndex);
void OS_Axis_SetPenSize(float width, int32_t style, int32_t weightIndex);
// A solid pen of 1 pixel, or of floor(scale / 3 + 1) while a picture is rendered.
void OS_RenderPrim_SetDefaultPen();
void OS_RenderPrim_SaveState(RenderPrimState* state);
void OS_RenderPrim_RestoreState(const RenderPrimState* state);
// Copies the drawing state of the window (not the images it owns) into the destination,
// for drawing with changed rectangles or colours during the same frame; returns it.
OS_DrawingWindow* OS_RenderPrim_CopyRenderContext(const OS_DrawingWindow* window, OS_DrawingWindow* destination);
OS_DrawingWindow* OS_Axis_CopyRenderContext(const OS_DrawingWindow* window, OS_DrawingWindow* destination);
// A line with the current pen, clipped to the target's clipping rectangle.
void OS_RenderPrim_Line(float x1, float y1, float x2, float y2);
// Outlined with the current pen.
void OS_RenderPrim_Ellipse(float left, float top, float right, float bottom);
// Filled in the current colour, each coordinate moved by -0.5 to the pixel grid.
void OS_RenderPrim_FillEllipse(float left, float top, float right, float bottom);
void OS_RenderPrim_FillRect(float left, float top, float right, float bottom);
// A closed outline and an open polyline with the current pen.
void OS_RenderPrim_Polygon(const RenderPrim_PointType* points, int32_t count);
void OS_RenderPrim_Polyline(const RenderPrim_PointType* points, int32_t count);
// Ends a run of primitive calls.
void OS_RenderPrim_Finish();
