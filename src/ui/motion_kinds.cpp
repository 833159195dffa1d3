// The animation motion kinds. Paths are reached only through the path interface, so a
// motion along a path works on every path kind.
//
// Invariants:
// - The types that move along a path (0 and 2) begin their state with the same PathPrefix,
//   so Motion_dependsOnRootOrPath reads the path of either.
// - An advance writes the root's new place and nothing else: the scheduler recomputes the
//   root and what it affects afterwards, in dependency order.
#include "ui/motion_kinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "books/prefs.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "drag/affect_pool.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_ticks.h"
#include "porvane/random.h"
#include "sketch/sketch.h"
#include "transfrm/transformers.h"

namespace {

constexpr double kTwoPi = 6.2831853071796;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kQuarterPi = 0.78539816339745;
// Divisor that turns a draw into a fraction of a range. The code below scales as if draws ran from
// 0 to 32767, so a draw of 16384 lands about halfway.
constexpr double kRandomScale = 32767.0;
// Both speed limits are factors of Motion_SpeedUnit. Against the default speed of 3 units they
// allow from a hundred-thousandth of the default to ten thousand times it.
constexpr double kLowestSpeed = 3.0000000000000004e-05;
constexpr double kHighestSpeed = 30000.0;
// A continuous parameter turns its rate per second into a step per advance with this figure, which
// supposes about thirty advances a second. The real time between ticks is not measured for it.
constexpr double kTickSeconds = 0.033;
constexpr double kArrivalTolerance = 0.05;
// Two plain reflections, the fold on the third pass and at most one reflection after the fold make
// four. With a lower limit a far overshoot would end at the clamp instead of at its reflected
// place.
constexpr int32_t kBounceLimit = 4;
constexpr int32_t kWrapLimit = 4;
constexpr const char* kRandomTag = "motion";

struct PathPrefix {
  GObj path;
  const PathKindProcs* pathProcs;
  int32_t onThisPath;  // the root is a point on this very path: its parameter is set directly
};

struct OnPathState {
  PathPrefix p;
  // The path's change count when the step was last worked out; an advance that finds another count
  // works the step out again.
  int32_t pathStamp;
  double speed;
  double t;
  // Change of t per tick. Its sign is the direction of travel, because a bounce turns the step and
  // leaves backward as it was.
  double step;
  // Set by the start for the two once modes only, and used by Once to decide where the run ends.
  double target;
  double domainMin, domainMax;
  int32_t mode;
  int32_t backward;
};

struct RandomOnPlaneState {
  double speed;
  double heading;
  int32_t keepGoing;
};

struct RandomOnPathState {
  PathPrefix p;
  double speed;
  // The width of the domain, not its upper end, so a drawn fraction times this plus domainMin is a
  // parameter on the path.
  double domainRange;
  double domainMin;
  OS_Tick nextJump;
  int32_t keepGoing;
};

struct UnitPointState {
  // The size is the speed and the sign is the direction; no separate speed is kept for this type.
  double step;
  double low, high;
};

struct TowardState {
  int32_t isValue;
  // Emptied once a fixed destination has been captured, so later changes of that object no longer
  // reach the motion.
  GObj destination;
  double destinationGeom[2];
  int32_t tracking;
  double speed;
  // Share of the way covered. Reaching 1 triggers the last step, which puts the root on the target
  // itself, so rounding in the steps does not add up to a miss.
  double progress;
  double fraction;
  double stepX, stepY;
  int32_t destinationStamp;
  // Asks for a new route from where the root is now. A new speed and a reconfigure request raise
  // it too, not only a changed path.
  int32_t pathChanged;
  int32_t destinationChanged;
  MemRef controlList;
  // Set when the speed is 0: the first advance then leaves the root in place and the second one
  // makes the jump.
  int32_t skipTick;
  // Keeps a moving run alive for one more advance after it has arrived.
  int32_t oneMoreTick;
  // Set only for a root that is a point on a path; without it the root goes in a straight line.
  GObj path;
  int32_t pathStamp;
  double t, targetT;
  double domainMin, domainMax;
  double tStep;
};

struct ParameterState {
  double speed;
  int32_t continuous;
  double step;
  OS_Tick nextStep;
  int32_t periodMs;
  // The step at the default speed, with the same sign as step. A new speed scales this value, so
  // an earlier speed factor is not applied a second time.
  double baseStep;
  double interval;
  double target;
  double low, high;
  int32_t mode;
  int32_t reversed;
  int32_t firstTick;
  int32_t random;
  int32_t genus;
  int32_t unit;
};

template <typename T>
T* State(MotionRef motion) {
  return Motion_TypeState<T>(motion);
}

GObj Root(MotionRef motion) { return Motion_Deref(motion)->root; }

double Draw() { return Random_Next(kRandomTag); }

double NewSpeed(double current, const double* value, int32_t relative) {
  // A speed that is no number leaves the motion as it was.
  if (!value || !std::isfinite(*value)) return current;
  // A relative value is a factor: 2 turns a speed of 3 into 6, while an absolute 2 gives 2. Either
  // result is then held within the limits.
  return Motion_ClampSpeed(relative ? current * *value : *value);
}

// Milliseconds as a tick delay; what does not fit is the longest delay there is.
int32_t Milliseconds(double ms) {
  // The negated test also sends NaN to 0. The upper limit is tested before the cast because
  // converting a double that does not fit an int32_t is undefined.
  if (!(ms > 0)) return 0;
  return ms >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(ms);
}

bool IsRelation(GObj gobj, int32_t relation) { return GObj_Deref(gobj)->relation == relation; }

bool IsSemiFree(GObj gobj) {
  return (Constraint_Row(GObj_Deref(gobj)->relation).flags & kConstraintFlag_SemiFree) != 0;
}

PathPrefix PathOf(GObj root, GObj path) {
  const PathKindProcs* procs = path ? PathAPI_RowOf(path) : nullptr;
  // Only a point whose own first parent is this path can take the path's parameter. A free point,
  // or a point on another path, is moved by place alone.
  return PathPrefix{path, procs, IsRelation(root, OnPath_C) && GObj_GetParent(root, 0) == path ? 1 : 0};
}

void VisibleDomain(const PathPrefix& p, double domain[2]) {
  // The bounds start as 0 to 1, so they hold numbers even if the path kind's procedure does not
  // write them.
  domain[0] = 0;
  domain[1] = 1;
  // Unbounded paths are walked where the window shows them.
  const INT_Rect* frame = gSketch->frontEndDocument ? &gSketch->header.windowFrame : nullptr;
  p.pathProcs->getVisibleDomain(p.path, frame, domain);
}

// Drives the point to the path's point at u, with u as its parameter when it lies on this path.
void DriveAlongPath(GObj root, const PathPrefix& p, double u) {
  DPoint at{};
  int exists = 0;
  p.pathProcs->getPointByParameter(p.path, u, &at, &exists);
  // A path with no point at u still reaches this call, with exists at 0 and the place at the
  // origin, so the flag and not the place tells the two cases apart.
  Point_DriveGeometryTo(root, at.x, at.y, exists, p.onThisPath ? &u : nullptr, 1);
}

// The parameter of the path's point nearest the root, or the middle of the domain for a root
// without a place.
double NearestParameter(GObj root, const PathPrefix& p, double domainMin, double domainMax) {
  if (!GObj_Deref(root)->defined) return (domainMin + domainMax) / 2;
  const DPoint at = Point_Data(root)->location;
  DPoint nearest{};
  double t = 0;
  p.pathProcs->getNearestPoint(p.path, &at, &nearest, &t, nullptr);
  return t;
}

bool UsableDomain(double low, double high) {
  // An infinite or NaN end makes the length infinite or NaN, so this one test covers both ends as
  // well as empty and reversed domains.
  const double length = high - low;
  return std::isfinite(length) && length > 0;
}

// Loop: what runs past one end comes back in at the other.
double Wrap(double u, bool forward, double low, double high) {
  const double length = high - low;
  if (!UsableDomain(low, high) || !std::isfinite(u)) return low;
  // Only an overrun in the direction of travel wraps. A value that lies below low while moving
  // forward is returned unchanged and walks into the domain by itself.
  if (forward && u > high) {
    u -= length;
    for (int32_t i = 0; i < kWrapLimit && u > high; ++i) u -= length;
    // Reached after five lengths have been taken off. In 0 to 1, u = 10.5 is down to 5.5 here, and
    // the remainder of 4.5 by 1 puts it at 0.5.
    if (u > high) u = low + std::fmod(u - high, length);
  } else if (!forward && u < low) {
    u += length;
    for (int32_t i = 0; i < kWrapLimit && u < low; ++i) u += length;
    if (u < low) u = high - std::fmod(low - u, length);
  }
  return u;
}

// Back and forth: u is reflected at the end it crossed, turning the step round. A domain
// without length (or without an end) holds the value at its low end; a value that started
// outside the domain is brought to its nearer end.
double Bounce(double u, double* step, double* alsoTurned, double low, double high) {
  const double length = high - low;
  if (!UsableDomain(low, high) || !std::isfinite(u)) return low;
  for (int32_t pass = 0; pass < kBounceLimit; ++pass) {
    const bool forward = *step > 0;
    double end = 0;
    if (forward && u > high)
      end = high;
    else if (!forward && u < low)
      end = low;
    else
      break;
    // In 0 to 1 with a forward step, 7.3 reflects to -5.3 and then to 5.3. Here the excess 4.3
    // folds to 0.3, u becomes 1.3, and the reflection below gives 0.7 with the step now backward.
    // Folding by two lengths keeps the direction right, since two reflections cancel out.
    if (pass == 2) {  // a step of many lengths: fold it first
      const double excess = std::fmod(std::fabs(u - end), 2 * length);
      u = forward ? end + excess : end - excess;
    }
    // Mirrors u at the crossed end: 1.2 past an end at 1 becomes 0.8.
    u = 2 * end - u;
    *step = -*step;
    // The parameter motion passes its baseStep here, which must keep the sign of step or the next
    // speed change would undo the turn.
    if (alsoTurned) *alsoTurned = -*alsoTurned;
  }
  return std::clamp(u, low, high);
}

// Once: the crossing of the target ends the run there; otherwise the value loops, and in mode
// 2 only while the looped value has not yet passed the target.
double Once(double u, double v, bool forward, double target, double low, double high, int32_t mode, bool* goOn) {
  // The old value v must lie strictly short of the target. A full round starts with v on its
  // target, and without this condition it would end on the first tick.
  if ((forward && u >= target && target > v) || (!forward && u <= target && target < v)) {
    *goOn = false;
    return target;
  }
  const double wrapped = Wrap(u, forward, low, high);
  if (mode == kMotionMode_OnceRound && wrapped != u) {
    // In 0 to 1 with the target at 0.4, going from 0.95 to 1.05 wraps to 0.05, which is short of
    // the target, so the run goes on. A target at 0 would already be passed by 0.05, and the run
    // ends there.
    const bool before = forward ? wrapped < target : wrapped > target;
    if (!before) {
      *goOn = false;
      return target;
    }
  }
  return wrapped;
}

// --- ContinuousOnPath.

void OnPathMotion_RecomputeStep(MotionRef motion, bool negative) {
  OnPathState* s = State<OnPathState>(motion);
  const GObjRecord* path = GObj_Deref(s->p.path);
  // Stamped before the defined test, so an undefined path is not looked at again until its count
  // changes; the old step stays in force meanwhile.
  s->pathStamp = path->changeCount;
  if (!path->defined) return;
  const double domain[2] = {s->domainMin, s->domainMax};
  double length = 0;
  s->p.pathProcs->EstimatePathLength(s->p.path, domain, &length);
  // A path without usable length keeps the old step, which avoids a division by zero or a NaN
  // step.
  if (length == 0 || !std::isfinite(length)) return;
  // The speed is a length per tick, turned into parameter by the average over the domain: domain 0
  // to 1, speed 3 and length 300 give a step of 0.01, or 100 ticks end to end.
  s->step = (s->domainMax - s->domainMin) * s->speed / length;
  if (negative) s->step = -s->step;
}

// --- TowardDestination.

int32_t TowardDestination_reconfigure(MotionRef motion);

void RootGeom(MotionRef motion, double geom[2]) { Motion_GetMoveGeom(Root(motion), geom); }

bool SourceActuallyHitDest(MotionRef motion) {
  const TowardState* s = State<TowardState>(motion);
  double at[2];
  RootGeom(motion, at);
  return std::fabs(at[0] - s->destinationGeom[0]) <= kArrivalTolerance &&
         std::fabs(at[1] - s->destinationGeom[1]) <= kArrivalTolerance;
}

int32_t TowardDestinationViaPath_reconfigure(MotionRef motion) {
  TowardState* s = State<TowardState>(motion);
  const GObj root = Root(motion);
  Porvane_Assert(s->pathChanged || s->destinationChanged, 1,
                 "TowardDestinationViaPath_reconfigure() called with no action.");
  if (!GObj_Deref(s->path)->defined || !Motion_MoveGObjectExists(root)) return kMotionErr_NothingToMove;
  const PathKindProcs* procs = PathAPI_RowOf(s->path);
  DPoint nearest{};
  // The two ends are refreshed apart. A destination that moves alone changes targetT and leaves t
  // as the motion has advanced it, without a new search from the root's place.
  if (s->pathChanged) {
    const DPoint at = Point_Data(root)->location;
    procs->getNearestPoint(s->path, &at, &nearest, &s->t, nullptr);
    s->pathChanged = 0;
  }
  if (s->destinationChanged) {
    const DPoint at{s->destinationGeom[0], s->destinationGeom[1]};
    procs->getNearestPoint(s->path, &at, &nearest, &s->targetT, nullptr);
    s->destinationChanged = 0;
    if (s->destination) s->destinationStamp = GObj_Deref(s->destination)->changeCount;
  }
  s->pathStamp = GObj_Deref(s->path)->changeCount;
  // Speed 0 means arriving at once: with progress at 1 the advance goes straight to targetT, and
  // no length is needed.
  if (s->speed == 0) {
    s->fraction = 0;
    s->progress = 1;
    return 0;
  }
  double length = 0;
  int forward = 1;
  if (s->t != s->targetT) {
    // The bounds are passed in and read back, and both the distance below and the wrap in the
    // advance use whatever the call leaves in them.
    double domain[2] = {s->domainMin, s->domainMax};
    procs->getShortestPathInterval(s->path, s->t, s->targetT, domain, &length, &forward);
    s->domainMin = domain[0];
    s->domainMax = domain[1];
  }
  if (length == 0) {
    s->fraction = 1;
    s->progress = 1;
    return kMotionErr_AlreadyThere;
  }
  // Signed parameter distance, going over the seam where the chosen direction requires it. In 0 to
  // 1, from 0.9 to 0.1 it is 0.1 + 0.1 = 0.2 forward and -0.8 backward.
  double distance = 0;
  if (s->targetT > s->t)
    distance = forward ? s->targetT - s->t : -((s->domainMax - s->targetT) + (s->t - s->domainMin));
  else
    distance = forward ? (s->domainMax - s->t) + (s->targetT - s->domainMin) : -(s->t - s->targetT);
  if (distance == 0 || !std::isfinite(distance)) {
    s->progress = 1;
    return kMotionErr_AlreadyThere;
  }
  // A whole number of ticks, at least one: length 100 at speed 3 gives 33 ticks, each moving t by
  // a 33rd of the distance. A speed above the length arrives in one tick.
  const double frames = std::max(1.0, std::trunc(length / s->speed));
  s->fraction = 1 / frames;
  s->tStep = s->fraction * distance;
  s->progress = 0;
  return 0;
}

int32_t TowardDestination_reconfigure(MotionRef motion) {
  TowardState* s = State<TowardState>(motion);
  if (s->tracking != kTracking_Captured && (!s->destination || !Motion_MoveGObjectExists(s->destination)))
    return kMotionErr_NothingToMove;
  switch (s->tracking) {
    case kTracking_Fixed:
      // The place is copied once and the object dropped. From here on the motion counts as
      // captured, and later reconfigures go by the stored place.
      Motion_GetMoveGeom(s->destination, s->destinationGeom);
      s->tracking = kTracking_Captured;
      s->destination = kNullMemRef;
      break;
    case kTracking_Follow:
      Motion_GetMoveGeom(s->destination, s->destinationGeom);
      break;
    case kTracking_Captured:
      break;
    default:
      Porvane_Assert(0, 1, "TowardDestination_reconfigure() doesn't recognize our tracking logic.");
  }
  if (s->path) return TowardDestinationViaPath_reconfigure(motion);
  const GObj root = Root(motion);
  if (!Motion_MoveGObjectExists(root)) return kMotionErr_NothingToMove;
  double at[2];
  RootGeom(motion, at);
  const double dx = s->destinationGeom[0] - at[0], dy = s->destinationGeom[1] - at[1];
  const double distance = std::sqrt(dx * dx + dy * dy);
  // Tested before the division by distance below.
  if (distance == 0) {
    s->progress = 1;
    return kMotionErr_AlreadyThere;
  }
  if (s->speed != 0) {
    // Distance 30 at speed 4 gives a fraction of 0.133: seven ticks cover 28, and the eighth
    // brings progress past 1, so the advance places the root on the destination instead of
    // stepping beyond it.
    s->fraction = s->speed / distance;
    s->progress = 0;
    s->stepX = dx * s->fraction;
    s->stepY = dy * s->fraction;
    s->oneMoreTick = 1;
  } else {
    s->fraction = 0;
    s->progress = 1;
  }
  if (s->destination) s->destinationStamp = GObj_Deref(s->destination)->changeCount;
  s->destinationChanged = 0;
  // A semi-free root may not land where it is sent, so the flag stays raised and each advance
  // works out the rest of the way from the place it really has.
  s->pathChanged = IsSemiFree(root) ? 1 : 0;
  return 0;
}

// Moves the construction the root belongs to by the root's translation, through the control
// list as a translate drag does.
void TowardDestination_MoveRootsBy(MotionRef motion, double dx, double dy) {
  TowardState* s = State<TowardState>(motion);
  TransformParams delta{};
  delta.dx = dx;
  delta.dy = dy;
  // Cosine 1 and ratio 1 make the delta a pure translation, with no turn and no change of size.
  delta.cosine = 1;
  delta.ratio = 1;
  BAP_ControlEntry* entries = GMem_Ptr<BAP_ControlEntry>(s->controlList);
  // The list ends at the first entry without an object.
  for (BAP_ControlEntry* e = entries; e->object; ++e) {
    if ((e->flags & kBAP_Controller) || e->controllerIndex < 0) {
      e->work = delta;
    } else {
      // Reads the work its controller was given in this same pass, so a controller has to come
      // before its dependants in the list. A later one would still hold the delta of an earlier
      // tick.
      const BAP_ControlEntry& controller = entries[e->controllerIndex];
      e->work = controller.work;
      if (e->mapped)
        Transform_MapPointForDrag(kDragMode_Translate, controller.object, GObj_Deref(controller.object)->parents,
                                  &e->work);
    }
    // The other entries only carry a delta for their dependants; the geometry of drag roots alone
    // is changed here.
    if (!(e->flags & kBAP_DragRoot)) continue;
    if (const GObjMapGeometryProc transform = GObjKind_Row(GObj_Deref(e->object)->kind).mapGeometry)
      transform(e->object, e->object, &e->work, Transform_TranslatePoints);
  }
  if (IsSemiFree(Root(motion))) s->pathChanged = 1;
}

// --- Parameter.

int32_t SketchUnitOf(int32_t genus) {
  if (genus == AngleParameter_Genus) return Sketch_GetAngleUnit();
  if (genus == DistanceParameter_Genus) return Sketch_GetDistanceUnit();
  // Any other genus gets 0 each time, so the advance sees no unit change for it.
  return 0;
}

bool ParameterMotion_IsValid(MotionRef motion, double* value) {
  const ParameterState* s = State<ParameterState>(motion);
  const GObj root = Root(motion);
  // A parameter that has changed genus since the motion was configured no longer fits its limits
  // and units, so it counts as invalid and the motion ends.
  if (s->genus == 0 || GObj_Deref(root)->genus != s->genus) return false;
  double v = 0;
  if (!Value_GetValue(root, &v) || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

// A value of the parameter's dimension from one unit to another.
double ConvertUnit(double v, int32_t genus, int32_t from) {
  // Goes through a common measure, radians for angles and pixels for distances, and from there to
  // the target unit.
  if (genus == AngleParameter_Genus) {
    const double radians = AngleToRadians_UTIL(&v, from);
    return RadiansToAngle_UTIL(&radians, 1);
  }
  const double pixels = DistanceToPixels_UTIL(&v, from);
  return PixelsToSketchDistance_UTIL(&pixels);
}

}  // namespace

double Motion_SpeedUnit() { return gPrefs.motionSpeedUnit; }

double Motion_ClampSpeed(double speed) {
  const double unit = Motion_SpeedUnit();
  return std::clamp(speed, kLowestSpeed * unit, kHighestSpeed * unit);
}

// Reads the state as a PathPrefix whatever the motion's type is, so it may be used only for types
// whose state begins with one.
int32_t Motion_dependsOnRootOrPath(MotionRef motion, GObj gobj) {
  return Root(motion) == gobj || State<PathPrefix>(motion)->path == gobj;
}

// --- ContinuousOnPath.

void initializeContinuousOnPathMotion(MotionRef motion, GObj path, int32_t, int32_t mode, int32_t ascending,
                                      const double* speed) {
  const GObj root = Root(motion);
  Porvane_Assert(GObj_IsPoint(root), 2, "initializeContinuousOnPathMotion: only defined for points");
  Porvane_Assert(IsRelation(root, Free_C) || IsRelation(root, OnPath_C), 2,
                 "initializeContinuousOnPathMotion: only defined for free or on-path points");
  Porvane_Assert(path && PathAPI_RowOf(path), 2, "initializeContinuousOnPathMotion: requires a PathAPI path");
  OnPathState* s = State<OnPathState>(motion);
  *s = OnPathState{};
  s->speed = speed ? *speed : 3 * Motion_SpeedUnit();
  s->mode = mode;
  s->p = PathOf(root, path);
  // The domain is taken once, here. Later steps, bounces and wraps keep to these bounds and do not
  // ask the path again.
  double domain[2];
  VisibleDomain(s->p, domain);
  s->domainMin = domain[0];
  s->domainMax = domain[1];
  s->backward = ascending ? 0 : 1;
}

int32_t OnPathMotion_start(MotionRef motion) {
  OnPathState* s = State<OnPathState>(motion);
  if (!GObj_Deref(s->p.path)->defined) return kMotionErr_PathUndefined;
  // A run across begins at the low end wherever the point is now. The other modes go on from the
  // path's nearest point, and a full round makes that same parameter its target.
  if (s->mode == kMotionMode_OnceAcross) {
    s->t = s->domainMin;
    s->target = s->domainMax;
  } else {
    s->t = NearestParameter(Root(motion), s->p, s->domainMin, s->domainMax);
    if (s->mode == kMotionMode_OnceRound) s->target = s->t;
  }
  OnPathMotion_RecomputeStep(motion, s->backward != 0);
  return 0;
}

void OnPathMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  OnPathState* s = State<OnPathState>(motion);
  s->speed = NewSpeed(s->speed, speed, relative);
  // The direction is taken from the present step and not from backward, because a bounce may have
  // turned the step since the start.
  OnPathMotion_RecomputeStep(motion, s->step < 0);
}

void OnPathMotion_reverseDirection(MotionRef motion) {
  OnPathState* s = State<OnPathState>(motion);
  s->backward = !s->backward;
  // A forward step is asked for as negative and the reverse, so the turn applies to the way the
  // point is moving now, even after bounces.
  OnPathMotion_RecomputeStep(motion, s->step > 0);
}

void OnPathMotion_reconfigure(MotionRef motion, int32_t taken) {
  if (taken) return;
  // Dropped by the user: go on from where the point was left.
  OnPathState* s = State<OnPathState>(motion);
  s->t = NearestParameter(Root(motion), s->p, s->domainMin, s->domainMax);
}

int32_t OnPathMotion_advance(MotionRef motion) {
  OnPathState* s = State<OnPathState>(motion);
  // Noted before the step can be recomputed, since the recomputation needs the old direction to
  // give the new step its sign.
  const bool forward = s->step > 0;
  if (GObj_Deref(s->p.path)->changeCount != s->pathStamp) OnPathMotion_RecomputeStep(motion, !forward);
  double u = s->t + s->step;
  bool goOn = true;
  switch (s->mode) {
    case kMotionMode_BackAndForth:
      // Turns the stored step itself at an end, so the next tick already runs the other way.
      u = Bounce(u, &s->step, nullptr, s->domainMin, s->domainMax);
      break;
    case kMotionMode_OnceRound:
    case kMotionMode_OnceAcross:
      u = Once(u, s->t, forward, s->target, s->domainMin, s->domainMax, s->mode, &goOn);
      break;
    case kMotionMode_Loop:
      u = Wrap(u, forward, s->domainMin, s->domainMax);
      break;
    default:
      Porvane_Assert(0, 2, "OnPathMotion_advance hit an unrecognized direction.");
      return 0;
  }
  s->t = u;
  // The parameter has moved on even while the path is undefined. When the path returns, the point
  // appears farther along and not where it vanished.
  if (GObj_Deref(s->p.path)->defined) DriveAlongPath(Root(motion), s->p, u);
  return goOn ? 1 : 0;
}

// --- RandomOnPlane.

void RandomOnPlane_initialize(MotionRef motion, GObj, int32_t, int32_t option, int32_t, const double* speed) {
  const GObj root = Root(motion);
  Porvane_Assert(IsRelation(root, Free_C), 2, "RandomOnPlane_initialize: only defined for free gobjects");
  Porvane_Assert(GObjKind_Row(GObj_Deref(root)->kind).mapGeometry != nullptr, 2,
                 "RandomOnPlane_initialize: Expects a transformable object!");
  RandomOnPlaneState* s = State<RandomOnPlaneState>(motion);
  *s = RandomOnPlaneState{};
  s->speed = speed ? *speed : 3 * Motion_SpeedUnit();
  // Option 2 makes a single step: the first advance moves the object and then reports the end.
  s->keepGoing = option != 2;
}

int32_t RandomOnPlane_start(MotionRef motion) {
  State<RandomOnPlaneState>(motion)->heading = Draw() * kTwoPi / kRandomScale;
  return 0;
}

void RandomOnPlane_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  RandomOnPlaneState* s = State<RandomOnPlaneState>(motion);
  s->speed = NewSpeed(s->speed, speed, relative);
}

