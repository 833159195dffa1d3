// Movement actions; see the header.
#include "ui/motion_actions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/expression_kind.h"
#include "calc/parameter.h"
#include "drag/affect_pool.h"
#include "drag/user_drag.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_strings.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "ui/motion_kinds.h"
#include "undo/undo.h"

namespace {

// Builds motions for a list of objects, shapes them with an animate button's stored options,
// starts them, and changes the speed or direction of running ones. Unscheduled motions travel
// between these functions as a list through listLink, where kNullMemRef ends the list and
// kMotionUnlinked marks a motion in no list, so each walk reads the next link before it resets or
// hands on a motion. Debug lock 4 is held while such a list exists, and debug lock 0 guards the
// chainLink argument lists. Move buttons skip the list: they start motions pair by pair, and a
// finishing step then records undo and warns about motions that did not last.
constexpr int32_t kErrorTable = 9;
constexpr uint16_t kMotionTitleEntry = 8;
constexpr uint16_t kNotAllMoveEntry = 60;
// Used by PairDistance when the destination is absent. It is returned as is, so a point pair,
// whose distances are squared, counts as sqrt(100) = 10 away, and a value pair as 100.
constexpr double kMissingDistance = 100;
// Takes the place of the farthest point distance when only values move: the frame count is then
// 400 / speed, however far the values have to go.
constexpr double kFramesWithoutPoints = 400;

bool IsUnitPointRelation(int32_t relation) {
  return relation == HorizontalUnitPoint_C || relation == VerticalUnitPoint_C ||
         relation == InternalRectangleUnitPoint_C;
}

// A path motion loops on a closed path and goes back and forth on one with ends.
int32_t PathOption(GObj path) {
  // A null path, a path kind without a row or domain procedure, and a domain type of 0 all give
  // the loop mode.
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  return row && row->getDomainType && row->getDomainType(path) != 0 ? kMotionMode_BackAndForth : kMotionMode_Loop;
}

// Appends the motion at the tail of the list through listLink.
void Append(MotionRef* head, MotionRef* tail, MotionRef motion) {
  // A null motion is ignored, so callers can pass the result of Motion_New unchecked and a failed
  // allocation just leaves that object out.
  if (!motion) return;
  Motion_Deref(motion)->listLink = kNullMemRef;
  if (*tail)
    Motion_Deref(*tail)->listLink = motion;
  else
    *head = motion;
  *tail = motion;
}

// Treats the unlinked mark like the end of the list, so a motion that was never linked reads as a
// list of one.
MotionRef NextInList(MotionRef motion) {
  const MotionRef next = Motion_Deref(motion)->listLink;
  return next == kMotionUnlinked ? kNullMemRef : next;
}

double Decoded(const WebCell* options, int32_t cell) { return DecodeLongAsDouble_UTIL(options[cell]); }

bool IsMoveValue(GObj g) { return Genus_IsA(GObj_Deref(g)->genus, Measure_Genus); }

// The distance of a pair whose object exists: squared for points.
double PairDistance(GObj object, GObj destination, bool points) {
  // The destination is tested here but the object is not: callers check first that the object
  // exists.
  if (!destination || !Motion_MoveGObjectExists(destination)) return kMissingDistance;
  double a[2], b[2];
  Motion_GetMoveGeom(object, a);
  Motion_GetMoveGeom(destination, b);
  if (!points) return std::fabs(b[0] - a[0]);
  return (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
}

// A pair the action can move: both points or both values; else the code that skips it.
int32_t PairKind(GObj object, GObj destination, bool* points) {
  *points = object && GObj_IsPoint(object);
  // A null object leaves points false, so it is reported as a missing value rather than a missing
  // point.
  if (!object || !destination) return *points ? kMoveErr_PointMissing : kMoveErr_ValueMissing;
  const bool destinationPoint = GObj_IsPoint(destination);
  if (*points && destinationPoint) return 0;
  if (!*points && !destinationPoint && IsMoveValue(object) && IsMoveValue(destination)) return 0;
  return *points ? kMoveErr_PointMissing : kMoveErr_ValueMissing;
}

}  // namespace

MotionRef Motion_AllocateDefaultArgListAnimations(GObj argList) {
  Assert_Locked(0);
  // Taken before the empty check and kept on every return, including the null ones, so a caller
  // must release lock 4 whatever it gets back.
  Assert_Lock(4, "Motion_AllocateDefaultArgListAnimations()");
  if (!argList) {
    Porvane_Assert(0, 1, "AllocateDefaultArgListMotions called with empty list.");
    return kNullMemRef;
  }
  std::vector<GObj> onPath, expressions, rest;
  // Sorts the list three ways. Points on paths and expressions get their motions directly, while
  // everything else goes through the affect pool, which finds the drag roots that have to move for
  // those objects to move.
  for (GObj g = argList; g; g = GObj_Deref(g)->chainLink) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->relation == OnPath_C && GObj_IsPoint(g))
      onPath.push_back(g);
    else if (rec->kind == ExpressionKind)
      expressions.push_back(g);
    else
      rest.push_back(g);
  }
  MotionRef head = kNullMemRef, tail = kNullMemRef;
  if (!rest.empty()) {
    WebThread roots = kEmptyThread;
    for (GObj g : rest) {
      if (!Web_AddCellToThread(&roots, g)) {
        // No motion exists yet at this point, so the thread is all there is to free.
        Web_DisposeThread(&roots);
        return kNullMemRef;
      }
    }
    MemRef control = kNullMemRef, returned = kNullMemRef;
    const int32_t built = BuildAffectPool(kNullMemRef, roots, kDragMode_Translate, &control, &returned);
    Web_DisposeThread(&roots);
    if (returned) GMem_DisposeHandle(returned);
    // A failed build ends the whole call, so the points on paths and the expressions gathered
    // above get no motion either.
    if (!built) return kNullMemRef;
    // Three units is the medium speed, the same measure that the user interface speed functions
    // below count as 1.
    const double speed = 3 * Motion_SpeedUnit();
    // Motion_New allocates: each entry is read afresh from the handle.
    for (int32_t k = 0;; ++k) {
      const BAP_ControlEntry entry = GMem_Ptr<BAP_ControlEntry>(control)[k];
      // The control list has no count; an entry with a null object ends it.
      if (!entry.object) break;
      // The pool also lists objects that are not drag roots, and those need no motion of their
      // own.
      if (!(entry.flags & kBAP_DragRoot) || !GObj_IsPoint(entry.object)) continue;
      const GObj root = entry.object;
      const int32_t relation = GObj_Deref(root)->relation;
      MotionRef m = kNullMemRef;
      if (relation == Free_C) {
        m = Motion_New(root, kNullMemRef, RandomOnPlane_MotionType, 1, 1, &speed);
      } else if (relation == OnPath_C) {
        const GObj path = GObj_GetParent(root, 0);
        m = Motion_New(root, path, ContinuousOnPath_MotionType, PathOption(path), 1, &speed);
        // The root may also have been in the argument list itself. Removing it here keeps the loop
        // over onPath below from giving the same point a second motion.
        onPath.erase(std::remove(onPath.begin(), onPath.end(), root), onPath.end());
      } else if (IsUnitPointRelation(relation)) {
        m = Motion_New(root, GObj_GetParent(root, 0), UnitPoint_MotionType, 1, 1, &speed);
      } else {
        // Despite the question in the message, such a root gets no motion: m stays null and Append
        // drops it.
        Porvane_Assert(0, 1,
                       "DEBUG_AnimateSelections_actionProc:BAP() returned a non-Free_C, non-OnPath_C drag root. "
                       "Hmm....treat as Free_C?");
      }
      Append(&head, &tail, m);
    }
    GMem_DisposeHandle(control);
  }
  const double speed = 3 * Motion_SpeedUnit();
  // Only points that did not turn up as drag roots are left here. One whose parent is gone or has
  // no path row is passed over.
  for (GObj point : onPath) {
    const GObj path = GObj_GetParent(point, 0);
    if (path && PathAPI_RowOf(path))
      Append(&head, &tail, Motion_New(point, path, ContinuousOnPath_MotionType, PathOption(path), 1, &speed));
  }
  // Parameters start with a plain 1 rather than a multiple of the speed unit, since their rate is
  // in the parameter's own terms and not a distance on screen.
  const double one = 1.0;
  for (GObj e : expressions) Append(&head, &tail, Motion_New(e, kNullMemRef, Parameter_MotionType, 1, 1, &one));
  return head;
}

