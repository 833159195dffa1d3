// The sketch record: creation, disposal, the current and frontmost sketches, and the few
// per-sketch services everything else reads (preferences, units, magnetism, the name).
//
// The record's block is locked from Sketch_New to Sketch_Dispose, so a Sketch* stays valid
// for the sketch's whole life. gSketch and the active web always change together in
// Sketch_activate: while a sketch is current its web lives in ActiveWeb, and its own web
// field is refreshed only when it stops being current.
#include "sketch/sketch.h"

#include <cstring>

#include "app/status.h"
#include "books/book.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "porvane/uicommnd/available_commands.h"
#include "paths/locus_disabler.h"
#include "scripts/script_view.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch_mouse.h"
#include "ui/object_info.h"
#include "undo/undo.h"

Sketch* gSketch = nullptr;
Book* gBook = nullptr;
int32_t gSketchIsFrontmost = 0;
Sketch* gFrontmostSketch = nullptr;
Book* gFrontmostBook = nullptr;
int32_t gIdleSlowTickSeen = 0;
int32_t gIdleExtraDelay = 0;

namespace {

// The motions' modal state is kept when the frontmost sketch changes; every other state ends.
constexpr uint16_t kStatesKeptAcrossFrontmostChange = MotionsRunning_Modality | MotionsPaused_Modality;
constexpr int32_t kLastFrontmostFamily = 17;

void FreeIfSet(MemRef* ref) {
  if (*ref) GMem_DisposeHandle(*ref);
  *ref = kNullMemRef;
}

}  // namespace

Sketch* Sketch_New(int32_t webCells, Book* book) {
  const MemRef block = GMem_NewHandle(sizeof(Sketch), kGMemFlag_Clear, "Sketch_New", 0);
  if (!block) return nullptr;
  MemRef web = kNullMemRef;
  if (!Web_Allocate(&web, webCells)) {
    GMem_DisposeHandle(block);
    return nullptr;
  }
  int32_t wasLocked = 0;
  GMem_Lock(block, &wasLocked);
  Sketch* sketch = GMem_Ptr<Sketch>(block);
  // The block is cleared, so every list, counter, slot, handle and flag starts at zero;
  // only the fields with other starting values are set here.
  sketch->lockState = wasLocked;
  sketch->book = book;
  sketch->web = web;
  sketch->objectListHead = sketch->objectListTail = kNullMemRef;
  std::memcpy(&sketch->header.prefs, &gPrefs.sketch, sizeof(SketchPrefs));
  sketch->traceExtent = kEmptyRect;
  sketch->currentRenderRect = kEmptyRect;
  sketch->contentBounds = kEmptyRect;
  sketch->newGObjSource = kGObjSource_Interactive;
  sketch->updateRegion = kNewSketchUpdateRegion;
  TransformDialogInit(&sketch->transformDialog, sketch->header.prefs.distanceUnit);
  sketch->idler.sketch = block;
  Motion_InitSketchMotionState(&sketch->motion);
  PageSetup_InitDefaults(&sketch->printSetup);
  sketch->pastePlacement[0] = sketch->pastePlacement[1] = kPastePlacementUnset;
  Label_InitializeLabelPool(sketch);
  sketch->magnetismScale = 1.0;
  sketch->secondScale = 1.0;
  return sketch;
}

