// What the core's rendering walk asks of the drawing window it renders into: the trace
// buffers composited under the live drawing of their layers, traced objects drawn into them,
// the pace of trace fading, the visible rectangle of a sketch's view, the bracket around a
// layer's selection marks and the picture groups of an export.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct OS_DrawingWindow;  // the platform's drawing context of a view
struct Sketch;
struct INT_Rect;
struct PageSetup;

// Before the first object of drawing layer 1..11, and once more with 12 after the last:
// composites the trace buffers that belong under that layer, once per frame each.
void OS_Draw_CompositeLayersBefore(OS_DrawingWindow* window, int32_t drawingLayer);
// Draws the traced object (a GObj) into the trace buffer of its drawing layer. rect holds
// the object's bounds on entry and the part of them inside the buffer on return (unchanged
// when no buffer can be drawn into); the caller adds it to the sketch's trace region.
void OS_Draw_RenderGObjIntoLayer(OS_DrawingWindow* window, MemRef gobj, int32_t drawingLayer, INT_Rect* rect);
// Whether a render procedure is drawing into a trace buffer rather than the image itself.
bool OS_Draw_IsDrawingIntoLayerBuffer(const OS_DrawingWindow* window);
// Idle ticks between two fade steps of the sketch's traces: max(1, (17 - speed) * 2 / 4).
int32_t OS_GetTraceFadeInterval(const Sketch* sketch);
// Has the sketch's document copy its view's visible area into the sketch's window
// rectangle; false when the sketch has no document or the view declines.
bool OS_Draw_SyncSketchWindowRect(Sketch* sketch);
// One pixel of the hit-zone picture (y in the high 16 bits, x in the low); nothing here.
void OS_Debug_PlotMissPixel(int32_t packedPoint);
void OS_Debug_PlotHitPixel(int32_t packedPoint);
// Brackets the selection marks of drawing layer 1..11: 1 before the first mark, 0 after
// the last; the drawing state is saved and restored around them.
void OS_PrepareSelectionLayerRenderer(OS_DrawingWindow* window, int32_t layer, int32_t begin);
// Open and close the picture group of one object while the selection is exported.
void OS_Metafile_BeginGroup(OS_DrawingWindow* window, MemRef gobj, const INT_Rect* rect);
void OS_Metafile_EndGroup(OS_DrawingWindow* window, MemRef gobj);

// Prepares the device page of a printed page: the printable area at the page origin.
void OS_PreparePrintPage(OS_DrawingWindow* window, const PageSetup* setup);
// Called after each printed page with its number.
void OS_PrintHook(int32_t pageNumber);
