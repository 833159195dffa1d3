// The motion scheduler. Everything that moves by itself in a sketch is a motion: a handle
// to a record of one size for all seven types, whose type row of gMotionTypeProcs decides
// how it moves. Each sketch keeps its scheduled motions in one list (newest first); the
// sketch's idle job calls Motion_advance once per tick, which steps every runnable motion
// once, moves the roots of the user drag to the recorded mouse, and recomputes exactly the
// objects the moving roots affect (the affect list), in dependency order.
//
// A walk over the motion list that may stop motions on the way counts itself in the
// sketch's deferringClients; while that count is above 0 a stop only marks the motion, and
// the outermost walker removes the marked ones when it is done.
#pragma once

#include <cstdint>
#include <vector>

#include "gobjdefs/gobj.h"
#include "porvane/os/os_ticks.h"

struct Sketch;

using MotionRef = MemRef;
// What a motion link holds while the motion is on no list (-1).
constexpr MotionRef kMotionUnlinked = 0xFFFFFFFFu;

// Motion types, the rows of gMotionTypeProcs.
enum : int32_t {
  ContinuousOnPath_MotionType = 0,
  RandomOnPlane_MotionType = 1,
  RandomOnPath_MotionType = 2,
  UnitPoint_MotionType = 3,
  TowardDestination_MotionType = 4,
  Parameter_MotionType = 5,
  UserDrag_MotionType = 6,
};
constexpr int32_t kMotionTypeCount = 7;

// Object motion statuses (GObjRecord::motionState).
constexpr int32_t kMotionStatus_None = 0;
constexpr int32_t kMotionStatus_Function = 1;       // a function relation, recomputed on its own
constexpr int32_t kMotionStatus_SomeParentsMove = 2;
constexpr int32_t kMotionStatus_AllParentsMove = 3;
constexpr int32_t kMotionStatus_BoxRoot = 4;        // position root of a text-like kind
constexpr int32_t kMotionStatus_ConflictedRoot = 5; // a moving semi-free point whose parents move
constexpr int32_t kMotionStatus_PositionRoot = 6;
constexpr int32_t kMotionStatus_ValueRoot = 7;
constexpr int32_t kMotionStatus_BothRoot = 8;

// Result codes of starting a motion.
constexpr int32_t kMotionErr_Memory = 100;

// The common part of every motion record; the type's state follows it.
struct MotionRecord {
  MotionRef listLink;  // temporary list handed to a caller; -1 on none
  GObj controller;     // the action button that started it, or none
  int32_t ownerId;     // user-drag motions: the number their client names them by
  int32_t launchedByMovement;
  MotionRef next;      // the sketch's motion list; 0 after the last, -1 when not scheduled
  int32_t stopDeferred;
  int32_t type;
  int32_t heldByDrag;  // skipped while the user drags one of its roots
  int32_t justStarted; // its roots are in no undo step yet
  int32_t hasDeadline;
  OS_Tick deadline;
  GObj root;           // its only root for all types but 4 and 6
  int32_t reserved;
};
constexpr uint32_t kMotionTypeStateBytes = 192;  // room for the largest type's state
constexpr uint32_t kMotionRecordBytes = sizeof(MotionRecord) + kMotionTypeStateBytes;
static_assert(sizeof(MotionRecord) % 8 == 0, "the type state starts 8-byte aligned");

inline MotionRecord* Motion_Deref(MotionRef motion) { return GMem_Ptr<MotionRecord>(motion); }
// The type's state after the common part.
template <typename T>
inline T* Motion_TypeState(MotionRef motion) {
  static_assert(sizeof(T) <= kMotionTypeStateBytes, "a motion type's state outgrew the record");
  return reinterpret_cast<T*>(GMem_Ptr<char>(motion) + sizeof(MotionRecord));
}

// One row of the motion-type procedure table; a slot that may be absent is null then.
struct MotionTypeProcs {
  // (motion, domain or none, type, option, ascending flag, speed): fills the type's state.
  void (*initialize)(MotionRef motion, GObj domain, int32_t type, int32_t option, int32_t ascending,
                     const double* speed);
  int32_t (*start)(MotionRef motion);  // 0 or an error code
  void (*setSpeed)(MotionRef motion, const double* speed, int32_t relative);
  void (*reverseDirection)(MotionRef motion);
  void (*dispose)(MotionRef motion);
  // 1 when a user drag takes one of the motion's roots, 0 when it gives it back.
  void (*reconfigure)(MotionRef motion, int32_t taken);
  int32_t (*advance)(MotionRef motion);  // non-zero to continue
  // The index-th root and whether it is a value root (out may be null); non-zero while more
  // roots follow.
  int32_t (*getNextRoot)(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot);
  int32_t (*motionDependsOnGObj)(MotionRef motion, GObj gobj);
};

extern const MotionTypeProcs gMotionTypeProcs[kMotionTypeCount];
// The rows the scheduler reads: gMotionTypeProcs unless a test installed its own.
extern const MotionTypeProcs* gMotionTypeRows;

