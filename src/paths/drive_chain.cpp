// Drive chains. Determining a chain is two stamped tours, so it is linear in the objects
// visited; evaluating one recomputes the chain's cells in order and nothing else.
//
// Invariant: a cell index is looked up in the parents thread each time it is used, since
// a recomputation may grow the web and move its cells.
#include "paths/drive_chain.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_constrain_inline.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "iterate/iterate_map.h"
#include "labels/label_placement.h"
#include "paths/path_api.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

// Starting value for slot 0 of the two-cell data thread that ConstructLocusFromVitals gives a
// custom-transformed picture; the other drive-chain relations are created there with an empty data
// thread.
constexpr double kPicturePreImageDefault = 0.6;

bool IsOneOf(int32_t relation, std::initializer_list<int32_t> relations) {
  return std::find(relations.begin(), relations.end(), relation) != relations.end();
}

int32_t RelationOf(GObj gobj) { return GObj_Deref(gobj)->relation; }

GObj Cell(WebThread thread, int32_t index) { return static_cast<GObj>(Web_GetCellFromThread(thread, index)); }

// The search yields an index, so a hit in cell 0 counts as found and only a negative result means
// absent.
bool HasParent(GObj gobj, GObj parent) { return Web_FindCellInThread(GObj_Deref(gobj)->parents, parent) >= 0; }

// --- Determining the chain.

struct DescendantTour {
  // A fresh number from Sketch_NextStamp marks the objects of this tour, so no record has to be
  // cleared before a tour starts.
  uint32_t stamp;
  GObj driver;
  GObj traced;
};

// Returns 1 just for an object it stamps now; one already stamped, reached again by a second route
// through the web, gives 0.
int StampDescendant(GObj gobj, void* data) {
  const auto* tour = static_cast<const DescendantTour*>(data);
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->stamp == tour->stamp) return 0;
  // An existing locus of the same pair depends on the traced object but is no part of the
  // new chain.
  if (IsOneOf(rec->relation, {GeomLocus_C, CustomTransformedPath_C, CustomTransformedPoint_C}) &&
      GObj_RecordParent(rec, 2) == tour->driver && GObj_RecordParent(rec, 0) == tour->traced)
    return 0;
  rec->stamp = tour->stamp;
  return 1;
}

struct AncestorTour {
  // The stamp left by the descendant tour. Only records that carry it are moved on to the second
  // stamp, so the second stamp ends up on the intersection of both tours.
  uint32_t from;
  uint32_t to;
};

int RestampAncestor(GObj gobj, void* data) {
  const auto* tour = static_cast<const AncestorTour*>(data);
  GObjRecord* rec = GObj_Deref(gobj);
  // An ancestor of the traced object that does not descend from the driver stays constant while
  // the driver moves, so it is refused here and never enters the chain.
  if (rec->stamp != tour->from) return 0;
  rec->stamp = tour->to;
  return 1;
}

// --- Cloning.

bool ClonableWarned = false;

void DisposeClone(GObj clone, const char* childMessage) {
  GObjRecord* rec = GObj_Deref(clone);
  // The clone's parents thread is freed separately, before the object itself. A clone is expected
  // to have no children, because nothing in the web is linked below it.
  Web_DisposeThread(&rec->parents);
  Porvane_Assert(rec->children == kEmptyThread, 2, childMessage);
  GObj_dispose(clone, 0, 0);
}

}  // namespace

// The first chain cell follows the leading cells: the traced object alone for a parametric locus,
// the traced object and the path or pre-image for the others. With five parents the range is 1 to
// 4 for ParametricLocus_C and 2 to 4 for GeomLocus_C.
void GetLocusDriveChainRange(GObj gobj, int32_t* first, int32_t* last, int32_t* sampleCell) {
  const GObjRecord* rec = GObj_Deref(gobj);
  *sampleCell = 0;
  *first = 0;
  *last = 0;
  switch (rec->relation) {
    case GeomLocus_C:
    case CustomTransformedPicture_C:
    case CustomTransformedPoint_C:
    case CustomTransformedPath_C:
      *first = 2;
      break;
    case ParametricLocus_C:
      *first = 1;
      break;
    default:
      Porvane_Assert(0, 2, "GetLocusDriveChainRange() called on non-drive-chain locus.");
      return;
  }
  WebShortType length = 0;
  Web_GetThreadLength(rec->parents, &length);
  *last = length - 1;
}

