// The motion scheduler: the motion records, the sketch's motion list with deferred
// deletion, the idle tick, the affect list, releasing objects from motions, pausing and
// stopping from the user interface, and the modal bits that tell the menus motions run.
//
// Invariants:
// - A scheduled motion is on exactly one sketch's list (next is 0 after the last); an
//   unscheduled one has next -1. Only the outermost walker of a list removes motions: while
//   deferringClients is above 0 a stop sets stopDeferred and deferredStopRequested, and the
//   motion stays in the list doing nothing until DeleteDeferredStoppedMotion.
// - While the affect list is not stale, its members are exactly the objects with a non-zero
//   motionState, linked through motionLink in the sketch's dependency order (0 after the
//   last); every other object has motionState 0 and motionLink -1.
// - gNonDragMotionCount counts the scheduled motions of types 0-5 in all sketches.
#include "ui/motion.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <vector>
#include <vector>

#include "drag/user_drag.h"
#include "drag/user_drag_motion.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_constrain_inline.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_draw.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"
#include "ui/motion_kinds.h"

int32_t gNonDragMotionCount = 0;
int32_t gMotionFrame = 0;

namespace {

constexpr int32_t kMotionRunsFamily = 7;
constexpr int32_t kMotionPausedFamily = 8;
constexpr uint16_t kMotionModalBits = MotionsRunning_Modality | MotionsPaused_Modality;
constexpr int32_t kParentRulePositions = 4;  // parents beyond the fourth share the last rule

MotionState& State() { return gSketch->motion; }

// The affect list of the last rebuild once more as an array, in its order, with the
// addresses of each member's record and of its first parents' records as they were at the
// rebuild. The frame's walk asks the cache for those lines a few members ahead of the one it
// recomputes: a fan of many independent circles is too big for the cache, and a walk along
// the records' links would wait for each of them in turn. The addresses only serve to ask
// the cache (asking for a line never faults, whatever it holds now); every recompute still
// reaches its records through their handles. A sketch's list has this copy while its
// affectArrayKey is the copy's key; any other is walked by its links.
struct AffectMember {
  GObj gobj;
  const char* record;
  const char* parents[2];  // null where the member has fewer
};
struct AffectArray {
  std::vector<AffectMember> members;
  uint32_t key = 0;
  // Whether the walk reads ahead: only in a long list.
  bool readAhead = false;
};
AffectArray gAffectArray;
uint32_t gLastAffectArrayKey = 0;

// A shorter list's records stay in the core's own cache from one frame to the next, and
// asking for them costs more than it saves. Longer ones gain even when each member hangs on
// the one before (a chain): its records are then read ahead of the parent's recompute.
constexpr size_t kReadAheadFromMembers = 4096;
// How many members ahead of the one recomputed the walk asks for lines.
constexpr size_t kReadAheadMembers = 12;

// Lines are named one by one, since a loop of nothing but prefetches may be folded into one.
[[gnu::always_inline]] inline void Prefetch(const char* at) { __builtin_prefetch(at); }

// What a recompute reads: the first 128 bytes of the member's record (gobjdefs/gobj.h groups
// the header so) and the start of its kind's data; of each parent, its first 64 bytes (kind,
// defined) and the start of its kind's data. A record need not start a line, so each piece
// is asked for at both its ends.
[[gnu::always_inline]] inline void ReadAhead(const AffectMember& m) {
  Prefetch(m.record);
  Prefetch(m.record + 63);
  Prefetch(m.record + 127);
  Prefetch(m.record + kGObjHeaderBytes);
  Prefetch(m.record + kGObjHeaderBytes + 31);
  static_assert(offsetof(GObjRecord, defined) < 64 && offsetof(GObjRecord, kind) < 64);
  for (const char* parent : m.parents)
    if (parent) {
      Prefetch(parent);
      Prefetch(parent + 63);
      Prefetch(parent + kGObjHeaderBytes);
      Prefetch(parent + kGObjHeaderBytes + 15);
    }
}

// The member with the addresses of its record and its first parents' records.
AffectMember AffectMemberOf(GObj g, const GObjRecord* rec) {
  AffectMember m{g, reinterpret_cast<const char*>(rec), {nullptr, nullptr}};
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
  for (WebShortType k = 0; k < count && k < 2; ++k)
    m.parents[k] = static_cast<const char*>(GMem_DataIfLive(static_cast<GObj>(cells[k])));
  return m;
}

const MotionTypeProcs& Procs(MotionRef motion) { return gMotionTypeRows[Motion_Deref(motion)->type]; }

bool IsDragType(int32_t type) { return type == UserDrag_MotionType; }

void MarkMotionFamiliesStaleIfFrontmost() {
  if (gSketchIsFrontmost) UIC_MarkFamiliesStale(kUICFamilies_Motion);
}

void finishedWithLastNonUserDragMotion() {
  Porvane_Assert(!Sketch_HasNonDragMotions(gSketch), 2,
                 "finishedWithLastNonUserDragMotion() called while motions are still active.");
  State().motionsPaused = 0;
  if (gSketchIsFrontmost) {
    gModalStates &= static_cast<uint16_t>(~kMotionModalBits);
    UIC_MarkFamilyStale(kMotionPausedFamily);
  }
  UIC_MarkFamilyStale(kMotionRunsFamily);
}

void DeleteDeferredStoppedMotion() {
  MotionState& state = State();
  Porvane_Assert(state.deferringClients == 0, 2,
                 "DeleteDeferredStoppedMotion() should only be called after last deletion-deferring client is done "
                 "deferring.");
  if (!state.deferredStopRequested) return;
  state.deferredStopRequested = 0;
  for (MotionRef m = state.motionList; m;) {
    MotionRecord* rec = Motion_Deref(m);
    const MotionRef next = rec->next;
    if (rec->stopDeferred) {
      Porvane_Assert(rec->controller == kNullMemRef, 2,
                     "Assumed we already released a deferred motion from its action owner, previously.");
      Motion_stop(m);
    }
    m = next;
  }
}

void Unlink(MotionRef motion) {
  MotionState& state = State();
  MotionRef* link = &state.motionList;
  while (*link && *link != motion) link = &Motion_Deref(*link)->next;
  Porvane_Assert(*link == motion, 2, "Motion_stop() on an unscheduled motion.");
  *link = Motion_Deref(motion)->next;
  Motion_Deref(motion)->next = kMotionUnlinked;
}

bool IsRootStatus(int32_t status) {
  return status == kMotionStatus_BoxRoot || status == kMotionStatus_PositionRoot || status == kMotionStatus_ValueRoot ||
         status == kMotionStatus_BothRoot;
}

int32_t PositionRootStatus(GObj gobj) {
  return GObjKind_Row(GObj_Deref(gobj)->kind).boxMotion ? kMotionStatus_BoxRoot : kMotionStatus_PositionRoot;
}

// Marks a root of a motion; answers whether the object was not marked before.
bool MarkMotionRoot(GObj gobj, bool valueRoot) {
  GObjRecord* rec = GObj_Deref(gobj);
  const int32_t was = rec->motionState;
  if (valueRoot) {
    if (was == kMotionStatus_BoxRoot || was == kMotionStatus_PositionRoot) {
      rec->motionState = kMotionStatus_BothRoot;
    } else {
      Porvane_Assert(was == kMotionStatus_None, 1,
                     "double-marking a Value root not known to be a prior positionRoot -- why hasn't this motion been "
                     "cancelled by Motion_start?");
      rec->motionState = kMotionStatus_ValueRoot;
    }
  } else if (was == kMotionStatus_ValueRoot) {
    rec->motionState = kMotionStatus_BothRoot;
  } else {
    // A root that a held motion shares with the drag is marked a second time in its role.
    Porvane_Assert(was == kMotionStatus_None || was == kMotionStatus_BoxRoot || was == kMotionStatus_PositionRoot ||
                       was == kMotionStatus_BothRoot,
                   1,
                   "remarking a Position root not known to be a prior valueRoot or (presumably stalled) positionRoot "
                   "-- where is the prior marking coming from?");
    if (was != kMotionStatus_BothRoot) rec->motionState = PositionRootStatus(gobj);
  }
  return was == kMotionStatus_None;
}

// The status of a listed object from its parents, or 0 when it is not in the list.
int32_t AffectedStatus(GObj gobj, GObj singlePointRoot) {
  GObjRecord* rec = GObj_Deref(gobj);
  const ConstraintRecord& row = Constraint_Row(rec->relation);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  bool affected = false;
  bool allParentsMove = true;
  for (WebShortType i = 0; i < count; ++i) {
    const int32_t status = GObj_Deref(static_cast<GObj>(parents[i]))->motionState;
    if (status == kMotionStatus_None || status == kMotionStatus_BoxRoot) {
      allParentsMove = false;
    } else if (row.affectEdges.code[0][i < kParentRulePositions ? i : kParentRulePositions] != kAffectEdge_NoLink) {
      affected = true;
    }
    if (affected && !allParentsMove) break;
  }
  const int32_t status = rec->motionState;
  if (!affected) return IsRootStatus(status) ? status : kMotionStatus_None;
  if (status == kMotionStatus_PositionRoot)
    return (row.flags & kConstraintFlag_SemiFree) ? kMotionStatus_ConflictedRoot : kMotionStatus_PositionRoot;
  if (status == kMotionStatus_BoxRoot) return kMotionStatus_PositionRoot;
  // A value root stays one: its value is what the motion moves, whatever its parents do.
  if (status == kMotionStatus_ValueRoot || status == kMotionStatus_BothRoot) return status;
  // A locus driven by the one dragged point over a fixed path keeps its samples: dragging
  // the point moves it along the locus it already traces, over the same finite domain.
  if (singlePointRoot && (rec->relation == GeomLocus_C || rec->relation == CustomTransformedPath_C) &&
      rec->kind == SamplerKind && count > 2 && static_cast<GObj>(parents[2]) == singlePointRoot &&
      GObj_Deref(static_cast<GObj>(parents[1]))->motionState == kMotionStatus_None) {
    const int32_t curvature = Sampler_Data(gobj)->domainCurvature;
    if (curvature == 0 || curvature == 1) return kMotionStatus_None;
  }
  if (allParentsMove && (row.flags & kConstraintFlag_SemiFree)) allParentsMove = false;
  if (row.flags & kConstraintFlag_Function) return kMotionStatus_Function;
  return allParentsMove ? kMotionStatus_AllParentsMove : kMotionStatus_SomeParentsMove;
}

struct AncestryTour {
  uint32_t stamp;
  int32_t remaining;
  MotionRef collected;
};

void Collect(AncestryTour* tour, MotionRef motion) {
  if (!motion) return;
  MotionRecord* rec = Motion_Deref(motion);
  if (IsDragType(rec->type) || rec->listLink != kMotionUnlinked) return;
  rec->listLink = tour->collected;
  tour->collected = motion;
  --tour->remaining;
}

int GetAncestralMotionRoots_GObjTourCallback(GObj gobj, void* data) {
  auto* tour = static_cast<AncestryTour*>(data);
  if (tour->remaining <= 0) return 0;
  GObjRecord* rec = GObj_Deref(gobj);
  switch (rec->motionState) {
    case kMotionStatus_None:
      return 0;
    case kMotionStatus_Function:
    case kMotionStatus_SomeParentsMove:
    case kMotionStatus_AllParentsMove:
      if (rec->stamp == tour->stamp) return 0;
      rec->stamp = tour->stamp;
      return 1;
    case kMotionStatus_BoxRoot:
    case kMotionStatus_ConflictedRoot:
    case kMotionStatus_PositionRoot:
    case kMotionStatus_ValueRoot:
    case kMotionStatus_BothRoot:
      Collect(tour, Motion_FindMotionOfRoot(gobj, 1));
      Collect(tour, Motion_FindMotionOfRoot(gobj, 0));
      // A point on a path whose path moves too: the path's motion moves it as well.
      return rec->motionState == kMotionStatus_ConflictedRoot;
    default:
      Porvane_AssertFormatted(0, 1, rec->motionState,
                              "GetAncestralMotionRoots_GObjTourCallback() found an unknown motionStatus(%li)");
      return 0;
  }
}

}  // namespace

