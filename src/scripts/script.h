// Scripts: a custom tool is a Sketch whose script fields are set (sketch/sketch.h). Its
// objects are the script objects; the givens are the ones a user supplies, the productions
// the ones playing builds from them (scripts/playback.h).
//
// Invariants of a script, which every reader of one must be ready to find broken (scripts
// come from documents and the clipboard; Script_CheckInvariants tells):
// 1. givens take table positions 0 .. numGivens - 1, productions follow, and every
//    production's parents sit at smaller positions;
// 2. the givens are exactly the objects whose relation is Free_C;
// 3. givensInfo lists every given once, assumed givens first;
// 4. an assumed given that is not a coordinate system is found by its label, so one without
//    a label (state below 3) is never found;
// 5. outside recording and loading, every object's SObjIndex is its table position; objects
//    at no position keep -1 and playback ignores them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

// A tool with this many givens or more cannot be applied to a selection.
constexpr int32_t kMaxNumGivens = 100;
// The result code of a script whose records break its invariants.
constexpr int32_t kScriptErr_Broken = 37;

// The assumed flag of a script object (non-zero: set), which travels with its label data. On
// a given it makes the given assumed: found by label (or as the marked coordinate system)
// instead of being supplied; on a production it gives the production's label to the object
// that playing builds.
inline int32_t GObj_GetAssumedFlag(GObj sobj) { return GObj_Deref(sobj)->label.aux; }
inline void GObj_SetAssumedFlag(GObj sobj, int32_t assumed) { GObj_Deref(sobj)->label.aux = assumed; }

// Makes the script's web active for the scope (reading its objects' threads), whichever
// sketch is current, and the previous web active again at its end.
class ScriptWebScope {
 public:
  explicit ScriptWebScope(const Sketch* script);
  ~ScriptWebScope();
  ScriptWebScope(const ScriptWebScope&) = delete;
  ScriptWebScope& operator=(const ScriptWebScope&) = delete;

 private:
  MemRef previous_;
};

// The givens of the script, numGivens entries; none when the script has no givensInfo or its
// block is shorter than numGivens entries.
const GivenInfo* Script_GetGivens(const Sketch* script);
// The object at the table position, or none outside the table (or its block).
GObj Script_GetSObj(const Sketch* script, int32_t position);

// 0 when the script keeps its invariants 1, 2, 3 and 5, else kScriptErr_Broken. Linear in the
// objects and their parents; allocates nothing.
int32_t Script_CheckInvariants(const Sketch* script);

// Reorders givensInfo so that assumed givens come first, keeping the order within each group.
void Script_SortAssumedGivensFirst(Sketch* script);
// Rebuilds sobjTable, sobjCount and every SObjIndex of a sketch being turned into a script,
// from its givensInfo: the givens first in givensInfo order, then every object whose parents
// are all numbered, in list order. 1, or 0 when the table could not be allocated. Fatal
// without givens.
int NuScript_BuildSObjTableFromGivens(Sketch* script);

// How many times the tool applies to the frontmost sketch's selection, 0 when it does not
// fit (or the tool has kMaxNumGivens givens or more). When asked: *matches, a new thread of
// the frontmost web with one cell per given (the selected object, 0 for an assumed given);
// *multiMatch, the given matched more than once (-1 when none); *extras, a new thread of the
// objects beyond the first application's, most recently selected first (empty without a
// multi-match). No thread is handed out when the result is 0.
int32_t Script_GetGivensMatchingFromFrontmostSelections(const Sketch* script, WebThread* matches, int32_t* multiMatch,
                                                        WebThread* extras);
// The name of the command that applies the tool count times: its name, or its name and
// "(countx)"; without a script "Construction". At most capacity - 1 units, terminated.
void Script_GetPlayCommandText(const Sketch* script, int32_t count, char16_t* buffer, int32_t capacity);
