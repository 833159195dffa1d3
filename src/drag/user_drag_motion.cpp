// The drag motion. Unlike the mouse drag it moves its roots by the movement since the last
// tick, so that its affect pool can be rebuilt when the construction changes under it; the
// points that are put back onto a path or the grid keep their unconstrained location in the
// bound points cache, so that sliding along a path or across grid lines does not stick.
//
// Invariant: while the control list exists, the bound points cache holds, in control-list
// order, one entry for every drag root that is a point on a path and, while the sketch
// snaps to the grid, every free point drag root.
#include "drag/user_drag_motion.h"

#include <cstring>

#include "drag/affect_pool.h"
#include "drag/merge_drag.h"
#include "drag/user_drag.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_tick_drag.h"
#include "graphing/coord_sys.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "scripts/arrow_tool.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "transfrm/transformers.h"
#include "ui/motion.h"

namespace {

constexpr int32_t kAxisLabelNotDraggable = 141;
constexpr int16_t kGridSnapTolerance = 100;
constexpr int32_t kTranslateUndoText = 23;

struct BoundPoint {
  GObj point;
  int32_t pathStamp;  // the path's change counter when the point was last put on it
  DPoint location;    // where the drag alone would have put it
};

struct UserDragMotionState {
  WebThread roots;
  MemRef controlList;
  int32_t stamp;        // the construction count when the control list was built
  int32_t snapSetting;  // the sketch's snap-to-grid setting then
  DPoint start;
  DPoint current;
  int32_t moved;
  int32_t boundCount;
  MemRef boundCache;
  GObj axis;
  double axisTickValue;
  double axisTickOffset;
  DPoint origin;
  MergeDragState* mergeDrag;
  int32_t value;
};

UserDragMotionState* State(MotionRef motion) { return Motion_TypeState<UserDragMotionState>(motion); }

void FreeIfSet(MemRef* ref) {
  if (*ref) GMem_DisposeHandle(*ref);
  *ref = kNullMemRef;
}

bool IsBound(GObj gobj, bool snapping) {
  if (!GObj_IsPoint(gobj)) return false;
  const int32_t relation = GObj_Deref(gobj)->relation;
  return relation == OnPath_C || (snapping && relation == Free_C);
}

int32_t PathStamp(GObj point) {
  if (GObj_Deref(point)->relation != OnPath_C) return 0;
  const GObj path = GObj_GetParent(point, 0);
  return path ? GObj_Deref(path)->changeCount : 0;
}

// Rebuilds the control list and the bound points cache when the construction or the grid
// setting changed since they were built; 0, or 100 with no control list.
int32_t UserDrag_RefreshRoots(MotionRef motion) {
  UserDragMotionState* s = State(motion);
  const int32_t snapping = gSketch->header.snapToGrid;
  if (s->stamp == gSketch->topologyCounter && s->snapSetting == snapping) return s->controlList ? 0 : kMotionErr_Memory;
  s->stamp = gSketch->topologyCounter;
  s->snapSetting = snapping;
  FreeIfSet(&s->controlList);
  FreeIfSet(&s->boundCache);
  s->boundCount = 0;
  MemRef control = kNullMemRef, returned = kNullMemRef;
  if (!BuildAffectPool(kNullMemRef, s->roots, kDragMode_Translate, &control, &returned)) return kMotionErr_Memory;
  FreeIfSet(&returned);
  int32_t bound = 0;
  for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(control); e->object; ++e)
    if ((e->flags & kBAP_DragRoot) && IsBound(e->object, snapping)) ++bound;
  MemRef cache = kNullMemRef;
  if (bound) {
    cache = GMem_NewHandle(static_cast<uint32_t>(bound) * sizeof(BoundPoint), 0, "UserDrag_RefreshRoots", 0);
    if (!cache) {
      GMem_DisposeHandle(control);
      return kMotionErr_Memory;
    }
    BoundPoint* out = GMem_Ptr<BoundPoint>(cache);
    for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(control); e->object; ++e)
      if ((e->flags & kBAP_DragRoot) && IsBound(e->object, snapping))
        *out++ = BoundPoint{e->object, PathStamp(e->object), Point_Data(e->object)->location};
  }
  s = State(motion);
  s->controlList = control;
  s->boundCache = cache;
  s->boundCount = bound;
  return 0;
}

bool BoundPathsChanged(const UserDragMotionState* s) {
  if (!s->boundCache) return false;
  const BoundPoint* b = GMem_Ptr<BoundPoint>(s->boundCache);
  for (int32_t i = 0; i < s->boundCount; ++i)
    if (GObj_Deref(b[i].point)->relation == OnPath_C && b[i].pathStamp != PathStamp(b[i].point)) return true;
  return false;
}

