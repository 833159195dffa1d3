// Playing a script without the mouse: applying a custom tool to the frontmost selection, once
// for every way the selection fits its givens, and building a new script from a recorder's
// sorted list of page objects by playing the page itself as if it were a script. Also the
// stamp helpers that the recorder's categorisation shares.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "scripts/playback.h"
#include "sketch/sketch.h"

// Result codes.
constexpr int32_t kScriptErr_PlayNotStarted = 101;
constexpr int32_t kScriptErr_AssumedGivenMissing = 206;

// Categories of an output entry.
constexpr int32_t kOutputSObj_Given = 0;
constexpr int32_t kOutputSObj_ImpliedProduction = 2;  // a production the user did not select
constexpr int32_t kOutputSObj_Production = 3;

// One entry of a recorder's output array: entry 0 of the array carries nothing, the givens
// follow from entry 1 on, then the productions. Lives only in memory.
struct OutputSObj {
  GObj object;         // the page object
  int32_t genus;       // the genus its script object carries
  int32_t category;    // kOutputSObj_*
  int32_t unused;
  int32_t visibility;  // the hidden word a production's script object receives
};

// Applies the script to the frontmost sketch's selection, once per fit, with that sketch
// current. 0, 100 out of memory, 101 a play could not start, 206 an assumed given is missing
// (nothing is built; with reportMissing the user is told which), or an error of producing a
// step (what was built before it stays, drawn and, with recordUndo, in the one undo step).
int32_t Script_CommandPlayOnSelections(Sketch* script, int recordUndo, int reportMissing);
// The undo step of an application: count 8-byte match cells of what it built or met, under
// the label. No step when nothing was created or shown.
void Playback_LetUndoScriptCreatedGObjs(MemRef records, int32_t count, const char16_t* label);

// A new script (*outScript) played from the current page's objects in the output array
// (numObjects entries from entry 1, the first numGivens of them givens): the givens are
// copied with their data when duplicateGivens is set, else replaced by placeholders lettered
// from the script's label pool. 0, 100 out of memory, or an error of a step; the page is left
// as it was in every case.
int32_t NuScript_CreateScriptFromOutputSObjs(MemRef outputArray, int duplicateGivens, int32_t numGivens,
                                             int32_t numObjects, const char16_t* name, Sketch** outScript);
// The givens block (numGivens GivenInfo) and table block (numObjects GObj) of a new script.
// 1, or 0 with neither allocated.
int NuScript_AllocateScriptArrays(MemRef* givens, MemRef* table, int32_t numGivens, int32_t numObjects);
// Letters the givens of the new script (the current sketch) from its label pool, skipping the
// labels of givens that carry their own; the last coordinate system among the page's givens
// becomes an assumed given.
void NuScript_LabelGivensFromPool(PlaybackState* state, Sketch* page);

// The stamps of a tool recording's categorisation.
struct CategorizeStamps {
  uint32_t selected;
  uint32_t implied;
  uint32_t usedGiven;
  uint32_t usedImplied;
  uint32_t production;
  int32_t givens;
  int32_t productions;
};
// 1 when the object has parents and every parent is categorised; an uncategorised parent at
// the relation's coordinate-system position is pulled in as selected instead.
int Categorize_ParentsCategorized(GObj gobj, CategorizeStamps* stamps);
// Stamps the object a production, counts it and marks its parents used.
void Categorize_MarkProduction(GObj gobj, CategorizeStamps* stamps);
// Selected parents become used givens; implied parents become used implied productions,
// and their own parents are marked in turn.
void Categorize_MarkParentsUsed(GObj gobj, CategorizeStamps* stamps);
// The 1-based position of the coordinate-system parent of an object of the relation with that
// many parents (measurements and plots in a coordinate system), read from the relation's
// parent-genera template; 0 for none.
int32_t Categorize_CoordSysParentPosition(int32_t relation, int32_t parentCount);
// Removes every object that is not defined from the current sketch's selection.
void Selection_DropUndefined();
