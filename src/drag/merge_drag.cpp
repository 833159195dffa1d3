// Merge-dragging. The candidate search is a hit test, so it runs only once the pointer has
// rested (500 ms within 6 units) and then at each step while a proposal stands; a drag that
// keeps moving costs one distance test per step.
#include "drag/merge_drag.h"

#include <algorithm>
#include <cmath>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/jobs.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_ticks.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "split/split_merge.h"
#include "ui/drawing_effects.h"

namespace {

constexpr int32_t kOff = 0, kWatching = 1, kProposed = 2;
constexpr int32_t kRestMilliseconds = 500;
// Compared with a squared distance, so no root is taken: a move of (3, 5) gives 34 and still
// counts as rest, (4, 5) gives 41 and restarts the wait.
constexpr double kRestRadiusSquared = 36.0;
constexpr int32_t kSparklePeriod = 100;
constexpr int32_t kSparkleFrames = 15;
constexpr int32_t kSparkleHalfSize = 75;
constexpr double kNoDestination = -32767.0;
// Left is greater than right, which InvalidateSparkle takes as nothing to redraw.
const INT_Rect kEmpty = {32767, 32767, -32768, -32768};

}  // namespace

// The state runs from watching to proposed and back, or to off, which lasts for the rest of the
// drag. While proposed, the job queue, the effect queue and the candidates' listeners all point
// into this record, so Withdraw must detach them before it is freed.
struct MergeDragState {
  Job job;  // first: the job procedure finds the record through it
  Sketch* sketch;
  struct Sparkle {
    DrawingEffect effect;  // first: the render procedure finds the record through it
    MergeDragState* owner;
  } sparkle;
  INT_Rect sparkleRect;
  DPoint destination;
  int32_t frame;
  int32_t state;
  // Where the pointer came to rest, not the dragged point; the two differ by offset.
  DPoint restPoint;
  OS_Tick deadline;
  DPoint startPosition;
  // Dragged point minus pointer at the start: a point at (100, 50) grabbed at (103, 48) gives (-3,
  // 2).
  DPoint offset;
  GObj point;
  // The second is set only for an intersection. Each listener belongs to the candidate at the same
  // index.
  GObj candidate[2];
  int32_t relation;
  Listener* listeners[2];
};