void Sketch_Dispose(Sketch* sketch) {
  // The script view must never keep a script or a stepping sketch that is gone.
  if (sketch == gViewedScript || sketch == ScriptView_GetSteppingSketch()) ScriptView_StopSteppingIfStepping();
  if (sketch == gViewedScript) ScriptView_AboutToDisposeTool(sketch);
  const bool wasFrontmost = sketch == gFrontmostSketch;
  Sketch* previous = gSketch;
  if (sketch != gSketch) Sketch_activate(sketch, nullptr);
  Porvane_Assert(sketch->book == nullptr, 2, "Sketch_Dispose() called with the sketch still pointing to a sketchbook.");
  Porvane_Assert(sketch->editSession == kNullMemRef, 2, "Sketch_Dispose() called with an active editing session.");
  Sketch_StopActivity(sketch);
  Undo_TrimHistory(sketch, 0);
  // The web goes whole below, so its threads need not go back to its free list one by one.
  Web_BeginTeardown();
  // Children before parents, so that no object is disposed while it still has children.
  while (sketch->objectListTail) GObj_dispose(sketch->objectListTail, 1, 1);
  Listening_Shout(&sketch->listeners, sketch, kSketchMessage_Disposing);
  Listening_StopAllListeners(&sketch->listeners);
  Web_AssertWebIsEmpty();
  Web_DisposeActiveWeb();
  FreeIfSet(&sketch->name);
  FreeIfSet(&sketch->sobjTable);
  FreeIfSet(&sketch->givensInfo);
  FreeIfSet(&sketch->comment);
  FreeIfSet(&sketch->traversalScratch);
  Porvane_Assert(sketch->pendingActions == kNullMemRef, 1,
                 "Sketch_dispose() finds lingering actions on the queue, even when we've theoretically removed them all!");
  FreeIfSet(&sketch->pendingActions);
  Sketch_activate(nullptr, nullptr);
  if (wasFrontmost) Sketch_RegisterFrontmost();
  Sketch_activate(previous == sketch ? nullptr : previous, nullptr);
  OS_Sketch_DisposeHook(sketch);
  DrawingLayers_ForgetSketch(sketch);
  const MemRef block = sketch->idler.sketch;
  GMem_Unlock(block, sketch->lockState);
  GMem_DisposeHandle(block);
}

void Sketch_activate(Sketch* sketch, Sketch** previous) {
  if (previous) *previous = gSketch;
  if (sketch != gSketch) {
    Sketch* old = gSketch;
    gSketch = sketch;
    gBook = sketch ? sketch->book : nullptr;
    gSketchIsFrontmost = sketch && sketch == gFrontmostSketch ? 1 : 0;
    const MemRef oldWeb = Web_SetActiveWeb(sketch ? sketch->web : kNullMemRef);
    if (old)
      old->web = oldWeb;
    else
      Porvane_Assert(oldWeb == kNullMemRef, 2, "sketch: Sketch_activate found an old web with no sketch.");
  } else if (!sketch) {
    gSketchIsFrontmost = 0;
  }
}

void Sketch_RegisterFrontmost() {
  Status_NotifyChanged(1);
  Sketch* const oldFrontmost = gFrontmostSketch;
  if (oldFrontmost && oldFrontmost != gSketch) {
    const ActiveSketch active(oldFrontmost);
    SketchAbortCurrentMouseTracking();
  }
  Motion_UpdateModalStateForSketch(gSketch);
  Modal_TerminateAllStatesExcept(kStatesKeptAcrossFrontmostChange);
  gFrontmostSketch = gSketch;
  if (!gSketch) {
    Log_AppendEntry("SKETCH", "RegisterFrontmost", "(no active sketch)");
    gFrontmostBook = nullptr;
  } else {
    Log_AppendEntryUTF16("SKETCH", "RegisterFrontmost", Sketch_GetName(gSketch), 0);
    gFrontmostBook = gSketch->book;
    if (gSketch->idler.job.queued) Job_SetFixedPeriod(&gSketch->idler.job, 0, kSketchIdlePeriod);
  }
  gSketchIsFrontmost = 1;
  for (int32_t family = 1; family <= kLastFrontmostFamily; ++family) UIC_MarkFamilyStale(family);
  LocusDisablingIdleJobControl(0, 0);
}

void Sketch_StopActivity(Sketch* sketch) {
  if (sketch == gSketch) {
    Action_StopAllSoundButtons();
    SketchAbortCurrentMouseTracking();
  }
  const ActiveSketch active(sketch);
  if (sketch->idler.job.queued) {
    UIC_StopGlobalSketchMotions_actionProc(0);
    Porvane_Assert(Motion_advance() == 0, 2, "Sketch_Dispose() called with Motion_actionProc() still requesting time!");
    if (gSketchIsFrontmost) OS_ActionButtonRefresh(0);
    Job_Dequeue(&sketch->idler.job);
  }
  // A stopped sketch keeps no balloon fading into it.
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
}