namespace {
// Near an edge of the window the delta turns inward, by up to one speed per tick.
void RandomOnPlane_SteerAwayFromEdge(double position, double lowEdge, double highEdge, double speed, double* delta) {
  // A frame without extent would divide by zero below.
  if (highEdge == lowEdge) return;
  // Position as a share of the frame. With speed 3, a point at 0.05 gets (0.2 - 0.05) / 0.3 = half
  // the speed, 1.5, added inward. The full speed is reached a tenth of the frame beyond the edge.
  const double f = (position - lowEdge) / (highEdge - lowEdge);
  if (f < 0.2)
    *delta += speed * std::min(1.0, (0.2 - f) / 0.3);
  else if (f > 0.8)
    *delta -= speed * std::min(1.0, (f - 0.8) / 0.3);
}

DPoint PlanePosition(GObj gobj) {
  if (GObj_IsPoint(gobj)) return Point_Data(gobj)->location;
  const INT_Rect& b = GObj_Deref(gobj)->bounds;
  return DPoint{(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0};
}
}  // namespace

int32_t RandomOnPlane_advance(MotionRef motion) {
  RandomOnPlaneState* s = State<RandomOnPlaneState>(motion);
  // Turns the heading by up to 45 degrees either way: the draw spans a quarter turn, and an eighth
  // is taken off to centre it. The path wanders instead of jittering because the heading carries
  // over between ticks.
  s->heading += Draw() * kHalfPi / kRandomScale - kQuarterPi;
  double dx = s->speed * std::cos(s->heading);
  double dy = s->speed * std::sin(s->heading);
  const GObj root = Root(motion);
  // An undefined object has no place to compare with the window, so it gets the plain step.
  if (GObj_Deref(root)->defined) {
    const INT_Rect& frame = gSketch->header.windowFrame;
    const DPoint at = PlanePosition(root);
    RandomOnPlane_SteerAwayFromEdge(at.x, frame.left, frame.right, s->speed, &dx);
    RandomOnPlane_SteerAwayFromEdge(at.y, frame.top, frame.bottom, s->speed, &dy);
  }
  TransformParams delta{};
  delta.dx = dx;
  delta.dy = dy;
  delta.cosine = 1;
  delta.ratio = 1;
  // The initialize asserts that the kind has this procedure; it is called here without another
  // test.
  GObjKind_Row(GObj_Deref(root)->kind).mapGeometry(root, root, &delta, Transform_TranslatePoints);
  return s->keepGoing;
}

// --- RandomOnPath.

namespace {
void RandomOnPath_SetJumpPeriod(MotionRef motion) {
  RandomOnPathState* s = State<RandomOnPathState>(motion);
  // The default speed gives factor 1 and one jump a second, and twice the speed gives one every
  // 500 ms. From factor 200 on, where the wait would be 5 ms or less, no delay is set.
  const double factor = s->speed / (3 * Motion_SpeedUnit());
  OS_Ticks_SetDeadline(&s->nextJump, factor < 200 ? Milliseconds(1000 / factor) : 0);
}
}  // namespace

void RandomOnPath_initialize(MotionRef motion, GObj path, int32_t, int32_t option, int32_t, const double* speed) {
  const GObj root = Root(motion);
  Porvane_Assert(GObj_IsPoint(root), 2, "RandomOnPath_initialize() only defined for points");
  Porvane_Assert(IsRelation(root, Free_C) || IsRelation(root, OnPath_C), 2,
                 "RandomOnPath_initialize: only defined for free or on-path points");
  Porvane_Assert(path && PathAPI_RowOf(path), 2, "RandomOnPath_initialize() expects a path as its domain!");
  Porvane_Assert(!IsRelation(root, OnPath_C) || GObj_GetParent(root, 0) == path, 2,
                 "RandomOnPath_initialize() took a path other than the one on which the point is not defined");
  RandomOnPathState* s = State<RandomOnPathState>(motion);
  *s = RandomOnPathState{};
  s->p = PathOf(root, path);
  double domain[2];
  VisibleDomain(s->p, domain);
  s->domainMin = domain[0];
  s->domainRange = domain[1] - domain[0];
  s->keepGoing = option != 2;
  s->speed = speed ? *speed : 3 * Motion_SpeedUnit();
}

int32_t RandomOnPath_start(MotionRef motion) {
  RandomOnPathState* s = State<RandomOnPathState>(motion);
  s->nextJump = 0;  // due now
  return GObj_Deref(s->p.path)->defined ? 0 : kMotionErr_PathUndefined;
}

void RandomOnPath_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  RandomOnPathState* s = State<RandomOnPathState>(motion);
  s->speed = NewSpeed(s->speed, speed, relative);
  RandomOnPath_SetJumpPeriod(motion);
}

