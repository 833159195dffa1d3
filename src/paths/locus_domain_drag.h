// Dragging the arrowheads at the ends of a point locus's domain: the mouse stretches or
// shrinks the domain along the locus, and the whole drag is one undoable step.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Gesture;
struct Listener;

// One drag, from the press on an arrowhead to the release or a cancel.
struct LocusDomainDragState {
  GObj sampler;
  double savedLow;  // the domain at the press
  double savedHigh;
  int32_t atStart;  // the start arrowhead is dragged (else the end)
  double paramPerPixel;
  double dirY;     // the locus's direction at the dragged end: after.y - before.y
  double negDirX;  // and before.x - after.x
  INT_Coord arrowX;  // the arrowhead's rounded location at the press
  INT_Coord arrowY;
  MemRef affectList;  // the sampler and its descendants, or none
  int32_t context;    // the gesture client's context of the press
  Listener* listener; // on the sampler's shouter, or none
  int32_t changeCount;
  int32_t busy;  // the drag itself is changing the domain
};

// The sampler kind's needs-gesture-tracking procedure: an arrowhead under the mouse arms
// the domain drag.
int SamplerKind_NeedsGestureTracking(GObj sampler, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                     int* oCursor, Gesture* oGesture);
// The tracker of a domain drag; frees its state whenever it answers 0.
int domainDraggingTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* state,
                          int* oStatusCursorForGestureBeginOnly);

// A fresh drag state of the sampler, or null when memory is refused.
LocusDomainDragState* startLocusDomainDragging(GObj sampler, int32_t context);
// The press: 1 when the drag may go on; 0 after releasing the state.
int BeginLocusDomainDrag(LocusDomainDragState* state, uint32_t mouse);
// A move of the pressed mouse: 1 to go on; 0 after releasing the state.
int dragLocusDomain(LocusDomainDragState* state, uint32_t mouse);
// Releases the state with its listener and affect list.
void EndLocusDomainDrag(LocusDomainDragState* state);

// 1 when the mouse is over the start arrowhead of a point locus, 2 over its end arrowhead
// (out receives the arrowhead's rounded location), else 0.
int isLocusDomainArrowHeadHit(GObj sampler, uint32_t mouse, INT_Coord out[2]);
// Whether the sampler shows domain arrowheads and one lies under the mouse.
int LocusDomainArrowheadUnderMouse(GObj sampler, uint32_t mouse);
