// Candidates are the children of the first parent, in order: any object built from the same
// parents is among them, so the search costs one pass over one parent's children. The
// further searches walk only the chain of pre-images or the parents and children of the two
// intersected objects.
#include "gobjutil/predefined.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "calc/expression_kind.h"
#include "gobjcons/point_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjutil/logical_incidence.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "transfrm/transform_data.h"

namespace {
constexpr int32_t kLastSearchRule = 15;
constexpr int32_t kProgramHidden = 2;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kWholeTurnTolerance = 1e-12;
// Cells of the direction at the start of a rotation's angle record: two doubles.
constexpr WebShortType kDirectionCells = 4;

GObj Parent(WebThread parents, WebShortType index) { return static_cast<GObj>(Web_GetCellFromThread(parents, index)); }

// The angle of a rotation's data: its first two doubles are the y and x of a direction. False
// when the thread is too short to hold them.
bool RotationAngle(WebThread data, double* angle) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(data, &count);
  if (!cells || count < kDirectionCells) return false;
  double y = 0, x = 0;
  std::memcpy(&y, cells, sizeof y);
  std::memcpy(&x, cells + 2, sizeof x);
  *angle = std::atan2(y, x);
  return true;
}

bool IsWholeTurns(double total) {
  const double turns = total / kTwoPi;
  const double fraction = std::fabs(turns - std::trunc(turns));
  return fraction < kWholeTurnTolerance || fraction > 1.0 - kWholeTurnTolerance;
}

// Rotations about one centre add up: the first pre-image in the chain that the total brings
// back to a whole number of turns is the result.
GObj FindUndoneRotation(WebThread parents, WebThread data) {
  GObj preImage = Parent(parents, 0);
  const GObj centre = Parent(parents, 1);
  double total = 0;
  for (;;) {
    double angle = 0;
    if (!RotationAngle(data, &angle)) return kNullMemRef;
    total += angle;
    if (IsWholeTurns(total)) return preImage;
    const GObjRecord* rec = GObj_Deref(preImage);
    if (rec->relation != RotatefA_C || GObj_GetParent(preImage, 1) != centre) return kNullMemRef;
    data = rec->data;
    preImage = GObj_GetParent(preImage, 0);
    if (!preImage) return kNullMemRef;
  }
}

// A logically shared point of the two intersected objects that stands where the requested
// intersection would be.
GObj FindSharedIntersection(WebThread parents, int32_t relation) {
  const GObj a = Parent(parents, 0), b = Parent(parents, 1);
  if (!a || !b || !GObj_Deref(a)->defined || !GObj_Deref(b)->defined) return kNullMemRef;
  GObj first = kNullMemRef;
  if (!GObjs_LogicallyShareCommonPoint(a, b, kNullMemRef, &first)) return kNullMemRef;
  if (Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(first, a, b, relation)) return first;
  GObj second = kNullMemRef;
  if (GObjs_LogicallyShareCommonPoint(a, b, first, &second) &&
      Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(second, a, b, relation))
    return second;
  return kNullMemRef;
}

// The searches made when no existing child matched.
GObj FindFurther(int32_t rule, WebThread parents, WebThread data, int32_t relation) {
  switch (rule) {
    case kPredefSearch_IntersectLines: {
      GObj shared = kNullMemRef;
      const GObj a = Parent(parents, 0), b = Parent(parents, 1);
      return a && b && GObjs_LogicallyShareCommonPoint(a, b, kNullMemRef, &shared) ? shared : kNullMemRef;
    }
    case kPredefSearch_IntersectLineCircle:
    case kPredefSearch_IntersectCircles:
      return FindSharedIntersection(parents, relation);
    case kPredefSearch_RotateByFixedAngle:
      return FindUndoneRotation(parents, data);
    case kPredefSearch_Reflect: {
      const GObj preImage = Parent(parents, 0);
      if (GObj_Deref(preImage)->relation == Reflect_C && GObj_GetParent(preImage, 1) == Parent(parents, 1))
        return GObj_GetParent(preImage, 0);
      return kNullMemRef;
    }
    case kPredefSearch_TranslateByVector: {
      // The parents are the pre-image and the vector's start and end points.
      const GObj preImage = Parent(parents, 0), start = Parent(parents, 1), end = Parent(parents, 2);
      if (start && start == end) return preImage;
      if (preImage == start) return end;
      return kNullMemRef;
    }
    case kPredefSearch_CustomTransformedPoint: {
      const GObj second = Parent(parents, 1);
      return second && second == Parent(parents, 2) ? Parent(parents, 0) : kNullMemRef;
    }
    default:
      return kNullMemRef;
  }
}

