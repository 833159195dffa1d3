// Stepping the shown tool in the frontmost sketch, one construction per press of the step
// button. The matched givens and the objects produced so far carry the stepping role (30), so
// that the role bookkeeping tells this module when undo, redo or a deletion touches them.
//
// While stepping, the playback's cells below `next` are the objects matched or produced;
// undo moves `next` back and redo forward, and the cells keep the objects of undone steps
// so that their redo can be recognised.
#include <cstdint>

#include "algebra/symbolic_algebra.h"
#include "app/color_fade.h"

#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/constraint_table.h"
#include "gobjcons/auto_dash.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_script_view.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/user_errors.h"
#include "scripts/playback.h"
#include "scripts/script.h"
#include "scripts/script_view.h"
#include "scripts/script_view_state.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kStepMessageTable = 9;
constexpr uint16_t kRow_StepWarningTitle = 140;
constexpr uint16_t kRow_ConfirmDelete = 141;
constexpr uint16_t kRow_UndefinedStep = 142;
constexpr int32_t kEndDelayMs = 300;
// A fast step selects what it made only while the script has fewer than this many objects: at 99
// it selects, at 100 it no longer does. Single steps ignore the limit.
constexpr int32_t kFastSelectLimit = 100;
constexpr int32_t kOKCancel = 3;

ScriptViewStepping& Step() { return gScriptView.step; }

// Cells share their index with the script's objects: the givens fill 0 to numGivens - 1 and the
// productions follow in script order.
PlaybackMatch* Cell(int32_t position) { return Playback_GetMatch(&Step().play, position); }

bool HoldsSteppingRole(GObj gobj) { return gobj && Role_IsMarked(kRole_SteppedTool, gobj); }

// The stepping role's debug lock is held from the first mark to the last unmark.
constexpr int32_t kSteppingRoleLock = 11;

void Mark(GObj gobj) { Role_MarkObject(kRole_SteppedTool, gobj, kNullMemRef, 0); }

// Null and unmarked objects are ignored, so callers can pass any cell's object. The role is looked
// up in gSketch, so the stepping sketch has to be current.
void Unmark(GObj gobj) {
  if (HoldsSteppingRole(gobj)) Role_UnmarkObject(gSketch->roles, kRole_SteppedTool, gobj);
}

// The row counts productions rather than cells. With 2 givens and next at 3, one production is
// made and the view goes to stepsRow + 2.
void ScrollToNext() { OS_ScriptView_SetSteps(0, gScriptView.stepsRow + Step().next - gViewedScript->numGivens + 1); }

void ShowStepWarning(uint16_t row) {
  char16_t message[1024] = {};
  OS_GetStringAsUTF16(kStepMessageTable, row, message, 1024);
  OS_MessageBoxFromStringTable(kStepMessageTable, kRow_StepWarningTitle, message, 1, 0);
}

int32_t EndJob_ActionProc(Job*, int32_t) {
  if (gScriptView.state == kScriptView_Stepping) StopStepping(1, 1, 1);
  return 0;
}

// Matches the givens, last first, to the selection, newest first. 1 when every given found
// its object.
bool MatchGivens(Sketch* script) {
  const GivenInfo* givens = Script_GetGivens(script);
  GObj selected = gSketch->selectionHead;
  // Both lists run backwards together: with givens A, B, C and objects selected in the order x, y,
  // z, C takes z, then B takes y and A takes x.
  for (int32_t i = script->numGivens - 1; i >= 0; --i) {
    const GObj given = givens[i].gobj;
    const int32_t cell = GObj_Deref(given)->SObjIndex;
    // An assumed coordinate system is taken from the sketch rather than the selection. It uses up
    // no selected object and does not get the stepping role.
    if (GObj_GetAssumedFlag(given) && Genus_IsA(givens[i].genus, CoordSys_Genus)) {
      int created = 0;
      const GObj system = GetMarkedCoordSys(0, 0, &created, nullptr, nullptr);
      if (!system) return false;
      *Cell(cell) = PlaybackMatch{system, kMatchFlag_Existed, kMatchOrder_None};
      continue;
    }
    if (!selected) return false;
    Porvane_Assert(Genus_IsA(GObj_Deref(selected)->genus, givens[i].genus), 2,
                   "ScriptView_PressStepButton() matching givens incorrectly.");
    Porvane_Assert(!HoldsSteppingRole(selected), 2, "PressStepButton() finds previously marked Given");
    *Cell(cell) = PlaybackMatch{selected, kMatchFlag_Existed, kMatchOrder_None};
    Mark(selected);
    selected = GObj_Deref(selected)->nextSelected;
  }
  return true;
}