// The result lives in the chainLink fields of the objects themselves, so it must be read before
// another determination overwrites the links. GetNewLocusParentThread copies it into a thread
// straight away. Lock 1 covers the stamping and linking, inside the caller's lock 0.
int DetermineLocusDriveChain(GObj driver, GObj traced, GObj path, int geometric) {
  Assert_Locked(0);
  Assert_Lock(1, "DetermineLocusDriveChain()");
  DescendantTour down{Sketch_NextStamp(), driver, traced};
  TourDescendants(1, driver, StampDescendant, &down);
  const bool reached = GObj_Deref(traced)->stamp == down.stamp;
  // Tested only for geometric loci: a path that descends from the driver would change under the
  // point travelling on it. For the other relations the path argument does not affect the result.
  const bool pathMoves = geometric && path && GObj_Deref(path)->stamp == down.stamp;
  if (!reached || pathMoves) {
    Assert_Unlock(1);
    return 0;
  }
  // The second stamp is drawn after the first tour has finished, so it differs from the stamp it
  // replaces and the two sets cannot be confused.
  AncestorTour up{down.stamp, Sketch_NextStamp()};
  TourAncestors(1, traced, RestampAncestor, &up);
  Porvane_Assert(GObj_Deref(driver)->stamp == up.to, 2,
                 "DetermineLocusDriveChain: sample descends from driver but driver doesn't ascend from sample!");
  // Sketch order from the driver on: the chain is every object of both tours.
  GObj previous = kNullMemRef;
  int found = 0;
  // Suppose the sketch order is D, A, B, T, with A made from D, B made from D, and T made from A.
  // B keeps the first stamp because T does not ascend to it, so the links become D, A, T. The walk
  // stops at the traced object.
  for (GObj g = driver; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    if (rec->stamp != up.to) continue;
    if (previous) GObj_Deref(previous)->chainLink = g;
    previous = g;
    if (g == traced) {
      found = 1;
      break;
    }
  }
  // The last object may still hold a link from an earlier determination. Clearing it ends the
  // list, which callers follow until they meet null.
  if (previous) GObj_Deref(previous)->chainLink = kNullMemRef;
  Assert_Unlock(1);
  Porvane_Assert(found, 1, "DetermineLocusChain found a wacko drivechain.");
  return found;
}

WebThread GetNewLocusParentThread(GObj traced, GObj driver, GObj path, int* outFailure, int32_t relation) {
  Porvane_Assert(IsOneOf(relation, {ParametricLocus_C, CustomTransformedPicture_C, CustomTransformedPoint_C,
                                    CustomTransformedPath_C, GeomLocus_C}),
                 1, "GetNewLocusParentThread() doesn't know how to diagnose");
  *outFailure = 0;
  if (!DetermineLocusDriveChain(driver, traced, path, relation == GeomLocus_C)) return kEmptyThread;
  int32_t chain = 0;
  // The chain is counted before the allocation so that the thread gets its exact size and the
  // cells can be filled without growing it.
  for (GObj g = driver; g; g = GObj_Deref(g)->chainLink) ++chain;
  const bool pointDriver = GObj_IsPoint(driver);
  // One extra cell repeats the traced object at the front, and a point driver adds one for its
  // path. A chain of three objects thus needs 5 cells with a point driver and 4 with a parameter.
  const int32_t length = chain + 1 + (pointDriver ? 1 : 0);
  WebThread parents = kEmptyThread;
  // The limit is compared while the length is still 32 bits wide, since the casts to WebShortType
  // could otherwise cut off a long chain's count.
  if (length > kWebMaxThreadLength ||
      !Web_PreallocateThread(static_cast<WebShortType>(length), static_cast<WebShortType>(length), &parents)) {
    *outFailure = 1;
    return kEmptyThread;
  }
  WebCell* cells = Web_GetThreadCells(parents);
  int32_t at = 0;
  cells[at++] = traced;
  if (pointDriver) cells[at++] = path;
  for (GObj g = driver; g; g = GObj_Deref(g)->chainLink) cells[at++] = g;
  return parents;
}