int32_t RandomOnPath_advance(MotionRef motion) {
  RandomOnPathState* s = State<RandomOnPathState>(motion);
  // Drawn on each tick, whether a jump is due or not, so the random sequence moves on at the same
  // pace at any speed.
  const double u = Draw() * s->domainRange / kRandomScale + s->domainMin;
  if (OS_Ticks_DeadlinePassed(s->nextJump)) {
    // The next wait begins before the path is checked, so a jump that falls due on an undefined
    // path is skipped and not made up later.
    RandomOnPath_SetJumpPeriod(motion);
    s = State<RandomOnPathState>(motion);
    if (GObj_Deref(s->p.path)->defined) DriveAlongPath(Root(motion), s->p, u);
  }
  return s->keepGoing;
}

// --- UnitPoint.

namespace {
WebCell* UnitPointValue(GObj point) { return PathData_CellsOf(point, 2); }
}  // namespace

void UnitPointMotion_initialize(MotionRef motion, GObj, int32_t, int32_t, int32_t ascending, const double* speed) {
  const GObj root = Root(motion);
  Porvane_Assert(GObj_IsPoint(root), 2, "UnitPointMotion_initialize: only defined for points");
  Porvane_Assert(IsRelation(root, HorizontalUnitPoint_C) || IsRelation(root, VerticalUnitPoint_C) ||
                     IsRelation(root, InternalRectangleUnitPoint_C),
                 2, "UnitPointMotion_initialize: only defined for unit points");
  Porvane_Assert(ascending != 0, 2, "UnitPointMotion_initialize wants to see only ascending initial motions.");
  UnitPointState* s = State<UnitPointState>(motion);
  *s = UnitPointState{};
  s->step = speed ? *speed : 3 * Motion_SpeedUnit();
  const WebCell* value = UnitPointValue(root);
  const double v = value ? PathData_Get(value, 0) : 1;
  // The swing covers 150 about the present value but does not go below 1: a value of 100 swings
  // from 25 to 175, and a value of 30 from 1 to 151.
  s->low = std::max(1.0, v - 75);
  s->high = s->low + 150;
}