bool BeginStepping() {
  // The match count may be stale when the button is pressed, so it is taken again before it
  // decides whether stepping can start.
  ScriptView_RecomputeMatching();
  if (gScriptView.matched != gViewedScript->numGivens || !gFrontmostSketch) return false;
  if (GMem_ReplenishReserve()) return false;
  Step().sketch = gFrontmostSketch;
  ActiveSketch scope(Step().sketch);
  // A successful start returns with this lock still held, and StopStepping releases it. Each
  // failure path below has to release it here.
  Assert_Lock(kSteppingRoleLock, "ScriptView_PressStepButton");
  if (!Playback_InitializeScriptPlay(&Step().play, gViewedScript, 0, 1)) {
    Step().sketch = nullptr;
    Assert_Unlock(kSteppingRoleLock);
    SoftError_ReportUserError(kUserError_Memory, 1);
    return false;
  }
  if (!MatchGivens(gViewedScript)) {
    // The marks come off before the playback is disposed, because its cells are what tells which
    // objects were marked.
    for (int32_t i = 0; i < gViewedScript->numGivens; ++i) Unmark(Cell(i)->object);
    Playback_Dispose(&Step().play, 0);
    Assert_Unlock(kSteppingRoleLock);
    Step().sketch = nullptr;
    DeselectAll();
    return false;
  }
  // StopStepping does nothing until this state is set, which is why the failures above undo their
  // own work instead of calling it.
  gScriptView.state = kScriptView_Stepping;
  // The givens are already matched, so the first object to produce sits right after them.
  Step().next = gViewedScript->numGivens;
  Step().undefinedWarned = 0;
  Step().highlighted = kNullMemRef;
  OS_ScriptView_StatusHasChanged();
  return true;
}

// Recomputes a stepped construction and invalidates it. An iterated image or values table
// takes its levels from a run of its map: the map runs again (it has one more child now) and
// then every image and table of it takes the run's results. A map alone draws nothing and is
// run by its children.
void Recompute(GObj made) {
  const GObjRecord* rec = GObj_Deref(made);
  INT_Rect bounds = kEmptyRect;
  const bool iterated = rec->kind == IterateImageKind || rec->relation == IteratedValuesTable_C;
  if (iterated) {
    // The map is parent 1 of an iterated image but parent 0 of a values table.
    const GObj map = GObj_GetParent(made, rec->kind == IterateImageKind ? 1 : 0);
    if (map) {
      // The map has to run before the loop, since the images and tables constrained there read the
      // results of this run.
      GObj_constrain(map, &bounds, 1);
      WebShortType n = 0;
      const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(map)->children, &n);
      for (WebShortType i = 0; i < n; ++i) {
        const GObj child = static_cast<GObj>(children[i]);
        const GObjRecord* c = GObj_Deref(child);
        if (c->kind != IterateImageKind && c->relation != IteratedValuesTable_C) continue;
        GObj_constrain(child, &bounds, 1);
        Sketch_InvalidateGObj(child);
      }
    }
  } else if (rec->kind != MapKind) {
    GObj_constrain(made, &bounds, 1);
  }
  if (!EmptyRect_UTIL(&bounds)) Sketch_InvalidateRect(&bounds);
  Sketch_InvalidateGObj(made);
}

