// Applying a tool to the selection and building scripts from a recorder's output.
//
// Building plays the page as if it were a script: for the time of the build the page's
// script fields hold the recorder's objects and each of them carries its position as
// SObjIndex. Whatever happens, the page ends with every SObjIndex -1 and no script fields.
#include "scripts/script_build.h"

#include <algorithm>
#include <vector>

#include "gobjcons/auto_dash.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_data.h"
#include "labels/label_pool.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/web.h"
#include "scripts/script.h"
#include "select/selection.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "app/missing_givens.h"

namespace {

// Plays scripts without the mouse in two directions. Applying a tool seeds a playback state with
// selected objects as givens, produces the remaining positions once per fit and gathers the match
// cells into a single undo step. Building lends the current page two blocks so it can be played
// into a new sketch, then hands those blocks to that sketch or frees them. Both rely on givens
// coming first, so a position links a playback match to its entry in the script's table. The
// categorising helpers work on rising stamps, where a comparison answers whether an object is
// categorised.
constexpr int32_t kMemoryError = 100;
constexpr int32_t kStepName_Construct = 1;
constexpr int32_t kCommandTextUnits = 256;
constexpr int32_t kCoordSysKind = 8;
constexpr int32_t kLabelTextUnits = 40;

OutputSObj* Entries(MemRef array) { return GMem_Ptr<OutputSObj>(array); }

}  // namespace

// ---- applying a tool to the selection