int32_t UnitPointMotion_start(MotionRef) { return 0; }

void UnitPointMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  UnitPointState* s = State<UnitPointState>(motion);
  // The new speed is worked out on the size alone and the sign put back, since clamping a negative
  // step would make it positive.
  const double size = NewSpeed(std::fabs(s->step), speed, relative);
  s->step = s->step < 0 ? -size : size;
}

void UnitPointMotion_reconfigure(MotionRef motion, int32_t taken) {
  if (taken) return;
  UnitPointState* s = State<UnitPointState>(motion);
  const WebCell* value = UnitPointValue(Root(motion));
  if (!value) return;
  const double v = PathData_Get(value, 0);
  // A value left outside the range is headed back in. With low at 25, a step of -3 and the point
  // left at 5, the next advance would otherwise reach 2 and mirror it to 48.
  if ((v < s->low && s->step <= 0) || (v > s->high && s->step > 0)) s->step = -s->step;
}

int32_t UnitPointMotion_advance(MotionRef motion) {
  UnitPointState* s = State<UnitPointState>(motion);
  WebCell* value = UnitPointValue(Root(motion));
  if (!value) return 0;  // no value to swing (a damaged document)
  double v = PathData_Get(value, 0) + s->step;
  // Reflects only while moving outward. A value outside the range that is already on its way back
  // walks in step by step.
  if (v < s->low && s->step <= 0) {
    v = 2 * s->low - v;
    s->step = -s->step;
  } else if (v > s->high && s->step > 0) {
    v = 2 * s->high - v;
    s->step = -s->step;
  }
  // The reflection has no limit for large steps, so the floor of 1 is applied again to the value
  // written.
  PathData_Put(value, 0, std::max(v, 1.0));
  return 1;
}

