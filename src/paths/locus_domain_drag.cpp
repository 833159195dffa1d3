/*
 * Lets the mouse change a point locus's domain by pulling the arrowhead at either end. A hit on an
 * arrowhead allocates a drag state and hands it to the tracker, which owns it from then on. The
 * press measures how much parameter one pixel is worth and registers the undo step; each move then
 * recomputes the domain from the values saved at the press. Whenever the press, a move or the
 * tracker answers 0 for a state, that state has been freed and must not be used again.
 */
#include "paths/locus_domain_drag.h"

#include <cmath>

#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "paths/locus_domain_undo.h"
#include "paths/path_api.h"
#include "paths/point_locus.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/user_errors.h"
#include "sketch/gesture_conformance.h"
#include "sketch/sketch_mouse.h"
#include "ui/motion.h"

namespace {

constexpr int32_t kArrowheadSlop = 4;
constexpr int32_t kDomainChangedMessage = 6;
constexpr int kCursor_DomainDrag = 2;
constexpr int32_t kStatusTable = 16;
constexpr int32_t kStatus_StretchOrShrink = 2;
// Verbs of the second family that the drag treats like the first.
constexpr int kVerb_Down2 = 5, kVerb_Drag2 = 6, kVerb_Up2 = 7, kVerb_Keep = 4;

// Rounded to a 16-bit pixel coordinate, as the arrowheads are drawn.
INT_Coord Pixel(double v) {
  // Halves round up, so 2.5 gives 3 and -2.5 gives -2. Clamping comes before the cast because
  // converting an out-of-range double to an integer is undefined. Callers must exclude NaN, as
  // EndUnderMouse does.
  const double r = std::floor(v + 0.5);
  return static_cast<INT_Coord>(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}

const PointLocusSample* SampleAt(const SamplerData* s, int32_t i) {
  // Samples are stepped by the sampler's own sampleSize, not by the size of the struct.
  return reinterpret_cast<const PointLocusSample*>(GMem_Ptr<unsigned char>(s->samples) +
                                                   static_cast<size_t>(i) * s->sampleSize);
}

bool EndUnderMouse(const PointLocusSample* e, INT_Point mouse, INT_Coord out[2]) {
  // An end with no finite location cannot be hit, and out is written only on a hit.
  if (!std::isfinite(e->x) || !std::isfinite(e->y)) return false;
  const INT_Point at{Pixel(e->x), Pixel(e->y)};
  const INT_Rect square{static_cast<INT_Coord>(mouse.x - kArrowheadSlop), static_cast<INT_Coord>(mouse.y - kArrowheadSlop),
                        static_cast<INT_Coord>(mouse.x + kArrowheadSlop), static_cast<INT_Coord>(mouse.y + kArrowheadSlop)};
  if (!PtInRect_UTIL(at, &square)) return false;
  out[0] = at.x;
  out[1] = at.y;
  return true;
}

// Someone else changing the domain (or taking the sampler away) ends the drag.
void CancelDomainDragOnChange(void* shoutData, void* data, int32_t message) {
  auto* state = static_cast<LocusDomainDragState*>(data);
  // The shouter is going away, so the pointer is dropped and EndLocusDomainDrag will not try to
  // stop listening to it.
  if (message == kListening_Goodbye && !shoutData) {
    state->listener = nullptr;
    return;
  }
  // Reconstraining during a move can shout to this listener too; busy keeps the drag from
  // cancelling itself.
  if (state->busy) return;
  if (message == kDomainChangedMessage || message == kGObjMessage_Disposing || message == kGObjMessage_Removed)
    Gesture_Client_CancelTrackedGesture(reinterpret_cast<void*>(static_cast<intptr_t>(state->context)), state);
}

}  // namespace

int isLocusDomainArrowHeadHit(GObj sampler, uint32_t mouse, INT_Coord out[2]) {
  const bool sampled = GObj_Deref(sampler)->kind == SamplerKind;
  Porvane_Assert(sampled, 2, "isLocusDomainArrowHeadHit() called with a non-locus");
  if (!sampled) return 0;
  const SamplerData* s = Sampler_Data(sampler);
  if (s->sampledKind != PointKind || !s->samples || s->sampleCount < 1) return 0;
  const INT_Point at = MousePoint_Point(mouse);
  // An end takes part only when its end state is 2. The start is tested first, so it wins when
  // both ends lie under the mouse.
  if (s->startEndState == 2 && EndUnderMouse(SampleAt(s, 0), at, out)) return 1;
  if (s->endEndState == 2 && EndUnderMouse(SampleAt(s, s->sampleCount - 1), at, out)) return 2;
  return 0;
}

int LocusDomainArrowheadUnderMouse(GObj sampler, uint32_t mouse) {
  const bool sampled = GObj_Deref(sampler)->kind == SamplerKind;
  Porvane_Assert(sampled, 2, "isLocusDomainArrowHeadHit() called with a non-sampler");
  if (!sampled || !Sampler_Data(sampler)->domainArrowheads) return 0;
  INT_Coord at[2] = {0, 0};
  return isLocusDomainArrowHeadHit(sampler, mouse, at) != 0 ? 1 : 0;
}

LocusDomainDragState* startLocusDomainDragging(GObj sampler, int32_t context) {
  auto* state =
      static_cast<LocusDomainDragState*>(Porv_malloc(sizeof(LocusDomainDragState), "startLocusDomainDragging: Drag State"));
  // The memory arrives uninitialised. Clearing it leaves the listener and affect list empty, so
  // EndLocusDomainDrag can release the state at any stage.
  if (!state) return nullptr;
  *state = LocusDomainDragState{};
  state->sampler = sampler;
  state->context = context;
  return state;
}

int BeginLocusDomainDrag(LocusDomainDragState* state, uint32_t mouse) {
  const GObj sampler = state->sampler;
  INT_Coord at[2] = {0, 0};
  const int hit = isLocusDomainArrowHeadHit(sampler, mouse, at);
  bool ok = hit != 0;
  if (ok) {
    state->arrowX = at[0];
    state->arrowY = at[1];
    const SamplerData* s = Sampler_Data(sampler);
    // A copy: evaluating the neighbours recomputes the chain, never the samples, but the
    // end must not depend on that.
    const PointLocusSample end = *SampleAt(s, hit == 1 ? 0 : s->sampleCount - 1);
    // Begins with half the mean sample spacing: a domain of 0 to 10 with 100 samples gives 10 /
    // 200 = 0.05. The step is passed by address, and its value after the call is the one used
    // below.
    double step = (s->domainHigh - s->domainLow) / (2.0 * s->sampleCount);
    double after[2] = {0, 0}, before[2] = {0, 0};
    ok = FindLocusEndNeighbours(sampler, &end, &step, after, before, 1) != 0;
    if (ok) {
      const double dist = std::hypot(after[0] - before[0], after[1] - before[1]);
      // The neighbours lie two steps apart in parameter. With a step of 0.05 and 4 pixels between
      // them, one pixel is worth 0.1 / 4 = 0.025.
      state->paramPerPixel = 2.0 * step / dist;
      state->dirY = after[1] - before[1];
      state->negDirX = -(after[0] - before[0]);
      s = Sampler_Data(sampler);
      state->savedLow = s->domainLow;
      state->savedHigh = s->domainHigh;
      state->atStart = hit == 1 ? 1 : 0;
      state->busy = 0;
      // Neighbours that coincide would turn every pixel into an infinite change of domain.
      ok = std::isfinite(state->paramPerPixel) && state->paramPerPixel != 0;
    }
  }
  if (ok) {
    Motion_ReleaseGObjFromMotion(sampler, 1, 1);
    // Shouted before this drag starts listening, so it cancels another drag of the same sampler
    // but not this one.
    Listening_Shout(&GObj_Deref(sampler)->listeners, GObj_ShoutData(sampler), kDomainChangedMessage);
    state->listener = Listening_ListenToShouter(&GObj_Deref(sampler)->listeners, state, CancelDomainDragOnChange);
    state->changeCount = GObj_Deref(sampler)->changeCount;
    state->affectList = GObj_BuildDescendentsAffectList(sampler);
    // The undo step comes last in the chain, so it is not registered if the listener or the list
    // is refused. It must also precede the first move, because it records the domain as it stands.
    ok = state->listener && state->affectList && LocusDomain_RegisterUndo(sampler);
  }
  if (!ok) EndLocusDomainDrag(state);
  return ok ? 1 : 0;
}

int dragLocusDomain(LocusDomainDragState* state, uint32_t mouse) {
  Porvane_Assert(state != nullptr, 2, "dragLocusDomain() called without previous successful startLocusDomainDragging()");
  if (!state) return 0;
  const GObj sampler = state->sampler;
  state->busy = 1;
  // A different count means something other than this drag has changed the sampler, so the saved
  // domain no longer applies.
  if (GObj_Deref(sampler)->changeCount != state->changeCount) {
    EndLocusDomainDrag(state);
    return 0;
  }
  const INT_Point at = MousePoint_Point(mouse);
  const double dx = static_cast<INT_Coord>(at.x - state->arrowX);
  const double dy = static_cast<INT_Coord>(at.y - state->arrowY);
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d != 0) {
    SamplerData* s = Sampler_Data(sampler);
    // Both bounds go back to their values at the press before the change is added. Moves therefore
    // do not accumulate, and a swap made by an earlier move is undone.
    s->domainLow = state->savedLow;
    s->domainHigh = state->savedHigh;
    // The comparison is true when the mouse offset points against the locus's direction (a
    // negative dot product). The size comes from the full mouse distance. With direction (4, 0)
    // and 0.025 per pixel, an offset of (-3, 0) gives -0.075 and (3, 4) gives +0.125.
    const double change = dx * state->negDirX > dy * state->dirY ? -d * state->paramPerPixel : d * state->paramPerPixel;
    (state->atStart ? s->domainLow : s->domainHigh) += change;
    // Keeps low <= high. Dragging the start of 2 to 5 up to 6 gives 5 to 6 after the swap, while a
    // half-line collapses to 6 to 6.
    if (s->domainLow > s->domainHigh) {
      if (s->domainCurvature != kPathDomain_HalfLine) {
        const double low = s->domainLow;
        s->domainLow = s->domainHigh;
        s->domainHigh = low;
      } else {
        s->domainHigh = s->domainLow;
      }
    }
    GObj_ReconstrainAndRedrawList(kNullMemRef, 0, state->affectList);
    // Reconstraining may alter the count, so the new value is stored; otherwise the next move
    // would take our own change for a foreign one.
    state->changeCount = GObj_Deref(sampler)->changeCount;
  }
  state->busy = 0;
  return 1;
}