// Calls visit(root, valueRoot) for every root of the motion, in order; an absent root (a
// drag motion without its control list) is skipped.
template <typename F>
void Motion_ForEachRoot(MotionRef motion, F&& visit) {
  const auto getNextRoot = gMotionTypeRows[Motion_Deref(motion)->type].getNextRoot;
  if (!getNextRoot) return;
  int32_t more = 1;
  for (int32_t i = 0; more; ++i) {
    GObj root = kNullMemRef;
    int32_t valueRoot = 0;
    more = getNextRoot(motion, i, &root, &valueRoot);
    if (root) visit(root, valueRoot != 0);
  }
}
// Tests only: the rows the scheduler reads (null restores the real table).
void Motion_Debug_UseTypeProcs(const MotionTypeProcs* rows);

// The motion bookkeeping of a sketch.
struct MotionState {
  int32_t affectListStale;
  int32_t affectStamp;  // the sketch's topology counter when the affect list was built
  GObj affectList;
  MemRef motionList;    // first scheduled motion, or none
  int32_t motionFrame;
  int32_t motionsPaused;
  int32_t deferringClients;
  int32_t deferredStopRequested;
  uint32_t affectArrayKey;  // names the copy of the affect list in an array; 0 when none
};

extern int32_t gNonDragMotionCount;  // running motions of types 0-5 in all sketches
extern int32_t gMotionFrame;         // counts the ticks in which anything moved, in all sketches

// Shared root procedures of the types with one root.
int32_t Generic_getNextPositionChangedRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot);
int32_t Generic_getNextValueChangedRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot);
int32_t Motion_dependsOnRoot(MotionRef motion, GObj gobj);

// A new unscheduled motion of the type, its type's initialize run; none when memory fails.
MotionRef Motion_New(GObj root, GObj domain, int32_t type, int32_t option, int32_t ascending, const double* speed);
// Schedules the motion on the current sketch (front of its list) under the controlling
// button or none; *newRoot is 1 when some root was not moving before. 0, or the type's
// start error, after which the motion is disposed.
int32_t Motion_start(MotionRef motion, GObj controller, int32_t* newRoot);
// Unschedules and disposes the motion, or only marks it while deletions are deferred.
void Motion_stop(MotionRef motion);
// Work that a motion's dispose procedure asks for and that must wait until the motion is
// unlinked and freed (work that may stop motions itself would otherwise stop it again): run
// at the end of the Motion_stop that disposes it, in the order asked.
void Motion_RunAfterStop(void (*proc)(void* data), void* data);
// Tells the controller the action stopped and frees an unscheduled motion.
void Motion_dispose(MotionRef motion);
// One tick of the current sketch; non-zero while the sketch wants more idle time.
int32_t Motion_advance();

// A deferral bracket: the walker's name for the left-over check.
void Motion_BeginDeferral(const char* walker);
void Motion_EndDeferral();

// Stops every motion whose controller is the button.
void Motion_StopMotionsControlledByAction(GObj button);
// Stops the current sketch's motions that depend on the object; detaches it as a controller.
void Motion_ReleaseGObjFromMotion(GObj gobj, int32_t releasePosition, int32_t releaseValue);
// Rebuilds the affect list when it is stale or the construction changed.
void Motion_RebuildAffectListIfStale();
// Empties the affect list and marks it stale.
void Motion_MarkAffectListStale();
// Builds the affect list from the current drag and motions; with recording, only the roots
// that no undo step holds yet (and clears their marks).
void actuallyRebuildMotionAffectList(int32_t recording);
// The roots that an undo step of the motions records, marked as a recording rebuild of the
// affect list marks them (only those that no undo step holds yet, whose marks it clears): in
// list order, each holding the status that the rebuilt list would give it. A status follows
// from the roots' ancestors alone, so only they are given one, and the list stays stale.
struct RecordedRoots {
  std::vector<GObj> roots;  // the roots and conflicted roots, in list order
  std::vector<GObj> given;  // every object given a status
  bool wholeList = false;   // the statuses are those of the rebuilt affect list
};
// false when nothing in the sketch moves, so there is no step to record.
bool Motion_MarkRecordedRoots(RecordedRoots* out);
// Takes the statuses back; the affect list is stale afterwards.
void Motion_UnmarkRecordedRoots(const RecordedRoots& marked);
// Test access: with whole 1, the roots' statuses come from the rebuilt affect list.
void Motion_Debug_MarkRecordedRootsFromWholeList(int32_t whole);
// Recomputes the affect list's members and invalidates what they covered before and after.
void reconstrainMotionAffectList();
// The first scheduled, not stopped motion that has the object as a root of that role.
MotionRef Motion_FindMotionOfRoot(GObj gobj, int32_t valueRoot);
// The motions the user interface acts on (all but drags, or those of the selection's
// ancestry), linked through listLink; takes debug lock 4, which the caller releases.
MotionRef GetUserInterfaceAffectedMotions(int32_t selectionOnly);
// Whether the sketch (the current one for none) has a scheduled motion of a type but 6.
bool Sketch_HasNonDragMotions(Sketch* sketch);
// Brings modal bits 2 and 4 to the sketch's motions (the current sketch for none).
void Motion_UpdateModalStateForSketch(Sketch* sketch);

// Clears a new sketch's motion state (motion list empty), but its affect stamp and frame.
void Motion_InitSketchMotionState(MotionState* state);
// Stops the current sketch's motions (flags bit 0: select the stopped roots; bit 1: only
// the motions of the selection).
void UIC_StopGlobalSketchMotions_actionProc(int32_t flags);
// Pauses (resume 0) or resumes (resume 1) the running motions of the current sketch. Fatal
// without running motions or when they already are in the requested state.
void UIC_PauseResumeMotions_actionProc(int32_t resume);