// Whether a candidate with the right relation matches the request under the rule.
bool Matches(int32_t rule, const GObjRecord* candidate, WebThread parents, WebThread data, int32_t relation,
             void* initData, GObj candidateRef, int* reversed) {
  if (rule == kPredefSearch_FirstParentOnly)
    return Web_GetCellFromThread(candidate->parents, 0) == Web_GetCellFromThread(parents, 0);
  const bool mayReverse = rule == kPredefSearch_Reversible || rule == kPredefSearch_IntersectLines;
  int wasReversed = 0;
  if (!Web_ThreadsEqual(candidate->parents, parents, mayReverse ? 1 : 0, &wasReversed)) return false;
  *reversed = wasReversed;
  switch (rule) {
    case kPredefSearch_TransformData:
    case kPredefSearch_RotateByFixedAngle: {
      const int32_t index = Constraint_Row(relation).transformIndex;
      Porvane_Assert(index != kNotATransformation, 2,
                     "FindPredefinedGObj() found a non-transformation requesting predef_MatchRelationTransformData");
      return TransformDataThreadsEquivalent(index, candidate->data, data) != 0;
    }
    case kPredefSearch_Data:
      return Web_ThreadsEqual(candidate->data, data, 0, nullptr) != 0;
    case kPredefSearch_IntersectLines:
      *reversed = 0;  // the order of two intersecting lines does not matter
      return true;
    case kPredefSearch_HiddenExpression:
      return ExpressionKind_NGDataMatchesExistingExpression(candidateRef, initData) != 0;
    case kPredefSearch_PathMarker:
      return !wasReversed && PathMarker_MatchesDefinition(candidateRef, initData) != 0;
    default:
      return true;
  }
}
}  // namespace

GObj FindPredefinedGObj(int32_t rule, WebThread parents, WebThread data, int32_t relation, void* initData,
                        int programHidden, int* reversed) {
  *reversed = 0;
  if (rule == kPredefSearch_None) return kNullMemRef;
  if (rule > kLastSearchRule) {
    Porvane_AssertFormatted(0, 1, rule, "GObj_FindDefinedGObj fails to implement searchRule #%ld.");
    return kNullMemRef;
  }
  const bool hiddenOnly = rule == kPredefSearch_HiddenMeasure || rule == kPredefSearch_HiddenExpression;
  if (hiddenOnly && !programHidden) return kNullMemRef;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(parents, 0));
  Porvane_Assert(first != kNullMemRef, 2, "GObj_FindDefinedGObj is expecting parents and we have none!");
  const WebThread children = GObj_Deref(first)->children;
  WebShortType count = 0;
  Web_GetThreadLength(children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj candidate = static_cast<GObj>(Web_GetCellFromThread(children, i));
    const GObjRecord* rec = GObj_Deref(candidate);
    if (rec->relation != relation) continue;
    if (hiddenOnly && rec->hidden < kProgramHidden) continue;
    int wasReversed = 0;
    if (Matches(rule, rec, parents, data, relation, initData, candidate, &wasReversed)) {
      *reversed = wasReversed;
      return candidate;
    }
  }
  return FindFurther(rule, parents, data, relation);
}