int32_t Script_CommandPlayOnSelections(Sketch* script, int recordUndo, int reportMissing) {
  const ActiveSketch active(gFrontmostSketch);
  WebThread matches = kEmptyThread, extras = kEmptyThread;
  int32_t multi = -1;
  const int32_t n = gSketch ? Script_GetGivensMatchingFromFrontmostSelections(script, &matches, &multi, &extras) : 0;
  if (n <= 0) {
    Porvane_Assert(0, 1,
                   "Script_CommandPlayOnSelections() can no longer find appropriate matches for iScript. Hmm.");
    return 0;
  }
  Porvane_Assert(n == 1 || multi >= 0, 2,
                 "Script_CommandPlayOnSelections() asked to apply multimatches with no multiMatchGivenIndex!");
  const int32_t numGivens = script->numGivens;
  const int32_t numSObjs = script->sobjCount;
  // Positions below numGivens are matched and the rest are produced. A script of 5 objects with 2
  // givens fills up to 3 cells per application, so 4 fits need room for 12.
  const int32_t perPlay = std::max(numSObjs - numGivens, 0);
  int32_t result = 0;
  MemRef records = kNullMemRef;
  if (perPlay > 0) {
    records = GMem_NewHandle(static_cast<uint32_t>(n) * static_cast<uint32_t>(perPlay) * sizeof(PlaybackMatch), 0,
                             "Playback_CommandPlayOnFrontmostSelections:totalMatchesUnderMultimatching", 0);
    // The failure is only noted here: the play loop then does not start, and the shared disposal
    // at the end still runs.
    if (!records) result = kMemoryError;
  }
  char16_t label[kCommandTextUnits] = {};
  Script_GetPlayCommandText(script, n, label, kCommandTextUnits);
  int32_t recordCount = 0;
  bool deselected = false;
  WebShortType extraCount = 0;
  Web_GetThreadLength(extras, &extraCount);
  const GivenInfo* givens = Script_GetGivens(script);
  if (!givens && numGivens > 0) result = kScriptErr_Broken;

  for (int32_t play = 0; play < n && !result; ++play) {
    PlaybackState state{};
    if (!Playback_InitializeScriptPlay(&state, script, 0, 1)) {
      result = kScriptErr_PlayNotStarted;
      break;
    }
    // The assumed givens are looked up for the first application only. No step has been produced
    // yet, so this exit has nothing to draw or record.
    if (play == 0) {
      int32_t missing = 0;
      Playback_FindAndMatchAssumedGivens(&state, &missing, 1);
      if (missing) {
        result = kScriptErr_AssumedGivenMissing;
        if (reportMissing) ScriptErr_ReportMissingAssumedGivensToUser(script, state.matches);
        Playback_Dispose(&state, 0);
        break;
      }
    }
    for (int32_t i = 0; i < numGivens && !result; ++i) {
      const GObj sobj = givens[i].gobj;
      // The position comes from the script object and not from i, because the givens block may be
      // ordered differently from the object table.
      const int32_t cell = sobj ? GObj_Deref(sobj)->SObjIndex : -1;
      if (cell < 0 || cell >= state.capacity) {
        result = kScriptErr_Broken;
        break;
      }
      PlaybackMatch* match = Playback_GetMatch(&state, cell);
      const GObj chosen = static_cast<GObj>(Web_GetCellFromThread(matches, static_cast<WebShortType>(i)));
      if (chosen) {
        Porvane_Assert(Genus_IsA(GObj_Deref(chosen)->genus, givens[i].genus), 2,
                       "Script_CommandPlayOnSelections() matching givens incorrectly.");
        match->object = chosen;
        match->flags = kMatchFlag_Existed;
      } else {
        Porvane_Assert(match->object != kNullMemRef, 2,
                       "Script_CommandPlayOnSelections() finds an unmatched Given, despite "
                       "Playback_FindAndMatchAssumedGivens & Script_GetGivensMatchingFromFrontmostSelections "
                       "assurances we've matched!");
        // Later applications reuse what the first one found.
        Web_GetThreadCells(matches)[i] = match->object;
      }
    }
    {
      PlaybackSourceScope source(kGObjSource_PlayingTool);
      for (int32_t j = numGivens; j < numSObjs && !result; ++j) {
        GObj made = kNullMemRef;
        result = Playback_ProduceOneStep(&state, Script_GetSObj(script, j), &made, 1);
        // The selection is cleared only once a step has succeeded, so an application that fails at
        // its first step leaves it alone. The flag lasts across applications; without it a later
        // one would deselect what Playback_SelectProductions selected for an earlier one.
        if (!result && !deselected) {
          DeselectAll();
          deselected = true;
        }
      }
    }
    // What was built before an error stays drawn.
    INT_Rect bounds = kEmptyRect;
    for (int32_t j = numGivens; j < numSObjs; ++j) {
      const PlaybackMatch* match = Playback_GetMatch(&state, j);
      // Objects that were merely met are not new on the page and add nothing to the area to
      // redraw.
      if (match->object && match->flags != kMatchFlag_Existed) GObj_constrain(match->object, &bounds, 1);
    }
    if (!EmptyRect_UTIL(&bounds)) Sketch_InvalidateRect(&bounds);
    if (records) {
      PlaybackMatch* out = GMem_Ptr<PlaybackMatch>(records);
      for (int32_t j = numGivens; j < numSObjs; ++j) {
        const PlaybackMatch* match = Playback_GetMatch(&state, j);
        // Cells are packed without gaps, so after a failed step recordCount stays below n times
        // perPlay. They are copied because the state that holds them is disposed of below.
        if (match->object) out[recordCount++] = *match;
      }
    }
    if (!result) Playback_SelectProductions(&state);
    Playback_Dispose(&state, 1);
    // Only the cell at multi changes between applications; the other givens stay as matched. With
    // 2 extras and 3 applications, the second takes extras cell 1 and the third takes cell 0.
    if (play + 1 < n && multi >= 0) {
      // The extra objects are used from the earliest selected to the latest.
      const WebShortType from = static_cast<WebShortType>(extraCount - 1 - play);
      Web_GetThreadCells(matches)[multi] = Web_GetCellFromThread(extras, from);
    }
  }
  // All applications share this one step. It is also recorded after an error, so that the part
  // already built can be undone.
  if (recordUndo && records && recordCount > 0) Playback_LetUndoScriptCreatedGObjs(records, recordCount, label);
  if (records) GMem_DisposeHandle(records);
  Web_DisposeThread(&matches);
  Web_DisposeThread(&extras);
  return result;
}