// Lock 0 is taken here because DetermineLocusDriveChain requires its caller to hold it, and every
// return below has to release it. The relation is settled first, since it decides the thread's
// checks and whether a data thread is needed.
GObj ConstructLocusFromVitals(int customTransform, GObj traced, GObj driver, GObj path, uint16_t* outPredefined) {
  Assert_Lock(0, "ConstructLocusFromVitals()");
  int32_t relation = path ? GeomLocus_C : ParametricLocus_C;
  WebThread data = kEmptyThread;
  if (customTransform) {
    Porvane_Assert(path != kNullMemRef, 2, "ConstructLocusFromVitals() called for a customTransform with no drivePath!");
    // The kind of the pre-image selects the relation: picture first, then point, and anything else
    // must have a row in the path table.
    if (GObj_Deref(path)->kind == PictureKind) {
      relation = CustomTransformedPicture_C;
      if (!Web_PreallocateThread(2, 2, &data)) {
        Assert_Unlock(0);
        return kNullMemRef;
      }
      PathData_Put(Web_GetThreadCells(data), 0, kPicturePreImageDefault);
    } else if (GObj_IsPoint(path)) {
      relation = CustomTransformedPoint_C;
    } else {
      Porvane_Assert(PathAPI_RowOf(path) != nullptr, 2,
                     "ConstructLocusFromVitals() called with a customTransform that is not a point, picture, or path.");
      relation = CustomTransformedPath_C;
    }
  }
  int failure = 0;
  const WebThread parents = GetNewLocusParentThread(traced, driver, path, &failure, relation);
  if (parents == kEmptyThread) {
    // No object has taken over the picture's data thread yet, so it has to be freed here.
    if (data) Web_DisposeThread(&data);
    Assert_Unlock(0);
    return kNullMemRef;
  }
  uint16_t flags = 0;
  const GObj made = GObj_CreateFromRelation(relation, nullptr, parents, data, 1, 0, &flags);
  if (outPredefined) *outPredefined = flags;
  if (made) {
    GObj_constrain(made, nullptr, 0);
    Label_AutoShowNewPointLabel(made);
  }
  Assert_Unlock(0);
  return made;
}

// The start cell decides whether the driver itself is recomputed. A caller that has just placed
// the driver by hand passes the cell after it, as customTransformedPointConstraint does with 3, so
// that the driver's own construction does not overwrite the position.
GObj constrainLocusDriveChain(WebThread parents, GObj traced, int32_t fromCell) {
  Porvane_Assert(gConstrainingForNonDisplayPurposes != 0, 1,
                 "constrainLocusDriveChain() called with gConstrainingForNonDisplayPurposes false--memory stability is "
                 "at risk!");
  WebShortType length = 0;
  Web_GetThreadLength(parents, &length);
  bool maps = false;
  int32_t last = fromCell;
  for (int32_t i = fromCell; i < length; ++i) {
    // A locus walks its chain once a sample: the cells are read inline, again for each object
    // since a procedure may allocate and move the web, and each record is looked up once.
    WebShortType now = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(parents, &now);
    const GObj g = i < now ? static_cast<GObj>(cells[i]) : kNullMemRef;
    GObjRecord* rec = GObj_Deref(g);
    // The kind is tested first, so the shortcut sees only samplers. A skipped sampler still counts
    // as visited, and objects after it are evaluated as usual.
    const bool skip = rec->kind == SamplerKind && shortCircuitMidDriveChainSamplerEvaluation_UTIL(cells + i, traced);
    if (!skip) GObj_ConstrainRecordInline(g, rec, 0);
    maps |= rec->kind == MapKind;
    last = i;
    // The range starts past cell 0, where the traced object also stands, so this match is the one
    // at the end of the chain.
    if (g == traced) break;
  }
  // The images of a map in the chain forget the values of a run made for a driver position.
  if (maps)
    for (int32_t i = fromCell; i <= last; ++i)
      if (GObj_Deref(Cell(parents, i))->kind == MapKind) iterMap_clearPendingImageUpdates(Cell(parents, i));
  return traced;
}