void Motion_DisposeMotionList(MotionRef list) {
  while (list) {
    const MotionRef next = NextInList(list);
    // The link is reset before disposal, so the motion is no longer marked as part of a list when
    // Motion_dispose gets it.
    Motion_Deref(list)->listLink = kMotionUnlinked;
    Motion_dispose(list);
    list = next;
  }
}

// Reads the packed flags and encoded numbers of one root, then acts by the type the motion already
// has. A direction or type it does not know raises an assertion and leaves the motion with its
// defaults.
void applyAnimateOptionToMotion_UTIL(const WebCell* options, MotionRef motion) {
  const uint32_t flags = options[kRootCell_Flags];
  const int32_t direction = static_cast<int32_t>((flags & kRootFlag_DirectionMask) >> kRootFlag_DirectionShift);
  const bool once = (flags & kRootFlag_Once) != 0;
  // The stored speed counts speed units, so a cell that decodes to 3 gives the same medium speed
  // as a default motion.
  const double speed = Decoded(options, kRootCell_Speed) * Motion_SpeedUnit();
  MotionRecord* rec = Motion_Deref(motion);
  switch (rec->type) {
    case ContinuousOnPath_MotionType: {
      const GObj path = OnPathMotion_GetPath(motion);
      int32_t mode = kMotionMode_Loop, ascending = 1;
      switch (direction) {
        case kRootDirection_Forward: break;
        case kRootDirection_Backward: ascending = 0; break;
        case kRootDirection_Both: mode = kMotionMode_BackAndForth; break;
        case kRootDirection_Random:
          // A random direction turns the continuous motion into another type, so the record's type
          // is changed and the other initializer is run on the same path.
          rec->type = RandomOnPath_MotionType;
          RandomOnPath_initialize(motion, path, RandomOnPath_MotionType, once ? 2 : 0, 1, &speed);
          return;
        default:
          Porvane_AssertFormatted(0, 1, static_cast<long>(direction),
                                  "applyAnimateOptionToMotion_UTIL() found unrecognized animDirection#%li");
          return;
      }
      // Once has no effect on a motion that goes both ways. Forward with once gives one round
      // ascending, backward with once gives one round descending, and both with once still goes
      // back and forth.
      if (once && direction != kRootDirection_Both) mode = kMotionMode_OnceRound;
      initializeContinuousOnPathMotion(motion, path, ContinuousOnPath_MotionType, mode, ascending, &speed);
      return;
    }
    case RandomOnPlane_MotionType:
    case UnitPoint_MotionType: {
      // These two types take only the speed from the options. The final 0 means the value is
      // absolute, not a factor.
      const double* s = &speed;
      (rec->type == RandomOnPlane_MotionType ? RandomOnPlane_setSpeed : UnitPointMotion_setSpeed)(motion, s, 0);
      return;
    }
    case Parameter_MotionType: {
      const GObj root = rec->root;
      if (!IsActualParameter(root)) return;  // its start refuses it
      double low = Decoded(options, kRootCell_Low), high = Decoded(options, kRootCell_High);
      // Read again from the cell because, unlike speed above, a parameter's rate is not multiplied
      // by the speed unit.
      double rate = Decoded(options, kRootCell_Speed);
      const double interval = Decoded(options, kRootCell_Interval);
      const int32_t genus = GObj_Deref(root)->genus;
      // Low, high and rate are converted for angle and distance parameters so that all three are
      // in the same unit. The interval is passed on as stored, and other parameters need no
      // conversion.
      if (Genus_IsA(genus, AngleParameter_Genus)) {
        low = RadiansToAngle_UTIL(&low, 1);
        high = RadiansToAngle_UTIL(&high, 1);
        rate = RadiansToAngle_UTIL(&rate, 1);
      } else if (Genus_IsA(genus, DistanceParameter_Genus)) {
        low = PixelsToSketchDistance_UTIL(&low);
        high = PixelsToSketchDistance_UTIL(&high);
        rate = PixelsToSketchDistance_UTIL(&rate);
      }
      ParameterMotion_Configure(motion, low, high, rate, interval, (flags & kRootFlag_Discrete) ? 0 : 1,
                                once ? 1 : 0, direction, genus);
      return;
    }
    default:
      Porvane_AssertFormatted(0, 1, static_cast<long>(rec->type),
                              "applyAnimateOptionToMotion_UTIL() found unrecognized motionType#%li");
      return;
  }
}