void Playback_LetUndoScriptCreatedGObjs(MemRef records, int32_t count, const char16_t* label) {
  Assert_Lock(0, "Playback_LetUndoScriptCreatedGObjs()");
  Assert_Lock(1, "Playback_LetUndoScriptCreatedGObjs()");
  // The three stamps must be drawn in this order: a higher one outranks a lower one, and the
  // distance from the first serves as the chain index further down.
  const uint32_t existing = Sketch_NextStamp();
  const uint32_t shown = Sketch_NextStamp();
  const uint32_t created = Sketch_NextStamp();
  const PlaybackMatch* cells = GMem_Ptr<const PlaybackMatch>(records);
  for (int32_t i = 0; i < count; ++i) {
    if (!cells[i].object) continue;
    const uint32_t stamp = (cells[i].flags & kMatchFlag_Shown)     ? shown
                           : (cells[i].flags & kMatchFlag_Existed) ? existing
                                                                   : created;
    // Within the three values a stamp is only raised. With stamps 10, 11 and 12, an object created
    // by one application has 12; when a later application merely meets it, the cell asks for 10
    // and changes nothing, so undo still treats it as created.
    GObjRecord* rec = GObj_Deref(cells[i].object);
    // A stamp below the three is left from other work.
    if (rec->stamp < existing || rec->stamp > created || rec->stamp < stamp) rec->stamp = stamp;
  }
  GObj chains[3] = {kNullMemRef, kNullMemRef, kNullMemRef};
  int32_t counts[3] = {0, 0, 0};
  // Walking the sketch instead of the cells puts an object into one chain once, even if several
  // cells name it. Each object is put in front, so the chains run in reverse sketch order.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    if (rec->stamp >= existing && rec->stamp <= created) {
      const uint32_t c = rec->stamp - existing;
      rec->chainLink = chains[c];
      chains[c] = g;
      ++counts[c];
    }
    rec->stamp = 0;
  }
  // Registering a step checks the sketch's order, which takes lock 1 itself.
  Assert_Unlock(1);
  const int32_t createdCount = counts[2], shownCount = counts[1], existingCount = counts[0];
  if (createdCount + shownCount > 0) {
    UndoStepSpec spec{kStepName_Construct, kUndoNoGenera, 0, label};
    const int32_t atoms = (createdCount ? 1 : 0) + (shownCount ? 1 : 0) + (existingCount ? 1 : 0);
    uint32_t bytes = 0;
    // The step is allocated in one piece, so its size must be known first. With 3 created and 2
    // shown objects this adds the sizes for 12 and 8 bytes, matching the two atoms counted above.
    for (const int32_t k : {createdCount, shownCount, existingCount})
      if (k) bytes += Undo_Checksize(4 * static_cast<uint32_t>(k));
    uint8_t* cursor = nullptr;
    if (const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor)) {
      if (createdCount) Undo_WriteGObjChainAtom(&cursor, createdCount, chains[2], UndoCreatedGObjsAtom);
      if (shownCount) Undo_WriteGObjChainAtom(&cursor, shownCount, chains[1], UndoShownGObjsAtom);
      if (existingCount) Undo_WriteGObjChainAtom(&cursor, existingCount, chains[0], UndoReselectAtom);
      UndoRegisterAllocatedStep(step, 0);
      // This relies on the chainLink values set above, so nothing may relink these objects before
      // this call.
      if (createdCount) AutoDash_DashOrHidePotentialCollinearRelatives(chains[2]);
    }
  }
  Assert_Unlock(0);
}

// ---- building a script

int NuScript_AllocateScriptArrays(MemRef* givens, MemRef* table, int32_t numGivens, int32_t numObjects) {
  *givens = GMem_NewHandle(static_cast<uint32_t>(std::max(numGivens, 0)) * sizeof(GivenInfo), kGMemFlag_Clear,
                           "NuScript_CreateScriptFromOutputSObjs", 0);
  *table = *givens ? GMem_NewHandle(static_cast<uint32_t>(std::max(numObjects, 0)) * sizeof(GObj), kGMemFlag_Clear,
                                    "NuScript_CreateScriptFromOutputSObjs:sobjtable", 0)
                   : kNullMemRef;
  if (*givens && *table) return 1;
  if (*givens) GMem_DisposeHandle(*givens);
  *givens = kNullMemRef;
  *table = kNullMemRef;
  return 0;
}

