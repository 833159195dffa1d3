// Drawing effects: the overlays drawn over a sketch after its objects (the selection
// marquee, the frame of a new caption, balloons, sparkles, ink). Each effect is a record
// owned by its caller, which begins with a DrawingEffect header; the queue only links the
// headers. One queue serves the whole process, newest effect first; an effect may belong to
// one sketch or be drawn in every sketch.
#pragma once

#include <cstdint>

struct INT_Rect;
struct OS_DrawingWindow;
struct Sketch;
struct DrawingEffect;

// Draws the effect; it tests the rectangle being redrawn itself.
using DrawingEffectRenderProc = void (*)(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window);

// The first fields of a caller's effect record; the caller's own data follow.
struct DrawingEffect {
  DrawingEffectRenderProc render;
  DrawingEffect* next;  // queue link
  Sketch* sketch;       // the sketch the effect belongs to; none draws in every sketch
};

// Pushes the effect at the head of the queue with its procedure and sketch. Fatal when the
// effect is already queued.
void DrawingEffect_Queue(DrawingEffect* effect, DrawingEffectRenderProc render, Sketch* sketch);
// Unlinks the effect. Fatal when the queue is empty or does not hold it.
void DrawingEffect_Dequeue(DrawingEffect* effect);
// Whether the effect is in the queue.
bool DrawingEffect_IsQueued(const DrawingEffect* effect);
// Draws the queued effects from the oldest to the newest, each over the ones before it,
// skipping those that belong to a sketch other than the current one. The sketch renderer
// calls it after the objects.
void DrawingEffect_RenderAll(const INT_Rect* rect, OS_DrawingWindow* window);
// The one of the two effects queued later (it is drawn on top); when neither is queued, a
// warning and none.
DrawingEffect* DrawingEffects_WhichEffectIsOnTop(DrawingEffect* a, DrawingEffect* b);