int shortCircuitMidDriveChainSamplerEvaluation_UTIL(const WebCell* cell, GObj traced) {
  const GObj sampler = static_cast<GObj>(*cell);
  // The traced object's samples are the result of the evaluation, so it is never skipped.
  if (sampler == traced) return 0;
  if (!IsOneOf(RelationOf(sampler), {GeomLocus_C, FunctionPlot_C, ParametricLocus_C, CustomTransformedPicture_C,
                                     CustomTransformedPath_C, ParametricCartesianCurvePlot_C,
                                     ParametricPolarCurvePlot_C})) {
    Porvane_Assert(0, 1, "shortCircuitMidDriveChainSamplerEvaluation_UTIL() doesn't recognize this SamplerKind.");
    return 0;
  }
  // The cells after the sampler, up to the traced object, which every chain ends with.
  for (const WebCell* next = cell + 1;; ++next) {
    const GObj g = static_cast<GObj>(*next);
    if (HasParent(g, sampler)) {
      // One child in the chain that reads the sampler's samples is enough to demand a full
      // resampling.
      if (Constraint_Row(RelationOf(g)).flags & kConstraintFlag_UsesParentSamples) return 0;
      Porvane_Assert(IsOneOf(RelationOf(g), {OnPath_C, CustomTransformedPath_C, PlotMarkedValueOnPath_C,
                                             PlotFixedValueOnPath_C, CustomTransformedPoint_C, GeomLocus_C}),
                     1, "Just to make sure ... is samplerKind.relation safely shortcircuited?");
    }
    if (g == traced) break;
  }
  GObjRecord* rec = GObj_Deref(sampler);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  int32_t defined = 0;
  for (WebShortType i = 0; i < count && !defined; ++i) defined = GObj_Deref(static_cast<GObj>(parents[i]))->defined;
  rec->defined = defined ? 1 : 0;
  return 1;
}

// Looks for an object of the lower chain that takes one of this locus's own chain objects as a
// parent. Such an object is an input that moves with this locus's driver, so the lower chain is
// disturbed. The search then goes down through the drive paths, one chained object at a time.
int DriveChainSelfContaminatingWhenLeftDirty(GObj locus) {
  Porvane_Assert(IsOneOf(RelationOf(locus), {GeomLocus_C, CustomTransformedPath_C}), 2,
                 "DriveChainSelfContaminatingWhenLeftDirty() called on non-geom locus.");
  const WebThread own = GObj_Deref(locus)->parents;
  int32_t first = 0, last = 0, sample = 0;
  GetLocusDriveChainRange(locus, &first, &last, &sample);
  const std::initializer_list<int32_t> chained = {GeomLocus_C, CustomTransformedPath_C, CustomTransformedPoint_C,
                                                  ParametricLocus_C, CustomTransformedPicture_C};
  for (GObj p = Cell(own, 1); p && IsOneOf(RelationOf(p), chained);) {
    int32_t pFirst = 0, pLast = 0, pSample = 0;
    GetLocusDriveChainRange(p, &pFirst, &pLast, &pSample);
    const WebThread theirs = GObj_Deref(p)->parents;
    // With own chain D, A, T and a lower chain E, F, G, U, the pairs tried are D and A against F
    // and G. If G has A as a parent and F is not A, the answer is 1.
    for (int32_t i = first; i < last; ++i) {
      const GObj x = Cell(own, i);
      for (int32_t j = pFirst + 1; j < pLast; ++j) {
        const GObj y = Cell(theirs, j);
        // From here on x is itself a recomputed member of the lower chain, so later objects that
        // use it get it from that chain's own evaluation.
        if (y == x) break;
        if (HasParent(y, x)) return 1;
      }
    }
    // Only these two relations hold a drive path in cell 1 that can lead to a further chain, so
    // the descent ends at the others.
    if (!IsOneOf(RelationOf(p), {GeomLocus_C, CustomTransformedPath_C})) break;
    const GObj next = Cell(theirs, 1);
    if (!next || Path_GetPathClass(next) != 6 || !IsOneOf(RelationOf(next), chained)) break;
    p = next;
  }
  return 0;
}

// The state is copied out before the flags are forced, so DriverParam_RestoreState brings back the
// original flags whether or not forceDefined was set.
void DriverParam_SaveState(GObj parameter, DriverParamState* out, int forceDefined) {
  Porvane_Assert(GObj_Deref(parameter)->kind == ExpressionKind, 2,
                 "DriverParam_SaveState() called with something that's neither a parameter nor can be disguised as one.");
  GObjRecord* rec = GObj_Deref(parameter);
  ValueKindData* value = Value_Data(parameter);
  *out = DriverParamState{parameter, value->value, value->valueDefined, rec->defined};
  if (forceDefined) {
    value->valueDefined = 1;
    rec->defined = 1;
  }
}