// Runs from the last given to the first. That makes the first coordinate system met the last one
// in the table, and it gives the last unlabelled given the earliest pool label.
void NuScript_LabelGivensFromPool(PlaybackState* state, Sketch* page) {
  const int32_t g = state->numGivens;
  bool coordSysSeen = false;
  for (int32_t j = g - 1; j >= 0; --j) {
    const GObj made = Playback_GetMatch(state, j)->object;
    const GObj pageObject = Script_GetSObj(page, j);
    if (!made || !pageObject) continue;
    if (GObj_Deref(pageObject)->kind == kCoordSysKind && !coordSysSeen) {
      coordSysSeen = true;
      GObj_SetAssumedFlag(made, 1);
    }
    if (GObj_Deref(made)->label.state >= kLabelState_DefaultFixed) continue;
    const int32_t labelClass = Label_GetLabelPoolClass(made);
    char16_t text[kLabelTextUnits + 1] = {};
    // The pool runs on, so a clash with every labelled given is passed over in turn.
    for (int32_t tries = 0; tries <= g; ++tries) {
      // There are g + 1 tries against at most g - 1 other labels. With three givens, two of them
      // already labelled A and B, a pool that offers A, B, C clashes twice and settles on C.
      const int32_t length = Label_GetNextPoolLabel(labelClass, text);
      bool clash = false;
      for (int32_t k = 0; k < g && !clash; ++k) {
        const GObj other = Playback_GetMatch(state, k)->object;
        if (!other || other == made || GObj_Deref(other)->label.state < kLabelState_DefaultFixed) continue;
        int32_t otherLength = 0;
        const char16_t* otherText = LabelData_Text(&GObj_Deref(other)->label, &otherLength);
        // The lengths are compared first, so the character comparison never runs past the end of a
        // shorter label.
        clash = otherLength == length && std::equal(text, text + length, otherText);
      }
      if (!clash) break;
    }
    Label_SetUserLabelString(made, text, 0);
  }
}