// The animation types are ui/motion_kinds'; the drag motion is the user drag's.
const MotionTypeProcs gMotionTypeProcs[kMotionTypeCount] = {
    {initializeContinuousOnPathMotion, OnPathMotion_start, OnPathMotion_setSpeed, OnPathMotion_reverseDirection,
     nullptr, OnPathMotion_reconfigure, OnPathMotion_advance, Generic_getNextPositionChangedRoot,
     Motion_dependsOnRootOrPath},
    {RandomOnPlane_initialize, RandomOnPlane_start, RandomOnPlane_setSpeed, nullptr, nullptr, nullptr,
     RandomOnPlane_advance, Generic_getNextPositionChangedRoot, Motion_dependsOnRoot},
    {RandomOnPath_initialize, RandomOnPath_start, RandomOnPath_setSpeed, nullptr, nullptr, nullptr,
     RandomOnPath_advance, Generic_getNextPositionChangedRoot, Motion_dependsOnRootOrPath},
    {UnitPointMotion_initialize, UnitPointMotion_start, UnitPointMotion_setSpeed, nullptr, nullptr,
     UnitPointMotion_reconfigure, UnitPointMotion_advance, Generic_getNextPositionChangedRoot, Motion_dependsOnRoot},
    {TowardDestination_initialize, TowardDestination_start, TowardDestination_setSpeed, nullptr,
     TowardDestination_dispose, TowardDestination_requestReconfigure, TowardDestination_Advance,
     TowardDestination_getNextRoot, TowardDestination_motionDependsOnGObj},
    {ParameterMotion_initialize, ParameterMotion_start, ParameterMotion_setSpeed, ParameterMotion_reverseDirection,
     nullptr, nullptr, ParameterMotion_advance, Generic_getNextValueChangedRoot, Motion_dependsOnRoot},
    {UserDrag_initialize, UserDrag_start, nullptr, nullptr, UserDrag_dispose, UserDrag_reconfigure, UserDrag_advance,
     UserDrag_getNextRoot, UserDrag_motionDependsOnGObj},
};

