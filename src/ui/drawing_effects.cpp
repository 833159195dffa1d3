// The drawing-effect queue. Effects are few (a marquee, a frame, some balloons), so a singly
// linked list newest first is enough; drawing walks it into a reused array to go oldest
// first, because later effects must cover earlier ones.
//
// Invariant: every queued effect appears once; a record leaves the queue before its owner
// frees it.
#include "ui/drawing_effects.h"

#include <vector>

#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {
DrawingEffect* gDrawingEffects = nullptr;  // newest first
}  // namespace

void DrawingEffect_Queue(DrawingEffect* effect, DrawingEffectRenderProc render, Sketch* sketch) {
  Porvane_Assert(!DrawingEffect_IsQueued(effect), 2, "DrawingEffect_Queue(): effect already in queue.");
  effect->render = render;
  effect->sketch = sketch;
  effect->next = gDrawingEffects;
  gDrawingEffects = effect;
}

void DrawingEffect_Dequeue(DrawingEffect* effect) {
  Porvane_Assert(gDrawingEffects != nullptr, 2, "DrawingEffect_Dequeue(): effect not in empty queue");
  DrawingEffect** link = &gDrawingEffects;
  while (*link && *link != effect) link = &(*link)->next;
  Porvane_Assert(*link == effect, 2, "DrawingEffect_Dequeue(): effect not in queue!");
  *link = effect->next;
  effect->next = nullptr;
}

bool DrawingEffect_IsQueued(const DrawingEffect* effect) {
  for (const DrawingEffect* e = gDrawingEffects; e; e = e->next)
    if (e == effect) return true;
  return false;
}

void DrawingEffect_RenderAll(const INT_Rect* rect, OS_DrawingWindow* window) {
  static std::vector<DrawingEffect*> order;  // reused from frame to frame
  order.clear();
  for (DrawingEffect* e = gDrawingEffects; e; e = e->next) order.push_back(e);
  const Sketch* current = gSketch;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    DrawingEffect* effect = *it;
    if (effect->sketch && effect->sketch != current) continue;
    if (effect->render) effect->render(effect, rect, window);
  }
}

DrawingEffect* DrawingEffects_WhichEffectIsOnTop(DrawingEffect* a, DrawingEffect* b) {
  // The list is newest first, so the first of the two met is the later one.
  for (DrawingEffect* e = gDrawingEffects; e; e = e->next)
    if (e == a || e == b) return e;
  Porvane_Assert(false, 1, "DrawingEffects_WhichEffectIsOnTop() can't find EITHER effect!");
  return nullptr;
}