int32_t NuScript_CreateScriptFromOutputSObjs(MemRef outputArray, int duplicateGivens, int32_t numGivens,
                                             int32_t numObjects, const char16_t* name, Sketch** outScript) {
  *outScript = nullptr;
  Sketch* page = gSketch;
  MemRef givensBlock = kNullMemRef, tableBlock = kNullMemRef;
  // This is the one exit that needs no clean-up, since the page has not been touched yet.
  if (!NuScript_AllocateScriptArrays(&givensBlock, &tableBlock, numGivens, numObjects)) return kMemoryError;
  {
    const OutputSObj* entries = Entries(outputArray) + 1;  // entry 0 carries nothing
    GivenInfo* givens = GMem_Ptr<GivenInfo>(givensBlock);
    for (int32_t i = 0; i < numGivens; ++i) {
      Porvane_Assert(entries[i].category <= 1, 2,
                     "NuScript_CreateScriptFromOutputSObjs() finds a non-given within iOutputSObjArray[iNumGivens].");
      // The givens block is filled in reverse of the table. With three givens, entries 0, 1 and 2
      // go to slots 2, 1 and 0, so a slot number must not be used as a table position.
      givens[numGivens - 1 - i] = GivenInfo{entries[i].object, entries[i].genus};
    }
    // The first test keeps the second from reading past the last entry when there are no
    // productions.
    Porvane_Assert(numGivens >= numObjects || entries[numGivens].category > 1, 2,
                   "NuScript_CreateScriptFromOutputSObjs() finds a given outside iOutputSObjArray[iNumGivens].");
  }
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->SObjIndex != -1) {
      Porvane_Assert(0, 1, "FGX_DEBUG found gSketch GObjs already having SObj indices prior to recording script.");
      break;
    }
  }
  {
    const OutputSObj* entries = Entries(outputArray) + 1;
    GObj* table = GMem_Ptr<GObj>(tableBlock);
    for (int32_t j = 0; j < numObjects; ++j) {
      table[j] = entries[j].object;
      GObj_Deref(table[j])->SObjIndex = j;
    }
  }
  // From here the page borrows both blocks, so every way out must pass the part below that clears
  // these four fields.
  page->sobjTable = tableBlock;
  page->givensInfo = givensBlock;
  page->numGivens = numGivens;
  page->sobjCount = numObjects;

  int32_t result = 0;
  Sketch* script = Sketch_New(0, nullptr);
  if (!script) result = kMemoryError;
  if (!result && name && Sketch_SetName(script, name)) result = kMemoryError;
  // Starts zeroed because Playback_Dispose runs on it below even when the play was never
  // initialised.
  PlaybackState state{};
  if (!result && !Playback_InitializeScriptPlay(&state, page, 0, 0)) result = kMemoryError;
  if (!result) {
    const ActiveSketch active(script);
    script->newGObjSource = duplicateGivens ? kGObjSource_RecordingCopy : kGObjSource_RecordingTool;
    for (int32_t j = 0; j < numObjects && !result; ++j) {
      GObj made = kNullMemRef;
      if (j < numGivens) {
        result = Script_DuplicateGivenIntoGlobalSketch(&state, j, &made, duplicateGivens);
        // The copy is entered as a match so that later steps can find it as a parent.
        if (!result) *Playback_GetMatch(&state, j) = PlaybackMatch{made, kMatchFlag_Existed, kMatchOrder_None};
        continue;
      }
      // By now all givens exist and no production does, so clashes can be checked against the full
      // set of givens. A script without productions never reaches this position and is lettered
      // after the loop.
      if (j == numGivens && !duplicateGivens) NuScript_LabelGivensFromPool(&state, page);
      const GObj pageObject = GMem_Ptr<GObj>(tableBlock)[j];
      // The page object is lent the recorder's visibility for the length of one step. It is put
      // back before result is looked at, so a failed step does not leave the page changed.
      const int32_t hidden = GObj_Deref(pageObject)->hidden;
      GObj_Deref(pageObject)->hidden = (Entries(outputArray) + 1)[j].visibility;
      result = Playback_ProduceOneStep(&state, pageObject, &made, 0);
      GObj_Deref(pageObject)->hidden = hidden;
    }
    if (!result && numObjects == numGivens && !duplicateGivens) NuScript_LabelGivensFromPool(&state, page);
    script->newGObjSource = NoNewObjectsAllowed_GObjSource;
  }
  if (!result) {
    // The blocks now name the script's own objects.
    const OutputSObj* entries = Entries(outputArray) + 1;
    GObj* table = GMem_Ptr<GObj>(tableBlock);
    for (int32_t j = 0; j < numObjects; ++j) {
      table[j] = Playback_GetMatch(&state, j)->object;
      GObj_Deref(table[j])->SObjIndex = j;
      // A given takes the genus the recorder settled on, which can be more general than that of
      // the page object it stands for.
      if (j < numGivens) GObj_Deref(table[j])->genus = entries[j].genus;
    }
    GivenInfo* givens = GMem_Ptr<GivenInfo>(givensBlock);
    for (int32_t k = 0; k < numGivens; ++k) {
      // The page object still carries its position until the clean-up below.
      const int32_t at = GObj_Deref(givens[k].gobj)->SObjIndex;
      givens[k].gobj = table[at];
    }
  }
  Playback_Dispose(&state, 0);
  // The page is itself again whatever happened.
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->SObjIndex = -1;
  // The page must let go of the blocks here, because they are about to become the script's or be
  // freed.
  page->sobjTable = kNullMemRef;
  page->givensInfo = kNullMemRef;
  page->numGivens = 0;
  page->sobjCount = 0;
  if (!result) {
    script->sobjTable = tableBlock;
    script->givensInfo = givensBlock;
    script->numGivens = numGivens;
    script->sobjCount = numObjects;
    Script_SortAssumedGivensFirst(script);
    *outScript = script;
    return 0;
  }
  // Until the script takes them over, both blocks belong to this function.
  GMem_DisposeHandle(givensBlock);
  GMem_DisposeHandle(tableBlock);
  if (script) Sketch_Dispose(script);
  Sketch_activate(page, nullptr);
  return result;
}

// ---- the recorder's stamp helpers