const MotionTypeProcs* gMotionTypeRows = gMotionTypeProcs;

void Motion_Debug_UseTypeProcs(const MotionTypeProcs* rows) { gMotionTypeRows = rows ? rows : gMotionTypeProcs; }

int32_t Generic_getNextPositionChangedRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot) {
  Porvane_Assert(index == 0, 2,
                 "Generic_getNextPositionChangedRoot() being called for an unknown root. We only have one!");
  *root = Motion_Deref(motion)->root;
  if (valueRoot) *valueRoot = 0;
  return 0;
}

int32_t Generic_getNextValueChangedRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot) {
  Porvane_Assert(index == 0, 2, "Generic_getNextValueChangedRoot() being called for an unknown root. We only have one!");
  *root = Motion_Deref(motion)->root;
  if (valueRoot) *valueRoot = 1;
  return 0;
}

int32_t Motion_dependsOnRoot(MotionRef motion, GObj gobj) { return Motion_Deref(motion)->root == gobj; }

MotionRef Motion_New(GObj root, GObj domain, int32_t type, int32_t option, int32_t ascending, const double* speed) {
  const MotionRef motion = GMem_NewHandle(kMotionRecordBytes, kGMemFlag_Clear, "MotionRef", 0);
  if (!motion) return kNullMemRef;
  MotionRecord* rec = Motion_Deref(motion);
  rec->listLink = kMotionUnlinked;
  rec->next = kMotionUnlinked;
  rec->type = type;
  rec->root = root;
  rec->stopDeferred = 0;
  rec->hasDeadline = 0;
  rec->deadline = 0;
  if (const auto initialize = gMotionTypeRows[type].initialize) initialize(motion, domain, type, option, ascending, speed);
  return motion;
}