// Puts back the stored fields only; objects that depend on the parameter are not recomputed here.
void DriverParam_RestoreState(const DriverParamState* state) {
  Porvane_Assert(state->parameter && GObj_Deref(state->parameter)->kind == ExpressionKind, 2,
                 "DriverParam_RestoreState() called with something that's neither a parameter nor can be disguised as "
                 "one...uninitialized restore?");
  ValueKindData* value = Value_Data(state->parameter);
  value->value = state->value;
  value->valueDefined = state->valueDefined;
  GObj_Deref(state->parameter)->defined = state->defined;
}

// The kind is checked before the relation, and one refusal rejects the whole range.
// Locus_CloneDriveChain relies on this check when it calls cloneForThread without testing the
// pointer.
int CanCloneDriveChainForMultiThreadEvaluation(WebThread parents, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    const GObj g = Cell(parents, i);
    const GObjRecord* rec = GObj_Deref(g);
    const char* refusal = nullptr;
    long what = 0;
    if (!GObjKind_Row(rec->kind).cloneForThread) {
      refusal = "CanCloneDriveChainForMultiThreadEvaluation() rejecting GObjkind %li";
      what = rec->kind;
    } else if (!(Constraint_Row(rec->relation).flags & kConstraintFlag_ThreadCloneable)) {
      refusal = "CanCloneDriveChainForMultiThreadEvaluation() rejecting Constraint %li";
      what = rec->relation;
    }
    if (!refusal) continue;
    if (!ClonableWarned) {
      // Set before the message is raised, so later refusals return 0 silently.
      ClonableWarned = true;
      Porvane_AssertFormatted(0, 1, what, refusal);
    }
    return 0;
  }
  return 1;
}

int Locus_CanCloneDriveChain(GObj locus) {
  int32_t first = 0, last = 0, sample = 0;
  GetLocusDriveChainRange(locus, &first, &last, &sample);
  const WebThread parents = GObj_Deref(locus)->parents;
  // The test on last comes first, so a thread of fewer than two cells is rejected before any cell
  // is read.
  return last > 0 && Cell(parents, last) && CanCloneDriveChainForMultiThreadEvaluation(parents, first, last);
}