int32_t Categorize_CoordSysParentPosition(int32_t relation, int32_t parentCount) {
  if (relation < 0 || relation >= kConstraintCount) return 0;
  const uint16_t index = Constraint_Row(relation).generaTemplate;
  if (index == Unscriptable_GeneraTemplate || index >= kParentGeneraTemplateCount) return 0;
  const uint8_t* codes = gParentGeneraTemplateTable[index].codes;
  constexpr int32_t kLength = sizeof(gParentGeneraTemplateTable[0].codes);
  const auto at = [codes](int32_t pos) -> int32_t { return pos < kLength ? codes[pos] : kGenera_End; };
  int32_t pos = 0;
  // A template may hold two parent lists behind a count and a length. For the codes ForCount, 2,
  // 2, two parents are read from position 3 and any other number from position 5, past the first
  // list.
  if (at(0) == kGenera_ForCount) pos = parentCount == at(1) ? 3 : 3 + at(2);
  for (int32_t i = 0; i < parentCount; ++i) {
    int32_t code = at(pos);
    if (code == kGenera_Repeat || code == kGenera_Rest || code == kGenera_End) return 0;
    // This marker takes three codes: itself and its two alternatives. The single parent it
    // describes matches if either alternative is the coordinate system.
    if (code == kGenera_Either) {
      if (at(pos + 1) == CoordSys_Genus || at(pos + 2) == CoordSys_Genus) return i + 1;
      pos += 3;
      continue;
    }
    if (code != kGenera_Any && code < kGenusCount && code == CoordSys_Genus) return i + 1;
    ++pos;
  }
  return 0;
}

// Being categorised means a stamp of at least selected, the lowest of the five. An object without
// parents gets 0, so it can serve as a given but never as a production.
int Categorize_ParentsCategorized(GObj gobj, CategorizeStamps* stamps) {
  const GObjRecord* rec = GObj_Deref(gobj);
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &n);
  if (n == 0) return 0;
  const int32_t coordSys = Categorize_CoordSysParentPosition(rec->relation, n);
  int result = 1;
  for (WebShortType k = 0; k < n; ++k) {
    const GObj parent = static_cast<GObj>(parents[k]);
    if (GObj_Deref(parent)->stamp >= stamps->selected) continue;
    // A position of 0 matches no parent. The stamp is set even when another parent turns the
    // answer to 0.
    if (coordSys == k + 1)
      GObj_Deref(parent)->stamp = stamps->selected;
    else
      result = 0;
  }
  return result;
}

void Categorize_MarkProduction(GObj gobj, CategorizeStamps* stamps) {
  GObj_Deref(gobj)->stamp = stamps->production;
  ++stamps->productions;
  Categorize_MarkParentsUsed(gobj, stamps);
}

void Categorize_MarkParentsUsed(GObj gobj, CategorizeStamps* stamps) {
  // Chains of implied objects can be as long as the sketch, so the walk keeps its own stack.
  std::vector<GObj> pending{gobj};
  while (!pending.empty()) {
    const GObj at = pending.back();
    pending.pop_back();
    WebShortType n = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(at)->parents, &n);
    for (WebShortType k = 0; k < n; ++k) {
      const GObj parent = static_cast<GObj>(parents[k]);
      GObjRecord* rec = GObj_Deref(parent);
      // The stamp changes before the parent is pushed, so a parent shared by several productions
      // is counted and walked once.
      if (rec->stamp == stamps->selected) {
        rec->stamp = stamps->usedGiven;
        ++stamps->givens;
      } else if (rec->stamp == stamps->implied) {
        rec->stamp = stamps->usedImplied;
        ++stamps->productions;
        pending.push_back(parent);
      }
    }
  }
}

void Selection_DropUndefined() {
  GObj previous = kNullMemRef;
  for (GObj g = gSketch->selectionHead; g;) {
    // The successor is read before the object leaves the list, and previous advances only past
    // objects that stay.
    const GObj next = GObj_Deref(g)->nextSelected;
    if (!GObj_Deref(g)->defined)
      Deselect_WithPrev(g, previous);
    else
      previous = g;
    g = next;
  }
}