int32_t Motion_start(MotionRef motion, GObj controller, int32_t* newRoot) {
  MotionRecord* rec = Motion_Deref(motion);
  Porvane_Assert(rec->next == kMotionUnlinked, 2, "Motion_start() scheduling an already-scheduled motion.");
  *newRoot = 0;
  MarkMotionFamiliesStaleIfFrontmost();
  rec->heldByDrag = 0;
  rec->controller = controller;
  rec->justStarted = 1;
  if (controller) ActionButton_SpawnedActionStarted(controller);
  if (const auto start = Procs(motion).start) {
    if (const int32_t result = start(motion)) {
      Motion_dispose(motion);
      return result;
    }
  }
  // A root moves under one motion at a time, the newest; the older one's roots may not be in
  // an undo step yet, and then neither are the new one's.
  Motion_ForEachRoot(motion, [&](GObj root, bool valueRoot) {
    if (const MotionRef older = Motion_FindMotionOfRoot(root, valueRoot)) {
      rec->justStarted = Motion_Deref(older)->justStarted;
      Motion_stop(older);
    } else {
      *newRoot = 1;
    }
  });
  Motion_MarkAffectListStale();
  const bool firstNonDrag = !IsDragType(rec->type) && !Sketch_HasNonDragMotions(gSketch);
  MotionState& state = State();
  rec->next = state.motionList;
  state.motionList = motion;
  if (gSketchIsFrontmost && Drag_IsActive()) Motion_HoldMotionsOfDragRoots(gDrag.roots);
  Sketch_QueueIdler(gSketch);
  if (gSketchIsFrontmost && firstNonDrag) gModalStates |= MotionsRunning_Modality;
  if (!IsDragType(rec->type) && gNonDragMotionCount++ == 0) UIC_MarkFamilyStale(kMotionRunsFamily);
  return 0;
}

namespace {
struct AfterStop {
  void (*proc)(void*);
  void* data;
};
// What dispose procedures left for after their motions are gone, oldest first.
std::deque<AfterStop>& AfterStops() {
  static std::deque<AfterStop> pending;
  return pending;
}
}  // namespace

void Motion_RunAfterStop(void (*proc)(void* data), void* data) { AfterStops().push_back(AfterStop{proc, data}); }

void Motion_stop(MotionRef motion) {
  MotionState& state = State();
  MotionRecord* rec = Motion_Deref(motion);
  if (state.deferringClients > 0) {
    rec->stopDeferred = 1;
    state.deferredStopRequested = 1;
    if (rec->controller) {
      const GObj button = rec->controller;
      rec->controller = kNullMemRef;
      ActionButton_SpawnedActionStopped(button);
    }
    return;
  }
  Porvane_Assert(rec->next != kMotionUnlinked, 2, "Motion_stop() on an unscheduled motion.");
  if (const auto dispose = Procs(motion).dispose) dispose(motion);
  MarkMotionFamiliesStaleIfFrontmost();
  if (!IsDragType(rec->type) && --gNonDragMotionCount == 0) UIC_MarkFamilyStale(kMotionRunsFamily);
  Motion_MarkAffectListStale();
  Unlink(motion);
  Motion_dispose(motion);
  if (!Sketch_HasNonDragMotions(gSketch)) finishedWithLastNonUserDragMotion();
  while (!AfterStops().empty()) {
    const AfterStop after = AfterStops().front();
    AfterStops().pop_front();
    after.proc(after.data);
  }
}