void MapAxisPoint(const UserDragMotionState* s, DPoint* at) {
  if (!s->axis || !GObj_Deref(s->axis)->defined || s->axisTickValue == 0) return;
  AxisKind_InvalidateTickLabelCache(s->axis);
  const AxisData* a = Axis_Data(s->axis);
  // The grabbed label stays under the pointer: the unit point moves by the pointer's travel
  // divided by the label's value (in multiples of pi on a trig axis) and the tick factor.
  const double factor = a->tickCache.factor;
  if (!(factor > 0)) return;
  if (a->horizontal)
    at->x = s->origin.x + ((at->x - (a->origin.x + s->axisTickOffset)) / s->axisTickValue) / factor;
  else
    at->y = s->origin.y + (((a->origin.y + s->axisTickOffset) - at->y) / s->axisTickValue) / factor;
}

}  // namespace

void UserDrag_initialize(MotionRef motion, GObj, int32_t, int32_t, int32_t, const double*) {
  UserDragMotionState* s = State(motion);
  *s = UserDragMotionState{};
  s->roots = kEmptyThread;
  s->stamp = gSketch->topologyCounter - 1;  // so that the first use builds the control list
}

int32_t UserDrag_start(MotionRef motion) { return UserDrag_RefreshRoots(motion); }

void UserDrag_dispose(MotionRef motion) {
  UserDragMotionState* s = State(motion);
  // The drag ends in its merge, once the motion is gone: the merge releases the dragged
  // point from its motions, which would stop this one a second time while it is disposed.
  if (MergeDragState* merge = s->mergeDrag) {
    s->mergeDrag = nullptr;
    Motion_RunAfterStop([](void* data) { MergeDrag_Terminate(static_cast<MergeDragState*>(data), 0); }, merge);
  }
  FreeIfSet(&s->controlList);
  FreeIfSet(&s->boundCache);
  if (s->roots) Web_DisposeThread(&s->roots);
}

void UserDrag_reconfigure(MotionRef, int32_t) {}

int32_t UserDrag_advance(MotionRef motion) {
  UserDrag_RefreshRoots(motion);
  UserDragMotionState* s = State(motion);
  if (BoundPathsChanged(s)) s->moved = 1;
  if (MergeDrag_Update(s->mergeDrag, &s->current)) s->moved = 1;
  if (!s->moved) return 1;
  if (!s->controlList) return 0;
  TransformParams delta{};
  delta.dx = s->current.x - s->start.x;
  delta.dy = s->current.y - s->start.y;
  delta.cosine = 1;
  delta.ratio = 1;
  BAP_ControlEntry* entries = GMem_Ptr<BAP_ControlEntry>(s->controlList);
  BoundPoint* bound = s->boundCache ? GMem_Ptr<BoundPoint>(s->boundCache) : nullptr;
  int32_t nextBound = 0;
  for (BAP_ControlEntry* e = entries; e->object; ++e) {
    TransformParams* params = &e->work;
    if ((e->flags & kBAP_Controller) || e->controllerIndex < 0) {
      *params = delta;
    } else {
      const BAP_ControlEntry& controller = entries[e->controllerIndex];
      e->work = controller.work;
      if (e->mapped)
        Transform_MapPointForDrag(kDragMode_Translate, controller.object, GObj_Deref(controller.object)->parents, params);
    }
    if (!(e->flags & kBAP_DragRoot)) continue;
    const GObj root = e->object;
    if (IsBound(root, s->snapSetting != 0)) {
      Porvane_Assert(nextBound < s->boundCount && bound[nextBound].point == root, 2,
                     GObj_Deref(root)->relation == OnPath_C
                         ? "OnPath_C BAP_DRAG_ROOTs no longer seem to be ordered the same as when we built "
                           "pointOnObjectCache"
                         : "Snappable BAP_DRAG_ROOTs no longer seem to be ordered the same as when we built "
                           "pointOnObjectCache");
      BoundPoint& b = bound[nextBound++];
      b.location.x += params->dx;
      b.location.y += params->dy;
      Point_DriveGeometryTo(root, b.location.x, b.location.y, 1, nullptr, 1);
      if (GObj_Deref(root)->relation == Free_C) SnapPointToGrid_UTIL(root, kGridSnapTolerance);
      b.pathStamp = PathStamp(root);
      continue;
    }
    if (const GObjMapGeometryProc transform = GObjKind_Row(GObj_Deref(root)->kind).mapGeometry)
      transform(root, root, params, Transform_TranslatePoints);
  }
  s->start = s->current;
  s->moved = 0;
  return 1;
}