// Produces the next object in the stepping sketch (current). 0, or the error.
int32_t ProduceNext(int fast) {
  Sketch* script = gViewedScript;
  const int32_t numGivens = script->numGivens;
  DeselectAll();
  // An object whose script object is hidden is shown plainly for one step, then turns speculative
  // when the next one is made. The first production has only givens before it, so there is nothing
  // to change. Objects that were already in the sketch keep their look.
  if (Step().next > numGivens) {
    const PlaybackMatch* previous = Cell(Step().next - 1);
    const GObj previousSObj = Script_GetSObj(script, Step().next - 1);
    if (previous->object && previous->flags != kMatchFlag_Existed && GObj_Deref(previousSObj)->hidden) {
      GObj_Deref(previous->object)->appearance |= kGObjAppearance_Speculative;
      Sketch_InvalidateGObj(previous->object);
    }
  }
  const GObj sobj = Script_GetSObj(script, Step().next);
  GObj made = kNullMemRef;
  int32_t result = 0;
  {
    // The script object is made visible just for this call, so that the production can be seen
    // while stepping. Its own setting is put back before the result is tested, so an error cannot
    // leave the script altered.
    const int32_t hidden = GObj_Deref(sobj)->hidden;
    GObj_Deref(sobj)->hidden = 0;
    PlaybackSourceScope source(kGObjSource_PlayingTool);
    result = Playback_ProduceOneStep(&Step().play, sobj, &made, 0);
    GObj_Deref(sobj)->hidden = hidden;
  }
  if (result) return result;
  const uint16_t flags = Cell(Step().next)->flags & (kMatchFlag_Existed | kMatchFlag_Shown);
  if (!GObj_UndoAddConstructionStep(made, 1, flags)) {
    // Without an undo step the object must not count as produced, so the cell forgets it before
    // the error makes the caller stop stepping.
    Cell(Step().next)->object = kNullMemRef;
    return kUserError_Memory;
  }
  // Zero flags mean the step created a new object. Objects that existed before, shown again or
  // not, keep their dashing.
  if (flags == 0) {
    GObj_Deref(made)->chainLink = kNullMemRef;
    Assert_Lock(0, "ScriptView_PressStepButton");
    AutoDash_DashOrHidePotentialCollinearRelatives(made);
    Assert_Unlock(0);
  }
  // An object that was merely found in the sketch has not changed, so it needs neither computing
  // nor redrawing.
  if (flags != kMatchFlag_Existed) Recompute(made);
  if (GObj_Deref(made)->defined) {
    // The warning appears at most once per stepping session, and not in a fast run or for a map,
    // which draws nothing by itself.
    if (!fast || script->sobjCount < kFastSelectLimit) Select(made);
  } else if (!fast && GObj_Deref(made)->kind != MapKind && !Step().undefinedWarned) {
    // The sketch is drawn first, so that the user sees what the step did not make.
    Step().undefinedWarned = 1;
    OS_Draw_UpdateDirtyRect(1);
    ShowStepWarning(kRow_UndefinedStep);
  }
  ++Step().next;
  // The last object stays unmarked: with 5 script objects, making the one at index 4 moves next to
  // 5 and the test fails.
  if (Step().next < script->sobjCount) Mark(made);
  return 0;
}

}  // namespace

Sketch* ScriptView_GetSteppingSketch() { return gScriptView.state == kScriptView_Stepping ? Step().sketch : nullptr; }

int32_t ScriptView_GetNextStep() { return gScriptView.state == kScriptView_Stepping ? Step().next : -1; }

// True between the last construction and the delayed end of stepping, while the state still says
// stepping.
int ScriptView_StopIsPending() { return Step().endJob.queued; }

// The first press both starts stepping and makes the first object. The result is nonzero only for
// a fast press that succeeded and left more to make, so a caller can repeat fast presses until it
// gets 0.
int ScriptView_PressStepButton(int fast) {
  Porvane_Assert(gViewedScript != nullptr, 2, "ScriptView_PressStepButton()--called with no gViewedScript.");
  Porvane_Assert(gScriptView.state != kScriptView_FollowingTool &&
                     (gScriptView.state != kScriptView_Matching || gScriptView.matched == gViewedScript->numGivens),
                 2, "ScriptView_PressStepButton() illegal during tool use--platform status UI out of date?");
  if (gScriptView.state == kScriptView_Matching && !BeginStepping()) return 0;
  // This also catches presses during the delay after the last construction, when next has reached
  // the end of the script.
  if (gScriptView.state != kScriptView_Stepping || Step().next >= gViewedScript->sobjCount) return 0;
  int32_t result = 0;
  {
    ActiveSketch scope(Step().sketch);
    result = ProduceNext(fast);
  }
  if (result) {
    SoftError_ReportUserError(result, 1);
    StopStepping(1, 1, 1);
    return 0;
  }
  OS_ScriptView_StatusHasChanged();
  if (Step().next < gViewedScript->sobjCount) {
    if (!fast) {
      ActiveSketch scope(Step().sketch);
      // Derivatives made by this step follow their functions now; the list starts again.
      WebThread& derivatives = Step().play.derivatives;
      WebShortType made = 0;
      if (derivatives) Web_GetThreadLength(derivatives, &made);
      if (made > 0) {
        SymbolicAlgebra_RedifferentiateDerivativesInPlace(&derivatives, 0);
        // The thread is emptied but kept for later steps. Fast steps skip this block, so their
        // entries wait for the next single step.
        Web_UpdateThreadLength(derivatives, 0);
      }
    }
    ScrollToNext();
    return fast;
  }
  // The last construction stays in view a moment before the view returns to matching.
  Job_QueueFixedPeriod(&Step().endJob, EndJob_ActionProc, kEndDelayMs, kEndDelayMs, "ScriptView_EndStepping");
  ScrollToNext();
  return 0;
}