// --- TowardDestination.

bool Motion_MoveGObjectExists(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (GObj_IsPoint(gobj)) return rec->defined != 0;
  Porvane_Assert(Genus_IsA(rec->genus, Measure_Genus), 2, "Motion_MoveGObjectExists passed a non-Move GObject");
  double value = 0;
  // A measure can be defined and still give no number, so its value has to be readable as well.
  return rec->defined && Value_GetValue(gobj, &value);
}

void Motion_GetMoveGeom(GObj gobj, double geom[2]) {
  if (GObj_IsPoint(gobj)) {
    const DPoint at = Point_Data(gobj)->location;
    geom[0] = at.x;
    geom[1] = at.y;
    return;
  }
  Porvane_Assert(Genus_IsA(GObj_Deref(gobj)->genus, Measure_Genus), 2, "Motion_GetMoveGeom passed a non-Move GObject");
  // A value is treated as a point on the x axis, so the distance, step and arrival code works for
  // points and parameters alike: 2 and 5 are 3 apart.
  geom[0] = 0;
  geom[1] = 0;
  Value_GetValue(gobj, &geom[0]);
}

void TowardDestination_initialize(MotionRef motion, GObj destination, int32_t, int32_t tracking, int32_t,
                                  const double* speed) {
  const GObj root = Root(motion);
  TowardState* s = State<TowardState>(motion);
  *s = TowardState{};
  s->isValue = destination && Genus_IsA(GObj_Deref(destination)->genus, Measure_Genus) ? 1 : 0;
  Porvane_Assert(s->isValue ? IsActualParameter(root) != 0 : GObj_IsPoint(root), 2,
                 "TowardDestination_initialize(): only defined for point-> point or param -> measure");
  Porvane_Assert(tracking == kTracking_Fixed || tracking == kTracking_Follow, 2,
                 "TowardDestination_initialize(): should only request FixedUninitialized or Moving targets");
  // Without a given speed this type jumps at once, where the other types fall back to 3 units.
  s->speed = speed ? *speed : 0;
  s->destination = destination;
  s->tracking = tracking;
}