int32_t UserDrag_getNextRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot) {
  UserDrag_RefreshRoots(motion);
  const UserDragMotionState* s = State(motion);
  if (valueRoot) *valueRoot = 0;
  *root = kNullMemRef;
  if (!s->controlList) {
    Porvane_Assert(0, 1,
                   "UserDrag_getNextRoot() called when we have an in-error BAP ControlList! Verify callers can survive "
                   "with MemNil on 0th root!");
    return 0;
  }
  int32_t seen = 0;
  for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(s->controlList); e->object; ++e) {
    if (!(e->flags & kBAP_DragRoot)) continue;
    if (seen++ < index) continue;
    if (!*root) {
      *root = e->object;
      continue;
    }
    return 1;  // another root follows
  }
  Porvane_Assert(*root != kNullMemRef, 2, "UserDrag_getNextRoot() enumerated its roots poorly, or caller abused it!");
  return 0;
}

int32_t UserDrag_motionDependsOnGObj(MotionRef motion, GObj gobj) {
  UserDrag_RefreshRoots(motion);
  const UserDragMotionState* s = State(motion);
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(s->roots, &n);
  for (WebShortType i = 0; i < n; ++i)
    if (cells[i] == gobj) return 1;
  if (s->controlList)
    for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(s->controlList); e->object; ++e)
      if ((e->flags & kBAP_DragRoot) && e->object == gobj) return 1;
  return 0;
}

int32_t Motion_CommenceUserDragMotion(WebThread objects, const double* origin, int32_t value, int32_t ownerId,
                                      MotionRef* outMotion) {
  *outMotion = kNullMemRef;
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(objects, &count);
  const GObj single = count == 1 ? static_cast<GObj>(cells[0]) : kNullMemRef;
  const DPoint start{origin[0], origin[1]};
  GObj axis = kNullMemRef;
  double tickValue = 0, tickOffset = 0;
  if (single && GObj_Deref(single)->kind == AxisKind) {
    const INT_Point at{RoundToCoord_UTIL(start.x), RoundToCoord_UTIL(start.y)};
    if (AxisKind_TickLabelHitMatches(single, at, &tickValue, &tickOffset)) {
      if (!AxisKind_CanTickLabelDrag(single, nullptr)) {
        Web_DisposeThread(&objects);
        return kAxisLabelNotDraggable;
      }
      axis = single;
    }
  }
  const MotionRef motion = Motion_New(kNullMemRef, kNullMemRef, UserDrag_MotionType, 0, 0, nullptr);
  if (!motion) {
    Web_DisposeThread(&objects);
    return kMotionErr_Memory;
  }
  Motion_Deref(motion)->ownerId = ownerId;
  UserDragMotionState* s = State(motion);
  s->roots = objects;
  s->start = s->current = s->origin = start;
  s->axis = axis;
  s->axisTickValue = tickValue;
  s->axisTickOffset = tickOffset;
  s->value = value;
  if (single) s->mergeDrag = MergeDrag_Init(single, &start);
  MergeDragState* const merge = s->mergeDrag;
  int32_t newRoot = 0;
  if (const int32_t result = Motion_start(motion, kNullMemRef, &newRoot)) {
    // The failed start freed the motion record; a start that fails leaves no control list or
    // cache behind, so what remains is the merge state and the thread.
    MergeDrag_Terminate(merge, 1);
    Web_DisposeThread(&objects);
    return result;
  }
  if (newRoot) {
    Porvane_Assert(Tool_GetArrowDragMode() == kDragMode_Translate, 1,
                   "Motion_CommenceUserDragMotion assumes it's creating an undo for translation. Disable others?");
    Assert_Lock(0, "Motion_CommenceUserDragMotion()");
    const UndoStepSpec description{kTranslateUndoText, -1, 0, nullptr};
    recordMotionUndoStep(&description, CopyWebThreadToArgList(State(motion)->roots));
    Assert_Unlock(0);
  }
  *outMotion = motion;
  return 0;
}

void Motion_UpdateDragMotion(MotionRef motion, int32_t ownerId, const double* point) {
  const MotionRecord* rec = Motion_Deref(motion);
  Porvane_Assert(rec->type == UserDrag_MotionType && rec->ownerId == ownerId, 2,
                 "Motion_UpdateDragMotion() called with a bad motion.");
  UserDragMotionState* s = State(motion);
  DPoint at{point[0], point[1]};
  MapAxisPoint(s, &at);
  s->current = at;
  s->moved = 1;
}

void Motion_StopUserDragMotion(MotionRef motion, int32_t ownerId) {
  Porvane_Assert(Motion_Deref(motion)->type == UserDrag_MotionType && Motion_Deref(motion)->ownerId == ownerId, 2,
                 "Motion_UpdateDragMotion() called with a bad motion.");
  Motion_BeginDeferral("Motion_StopUserDragMotion()");
  Motion_stop(motion);
  Motion_EndDeferral();
}