void ApplyAnimationOptionsToMotions(MotionRef motions, WebThread roots, WebThread options) {
  WebShortType rootCount = 0, cellCount = 0;
  Web_GetThreadLength(roots, &rootCount);
  Web_GetThreadLength(options, &cellCount);
  if (!motions || !rootCount || !cellCount) {
    Porvane_Assert(0, 1,
                   "ApplyAnimationOptionsToMotions() found an empty {motion, potentialRoot, potentialRootOptions} list.");
    return;
  }
  // Options that do not fit the roots (a document's damage) leave the default motions.
  if (cellCount != rootCount * kRootOptionCells) {
    Porvane_Assert(0, 1, "ApplyAnimationOptionsToMotions() found incongrous potentialRoot and potentialRootOption lists.");
    return;
  }
  int32_t position = 0;
  for (MotionRef m = motions; m; m = NextInList(m), ++position) {
    // The list of motions can be in another order than the roots, because allocation puts drag
    // roots first, then points on paths, then expressions. The same position is tried first, and a
    // search follows when it does not match.
    const GObj root = Motion_Deref(m)->root;
    int32_t index = -1;
    if (position < rootCount && Web_GetCellFromThread(roots, static_cast<WebShortType>(position)) == root)
      index = position;
    else
      index = Web_FindCellInThread(roots, root);
    // A motion whose root is not among the button's roots keeps its default settings.
    if (index < 0) continue;
    // The cells are copied out so that no pointer into the thread is held while the motion is
    // initialised again. Root index 2, for example, takes cells 16 to 23.
    WebCell cells[kRootOptionCells];
    std::copy_n(Web_GetThreadCells(options) + index * kRootOptionCells, kRootOptionCells, cells);
    applyAnimateOptionToMotion_UTIL(cells, m);
  }
}