int32_t TowardDestination_start(MotionRef motion) {
  TowardState* s = State<TowardState>(motion);
  const GObj root = Root(motion);
  // A fixed destination must exist now because its place is captured only once. One that is
  // followed may turn up later.
  if (s->tracking != kTracking_Follow && (!s->destination || !Motion_MoveGObjectExists(s->destination)))
    return kMotionErr_NothingToMove;
  s->skipTick = s->speed == 0 ? 1 : 0;
  s->oneMoreTick = !s->skipTick;
  s->path = kNullMemRef;
  s->controlList = kNullMemRef;
  if (!IsRelation(root, Free_C)) {
    if (!IsSemiFree(root)) {
      // A root that cannot move by itself moves with the construction it comes from.
      MemRef control = kNullMemRef, returned = kNullMemRef;
      if (!BuildAffectPool(root, kBAP_SingleRoot, kDragMode_Translate, &control, &returned))
        return kMotionErr_Memory;
      // Only the control list is kept for the run; the second list is released at once.
      if (returned) GMem_DisposeHandle(returned);
      s = State<TowardState>(motion);
      s->controlList = control;
    } else if (IsRelation(root, OnPath_C)) {
      // Both flags are raised so that the first reconfigure finds t for the root and targetT for
      // the destination.
      s->pathChanged = 1;
      s->destinationChanged = 1;
      s->path = GObj_GetParent(root, 0);
    }
  }
  int32_t result = TowardDestination_reconfigure(motion);
  s = State<TowardState>(motion);
  // The root may stand on the path point nearest a destination that lies off the path. That is not
  // an arrival, so the motion runs on.
  if (result == kMotionErr_AlreadyThere && s->path && !SourceActuallyHitDest(motion)) result = 0;
  // A followed destination that does not exist yet does not stop the start; the advance waits for
  // it.
  if (result == kMotionErr_NothingToMove && s->tracking == kTracking_Follow) result = 0;
  // A refused start gives the control list back here.
  if (result && s->controlList) {
    GMem_DisposeHandle(s->controlList);
    s->controlList = kNullMemRef;
  }
  return result;
}

void TowardDestination_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  TowardState* s = State<TowardState>(motion);
  s->speed = NewSpeed(s->speed, speed, relative);
  s->pathChanged = 1;  // the way is worked out again on the next tick
}

void TowardDestination_dispose(MotionRef motion) {
  TowardState* s = State<TowardState>(motion);
  if (s->controlList) GMem_DisposeHandle(s->controlList);
  // Cleared after the release, so a second dispose finds nothing to free.
  s->controlList = kNullMemRef;
}

void TowardDestination_requestReconfigure(MotionRef motion, int32_t) { State<TowardState>(motion)->pathChanged = 1; }

