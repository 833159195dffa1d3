// Candidates are the children of the first parent, in order: any object built from the same
// parents is among them, so the search costs one pass over one parent's children.
#include "gobjutil/predefined.h"

#include <cstdio>

#include "calc/expression_kind.h"
#include "gobjdefs/constraint_table.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "transfrm/transform_data.h"

namespace {
constexpr int32_t kLastSearchRule = 15;
constexpr int32_t kProgramHidden = 2;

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
  return kNullMemRef;
}