// Makes the default motions only to learn which roots would move and how, writes one root cell and
// one block of options for each, then frees them without starting any.
void GetAnimationButtonRoots(GObj argList, WebThread* roots, WebThread* options) {
  *roots = kEmptyThread;
  *options = kEmptyThread;
  const MotionRef motions = Motion_AllocateDefaultArgListAnimations(argList);
  int32_t count = 0;
  for (MotionRef m = motions; m; m = NextInList(m)) ++count;
  // The options thread is the longer one, so its length is what must fit the thread limit. Both
  // threads are created at full length, which lets the loop write cells by index.
  if (count > 0 && count * kRootOptionCells <= kWebMaxThreadLength &&
      Web_PreallocateThread(static_cast<WebShortType>(count), static_cast<WebShortType>(count), roots) &&
      Web_PreallocateThread(static_cast<WebShortType>(count * kRootOptionCells),
                            static_cast<WebShortType>(count * kRootOptionCells), options)) {
    int32_t i = 0;
    for (MotionRef m = motions; m; m = NextInList(m), ++i) {
      const MotionRecord* rec = Motion_Deref(m);
      Web_GetThreadCells(*roots)[i] = rec->root;
      WebCell cells[kRootOptionCells];
      AnimAction_InitRootOptions(cells);
      switch (rec->type) {
        case ContinuousOnPath_MotionType:
          // A path with ends gave a back-and-forth motion. Storing the direction as both makes the
          // options rebuild that mode when the button is pressed.
          if (OnPathMotion_GetMode(m) != kMotionMode_Loop)
            cells[kRootCell_Flags] = static_cast<uint32_t>(kRootDirection_Both) << kRootFlag_DirectionShift;
          break;
        case Parameter_MotionType:
          if (IsActualParameter(rec->root)) AnimAction_GetParameterRootDefaults(cells, rec->root);
          break;
        case RandomOnPlane_MotionType:
        case UnitPoint_MotionType:
          break;
        default:
          Porvane_AssertFormatted(0, 1, static_cast<long>(rec->type),
                                  "GetAnimationButtonRoots() found an unrecognized motionType (%li).");
          break;
      }
      std::copy_n(cells, kRootOptionCells, Web_GetThreadCells(*options) + i * kRootOptionCells);
    }
  } else {
    // Reached with nothing to move, too many roots or a failed allocation. Both are disposed
    // because the first may have been made before the second failed.
    Web_DisposeThread(roots);
    Web_DisposeThread(options);
  }
  Motion_DisposeMotionList(motions);
  Assert_Unlock(4);
}