// Works in three stages: clone each chain object into a copy of the parents thread, number the
// real objects with temporary stamps, then use those numbers to redirect the clones' parents.
// Cells before the chain, such as the drive path, go on naming real objects.
WebThread Locus_CloneDriveChain(GObj locus) {
  int32_t first = 0, last = 0, sample = 0;
  GetLocusDriveChainRange(locus, &first, &last, &sample);
  Porvane_Assert(Locus_CanCloneDriveChain(locus), 1, "Locus_CloneDriveChain() called on iLocus not prequalified by CanClone");
  // A chain object in cell 0 would be numbered exactly base, and the test for stamps greater than
  // base would miss it.
  Porvane_Assert(first > 0, 2, "Marking logic assumes maxAffect+driveChainCell > maxAffect.");
  WebThread cloned = kEmptyThread;
  if (!Web_CopyThread(GObj_Deref(locus)->parents, &cloned)) return kEmptyThread;
  const int32_t span = last - first + 1;
  // Room for the real objects' stamps is obtained before anything is cloned, so the numbering
  // stage cannot fail for lack of memory.
  const MemRef saved = GMem_NewHandle(static_cast<uint32_t>(span) * sizeof(uint32_t), 0, "Locus_CloneDriveChain", 0);
  if (!saved) {
    Web_DisposeThread(&cloned);
    return kEmptyThread;
  }
  for (int32_t i = first; i <= last; ++i) {
    const GObj real = Cell(cloned, i);
    const GObj clone = GObjKind_Row(GObj_Deref(real)->kind).cloneForThread(real);
    if (!clone) {
      // Clones made so far occupy the cells from first to i - 1; the cells from i on still hold
      // real objects and must not be disposed.
      for (int32_t j = i - 1; j >= first; --j)
        DisposeClone(Cell(cloned, j), "GetThreadSafeClonedDriveChain(): How did clone get a child thread?");
      GMem_DisposeHandle(saved);
      Web_DisposeThread(&cloned);
      return kEmptyThread;
    }
    Porvane_Assert(GObj_Deref(clone)->isClone, 2,
                   "GObjKind_Clone() returned an obj not marked as clone---method implementation error?");
    Web_GetThreadCells(cloned)[i] = clone;
  }
  Web_GetThreadCells(cloned)[sample] = Cell(cloned, last);

  // Number the real chain objects above every stamp in use, so that a parent's stamp names
  // the cell of its clone.
  const WebThread real = GObj_Deref(locus)->parents;
  // With base 900 and a chain in cells 2 to 4, the real objects get 902, 903 and 904. A clone's
  // parent stamped 903 is then replaced by the clone in cell 3, while a parent stamped 900 or less
  // lies outside the chain and stays.
  const uint32_t base = gSketch->stampCounter;
  uint32_t* stamps = GMem_Ptr<uint32_t>(saved);
  for (int32_t i = first; i <= last; ++i) {
    GObjRecord* rec = GObj_Deref(Cell(real, i));
    stamps[i - first] = rec->stamp;
    rec->stamp = base + static_cast<uint32_t>(i);
  }
  // Needs all clones in place and all real objects numbered, since each parent is looked up by
  // number alone.
  for (int32_t i = first; i <= last; ++i) {
    WebShortType count = 0;
    WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(Cell(cloned, i))->parents, &count);
    for (WebShortType k = 0; k < count; ++k) {
      const uint32_t stamp = GObj_Deref(static_cast<GObj>(parents[k]))->stamp;
      if (stamp > base) parents[k] = Cell(cloned, static_cast<int32_t>(stamp - base));
    }
  }
  // The counter was not advanced for the temporary numbers, so a later tour could draw the same
  // ones and take these objects for visited. The old stamps therefore go back.
  for (int32_t i = first; i <= last; ++i) GObj_Deref(Cell(real, i))->stamp = stamps[i - first];
  GMem_DisposeHandle(saved);
  return cloned;
}

void DisposeClonedDriveChain(WebThread* cloned, GObj locus) {
  int32_t first = 0, last = 0, sample = 0;
  GetLocusDriveChainRange(locus, &first, &last, &sample);
  // Cell 0 is left out because it repeats the clone in the last cell, which would otherwise be
  // disposed twice.
  for (int32_t i = first; i <= last; ++i) {
    const GObj clone = Cell(*cloned, i);
    if (clone && GObj_Deref(clone)->isClone)
      DisposeClone(clone, "DisposeClonedDriveChain(): How did clone get a child thread?");
  }
  Web_DisposeThread(cloned);
}

// Borrows the real driver: moves it to the pre-image, evaluates the chain, copies the image's
// position, then restores the driver and evaluates again. If the pre-image is undefined it returns
// before touching the driver or the counter.
void customTransformedPointConstraint(GObj point, const GObj* parents) {
  GObjRecord* rec = GObj_Deref(point);
  const GObj image = parents[0], preImage = parents[1], driver = parents[2];
  if (!GObj_Deref(preImage)->defined) {
    rec->defined = 0;
    return;
  }
  const WebThread chain = rec->parents;
  PointData* d = Point_Data(driver);
  const DPoint savedAt = d->location;
  const int32_t savedDefined = GObj_Deref(driver)->defined;
  // Must be raised before the first chain evaluation, which asserts it, and lowered only after the
  // second.
  ++gConstrainingForNonDisplayPurposes;
  d->location = Point_Data(preImage)->location;
  GObj_Deref(driver)->defined = 1;
  constrainLocusDriveChain(chain, image, 3);
  // The record is looked up again because evaluating the chain may have moved it. The result is
  // copied now, as the second evaluation returns the image to its real position.
  rec = GObj_Deref(point);
  rec->defined = GObj_Deref(image)->defined;
  if (rec->defined) {
    Point_Data(point)->location = Point_Data(image)->location;
    Point_UpdateBounds(rec);
  }
  Point_Data(driver)->location = savedAt;
  GObj_Deref(driver)->defined = savedDefined;
  // Without this second run the image and the objects between would keep the values of the
  // borrowed position. It starts at cell 3 as well, since the driver has just been restored
  // directly.
  constrainLocusDriveChain(chain, image, 3);
  --gConstrainingForNonDisplayPurposes;
}