void Motion_dispose(MotionRef motion) {
  MotionRecord* rec = Motion_Deref(motion);
  Porvane_Assert(rec->next == kMotionUnlinked, 2, "Motion_dispose() on an scheduled motion.");
  if (rec->controller) {
    const GObj button = rec->controller;
    rec->controller = kNullMemRef;
    ActionButton_SpawnedActionStopped(button);
  }
  GMem_DisposeHandle(motion);
}

void Motion_BeginDeferral(const char* walker) {
  MotionState& state = State();
  if (state.deferringClients == 0 && state.deferredStopRequested) {
    const std::string message = std::string(walker) + " finds deferred motions that last deferring client didn't delete.";
    Porvane_Assert(0, 2, message.c_str());
  }
  ++state.deferringClients;
}

void Motion_EndDeferral() {
  if (--State().deferringClients == 0) DeleteDeferredStoppedMotion();
}

int32_t Motion_advance() {
  if (!gSketch) return 0;
  Motion_RebuildAffectListIfStale();
  MotionState& state = State();
  const bool dragging = gSketchIsFrontmost && Drag_IsActive();
  if (!state.motionList && !dragging) return 0;

  Motion_BeginDeferral("Motion_advance()");
  // Random motions bounce at the window's edges.
  OS_Draw_SyncSketchWindowRect(gSketch);
  bool moved = false;
  bool stopped = false;
  for (MotionRef m = state.motionList; m;) {
    MotionRecord* rec = Motion_Deref(m);
    const MotionRef next = rec->next;
    if (rec->heldByDrag || rec->stopDeferred || (state.motionsPaused && !IsDragType(rec->type))) {
      m = next;
      continue;
    }
    const bool deadlinePassed = rec->hasDeadline && OS_Ticks_DeadlinePassed(rec->deadline);
    // The old positions are erased before the step.
    Motion_ForEachRoot(m, [](GObj root, bool) {
      ++GObj_Deref(root)->changeCount;
      Sketch_InvalidateGObj(root);
    });
    int32_t goOn = 0;
    if (!deadlinePassed) {
      const auto advance = Procs(m).advance;
      goOn = advance ? advance(m) : 0;
      if (goOn) moved = true;
    }
    if (!goOn || deadlinePassed) {
      Motion_stop(m);
      stopped = true;
    }
    m = next;
  }
  if (dragging) {
    moved = true;
    MoveDragRootsTo();
  }
  --state.deferringClients;
  if (moved || state.deferredStopRequested) {
    // A motion started from inside the tick (a button told its action stopped) left the
    // list stale; it is rebuilt before it is used.
    Motion_RebuildAffectListIfStale();
    reconstrainMotionAffectList();
  }
  if (state.deferringClients == 0) DeleteDeferredStoppedMotion();
  if (moved || stopped) {
    ++state.motionFrame;
    ++gMotionFrame;
  }
  return moved || state.motionsPaused ? 1 : 0;
}

void Motion_MarkAffectListStale() {
  if (!gSketch) return;
  MotionState& state = State();
  if (state.affectListStale) return;
  for (GObj g = state.affectList; g;) {
    GObjRecord* rec = GObj_Deref(g);
    const GObj next = rec->motionLink;
    rec->motionLink = kGObjUnlinked;
    rec->motionState = kMotionStatus_None;
    g = next;
  }
  state.affectList = kNullMemRef;
  state.affectListStale = 1;
  state.affectArrayKey = 0;
}

void Motion_RebuildAffectListIfStale() {
  if (!gSketch) return;
  const MotionState& state = State();
  if (state.affectListStale || state.affectStamp != gSketch->topologyCounter) actuallyRebuildMotionAffectList(0);
}