// With hide, productions of hidden script objects are hidden again as an undoable step; with
// reselect, the selection becomes the playback's productions; disposal is passed on to
// Playback_Dispose. The steps already made stay in the sketch.
void StopStepping(int hide, int reselect, int disposal) {
  if (gScriptView.state != kScriptView_Stepping) return;
  // A queued end job must not outlive this session, or it could end a later one.
  if (Step().endJob.queued) Job_Dequeue(&Step().endJob);
  Sketch* const sketch = Step().sketch;
  {
    ActiveSketch scope(sketch);
    // The highlight is cleared while the state, the playback and the stepping sketch are all still
    // in place.
    ScriptView_HighlightPotentialSketchMatch(kNullMemRef);
    if (reselect) DeselectAll();
    const int32_t numGivens = gViewedScript->numGivens;
    if (hide) {
      // The objects shown only because stepping made their hidden script objects visible.
      GObj first = kNullMemRef;
      GObj last = kNullMemRef;
      int32_t genus = 0;
      // Cells from next upwards belong to undone steps or were not reached, so they are left out.
      for (int32_t i = numGivens; i < Step().next; ++i) {
        const PlaybackMatch* cell = Cell(i);
        const GObj sobj = Script_GetSObj(gViewedScript, i);
        if (!cell->object || cell->flags == kMatchFlag_Existed || !GObj_Deref(sobj)->hidden) continue;
        if (!GObj_IsListed(GObj_Deref(cell->object))) continue;  // its creation was undone
        GObj_AppendToChain(cell->object, &first, &last);
        genus = genus == 0 || genus == GObj_Deref(cell->object)->genus ? GObj_Deref(cell->object)->genus : -1;
      }
      if (first) {
        UndoStepSpec spec{UndoHiddenGObjsAtom, -1, 0, nullptr};
        Assert_Lock(0, "StopStepping");
        const int32_t recorded = UndoAddStepFromArgList(&spec, first, 0);
        Assert_Unlock(0);
        // Nothing is hidden unless the undo step was recorded. If recording fails, the objects
        // stay visible rather than being hidden with no way back.
        if (recorded == 0) {
          for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
            GObj_Deref(g)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Speculative);
            if (GObj_IsSelected(g)) Deselect(g);
          }
          // The fade runs while the objects still count as visible, and the hidden flag is set
          // afterwards.
          Color_FadeGObjs(first, kFade_Out, 1);
          for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
            GObj_Deref(g)->hidden = 1;
            Sketch_InvalidateGObj(g);
          }
        }
      }
    }
    // This reads the cells, so it has to come before the playback is disposed.
    if (reselect) Playback_SelectProductions(&Step().play);
    // All cells are checked, beyond next as well, so that no object keeps the role once the lock
    // is released.
    for (int32_t i = 0; i < Step().play.numSObjs; ++i) {
      const PlaybackMatch* cell = Cell(i);
      if (cell->object && HoldsSteppingRole(cell->object)) Unmark(cell->object);
    }
    Playback_Dispose(&Step().play, disposal);
    Assert_Unlock(kSteppingRoleLock);
  }
  gScriptView.state = kScriptView_Matching;
  Step().next = -1;
  Step().sketch = nullptr;
  OS_ScriptView_SetSteps(0, 1);
  gScriptView.matched = -2;  // the match is taken afresh
  // With another sketch in front, matching is left for later and matched stays at -2.
  if (sketch == gFrontmostSketch) ScriptView_RecomputeMatching();
  OS_ScriptView_StatusHasChanged();
}

void ScriptView_StopSteppingIfStepping() {
  if (gScriptView.state == kScriptView_Stepping) StopStepping(0, 0, 0);
}