int32_t AnimButton_StartMotions(GObj button) {
  AnimButton_ValidatePotentialParameterDimensions(button);
  Assert_Lock(0, "AnimButton_StartMotions()");
  const GObj args = CopyWebThreadToArgList(GObj_Deref(button)->parents);
  const MotionRef motions = Motion_AllocateDefaultArgListAnimations(args);
  // The button's parents are the potential roots and its data holds their options, the same two
  // threads that GetAnimationButtonRoots fills.
  if (motions) ApplyAnimationOptionsToMotions(motions, GObj_Deref(button)->parents, GObj_Deref(button)->data);
  Assert_Unlock(4);
  Assert_Unlock(0);
  // Both locks are released before this return. A null list is reported as a memory error whatever
  // the reason it is null.
  if (!motions) return kMotionErr_Memory;
  int32_t result = 0;
  bool anyNewRoot = false;
  for (MotionRef m = motions; m;) {
    // Read before the start, which takes the motion out of this list.
    const MotionRef next = NextInList(m);
    Motion_Deref(m)->listLink = kMotionUnlinked;
    int32_t newRoot = 0;
    // A nonzero code means this motion did not start. The loop goes on with the others, and the
    // last such code is the one kept.
    if (const int32_t started = Motion_start(m, button, &newRoot))
      result = started;
    else if (newRoot)
      anyNewRoot = true;
    m = next;
  }
  if (anyNewRoot) {
    Assert_Lock(0, "AnimButton_StartMotions()");
    // The chain is built again because lock 0 was released in between, and chainLink is only
    // reliable under that lock.
    const GObj chain = CopyWebThreadToArgList(GObj_Deref(button)->parents);
    const UndoStepSpec step{kMotionUndoText, Action_GetTargetsCommonGenus(chain), 0, nullptr};
    recordMotionUndoStep(&step, chain);
    Assert_Unlock(0);
    // An undefined path is forgiven when at least one new root did start; other codes are still
    // returned.
    if (result == kMotionErr_PathUndefined) result = 0;
  }
  return result;
}

// Works in two passes, because the step of each object depends on the farthest one. The first pass
// finds the frame count, the second divides each distance by it and starts the motions.
int32_t Motion_CommenceMovementAction(WebThread pairs, int32_t speedIndex, GObj button, int32_t follow) {
  const int32_t index = std::clamp(speedIndex, 0, kMoveSpeedIndex_Instant);
  const bool instant = index == kMoveSpeedIndex_Instant;
  // Indices 0, 1 and 2 give 1, 3 and 5 speed units. The instant index has speed 0 and must not be
  // used as a divisor.
  const double speed = instant ? 0 : (1.0 + 2.0 * index) * Motion_SpeedUnit();
  WebShortType n = 0;
  Web_GetThreadLength(pairs, &n);
  if (n == 0) Porvane_Assert(0, 1, "Motion_CommenceMovementAction() called with no points to move!");
  int32_t result = 0;
  // Pass 1: the farthest point and value set the number of frames.
  double farthestSquared = 0, farthestValue = 0;
  for (int32_t i = 0; i < n; i += 2) {
    const GObj object = static_cast<GObj>(Web_GetCellFromThread(pairs, static_cast<WebShortType>(i)));
    const GObj destination =
        i + 1 < n ? static_cast<GObj>(Web_GetCellFromThread(pairs, static_cast<WebShortType>(i + 1))) : kNullMemRef;
    bool points = false;
    // An odd or mixed pair (a document's) is skipped.
    if (const int32_t skip = PairKind(object, destination, &points)) {
      result = skip;
      continue;
    }
    if (!Motion_MoveGObjectExists(object)) {
      result = points ? kMoveErr_PointMissing : kMoveErr_ValueMissing;
      continue;
    }
    const double d = PairDistance(object, destination, points);
    // Being there already sets a code but does not skip the pair, since others may still have to
    // move and a followed destination may move later.
    if (d == 0) result = points ? kMoveErr_PointThere : kMoveErr_ValueThere;
    if (points)
      farthestSquared = std::max(farthestSquared, d);
    else
      farthestValue = std::max(farthestValue, d);
  }
  // Nothing has any distance to cover, so the last code explains why: missing, mixed or already
  // there.
  if (farthestSquared == 0 && farthestValue == 0) return result;
  // The farthest point sets the time for all. With points 300 and 150 away at a speed of 3, there
  // are 100 frames and the steps are 3 and 1.5.
  const double frames = instant ? 0 : (farthestSquared > 0 ? std::sqrt(farthestSquared) : kFramesWithoutPoints) / speed;
  // Pass 2: every object takes the same number of frames.
  int32_t launched = 0;
  bool anyNewRoot = false;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    const GObj object = static_cast<GObj>(Web_GetCellFromThread(pairs, static_cast<WebShortType>(i)));
    const GObj destination = static_cast<GObj>(Web_GetCellFromThread(pairs, static_cast<WebShortType>(i + 1)));
    bool points = false;
    // Skipped silently, as the first pass has already set a code for this pair.
    if (PairKind(object, destination, &points) || !Motion_MoveGObjectExists(object)) continue;
    const double d = PairDistance(object, destination, points);
    // Squared point distances need the root here, while value distances do not. The step is 0 for
    // an instant move and for a pair that is already together.
    const double step = instant || frames == 0 ? 0 : (points ? std::sqrt(d) : d) / frames;
    // A measured value that is not a parameter can serve as a destination but cannot be set, so it
    // is refused as the object to move.
    if (!points && !IsActualParameter(object)) {
      result = kMoveErr_NotAParameter;
      continue;
    }
    const MotionRef m = Motion_New(object, destination, TowardDestination_MotionType,
                                   follow ? kTracking_Follow : kTracking_Fixed, 1, &step);
    if (!m) {
      result = kMotionErr_Memory;
      continue;
    }
    int32_t newRoot = 0;
    if (const int32_t started = Motion_start(m, button, &newRoot)) {
      result = started;
      continue;
    }
    ++launched;
    // Marks the motion for finalizeJustStartedMovements, which counts the marks against launched.
    Motion_Deref(m)->launchedByMovement = 1;
    if (newRoot) anyNewRoot = true;
  }
  finalizeJustStartedMovements(anyNewRoot ? 1 : 0, launched, pairs, 2, &result);
  return result;
}

