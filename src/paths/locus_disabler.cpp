/*
 * Works out in small idle steps what a Locus command would do with the current selection, and sets
 * the menu entries to match. Starting a command queues one shared job: its first tick sorts the
 * selection into driver, target and path candidates, and each later tick tests one driver by
 * stamping its descendants. All steps share gDisabler, which also records the sketch and selection
 * counter the analysis belongs to. A tick that finds either of them changed drops the result and
 * disables the registered commands.
 */
#include "paths/locus_disabler.h"

#include "calc/parameter.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "paths/path_api.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "paths/vector_server.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

// Entries of menu string table 1.
constexpr uint16_t kText_Locus = 54;
// Each family text is followed by its variant for a parameter driver, which FamilyText reaches by
// adding one, so 56 becomes 57.
constexpr uint16_t kText_FamilyOfFunctions = 56;
constexpr uint16_t kText_FamilyOfLoci = 58;
constexpr uint16_t kText_FamilyOfCurves = 60;
constexpr uint16_t kText_FamilyOfOtherLoci = 62;
constexpr uint16_t kText_DefineCustomTransform = 279;
constexpr uint16_t kLocusAction = 10;

// Both slots start as none, so the disabling functions do nothing until a command has registered.
LocusDisablerState gDisabler = {Job{}, 0, 0, nullptr, 0, {}, 0, {}, 0, {}, 0, kNullMemRef, kNullMemRef, kNullMemRef,
                                0, kNoCommandSlot, kNoCommandSlot};

bool IsPointObject(GObj g) { return Genus_IsA(GObj_Deref(g)->genus, Point_Genus); }
bool IsParameterObject(GObj g) { return GObj_Deref(g)->kind == ExpressionKind && IsActualParameter(g); }

bool IsAnyLocusRelation(int32_t relation) {
  return relation == GeomLocus_C || relation == ParametricLocus_C || relation == CustomTransformedPicture_C ||
         relation == CustomTransformedPath_C;
}

// Candidates beyond the array's capacity are dropped without notice.
void Add(GObj* list, int32_t* count, GObj g) {
  if (*count < kLocusDisablerCandidates) list[(*count)++] = g;
}

void DisableLocus() {
  if (gDisabler.locusSlot != kNoCommandSlot)
    UIC_SetAvailableCommandAppearance(gDisabler.locusSlot, 0, kText_Locus, 0, 0, 0);
}

void DisableCustomTransform() {
  if (gDisabler.customTransformSlot != kNoCommandSlot)
    UIC_SetAvailableCommandAppearance(gDisabler.customTransformSlot, 0, kText_DefineCustomTransform, 0, 0, 0);
}

// One object may enter several lists: a vectorizable point is both a driver and a target
// candidate. With two objects selected, the path is taken from a point's own OnPath_C parent and
// parameters may drive. With any other count, paths must be selected themselves and parameters are
// passed over. For a point P on circle c and a dependent point M, the drivers are P and M and the
// path is c.
void Gather() {
  LocusDisablerState& d = gDisabler;
  d.driverCount = d.targetCount = d.pathCount = 0;
  d.pointDriverSeen = 0;
  const bool pair = Selection_Count() == 2;
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    const GObjRecord* rec = GObj_Deref(g);
    if (IsPointObject(g)) {
      Add(d.drivers, &d.driverCount, g);
      if (pair && rec->relation == OnPath_C) Add(d.paths, &d.pathCount, GObj_RecordParent(rec, 0));
    } else if (IsParameterObject(g)) {
      if (pair) Add(d.drivers, &d.driverCount, g);
    } else if (!pair && Path_GetPathClass(g) != NOT_A_PATH) {
      Add(d.paths, &d.pathCount, g);
    }
    rec = GObj_Deref(g);
    if (!IsVectorizable(g, 0)) continue;
    // A locus that already traces a sampler is no target, so a family of loci is not itself traced
    // again.
    if (IsAnyLocusRelation(rec->relation)) {
      const GObj traced = GObj_RecordParent(rec, 0);
      if (traced && GObj_Deref(traced)->kind == SamplerKind) continue;
    }
    Add(d.targets, &d.targetCount, g);
  }
}