int32_t Sketch_SetName(Sketch* sketch, const char16_t* name) {
  FreeIfSet(&sketch->name);
  int32_t result = 0;
  if (name) {
    const int32_t units = UTF16char_strlen(name) + 1;
    sketch->name = GMem_NewHandle(static_cast<uint32_t>(units) * sizeof(char16_t), 0, "Sketch_SetName", 0);
    if (sketch->name)
      std::memcpy(GMem_Deref(sketch->name), name, static_cast<size_t>(units) * sizeof(char16_t));
    else
      result = 100;
  }
  ScriptView_UpdateTitle(sketch, nullptr);
  return result;
}

const char16_t* Sketch_GetName(const Sketch* sketch) {
  return sketch->name ? GMem_Ptr<const char16_t>(sketch->name) : nullptr;
}

SketchPrefs* Sketch_GetCurrentPrefs() {
  if (!gSketch) return nullptr;
  return gSketch->sobjCount > 0 ? &gPrefs.sketch : &gSketch->header.prefs;
}

double Sketch_GetSelectionMagnetism() {
  Porvane_Assert(gSketch != nullptr, 2, "Sketch_GetSelectionMagnetism() found null gSketch.  Not expected!");
  return gPrefs.selectionMagnetism / gSketch->magnetismScale;
}

bool Sketch_HasVisibleObjects(const Sketch* sketch) {
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->defined && !rec->hidden) return true;
  }
  return false;
}

int32_t Sketch_GetGObjDisplayGenus(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->SObjIndex == kNotAScriptObject) return rec->genus;
  Porvane_Assert(gSketch->numGivens != 0, 1, "Sketch_GetGObjDisplayGenus(SObj) found a sketch that appears to have no givens!");
  Porvane_Assert(gSketch->givensInfo && gSketch->sobjTable, 2,
                 "Sketch_GetGObjDisplayGenus() found no givensInfo or SObjTable.");
  const uint32_t tableCells = GMem_GetHandleSize(gSketch->sobjTable) / sizeof(GObj);
  const bool inTable = rec->SObjIndex >= 0 && static_cast<uint32_t>(rec->SObjIndex) < tableCells &&
                       GMem_Ptr<const GObj>(gSketch->sobjTable)[rec->SObjIndex] == gobj;
  Porvane_Assert(inTable, 2, "Sketch_GetGObjDisplayGenus(SObj) called with gSketch not targetting to SObj's sketch!");
  if (rec->SObjIndex >= gSketch->numGivens) return rec->genus;
  const GivenInfo* givens = GMem_Ptr<const GivenInfo>(gSketch->givensInfo);
  const int32_t count = static_cast<int32_t>(GMem_GetHandleSize(gSketch->givensInfo) / sizeof(GivenInfo));
  for (int32_t i = 0; i < count && i < gSketch->numGivens; ++i) {
    if (givens[i].gobj != gobj) continue;
    Porvane_Assert(givens[i].genus == rec->genus, 1,
                   "Sketch_GetGObjDisplayGenus_UTIL() finds inconsistent script genera declarations. See comment.");
    return givens[i].genus;
  }
  Porvane_Assert(0, 2, "Sketch_GetGObjDisplayGenus() walked all Givens and didn't find iGObj. Bad SObjIndexing or wrong script??");
  return rec->genus;
}

uint32_t Sketch_NextStamp() {
  // Stamp 0 is what a new object carries, so the counter skips it when it wraps.
  if (++gSketch->stampCounter == 0) gSketch->stampCounter = 1;
  return gSketch->stampCounter;
}

namespace {
SketchPrefs* UnitPrefs() {
  SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  return prefs ? prefs : &gPrefs.sketch;
}
}  // namespace

int32_t Sketch_GetAngleUnit() { return UnitPrefs()->angleUnit; }
void Sketch_SetAngleUnit(int32_t unit) { UnitPrefs()->angleUnit = unit; }
int32_t Sketch_GetDistanceUnit() { return UnitPrefs()->distanceUnit; }
void Sketch_SetDistanceUnit(int32_t unit) { UnitPrefs()->distanceUnit = unit; }