// Counts the marked motions still in the sketch's list against launched, then records undo for the
// roots that moved, and last warns if some motions are missing. With 3 launched and 2 found, 1 is
// left over and the warning is shown.
void finalizeJustStartedMovements(int32_t recordUndo, int32_t launched, WebThread pairs, int32_t stride,
                                  int32_t* result) {
  if (!gSketch) return;
  for (MotionRef m = gSketch->motion.motionList; m; m = Motion_Deref(m)->next) {
    MotionRecord* rec = Motion_Deref(m);
    if (rec->type == TowardDestination_MotionType && !rec->stopDeferred && rec->launchedByMovement) {
      // Cleared so that a later movement does not count this motion again.
      rec->launchedByMovement = 0;
      --launched;
    }
  }
  if (recordUndo) {
    Assert_Lock(1, "finalizeJustStartedMovements()");
    // A fresh stamp marks the objects of this call, which lets the walk over all running motions
    // pick out their roots. With a stride of 2 the destinations are not stamped.
    const uint32_t stamp = Sketch_NextStamp();
    WebShortType n = 0;
    Web_GetThreadLength(pairs, &n);
    for (int32_t i = 0; i < n; i += std::max(1, stride))
      if (const auto g = static_cast<GObj>(Web_GetCellFromThread(pairs, static_cast<WebShortType>(i))))
        GObj_Deref(g)->stamp = stamp;
    Assert_Unlock(1);
    Assert_Lock(0, "finalizeJustStartedMovements()");
    std::vector<GObj> moved;
    for (MotionRef m = gSketch->motion.motionList; m; m = Motion_Deref(m)->next) {
      if (Motion_Deref(m)->stopDeferred) continue;
      const bool toward = Motion_Deref(m)->type == TowardDestination_MotionType;
      Motion_ForEachRoot(m, [&](GObj root, bool) {
        // A root can be reported more than once. Adding it twice would link the chain back into
        // itself below.
        if (GObj_Deref(root)->stamp != stamp || std::find(moved.begin(), moved.end(), root) != moved.end()) return;
        if (!toward)
          Porvane_Assert(0, 1,
                         "finalizeJustStartedMovements() finds a point it thought it launched in motion by someone else.");
        moved.push_back(root);
      });
    }
    GObj chain = kNullMemRef;
    // Linked from last to first, so the finished chain has the order in which the roots were
    // found.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      GObj_Deref(*it)->chainLink = chain;
      chain = *it;
    }
    if (chain) {
      const UndoStepSpec step{kMotionUndoText, Action_GetTargetsCommonGenus(chain), 0, nullptr};
      recordMotionUndoStep(&step, chain);
      *result = 0;
    } else {
      Porvane_Assert(0, 1,
                     "finalizeJustStartedMovements() couldn't find a single motion it launched, despite having "
                     "launched some!");
    }
    Assert_Unlock(0);
  }
  if (launched != 0 && gSketchIsFrontmost) {
    // True only if the motions run and are not paused yet, so a pause that was there before the
    // message stays after it.
    const bool pause = (gModalStates & MotionsRunning_Modality) && !(gModalStates & MotionsPaused_Modality);
    if (pause) UIC_PauseResumeMotions_actionProc(0);
    char16_t text[512] = {};
    OS_GetStringAsUTF16(kErrorTable, kNotAllMoveEntry, text, 512);
    OS_MessageBoxFromStringTable(kErrorTable, kMotionTitleEntry, text, 1, 1);
    if (pause && (gModalStates & MotionsRunning_Modality) && (gModalStates & MotionsPaused_Modality))
      UIC_PauseResumeMotions_actionProc(1);
  }
}