int32_t TowardDestination_Advance(MotionRef motion) {
  TowardState* s = State<TowardState>(motion);
  const GObj root = Root(motion);
  if (s->tracking != kTracking_Captured && s->destination &&
      GObj_Deref(s->destination)->changeCount != s->destinationStamp)
    s->destinationChanged = 1;
  if (s->path && GObj_Deref(s->path)->changeCount != s->pathStamp) {
    s->pathChanged = 1;
    s->destinationChanged = 1;
  }
  if (s->pathChanged || s->destinationChanged) {
    const int32_t result = TowardDestination_reconfigure(motion);
    s = State<TowardState>(motion);
    // On a path the nearest point can be reached while the destination lies off it, so the motion
    // stays alive. In the plane, a distance of zero ends it.
    if (result == kMotionErr_AlreadyThere) return s->path ? 1 : 0;
    if (result) return 1;  // nothing to go by this tick: wait
  } else if (s->tracking != kTracking_Captured && !(s->destination && GObj_Deref(s->destination)->defined)) {
    return 1;
  }

  double g[2];
  RootGeom(motion, g);
  s->progress += s->fraction;
  bool goOn = true;
  bool onPath = false;
  if (!s->path) {
    if (s->progress < 1) {
      g[0] += s->stepX;
      g[1] += s->stepY;
    } else if (s->skipTick) {
      s->skipTick = 0;
    } else {
      g[0] = s->destinationGeom[0];
      g[1] = s->destinationGeom[1];
      goOn = false;
      // On arrival at a real speed the motion asks for one more tick, which puts the root on the
      // destination again, and only then ends.
      if (s->speed != 0 && s->oneMoreTick) {
        s->oneMoreTick = 0;
        goOn = true;
      }
    }
  } else {
    const PathKindProcs* procs = PathAPI_RowOf(s->path);
    if (s->progress < 1) {
      s->t += s->tStep;
      const bool down = s->tStep < 0;
      if ((down && s->t < s->domainMin) || (!down && s->t > s->domainMax)) {
        // Only a closed path has a seam to cross. On an open one, running past the end can only be
        // rounding in the last steps, so t is put on the end and the way counts as covered.
        if (procs->getDomainType(s->path) != kPathDomain_ClosedLoop) {
          Porvane_Assert(s->progress > 0.99, 1,
                         down ? "TowardDestination_Advance: Terminating in expectation of floating-point issues B. "
                                "Is this correct?"
                              : "TowardDestination_Advance: Terminating in expectation of floating-point issues A. "
                                "Is this correct?");
          s->t = down ? s->domainMin : s->domainMax;
          s->progress = 1;
        } else {
          s->t = Wrap(s->t, !down, s->domainMin, s->domainMax);
        }
      }
    }
    // Lands on the target parameter itself and drops the rounding gathered by adding tStep tick
    // after tick.
    if (s->progress >= 1) s->t = s->targetT;
    if (s->skipTick) {
      s->skipTick = 0;
    } else {
      DPoint at{};
      int exists = 0;
      procs->getPointByParameter(s->path, s->t, &at, &exists);
      // Where the path has no point at t, the root keeps its present place and no parameter is
      // passed on for it.
      if (exists) {
        g[0] = at.x;
        g[1] = at.y;
        onPath = true;
      }
      if (s->progress >= 1) {
        const bool there = std::fabs(g[0] - s->destinationGeom[0]) <= kArrivalTolerance &&
                           std::fabs(g[1] - s->destinationGeom[1]) <= kArrivalTolerance;
        // At a real speed the run ends only when the point is truly at the destination. With a
        // destination off the path it keeps going, ready for either to move.
        if (s->speed == 0 || there) {
          goOn = false;
          if (s->oneMoreTick) {
            s->oneMoreTick = 0;
            goOn = true;
          }
        }
      }
    }
  }

  if (s->controlList) {
    // The list moves by a difference, not to a place, so the step is measured from where the root
    // is now: from 10 to 12 the construction moves by 2.
    const DPoint at = Point_Data(root)->location;
    TowardDestination_MoveRootsBy(motion, g[0] - at.x, g[1] - at.y);
  } else if (GObj_IsPoint(root)) {
    // Copied out, so the call gets a pointer to a local and not into the motion's state.
    const double t = s->t;
    Point_DriveGeometryTo(root, g[0], g[1], 1, onPath ? &t : nullptr, 1);
  } else {
    if (!IsActualParameter(root) || std::isnan(g[0])) return 0;
    Param_SetValueAndUnits(root, g[0], 0);
  }
  return goOn ? 1 : 0;
}

int32_t TowardDestination_getNextRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot) {
  const TowardState* s = State<TowardState>(motion);
  if (!s->controlList) {
    Porvane_Assert(index == 0, 2, "TowardDestination_getNextRoot() called for another root when we only have one!");
    *root = Root(motion);
    if (valueRoot) *valueRoot = s->isValue;
    return 0;
  }
  *root = kNullMemRef;
  int32_t seen = 0;
  for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(s->controlList); e->object; ++e) {
    if (!(e->flags & kBAP_DragRoot)) continue;
    // Passes over as many drag roots as index says and takes the next. The loop then runs on only
    // to learn whether another follows, which the return value 1 reports.
    if (seen++ < index) continue;
    if (*root) return 1;  // another root follows
    *root = e->object;
    if (valueRoot) *valueRoot = Genus_IsA(GObj_Deref(e->object)->genus, Measure_Genus) ? 1 : 0;
  }
  Porvane_Assert(*root != kNullMemRef, 2,
                 "TowardDestination_getNextRoot() enumerated its roots poorly, or caller abused it!");
  return 0;
}

int32_t TowardDestination_motionDependsOnGObj(MotionRef motion, GObj gobj) {
  const TowardState* s = State<TowardState>(motion);
  const GObj root = Root(motion);
  if (gobj == root || (s->destination && gobj == s->destination) || (s->path && gobj == s->path)) return 1;
  if (IsRelation(root, OnPath_C) && GObj_GetParent(root, 0) == gobj) return 1;
  if (s->controlList)
    for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(s->controlList); e->object; ++e)
      if ((e->flags & kBAP_DragRoot) && e->object == gobj) return 1;
  return 0;
}

// --- Parameter.

void ParameterMotion_Configure(MotionRef motion, double low, double high, double rate, double interval,
                               int32_t continuous, int32_t once, int32_t direction, int32_t genus) {
  ParameterState* s = State<ParameterState>(motion);
  s->random = direction == 3 ? 1 : 0;
  // A random parameter goes by the timer even when continuous is asked for.
  s->continuous = continuous && !s->random ? 1 : 0;
  s->low = low;
  s->high = high;
  if (s->continuous) {
    // A rate of 2 over an interval of 0.5 s gives 2 / 0.5 * 0.033 = 0.132 per tick. An interval of
    // 0 gives a step of 0 instead of a division by zero.
    s->step = s->baseStep = interval != 0 ? rate / interval * kTickSeconds : 0;
    s->interval = 0;
    s->periodMs = 0;
  } else {
    // In timed mode the rate is the whole step, made once per interval: 0.5 s becomes a period of
    // 500 ms.
    s->step = s->baseStep = rate;
    s->interval = interval;
    s->periodMs = Milliseconds(interval * 1000);
  }
  s->speed = 3 * Motion_SpeedUnit();
  s->reversed = direction == 1 ? 1 : 0;
  // Direction 2 goes back and forth even when once is set; for the other directions once chooses
  // between a single round and a loop.
  s->mode = direction == 2 ? kMotionMode_BackAndForth : once ? kMotionMode_OnceRound : kMotionMode_Loop;
  s->genus = genus;
  s->unit = SketchUnitOf(genus);
}