void EndLocusDomainDrag(LocusDomainDragState* state) {
  if (!state) return;
  state->busy = 1;  // our own goodbye is no cancel
  // After a goodbye the listener is null, and the sampler is then not dereferenced.
  if (state->listener) Listening_StopListeningToShouter(&GObj_Deref(state->sampler)->listeners, state->listener);
  if (state->affectList) GMem_DisposeHandle(state->affectList);
  Porv_free(state);
}

int domainDraggingTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* data,
                          int* oStatusCursorForGestureBeginOnly) {
  DEBUG_GestureTracker_AssertCallerConformance(mouse, modifiers, verb, data, oStatusCursorForGestureBeginOnly);
  auto* state = static_cast<LocusDomainDragState*>(data);
  switch (verb) {
    case HOVER_verb:
      if (LocusDomainArrowheadUnderMouse(state->sampler, *mouse)) return 1;
      // Leaving the arrowhead before a press ends the tracking, so the state is released here.
      EndLocusDomainDrag(state);
      return 0;
    case MOUSE_DOWN_verb:
    case kVerb_Down2:
      // On failure the press has already freed the state, so it must not be released again here.
      if (!BeginLocusDomainDrag(state, *mouse)) return 0;
      if (oStatusCursorForGestureBeginOnly) *oStatusCursorForGestureBeginOnly = kCursor_DomainDrag;
      return 1;
    case MOUSE_DRAG_verb:
    case kVerb_Drag2:
      return dragLocusDomain(state, *mouse);
    case MOUSE_UP_verb:
    case kVerb_Up2:
    case CANCEL_verb:
      // Neither a release nor a cancel restores the saved domain; the step registered at the press
      // is what takes the drag back.
      EndLocusDomainDrag(state);
      return 0;
    case kVerb_Keep:
      return 1;
    default:
      Porvane_Assert(0, 1, "domainDraggingTracker(): doesn't recognize this verb");
      EndLocusDomainDrag(state);
      return 0;
  }
}

int SamplerKind_NeedsGestureTracking(GObj sampler, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                     int* oCursor, Gesture* oGesture) {
  DEBUG_NeedsGestureTracking_AssertCallerConformance(sampler, situation, mouse, modifiers, context, oCursor, oGesture);
  // The state is allocated only after a hit, and a 0 answer leaves the gesture and cursor outputs
  // untouched.
  if (situation == 1 || !LocusDomainArrowheadUnderMouse(sampler, *mouse)) return 0;
  LocusDomainDragState* state = startLocusDomainDragging(sampler, context);
  if (!state) return 0;
  *oGesture = Gesture{domainDraggingTracker, state};
  *oCursor = kCursor_DomainDrag;
  Porvane_ShowGenericStatusMessage(kStatusTable, kStatus_StretchOrShrink);
  return 1;
}