namespace {

// Marks the roots of the drag and of the motions; with recording, only those that no undo
// step holds yet, whose marks it clears. How many were not marked before; the last of them
// in *lastMarked and each of them appended to *newlyMarked when given.
int32_t MarkRoots(int32_t recording, GObj* lastMarked, std::vector<GObj>* newlyMarked) {
  MotionState& state = State();
  int32_t marked = 0;
  *lastMarked = kNullMemRef;
  const auto mark = [&](GObj root, bool valueRoot) {
    if (MarkMotionRoot(root, valueRoot)) {
      ++marked;
      *lastMarked = root;
      if (newlyMarked) newlyMarked->push_back(root);
    }
  };
  if (gSketchIsFrontmost && Drag_IsActive() && (!recording || gDrag.rootsUnrecorded)) {
    Drag_ForEachRoot([&](GObj root) { mark(root, false); });
    if (recording) gDrag.rootsUnrecorded = 0;
  }
  for (MotionRef m = state.motionList; m; m = Motion_Deref(m)->next) {
    MotionRecord* rec = Motion_Deref(m);
    if (rec->stopDeferred || (recording && !rec->justStarted)) continue;
    if (recording) rec->justStarted = 0;
    Motion_ForEachRoot(m, mark);
  }
  return marked;
}

// The single dragged point a locus keeps its samples for, or none.
GObj SinglePointRoot(int32_t marked, GObj lastMarked) {
  return marked == 1 && GObj_IsPoint(lastMarked) ? lastMarked : kNullMemRef;
}

// Gives every listed object its status after the roots were marked and links the moving ones
// into the affect list, in list order.
void LinkAffectList(int32_t marked, GObj lastMarked) {
  MotionState& state = State();
  state.affectArrayKey = 0;
  if (marked) {
    const GObj singlePointRoot = SinglePointRoot(marked, lastMarked);
    GObj tail = kNullMemRef;
    // Without memory for the copy, the list is walked along its links.
    bool copied = true;
    gAffectArray.key = 0;
    gAffectArray.readAhead = false;
    gAffectArray.members.clear();
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      const int32_t status = AffectedStatus(g, singlePointRoot);
      GObjRecord* rec = GObj_Deref(g);
      rec->motionState = status;
      if (status == kMotionStatus_None) continue;
      rec->motionLink = kNullMemRef;
      if (tail) {
        GObj_Deref(tail)->motionLink = g;
      } else {
        state.affectList = g;
      }
      tail = g;
      if (copied) try {
          gAffectArray.members.push_back(AffectMemberOf(g, rec));
        } catch (const std::bad_alloc&) {
          copied = false;
        }
    }
    if (copied && !gAffectArray.members.empty()) {
      if (++gLastAffectArrayKey == 0) ++gLastAffectArrayKey;
      gAffectArray.key = state.affectArrayKey = gLastAffectArrayKey;
      gAffectArray.readAhead = gAffectArray.members.size() >= kReadAheadFromMembers;
    }
  }
  state.affectListStale = 0;
}

bool IsRecordedRootOrConflicted(int32_t status) {
  return status == kMotionStatus_ConflictedRoot || IsRootStatus(status);
}

bool gMarkRecordedRootsFromWholeList = false;

}  // namespace

void actuallyRebuildMotionAffectList(int32_t recording) {
  MotionState& state = State();
  if (!state.affectListStale) {
    Porvane_Assert(state.affectStamp != gSketch->topologyCounter, 1,
                   "actuallyRebuildMotionAffectList() should only be called when affectList is stale or sketchGraph "
                   "stability out of date.");
    Motion_MarkAffectListStale();
  }
  state.affectStamp = gSketch->topologyCounter;
  Porvane_Assert(state.affectList == kNullMemRef, 2,
                 "actuallyRebuildMotionAffectList() called with a stale affectList that still contains members. Bugs "
                 "waiting to happen!");
  GObj lastMarked = kNullMemRef;
  const int32_t marked = MarkRoots(recording, &lastMarked, nullptr);
  LinkAffectList(marked, lastMarked);
}

bool Motion_MarkRecordedRoots(RecordedRoots* out) {
  out->roots.clear();
  out->given.clear();
  out->wholeList = false;
  Motion_MarkAffectListStale();
  MotionState& state = State();
  state.affectStamp = gSketch->topologyCounter;
  GObj lastMarked = kNullMemRef;
  std::vector<GObj>& given = out->given;
  const int32_t marked = MarkRoots(1, &lastMarked, &given);
  bool allListed = marked > 0;
  for (const GObj g : given) allListed = allListed && GObj_IsListed(GObj_Deref(g));
  if (!allListed || gMarkRecordedRootsFromWholeList) {
    // Nothing newly marked, or a root outside the list: the statuses of the whole list.
    LinkAffectList(marked, lastMarked);
    out->wholeList = true;
    for (GObj g = state.affectList; g; g = GObj_Deref(g)->motionLink)
      if (IsRecordedRootOrConflicted(GObj_Deref(g)->motionState)) out->roots.push_back(g);
    return state.affectList != kNullMemRef;
  }
  // A status follows from the object's own mark and its parents' statuses alone, so the
  // roots' statuses need only their listed ancestors, each worked out after its parents in
  // list order as the whole walk would. The list stays stale.
  Assert_Lock(1, "Motion_MarkRecordedRoots()");
  const uint32_t stamp = Sketch_NextStamp();
  for (const GObj g : given) GObj_Deref(g)->stamp = stamp;
  for (size_t i = 0; i < given.size(); ++i) {
    WebShortType count = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(given[i])->parents, &count);
    for (WebShortType k = 0; k < count; ++k) {
      const auto parent = static_cast<GObj>(parents[k]);
      GObjRecord* rec = GObj_Deref(parent);
      if (!GObj_IsListed(rec) || rec->stamp == stamp) continue;
      rec->stamp = stamp;
      given.push_back(parent);
    }
  }
  Assert_Unlock(1);
  std::sort(given.begin(), given.end(),
            [](GObj a, GObj b) { return GObj_Deref(a)->listOrder < GObj_Deref(b)->listOrder; });
  const GObj singlePointRoot = SinglePointRoot(marked, lastMarked);
  for (const GObj g : given) {
    const int32_t status = AffectedStatus(g, singlePointRoot);
    GObj_Deref(g)->motionState = status;
    if (IsRecordedRootOrConflicted(status)) out->roots.push_back(g);
  }
  return true;
}