bool Motion_GetObjectsMotionRootSpeedRange(int32_t selectionOnly, double range[2], int32_t* adjustable) {
  range[0] = range[1] = 0;
  if (adjustable) *adjustable = 0;
  if (!gSketch) return false;
  // The list comes with lock 4 held, so it is walked to its end and unlinked before the lock is
  // released.
  MotionRef list = GetUserInterfaceAffectedMotions(selectionOnly);
  double lowest = 0, highest = 0;
  bool any = false;
  while (list) {
    MotionRecord* rec = Motion_Deref(list);
    const MotionRef next = rec->listLink == kMotionUnlinked ? kNullMemRef : rec->listLink;
    rec->listLink = kMotionUnlinked;
    if (adjustable && (rec->type == ContinuousOnPath_MotionType ||
                       (rec->type == Parameter_MotionType && !ParameterMotion_IsRandom(list))))
      *adjustable = 1;
    if (rec->type == UserDrag_MotionType) {
      Porvane_Assert(0, 1, "Motion_GetObjectsMotionRootSpeedRange doesn't expect to see UserDrag_Motion");
    } else if (rec->type < 0 || rec->type >= kMotionTypeCount) {
      Porvane_Assert(0, 1, "Motion_GetObjectsMotionRootSpeedRange() out of date w/motion methods. Push into mot_meth API?");
    } else if (const double s = Motion_GetTypeSpeed(list); s != 0) {
      lowest = any ? std::min(lowest, s) : s;
      highest = any ? std::max(highest, s) : s;
      any = true;
    }
    list = next;
  }
  Assert_Unlock(4);
  if (!any) return false;
  // Dividing by the medium speed gives user units: speeds of 3 and 6 units become a range of 1 to
  // 2.
  const double medium = 3 * Motion_SpeedUnit();
  range[0] = lowest / medium;
  range[1] = highest / medium;
  return true;
}

void Motion_SetUserInterfaceMotionSpeed(const double* value, int32_t selectionOnly, int32_t relative) {
  if (!gSketch) return;
  // A relative value is a bare factor and goes through unchanged. An absolute 2 becomes 6 speed
  // units.
  const double speed = relative ? *value : *value * 3 * Motion_SpeedUnit();
  MotionRef list = GetUserInterfaceAffectedMotions(selectionOnly);
  while (list) {
    MotionRecord* rec = Motion_Deref(list);
    const MotionRef next = rec->listLink == kMotionUnlinked ? kNullMemRef : rec->listLink;
    rec->listLink = kMotionUnlinked;
    // A type without a speed procedure is left as it is, but it is still unlinked like the rest.
    if (const auto setSpeed = gMotionTypeRows[rec->type].setSpeed) setSpeed(list, &speed, relative);
    list = next;
  }
  Assert_Unlock(4);
}

void Motion_ReverseUserInterfaceMotions(int32_t selectionOnly) {
  if (!gSketch) return;
  MotionRef list = GetUserInterfaceAffectedMotions(selectionOnly);
  while (list) {
    MotionRecord* rec = Motion_Deref(list);
    const MotionRef next = rec->listLink == kMotionUnlinked ? kNullMemRef : rec->listLink;
    rec->listLink = kMotionUnlinked;
    // Types that have no direction to reverse have no procedure here and are passed over.
    if (const auto reverse = gMotionTypeRows[rec->type].reverseDirection) reverse(list);
    list = next;
  }
  Assert_Unlock(4);
}
