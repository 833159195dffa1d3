// What the sketch asks of the platform: the views' traces and dirty regions, the front
// end's button state, and the disposal of a sketch.
#pragma once

#include <cstdint>

struct Sketch;

// Lets the front end forget a sketch that is being disposed.
void OS_Sketch_DisposeHook(Sketch* sketch);
// Fades one step the trace buffers of the views of the current sketch's document.
void OS_FadeFrontViewTraces();
// Erases the frontmost sketch's traces and redraws its document's views (the flags are not
// used).
void OS_ActionButtonRefresh(int32_t flags);
// Has the current sketch's document render its update region in each view and empty it,
// when there is a current sketch, nothing is being printed and the region is not empty.
void OS_Draw_UpdateDirtyRect(int32_t notFrontmost);
// The drawing layer of an iterated image from its first parent's layer: 11 becomes 10 when
// the flag is set (the parent is a point), else 5; 5 becomes 2; other layers stay.
void OS_AdjustDrawingLayer(int32_t* layer, int32_t parentIsPoint);
// Queues the front end's scroll-bar update (the job "WinScrollUpdatingJob") unless it is
// queued.
void OS_QueueWinScrollUpdatingJob();
// Brings the drawing contexts of the document's views up to date with their sketch (their
// trace buffers are cleared).
void OS_Doc_SyncViewDrawContexts(void* frontEndDocument);