void Motion_UnmarkRecordedRoots(const RecordedRoots& marked) {
  if (!marked.wholeList)
    for (const GObj g : marked.given) GObj_Deref(g)->motionState = kMotionStatus_None;
  Motion_MarkAffectListStale();
}

void Motion_Debug_MarkRecordedRootsFromWholeList(int32_t whole) { gMarkRecordedRootsFromWholeList = whole != 0; }

namespace {

// Recomputes one member of the affect list: a function member is redrawn only when it
// appears or disappears, any other member at its old place and its new one. The area is
// united here rather than written through by the recompute.
void ReconstrainMember(GObj g, GObjRecord* rec, INT_Rect* area) {
  if (rec->motionState == kMotionStatus_Function) {
    const int32_t wasDefined = rec->defined;
    INT_Rect own = kEmptyRect;
    if (wasDefined) GObj_UnionRecordBounds(&own, g, rec);
    GObj_ConstrainRecordInline(g, rec, 1);
    GObj_UnionRecordBounds(&own, g, rec);
    if (rec->defined != wasDefined) Rect_Grow(area, own);
  } else {
    GObj_UnionRecordBounds(area, g, rec);
    GObj_ConstrainRecordInline(g, rec, 1);
    GObj_UnionRecordBounds(area, g, rec);
  }
}

}  // namespace

void reconstrainMotionAffectList() {
  MotionState& state = State();
  // Members are recomputed in the order the list was built; a stale list may name objects
  // that left the sketch.
  Porvane_Assert(!state.affectListStale, 2, "reconstrainMotionAffectList: see code comment");
  INT_Rect area = kEmptyRect;
  GObj g = state.affectList;
  const uint32_t key = state.affectArrayKey;
  // A shorter list is walked along its links.
  if (key && key == gAffectArray.key && gAffectArray.readAhead) {
    // The copy is read only while the list stays as it was built: after a recompute that
    // made the list stale or rebuilt it, the rest is walked along the links as they are then.
    const AffectMember* members = gAffectArray.members.data();
    const size_t count = gAffectArray.members.size();
    g = kNullMemRef;
    for (size_t i = 0; i < count; ++i) {
      if (i + kReadAheadMembers < count) ReadAhead(members[i + kReadAheadMembers]);
      const GObj member = members[i].gobj;
      GObjRecord* rec = GObj_Deref(member);
      ReconstrainMember(member, rec, &area);
      if (state.affectArrayKey != key || gAffectArray.key != key) {
        g = rec->motionLink;
        break;
      }
    }
  }
  // A record never moves while its object lives, so each member is looked up once.
  while (g) {
    GObjRecord* rec = GObj_Deref(g);
    ReconstrainMember(g, rec, &area);
    g = rec->motionLink;
  }
  const INT_Rect update = area;
  Sketch_InvalidateRect(&update);
}

MotionRef Motion_FindMotionOfRoot(GObj gobj, int32_t valueRoot) {
  for (MotionRef m = State().motionList; m; m = Motion_Deref(m)->next) {
    if (Motion_Deref(m)->stopDeferred) continue;
    bool found = false;
    Motion_ForEachRoot(m, [&](GObj root, bool isValue) {
      if (root == gobj && isValue == (valueRoot != 0)) found = true;
    });
    if (found) return m;
  }
  return kNullMemRef;
}

void Motion_StopMotionsControlledByAction(GObj button) {
  Motion_BeginDeferral("Motion_StopMotionsControlledByAction()");
  for (MotionRef m = State().motionList; m;) {
    MotionRecord* rec = Motion_Deref(m);
    const MotionRef next = rec->next;
    if (!rec->stopDeferred && rec->controller == button) Motion_stop(m);
    m = next;
  }
  Motion_EndDeferral();
}

void Motion_ReleaseGObjFromMotion(GObj gobj, int32_t releasePosition, int32_t releaseValue) {
  if (!gSketch) return;
  GObjRecord* obj = GObj_Deref(gobj);
  if (obj->isClone) {
    Porvane_Assert(0, 1, "Motion_ReleaseGObjFromMotion() should not be called on clones.");
    return;
  }
  // The drag's geometry cache and affect pool hold the objects it found at the press.
  Porvane_Assert(!(Drag_IsActive() && GObj_IsListed(obj)), 2,
                 "Motion_ReleaseGObjFromMotion() called while dragging. This is unprecedented! See comment.");
  MotionState& state = State();
  if (state.motionList) {
    Motion_BeginDeferral("Motion_ReleaseGObjFromMotion()");
    for (MotionRef m = state.motionList; m;) {
      MotionRecord* rec = Motion_Deref(m);
      const MotionRef next = rec->next;
      if (!rec->stopDeferred) {
        const auto dependsOn = Procs(m).motionDependsOnGObj;
        const int32_t release = rec->type == Parameter_MotionType ? releaseValue : releasePosition;
        if (release && dependsOn && dependsOn(m, gobj)) {
          Motion_stop(m);
        } else if (rec->controller == gobj) {
          rec->controller = kNullMemRef;
          ActionButton_SpawnedActionStopped(gobj);
        }
      }
      m = next;
    }
    Motion_EndDeferral();
  }
  Motion_RebuildAffectListIfStale();
  if (GObj_Deref(gobj)->motionState != kMotionStatus_None) Motion_MarkAffectListStale();
}