namespace {

// Rounds halves upward (2.5 to 3, -2.5 to -2). The limit leaves room for the sparkle's half size:
// 30000 + 75 still fits 16 bits.
int16_t Clamp(double v) { return static_cast<int16_t>(std::clamp(std::floor(v + 0.5), -30000.0, 30000.0)); }

void Withdraw(MergeDragState* s);

void CandidateListener(void*, void* data, int32_t message) {
  if (message != kGObjMessage_Disposing && message != kGObjMessage_Removed) return;
  auto* s = static_cast<MergeDragState*>(data);
  if (s->state != kProposed) {
    Porvane_Assert(0, 1, "candidateGObjListener() finds no proposed merge.");
    return;
  }
  Withdraw(s);  // merge-dragging stays off for the rest of the drag
}

// Works slot by slot, then marks the wanted objects in a second pass. The second pass is needed
// when an object changes slots: going from (A, B) to (B, A), the first loop clears both highlights
// and the second restores them. Unchanged slots keep their listeners.
void SetCandidate(MergeDragState* s, GObj first, GObj second, int32_t relation) {
  const GObj wanted[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    if (s->candidate[i] == wanted[i]) continue;
    if (const GObj old = s->candidate[i]) {
      GObj_Deref(old)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
      Sketch_InvalidateGObj(old);
      if (s->listeners[i]) Listening_StopListeningToShouter(&GObj_Deref(old)->listeners, s->listeners[i]);
      s->listeners[i] = nullptr;
    }
    s->candidate[i] = wanted[i];
    if (wanted[i]) s->listeners[i] = Listening_ListenToShouter(&GObj_Deref(wanted[i])->listeners, s, CandidateListener);
  }
  for (const GObj g : s->candidate) {
    if (!g) continue;
    GObjRecord* rec = GObj_Deref(g);
    if (!(rec->appearance & kGObjAppearance_Targeted)) {
      rec->appearance |= kGObjAppearance_Targeted;
      Sketch_InvalidateGObj(g);
    }
  }
  s->relation = relation;
}

// Also called after a search that found nothing, so the next hit test waits another full rest
// period.
void Watch(MergeDragState* s, const DPoint& location) {
  s->state = kWatching;
  s->restPoint = location;
  OS_Ticks_SetDeadline(&s->deadline, kRestMilliseconds);
}

// The dragged point and whatever hangs on it can never be its destination.
bool IsDraggedOrBelow(GObj gobj, GObj dragged) { return gobj == dragged || GObj_HasAncestor(gobj, dragged); }

int IntersectionFilter(GObj candidate, GObj, int32_t dragged) {
  return IsDraggedOrBelow(candidate, static_cast<GObj>(dragged)) ? 0 : 1;
}

// A point qualifies wherever it was hit; another object only where the hit lies on its path or at
// an intersection, with intersections involving the dragged point filtered out.
int ObjectFilter(GObj gobj, INT_Point point, int32_t dragged) {
  if (IsDraggedOrBelow(gobj, static_cast<GObj>(dragged))) return 0;
  if (GObj_Deref(gobj)->kind == PointKind) return 1;
  const uint8_t sub = GObjectHit_DetermineOnGObjSubregions(gobj, point, nullptr, IntersectionFilter, dragged);
  return (sub & (kSubregion_OnPath | kSubregion_AtIntersection)) ? 1 : 0;
}

struct Found {
  GObj first, second;
  int32_t relation;
  DPoint destination;
};

// Searches at the dragged point's position, not the pointer's. A point gives its own location, an
// intersection gives both objects and their relation, and a path gives its point nearest to the
// position.
bool FindCandidate(MergeDragState* s, const DPoint& position, Found* out) {
  const INT_Point at{Clamp(position.x), Clamp(position.y)};
  GObjHitFilter filter{};
  filter.postFilter = ObjectFilter;
  filter.intersectionFilter = IntersectionFilter;
  filter.userData = static_cast<int32_t>(s->point);
  filter.genus = AbstractMergableCandidate_MultiGenus;
  const GObj hit = GObjectHit(at, nullptr, 1, nullptr, &filter);
  if (!hit) return false;
  if (GObj_Deref(hit)->kind == PointKind) {
    *out = Found{hit, kNullMemRef, 0, Point_Data(hit)->location};
    return true;
  }
  // Asked again for the chosen hit, because the filter may have examined other objects since; the
  // last result read below must belong to this one.
  const uint8_t sub = GObjectHit_DetermineOnGObjSubregions(hit, at, nullptr, IntersectionFilter,
                                                           static_cast<int32_t>(s->point));
  if (sub & kSubregion_AtIntersection) {
    *out = Found{};
    GObjHit_GetLastResult(&out->first, &out->second, &out->relation, &out->destination);
    return out->first && out->second;
  }
  const int32_t genus = GObj_Deref(hit)->genus;
  Porvane_Assert(genus >= 0 && genus < kGenusCount && gGenusTable[genus].pathKind != NOT_A_PATH, 2,
                 "getBestTentativeMergeDestFromCandidate():GObjHit() filter not genus-filtering.");
  const PathKindProcs* row = PathAPI_RowOf(hit);
  if (!row || !row->getNearestPoint) return false;
  *out = Found{hit, kNullMemRef, OnPath_C, position};
  row->getNearestPoint(hit, &position, &out->destination, nullptr, nullptr);
  return true;
}

void InvalidateSparkle(MergeDragState* s) {
  if (s->sparkleRect.left <= s->sparkleRect.right) Sketch_InvalidateRect(&s->sparkleRect);
}

// The old rectangle is invalidated before it is overwritten, so the sparkle is erased there, and
// then the new one. A destination of (200.4, 100) gives x from 125 to 275 and y from 25 to 175.
void MoveDestination(MergeDragState* s, const DPoint& destination) {
  if (destination.x == s->destination.x && destination.y == s->destination.y) return;
  s->destination = destination;
  InvalidateSparkle(s);
  const int32_t x = Clamp(destination.x), y = Clamp(destination.y);
  s->sparkleRect = INT_Rect{static_cast<INT_Coord>(x - kSparkleHalfSize), static_cast<INT_Coord>(y - kSparkleHalfSize),
                            static_cast<INT_Coord>(x + kSparkleHalfSize), static_cast<INT_Coord>(y + kSparkleHalfSize)};
  InvalidateSparkle(s);
}

void RenderSparkle(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window) {
  MergeDragState* s = reinterpret_cast<MergeDragState::Sparkle*>(effect)->owner;
  if (!RectsIntersect_UTIL(rect, &s->sparkleRect)) return;
  // The frame is -1 until the first tick and is drawn as 0; afterwards it wraps, so frame 16 draws
  // as 1, at phase 1/15.
  const int32_t frame = s->frame < 0 ? 0 : s->frame % kSparkleFrames;
  OS_Draw_RenderSparkleEffect(window, &s->sparkleRect, s->destination.x, s->destination.y,
                              static_cast<double>(frame) / kSparkleFrames);
}

int32_t SparkleTick(Job* job, int32_t) {
  MergeDragState* s = reinterpret_cast<MergeDragState*>(job);
  const ActiveSketch active(s->sketch);
  ++s->frame;
  InvalidateSparkle(s);
  SetCandidate(s, s->candidate[0], s->candidate[1], s->relation);  // a highlight cleared elsewhere comes back
  return 1;
}

// The state is set first because CandidateListener accepts only a proposed record. The impossible
// x makes MoveDestination act even when the new destination equals that of an earlier proposal.
void Propose(MergeDragState* s, const Found& found) {
  s->state = kProposed;
  SetCandidate(s, found.first, found.second, found.relation);
  s->frame = -1;
  s->sparkleRect = kEmpty;
  s->destination.x = kNoDestination;
  MoveDestination(s, found.destination);
  DrawingEffect_Queue(&s->sparkle.effect, RenderSparkle, gSketch);
  Job_QueueFixedPeriod(&s->job, SparkleTick, 0, kSparklePeriod, "mergeDragging_idleJobTick");
}

// Ends in the off state; a caller that wants another proposal in the same drag must call Watch
// afterwards, as MergeDrag_Update does.
void Withdraw(MergeDragState* s) {
  Porvane_Assert(s->state == kProposed, 2, "teardownProposedCandidate() invoked on unproposed state.");
  SetCandidate(s, kNullMemRef, kNullMemRef, 0);
  if (DrawingEffect_IsQueued(&s->sparkle.effect)) DrawingEffect_Dequeue(&s->sparkle.effect);
  InvalidateSparkle(s);
  if (s->job.queued) Job_Dequeue(&s->job);
  s->state = kOff;
}

}  // namespace