void ParameterMotion_initialize(MotionRef motion, GObj, int32_t, int32_t, int32_t, const double*) {
  const GObj root = Root(motion);
  Porvane_Assert(GObj_Deref(root)->kind == ExpressionKind, 2,
                 "ParameterMotion_initialize: only defined for ExpressionKinds");
  ParameterState* s = State<ParameterState>(motion);
  *s = ParameterState{};
  if (!IsActualParameter(root)) return;  // genus 0: the start refuses it
  double low = 0, high = 0, rate = 0, interval = 0;
  int32_t continuous = 1, direction = 0;
  // The settings in the units the value is shown in, which the motion works in.
  Param_GetAnimationDefaults(root, &low, &high, &rate, &interval, nullptr, &continuous, &direction, 0);
  ParameterMotion_Configure(motion, low, high, rate, interval, continuous, 0, direction, GObj_Deref(root)->genus);
}

int32_t ParameterMotion_start(MotionRef motion) {
  double value = 0;
  if (!ParameterMotion_IsValid(motion, &value)) return kMotionErr_BadParameter;
  ParameterState* s = State<ParameterState>(motion);
  s->firstTick = 1;
  if (s->mode == kMotionMode_OnceAcross) s->target = s->high;
  if (s->mode == kMotionMode_OnceRound) s->target = value;
  s->nextStep = 0;  // due now
  // The configured step carries no direction. Both steps are turned together so that a later speed
  // change keeps the descent.
  if (s->reversed) {
    s->step = -s->step;
    s->baseStep = -s->baseStep;
  }
  return 0;
}

void ParameterMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative) {
  ParameterState* s = State<ParameterState>(motion);
  s->speed = NewSpeed(s->speed, speed, relative);
  // Speed serves here as a factor on the configured rate, with 3 units as 1. Twice that doubles a
  // continuous step, or halves a timed period while the step stays the same.
  const double factor = s->speed / (3 * Motion_SpeedUnit());
  if (s->continuous)
    s->step = s->baseStep * factor;
  else
    s->periodMs = Milliseconds(s->interval / factor * 1000);
}

void ParameterMotion_reverseDirection(MotionRef motion) {
  ParameterState* s = State<ParameterState>(motion);
  // Turns step and baseStep together, since a speed change rebuilds the first from the second.
  s->reversed = !s->reversed;
  s->step = -s->step;
  s->baseStep = -s->baseStep;
}

int32_t ParameterMotion_advance(MotionRef motion) {
  double v = 0;
  if (!ParameterMotion_IsValid(motion, &v)) return 0;
  ParameterState* s = State<ParameterState>(motion);
  const int32_t unit = SketchUnitOf(s->genus);
  if (unit != s->unit) {
    if (s->genus == AngleParameter_Genus || s->genus == DistanceParameter_Genus) {
      // Brings what is measured in the parameter's unit into the new unit before the step is added
      // to the value. The interval is a time and stays.
      for (double* x : {&s->step, &s->target, &s->low, &s->high, &s->baseStep}) *x = ConvertUnit(*x, s->genus, s->unit);
    } else {
      Porvane_Assert(0, 1, "ParameterMotion_advance(): Detects a unit change when we don't know the base dimension!");
    }
    s->unit = unit;
  }
  double u = v + s->step;
  if (!s->continuous) {
    // Between steps the motion writes nothing and only reports that it is still running.
    if (!OS_Ticks_DeadlinePassed(s->nextStep)) return 1;
    OS_Ticks_SetDeadline(&s->nextStep, s->periodMs);
  }
  bool goOn = true;
  const bool up = s->step > 0;
  if (s->random) {
    // A draw of 0 gives low and a draw of 32767 gives high. In once mode the first draw is also
    // the last.
    u = (s->high - s->low) * Draw() / kRandomScale + s->low;
    goOn = s->mode != kMotionMode_OnceRound;
  } else {
    switch (s->mode) {
      case kMotionMode_Loop:
        u = Wrap(u, up, s->low, s->high);
        break;
      case kMotionMode_BackAndForth:
        if (up && u < s->low) u = s->low;
        if (!up && u > s->high) u = s->high;
        u = Bounce(u, &s->step, &s->baseStep, s->low, s->high);
        break;
      case kMotionMode_OnceAcross:
        if (s->firstTick) u = s->low;
        u = Once(u, v, up, s->target, s->low, s->high, s->mode, &goOn);
        break;
      case kMotionMode_OnceRound:
        u = Once(u, v, up, s->target, s->low, s->high, s->mode, &goOn);
        break;
      default:
        Porvane_Assert(0, 2, "ParameterMotion_advance hit an unrecognized direction.");
        return 0;
    }
  }
  s->firstTick = 0;
  // A parameter that refuses the new value ends the motion, as reaching the target does.
  return Param_SetValueAndUnits(Root(motion), u, 0) && goOn ? 1 : 0;
}

// --- What the movement actions and the motion controller read.

GObj OnPathMotion_GetPath(MotionRef motion) {
  const int32_t type = Motion_Deref(motion)->type;
  // The type is checked first because only these two states begin with a PathPrefix; another state
  // read this way would give a meaningless path.
  if (type != ContinuousOnPath_MotionType && type != RandomOnPath_MotionType) return kNullMemRef;
  return State<PathPrefix>(motion)->path;
}

int32_t OnPathMotion_GetMode(MotionRef motion) {
  return Motion_Deref(motion)->type == ContinuousOnPath_MotionType ? State<OnPathState>(motion)->mode : 0;
}

double Motion_GetTypeSpeed(MotionRef motion) {
  switch (Motion_Deref(motion)->type) {
    case ContinuousOnPath_MotionType: return State<OnPathState>(motion)->speed;
    case RandomOnPlane_MotionType: return State<RandomOnPlaneState>(motion)->speed;
    case RandomOnPath_MotionType: return State<RandomOnPathState>(motion)->speed;
    case UnitPoint_MotionType: return std::fabs(State<UnitPointState>(motion)->step);
    case TowardDestination_MotionType: return State<TowardState>(motion)->speed;
    case Parameter_MotionType: return State<ParameterState>(motion)->speed;
    default: return 0;
  }
}

bool ParameterMotion_IsRandom(MotionRef motion) {
  return Motion_Deref(motion)->type == Parameter_MotionType && State<ParameterState>(motion)->random != 0;
}