int StampDescendant(GObj g, void* data) {
  const uint32_t stamp = *static_cast<const uint32_t*>(data);
  GObjRecord* rec = GObj_Deref(g);
  if (rec->stamp == stamp) return 0;  // reached before: its descendants carry the stamp already
  rec->stamp = stamp;
  return 1;
}

// The menu text of a locus of a sampler target; 0 when the target is the very locus the
// selection describes (the command is then disabled).
uint16_t FamilyText(GObj target, bool param) {
  const LocusDisablerState& d = gDisabler;
  const GObjRecord* rec = GObj_Deref(target);
  const int32_t relation = rec->relation;
  const uint16_t ellipsis = param ? 1 : 0;
  // The same path and driver as an existing locus would only repeat it. A ParametricLocus_C has no
  // path to compare, so its driver in parent 1 decides alone.
  if ((relation == GeomLocus_C || relation == CustomTransformedPath_C) && GObj_RecordParent(rec, 1) == d.chosenPath &&
      GObj_RecordParent(rec, 2) == d.chosenDriver)
    return 0;
  if (relation == ParametricLocus_C && GObj_RecordParent(rec, 1) == d.chosenDriver) return 0;
  const SamplerData* s = Sampler_Data(target);
  if (IsAnyLocusRelation(relation) || relation == ParametricCartesianCurvePlot_C ||
      relation == ParametricPolarCurvePlot_C) {
    // Point samplers give 58 when discrete and 60 when not, and other loci and curves give 62,
    // each plus one for a parameter driver.
    if (SamplerKind_SamplesPoints(target))
      return static_cast<uint16_t>((s->discrete ? kText_FamilyOfLoci : kText_FamilyOfCurves) + ellipsis);
    return static_cast<uint16_t>(kText_FamilyOfOtherLoci + ellipsis);
  }
  if (relation == FunctionPlot_C) return static_cast<uint16_t>(kText_FamilyOfFunctions + ellipsis);
  Porvane_Assert(0, 2, "LocusDisabler_JobTick() does not know how to name or validate this SamplerKind.");
  return 0;
}

void NameCommand() {
  const LocusDisablerState& d = gDisabler;
  // A target that is no sampler leaves the command's appearance as it stands.
  if (d.locusSlot == kNoCommandSlot || GObj_Deref(d.chosenTarget)->kind != SamplerKind) return;
  const bool param = IsParameterObject(d.chosenDriver);
  const uint16_t text = FamilyText(d.chosenTarget, param);
  if (text == 0) {
    // This changes the menu entry alone; found and the chosen objects stay as TestDriver set them.
    UIC_SetAvailableCommandAppearance(d.locusSlot, 0, kText_Locus, 0, 0, 0);
    return;
  }
  UIC_SetAvailableCommandAppearance(d.locusSlot, 1, text, 0, kLocusAction, param ? 2 : 0);
}

void Fail() {
  gDisabler.found = 0;
  DisableLocus();
  // The custom transform command is spared once a point driver has had a descendant target, even
  // if no path was found for it.
  if (!gDisabler.pointDriverSeen) DisableCustomTransform();
}

