// The rendering walk of a sketch and the bookkeeping around it: content bounds, the trace
// extent and its erasure, and the recomputation of a whole sketch. Changes never draw; they
// grow the update region (sketch/sketch_update.h), and the front end asks for the region to
// be rendered here at idle time, layer by layer, through each kind's render procedures.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;
struct OutputContext;
struct Sketch;

#include "graphing/axis_metrics.h"  // gMaxStyleExtent: rendering grows rectangles by it
// 0 normally; 1 while a report renders "traced" pictures (only traceable objects, as traces).
extern int32_t gAlternateRenderMode;

// Render modes of Sketch_RenderRect.
constexpr int32_t kRenderMode_Screen = 0;  // a view's dirty rectangle, with selection marks and traces
constexpr int32_t kRenderMode_Output = 1;  // printing and embedded items, through core render procedures
constexpr int32_t kRenderMode_Export = 2;  // the selection only, each object in its own metafile group

// Selection semantics of a drawing layer.
constexpr int32_t kSelSemantics_MarksFirst = 0;    // marks before the layer's objects, then all objects
constexpr int32_t kSelSemantics_MarksAfter = 1;    // all objects, then the marks
constexpr int32_t kSelSemantics_MarksInstead = 2;  // unselected objects, then the marks of the selected
// The semantics of drawing layer 0..11.
int32_t Sketch_LayerSelectionSemantics(int32_t layer);

// The union of the bounds (second bounds where asked and kept) and label rectangles of the
// current sketch's defined visible objects, the selected ones only when asked; a sampler
// wider or taller than seven inches counts only up to the window frame when clipping.
void Sketch_ComputeContentBounds(int selectedOnly, int useSecondBounds, int clipHugeSamplers, INT_Rect* out);
// Sketch_ComputeContentBounds over the selected objects.
void Sketch_GetSelectionBounds(INT_Rect* out, int useSecondBounds, int clipHugeSamplers);
// Recomputes the current sketch's content bounds (with the notation session's rectangle and,
// while printing, the traces).
void Sketch_UpdateContentBounds(int clipHugeSamplers);
// The same, queueing the front end's scroll-bar update when the bounds changed.
void Sketch_UpdateContentBoundsAndScroll(int clipHugeSamplers);
// Recomputes every object of the current sketch in list order and invalidates their new
// bounds, and their old ones too when asked.
void Sketch_ReconstrainAndRedrawAll(int includeOldBounds);

// The current sketch's trace extent clipped to its window frame.
void Sketch_GetTraceRect(INT_Rect* out);
// Erases the sketch's traces: their rectangle is invalidated, the views' trace buffers are
// cleared and the extent becomes empty. The current sketch is unchanged afterwards.
void Sketch_EraseTraces(Sketch* sketch);

// The rendering walk of the current sketch over rect in the mode; outputContext is handed
// to the core render procedures (modes 1 and 2).
void Sketch_RenderRect(OS_DrawingWindow* window, const INT_Rect* rect, int32_t mode, OutputContext* outputContext);
void Sketch_RenderRectOnScreen(OS_DrawingWindow* window, const INT_Rect* rect);
void Sketch_RenderRectForOutput(OS_DrawingWindow* window, const INT_Rect* rect, OutputContext* outputContext);
// Renders the selection of the current sketch's window frame for the clipboard or a picture;
// the export must have been initialised and must not go to a printer.
void Sketch_ClipCopyRender(OS_DrawingWindow* window, OutputContext* context);
// Sets gAlternateRenderMode; returns the previous mode.
int32_t Sketch_SetAlternateRenderMode(int32_t mode);

// The rectangle grown by the margin on every side; a side that would pass -32768 or 32767
// stays where it is.
void Sketch_GrowRectByMargin(INT_Rect* rect, int32_t margin);