MotionRef GetUserInterfaceAffectedMotions(int32_t selectionOnly) {
  Motion_RebuildAffectListIfStale();
  Assert_Lock(4, "GetUserInterfaceAffectedMotions()");
  MotionState& state = State();
  MotionRef result = kNullMemRef;
  if (!selectionOnly) {
    for (MotionRef m = state.motionList; m; m = Motion_Deref(m)->next) {
      MotionRecord* rec = Motion_Deref(m);
      if (IsDragType(rec->type)) continue;
      rec->listLink = result;
      result = m;
    }
    return result;
  }
  AncestryTour tour{0, 0, kNullMemRef};
  for (MotionRef m = state.motionList; m; m = Motion_Deref(m)->next) {
    Motion_Deref(m)->listLink = kMotionUnlinked;
    ++tour.remaining;
  }
  Assert_Lock(1, "GetUserInterfaceAffectedMotions()");
  tour.stamp = Sketch_NextStamp();
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked && tour.remaining > 0; g = GObj_Deref(g)->nextSelected)
    TourAncestors(1, g, GetAncestralMotionRoots_GObjTourCallback, &tour);
  Assert_Unlock(1);
  // Motions not collected leave with listLink -1, as they came.
  return tour.collected;
}

bool Sketch_HasNonDragMotions(Sketch* sketch) {
  if (!sketch) sketch = gSketch;
  if (!sketch) return false;
  for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next)
    if (!IsDragType(Motion_Deref(m)->type)) return true;
  return false;
}

void Motion_UpdateModalStateForSketch(Sketch* sketch) {
  if (!sketch) sketch = gSketch;
  const bool motions = Sketch_HasNonDragMotions(sketch);
  const bool paused = motions && sketch->motion.motionsPaused;
  const uint16_t wanted =
      static_cast<uint16_t>((motions ? MotionsRunning_Modality : 0) | (paused ? MotionsPaused_Modality : 0));
  if ((gModalStates & kMotionModalBits) == wanted) return;
  gModalStates = static_cast<uint16_t>((gModalStates & ~kMotionModalBits) | wanted);
  UIC_MarkFamiliesStale(kUICFamilies_Motion);
}

void Motion_InitSketchMotionState(MotionState* state) {
  const int32_t stamp = state->affectStamp;
  const int32_t frame = state->motionFrame;
  *state = MotionState{};
  state->affectStamp = stamp;
  state->motionFrame = frame;
}

void UIC_StopGlobalSketchMotions_actionProc(int32_t flags) {
  if (!gSketch) {
    // No sketch, so no motion can run: the bits only have to agree.
    gModalStates &= static_cast<uint16_t>(~kMotionModalBits);
    return;
  }
  MotionRef list = GetUserInterfaceAffectedMotions(flags & 2);
  Motion_BeginDeferral("UIC_StopGlobalSketchMotions_actionProc()");
  while (list) {
    MotionRecord* rec = Motion_Deref(list);
    const MotionRef next = rec->listLink;
    rec->listLink = kMotionUnlinked;
    if (!rec->stopDeferred) {
      const GObj root = rec->root;
      if ((flags & 1) && root) {
        const GObjRecord* r = GObj_Deref(root);
        if (r->defined && !r->hidden) Select(root);
      }
      Motion_stop(list);
    }
    list = next;
  }
  Assert_Unlock(4);
  Motion_EndDeferral();
  if (gSketchIsFrontmost) Motion_UpdateModalStateForSketch(gSketch);
}

void UIC_PauseResumeMotions_actionProc(int32_t resume) {
  // Without any sketch only the bits are left to agree.
  Porvane_Assert(!gSketch || gSketchIsFrontmost, 1,
                 "UIC_PauseResumeMotions_actionProc called when front-most is not active!");
  Porvane_Assert((gModalStates & MotionsRunning_Modality) != 0, 2,
                 "UIC_PauseResumeMotions_actionProc() called when no motions active.");
  const bool paused = (gModalStates & MotionsPaused_Modality) != 0;
  Porvane_Assert(paused == (resume != 0), 2,
                 "UIC_PauseResumeMotions_actionProc() attempting to pause/resume an already pause/resumed motion.");
  gModalStates ^= MotionsPaused_Modality;
  if (gSketch) gSketch->motion.motionsPaused = paused ? 0 : 1;
  if (gSketchIsFrontmost) UIC_MarkFamiliesStale(kUICFamilies_Motion);
}