// Returns 1 when the command may go ahead and 0 when the user cancels, which leaves stepping
// untouched. Stopping here does not reselect, so the command still finds the user's selection,
// apart from objects that get hidden.
int ScriptView_ConfirmStopSteppingForCommand() {
  if (gScriptView.state != kScriptView_Stepping) return 1;
  char16_t message[1024] = {};
  OS_GetStringAsUTF16(kStepMessageTable, kRow_ConfirmDelete, message, 1024);
  if (!OS_MessageBoxFromStringTable(kStepMessageTable, kRow_StepWarningTitle, message, kOKCancel, 0)) return 0;
  StopStepping(1, 0, 0);
  return 1;
}

int ScriptView_HighlightPotentialSketchMatch(GObj sobj) {
  ScriptViewStepping& step = Step();
  Sketch* const sketch = step.sketch;
  // The old highlight goes first, whatever follows, so at most one object is targeted and a null
  // argument simply clears it.
  if (step.highlighted && sketch) {
    ActiveSketch scope(sketch);
    GObj_Deref(step.highlighted)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
    Sketch_InvalidateGObj(step.highlighted);
  }
  step.highlighted = kNullMemRef;
  if (!sobj || gScriptView.state != kScriptView_Stepping || !gViewedScript) return 0;
  const int32_t index = GObj_Deref(sobj)->SObjIndex;
  // Only cells below next have a current object. Comparing the script object itself rejects one
  // from another script that happens to have the same index.
  if (index < 0 || index >= step.next || Script_GetSObj(gViewedScript, index) != sobj) return 0;
  const GObj matched = Cell(index)->object;
  if (!matched) return 0;
  ActiveSketch scope(sketch);
  GObj_Deref(matched)->appearance |= kGObjAppearance_Targeted;
  Sketch_InvalidateGObj(matched);
  step.highlighted = matched;
  return 1;
}

int ScriptView_SteppedMatchChangingStatus(GObj gobj, int32_t newState) {
  if (gScriptView.state != kScriptView_Stepping || !gViewedScript) return 1;
  ScriptViewStepping& step = Step();
  const int32_t numGivens = gViewedScript->numGivens;
  switch (newState) {
    case 0:
      // Cells below next are left alone. An undone step's cell drops the object so that it cannot
      // be taken for a redo later.
      for (int32_t i = step.next; i < step.play.numSObjs; ++i)
        if (Cell(i)->object == gobj) Cell(i)->object = kNullMemRef;
      if (step.highlighted == gobj) step.highlighted = kNullMemRef;
      return 1;
    case 1:
      StopStepping(0, 0, 0);
      // StopStepping normally takes the role off, so the answer is whether the object still
      // carries it afterwards.
      return Role_IsMarked(kRole_SteppedTool, gobj) ? 1 : 0;
    case 2:
      // Undo skips back over cells that only matched existing objects, as these created nothing to
      // undo. With next at 5, cell 4 matched and cell 3 holding the object, next goes to 4, then
      // stops at 3.
      while (step.next > numGivens) {
        --step.next;
        if (Cell(step.next)->object == gobj) break;
        Porvane_Assert(Cell(step.next)->flags == kMatchFlag_Existed, 2,
                       "ScriptView_SteppedMatchChangingStatus:Undoing an allocated Match which is not top of allocated "
                       "match stack.");
      }
      // Once the first production is undone only the givens remain, so stepping ends instead of
      // waiting at the start.
      if (step.next <= numGivens) {
        StopStepping(0, 0, 0);
        return Role_IsMarked(kRole_SteppedTool, gobj) ? 1 : 0;
      }
      ScrollToNext();
      OS_ScriptView_StatusHasChanged();
      return 0;
    case 3:
      Porvane_Assert(step.next < step.play.numSObjs && Cell(step.next)->object == gobj, 2,
                     "ScriptView_SteppedMatchChangingStatus: Redoing a match which is not top of our allocated undone "
                     "Match stack");
      ++step.next;
      // The mirror of undo: after the redone cell, following cells that matched existing objects
      // are passed too. From 3, redoing cell 3 gives 4, and a matched cell 4 gives 5. An empty
      // cell ends the walk, as that step has yet to be made.
      while (step.next < step.play.numSObjs && Cell(step.next)->object &&
             Cell(step.next)->flags == kMatchFlag_Existed)
        ++step.next;
      Porvane_Assert(step.next <= step.play.numSObjs, 2,
                     "ScriptView_SteppedMatchChangingStatus() redid past the end of script!");
      ScrollToNext();
      OS_ScriptView_StatusHasChanged();
      return 0;
    default:
      Porvane_Assert(0, 1, "ScriptView_SteppedMatchChangingStatus: doesn't recognize changing role status.");
      return 0;
  }
}