MergeDragState* MergeDrag_Init(GObj dragged, const DPoint* location) {
  if (!dragged || !gSketch) return nullptr;
  const GObjRecord* rec = GObj_Deref(dragged);
  if (rec->kind != PointKind || rec->relation != Free_C || !Point_Data(dragged)->mergeDraggable) return nullptr;
  auto* s = static_cast<MergeDragState*>(Porv_malloc(sizeof(MergeDragState), "MergeDrag_Init"));
  if (!s) return nullptr;
  *s = MergeDragState{};
  s->sketch = gSketch;
  s->sparkle.owner = s;
  // A zeroed rectangle would count as one to redraw, so the empty one is set explicitly.
  s->sparkleRect = kEmpty;
  s->destination = DPoint{kNoDestination, kNoDestination};
  s->point = dragged;
  s->startPosition = Point_Data(dragged)->location;
  s->offset = DPoint{s->startPosition.x - location->x, s->startPosition.y - location->y};
  Watch(s, *location);
  return s;
}

GObj MergeDrag_GetCandidate(const MergeDragState* state) { return state ? state->point : kNullMemRef; }

// On 1 the location is rewritten so that adding the offset gives the destination: for (200, 80)
// and offset (-3, 2) it becomes (203, 78). On 0 it is left alone.
int32_t MergeDrag_Update(MergeDragState* s, DPoint* location) {
  if (!s || s->state == kOff) return 0;
  const DPoint position{location->x + s->offset.x, location->y + s->offset.y};
  Found found{};
  if (s->state == kWatching) {
    const double dx = location->x - s->restPoint.x, dy = location->y - s->restPoint.y;
    if (dx * dx + dy * dy > kRestRadiusSquared) {
      Watch(s, *location);
      return 0;
    }
    if (!OS_Ticks_DeadlinePassed(s->deadline)) return 0;
    if (!FindCandidate(s, position, &found)) {
      Watch(s, *location);
      return 0;
    }
    Propose(s, found);
  } else if (s->state == kProposed) {
    if (!FindCandidate(s, position, &found)) {
      Withdraw(s);
      Watch(s, *location);
      return 0;
    }
    // No new rest is needed while a proposal stands, so it can pass straight from one candidate to
    // another.
    SetCandidate(s, found.first, found.second, found.relation);
    MoveDestination(s, found.destination);
  } else {
    Porvane_Assert(0, 1, "MergeDrag_Update() doesn't recognize status.");
    return 0;
  }
  *location = DPoint{s->destination.x - s->offset.x, s->destination.y - s->offset.y};
  return 1;
}

int32_t MergeDrag_IsProposing(const MergeDragState* state) { return state && state->state == kProposed ? 1 : 0; }

void MergeDrag_Terminate(MergeDragState* s, int32_t cancel) {
  if (!s) return;
  if (s->state == kProposed) {
    // Copied out because Withdraw clears them. Withdrawing before the merge also removes the
    // listeners, so whatever the merge does to the candidates cannot call back into this record.
    const GObj first = s->candidate[0], second = s->candidate[1];
    const int32_t relation = s->relation;
    Withdraw(s);
    if (!cancel) {
      const ActiveSketch active(s->sketch);
      MergeDrag_DoMerge(s->point, &s->startPosition, first, second, relation);
    }
  }
  Porv_free(s);
}

MergeDragProposal MergeDrag_GetProposal(const MergeDragState* s) {
  if (!s || s->state != kProposed) return MergeDragProposal{kNullMemRef, kNullMemRef, 0, DPoint{}};
  return MergeDragProposal{s->candidate[0], s->candidate[1], s->relation, s->destination};
}