// Tests the driver candidate of the current phase; 1 while more candidates remain.
int32_t TestDriver() {
  LocusDisablerState& d = gDisabler;
  // Phase 0 is the gathering, so phase k tests the driver at index k - 1.
  const GObj driver = d.drivers[d.phase - 1];
  const bool point = IsPointObject(driver);
  Porvane_Assert(point || IsParameterObject(driver), 2,
                 "LocusDisabler_JobTick() found a driveCandidate it doesn't recognize.");
  Assert_Lock(1, "LocusDisablingJob");
  // A new stamp for each driver means marks from earlier tests need no clearing: an object counts
  // as a descendant only if it carries exactly this value.
  uint32_t stamp = Sketch_NextStamp();
  TourDescendants(0, driver, StampDescendant, &stamp);
  Assert_Unlock(1);
  for (int32_t i = 0; i < d.targetCount; ++i) {
    const GObj target = d.targets[i];
    if (GObj_Deref(target)->stamp != stamp) continue;
    GObj path = kNullMemRef;
    if (point) {
      // Noted before the path search, since this flag does not depend on there being a path.
      d.pointDriverSeen = 1;
      // Takes the first path that the driver does not move. A stamped path depends on the driver
      // and cannot carry it.
      for (int32_t p = 0; p < d.pathCount && !path; ++p)
        if (GObj_Deref(d.paths[p])->stamp != stamp) path = d.paths[p];
      if (!path) continue;
    }
    d.found = 1;
    d.chosenDriver = driver;
    d.chosenTarget = target;
    d.chosenPath = path;
    NameCommand();
    return 0;
  }
  // With two drivers, the phase runs 1, 2 and then 3, which exceeds the count and ends the search
  // as failed.
  if (++d.phase > d.driverCount) {
    Fail();
    return 0;
  }
  return 1;
}

}  // namespace

void LocusDisablingIdleJobControl(uint16_t slot, int32_t start) {
  LocusDisablerState& d = gDisabler;
  const int32_t command = start ? UIC_GetAvailableCommandID(slot) : -1;
  const bool isLocus = start && command == kLocusCommandID;
  if (start)
    Porvane_Assert(isLocus || command == kDefineCustomTransformCommandID, 2,
                   "LocusDisablingIdleJobControl() assumes we are only launched by Locus or CustomTransforms.");
  // Two commands share one job. If the second starts while the job is queued for the same
  // selection, it just adds its slot; a stop or a changed selection removes the job.
  if (d.job.queued) {
    if (start && gSketch && gSketch == d.sketch && gSketch->selectionCounter == d.selectionStamp) {
      if (isLocus)
        d.locusSlot = slot;
      else
        d.customTransformSlot = slot;
      return;
    }
    Job_Dequeue(&d.job);
  }
  if (!start || !gSketch) return;
  d.phase = 0;
  d.found = 0;
  // A fresh analysis forgets the other command's slot, which is filled again when that command
  // starts.
  d.locusSlot = isLocus ? slot : kNoCommandSlot;
  d.customTransformSlot = isLocus ? kNoCommandSlot : slot;
  d.selectionStamp = gSketch->selectionCounter;
  d.sketch = gSketch;
  Job_Queue(&d.job, LocusDisabler_JobTick, kLocusDisablerPriority, "LocusDisabler");
}

// With nothing queued, this answers from the state the last analysis left behind.
int32_t LocusDisabler_RunToCompletion() {
  if (gDisabler.job.queued) Job_RunToCompletion(&gDisabler.job);
  return gDisabler.pointDriverSeen;
}

int32_t LocusDisabler_JobTick(Job*, int32_t) {
  if (!gFrontmostSketch) return 0;
  LocusDisablerState& d = gDisabler;
  const ActiveSketch active(gFrontmostSketch);
  int32_t more = 0;
  // The selection may change between ticks, and the stored candidates must not be used after that.
  // Returning 0 here ends the job.
  if (gSketch != d.sketch || gSketch->selectionCounter != d.selectionStamp) {
    d.found = 0;
    DisableLocus();
    d.pointDriverSeen = 0;
    DisableCustomTransform();
  } else if (d.phase == 0) {
    Gather();
    Porvane_Assert(d.driverCount > 0, 2, "LocusDisablingJob() didn't find any drive point candidates.");
    d.phase = 1;
    // Gather has just cleared pointDriverSeen, so failing at this point disables both commands.
    if (d.targetCount == 0 || d.driverCount == 0)
      Fail();
    else
      more = 1;
  } else {
    more = TestDriver();
  }
  return more;
}

const LocusDisablerState& LocusDisabler_State() { return gDisabler; }

bool LocusDisabler_FoundForCurrentSelection() {
  // found is cleared when a new analysis is queued, so this stays false until a configuration
  // turns up.
  return gDisabler.found && gSketch && gSketch == gDisabler.sketch &&
         gSketch->selectionCounter == gDisabler.selectionStamp;
}
