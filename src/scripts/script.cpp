// Script records: the givens table and the sobj table of a custom tool, their invariants,
// the order of assumed givens, the matching of the frontmost selection to the givens and the
// play command's text.
//
// A script's threads live in its own web: whatever reads them makes that web active for the
// read (ScriptWebScope), since the current sketch is usually the page being played into.
#include "scripts/script.h"

#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "select/selection.h"

namespace {

constexpr int32_t kPlayTextTable = 13;
constexpr uint16_t kPlayTextOnce = 174;
constexpr uint16_t kPlayTextRepeated = 175;
constexpr int32_t kInterfaceTextTable = 3;
constexpr uint16_t kConstructionText = 1;
constexpr int32_t kPlayTextCapacity = 255;  // at most 254 characters and the terminator

// Counts whole entries only, since the division drops a partial one at the end: a 10-byte block of
// 4-byte entries gives 2. No block gives 0, so callers can compare the result with a stored count
// without a null test.
int32_t BlockEntries(MemRef block, uint32_t entryBytes) {
  return block ? static_cast<int32_t>(GMem_GetHandleSize(block) / entryBytes) : 0;
}

// An entry without an object counts as ordinary, not assumed.
bool IsAssumedGiven(const GivenInfo& given) { return given.gobj && GObj_GetAssumedFlag(given.gobj) != 0; }

}  // namespace

// Web_SetActiveWeb returns the web it replaces, which the destructor puts back. Nested scopes
// therefore have to end in reverse order.
ScriptWebScope::ScriptWebScope(const Sketch* script) : previous_(Web_SetActiveWeb(script->web)) {}

ScriptWebScope::~ScriptWebScope() { Web_SetActiveWeb(previous_); }

// Returns a pointer into the block, not a copy. It is also null for a script with no givens, so a
// caller that accepts such scripts must test numGivens before taking null as a sign of damage.
const GivenInfo* Script_GetGivens(const Sketch* script) {
  if (script->numGivens <= 0 || BlockEntries(script->givensInfo, sizeof(GivenInfo)) < script->numGivens) return nullptr;
  return GMem_Ptr<const GivenInfo>(script->givensInfo);
}

// Tests the position against both the recorded count and the real block size, because a damaged
// script may claim more objects than its table holds.
GObj Script_GetSObj(const Sketch* script, int32_t position) {
  if (position < 0 || position >= script->sobjCount || position >= BlockEntries(script->sobjTable, sizeof(GObj)))
    return kNullMemRef;
  return GMem_Ptr<const GObj>(script->sobjTable)[position];
}

int32_t Script_CheckInvariants(const Sketch* script) {
  const int32_t count = script->sobjCount;
  const int32_t givens = script->numGivens;
  // The sizes are settled before any entry is read; the loops below index both tables up to these
  // counts.
  if (givens < 0 || count < givens || BlockEntries(script->sobjTable, sizeof(GObj)) < count) return kScriptErr_Broken;
  if (givens > 0 && !Script_GetGivens(script)) return kScriptErr_Broken;
  ScriptWebScope web(script);
  for (int32_t i = 0; i < count; ++i) {
    const GObj sobj = Script_GetSObj(script, i);
    if (!sobj || GObj_Deref(sobj)->SObjIndex != i) return kScriptErr_Broken;
    // Fails in both directions: a free object past the givens, or a given that is not free.
    if ((GObj_Deref(sobj)->relation == Free_C) != (i < givens)) return kScriptErr_Broken;
    WebShortType n = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(sobj)->parents, &n);
    for (WebShortType k = 0; k < n; ++k) {
      const GObj parent = static_cast<GObj>(parents[k]);
      const int32_t at = parent ? GObj_Deref(parent)->SObjIndex : -1;
      // A parent must sit strictly earlier, which rules out cycles: an object at 3 with a parent
      // at 3 or 5 fails. The table lookup also rejects a parent that carries a plausible index but
      // is not the object stored there.
      if (at < 0 || at >= i || Script_GetSObj(script, at) != parent) return kScriptErr_Broken;
    }
  }
  // Every given once, the assumed ones first.
  std::vector<uint8_t> listed(static_cast<size_t>(givens), 0);
  const GivenInfo* info = Script_GetGivens(script);
  bool ordinarySeen = false;
  for (int32_t i = 0; i < givens; ++i) {
    const GObj given = info[i].gobj;
    const int32_t at = given ? GObj_Deref(given)->SObjIndex : -1;
    // There are as many entries as givens, so if each names a different position below that
    // number, none can be missing. That is why rejecting repeats is enough.
    if (at < 0 || at >= givens || Script_GetSObj(script, at) != given || listed[static_cast<size_t>(at)])
      return kScriptErr_Broken;
    listed[static_cast<size_t>(at)] = 1;
    // With the order assumed, ordinary, assumed, the third entry fails here.
    if (IsAssumedGiven(info[i]) && ordinarySeen) return kScriptErr_Broken;
    ordinarySeen = ordinarySeen || !IsAssumedGiven(info[i]);
  }
  return 0;
}

// Example with ordinary O and assumed A: O1 A1 O2 A2 becomes A1 O1 A2 O2 after one pass and A1 A2
// O1 O2 after the second; a third pass swaps nothing and ends the loop.
void Script_SortAssumedGivensFirst(Sketch* script) {
  if (script->numGivens <= 1 || !Script_GetGivens(script)) return;
  auto* givens = GMem_Ptr<GivenInfo>(script->givensInfo);
  // Adjacent swaps only, so the order within each group stays as it was.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int32_t i = 0; i + 1 < script->numGivens; ++i) {
      if (!IsAssumedGiven(givens[i]) && IsAssumedGiven(givens[i + 1])) {
        const GivenInfo held = givens[i];
        givens[i] = givens[i + 1];
        givens[i + 1] = held;
        swapped = true;
      }
    }
  }
}

// Numbers the objects first, then allocates a table of exactly that size and fills it by index.
// With givens listed as B, A and the object list A, B, C, where C depends on both, B gets 0, A
// gets 1 and C gets 2. If the allocation fails, the count stays 0 and there is no table.
int NuScript_BuildSObjTableFromGivens(Sketch* script) {
  Porvane_Assert(script->numGivens > 0, 2, "NuScript_BuildSObjTableFromGivens() called on script with no givens.");
  Porvane_Assert(script->givensInfo != kNullMemRef, 2,
                 "NuScript_BuildSObjTableFromGivens() called on script with no givensInfo.");
  script->sobjCount = 0;
  if (script->sobjTable) GMem_DisposeHandle(script->sobjTable);
  script->sobjTable = kNullMemRef;
  // The reset value doubles as the "not numbered yet" mark for both passes below; an index left
  // from earlier would make its object be skipped. It also keeps a given listed twice from taking
  // two numbers.
  for (GObj g = script->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->SObjIndex = kNotAScriptObject;
  const GivenInfo* givens = GMem_Ptr<const GivenInfo>(script->givensInfo);
  const int32_t listed = BlockEntries(script->givensInfo, sizeof(GivenInfo));
  int32_t next = 0;
  for (int32_t i = 0; i < script->numGivens && i < listed; ++i)
    if (givens[i].gobj && GObj_Deref(givens[i].gobj)->SObjIndex == kNotAScriptObject)
      GObj_Deref(givens[i].gobj)->SObjIndex = next++;
  {
    // The list is in dependency order, so one pass numbers every object whose parents are
    // numbered by then.
    ScriptWebScope web(script);
    for (GObj g = script->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      GObjRecord* rec = GObj_Deref(g);
      if (rec->SObjIndex != kNotAScriptObject) continue;
      WebShortType n = 0;
      const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &n);
      bool numbered = true;
      for (WebShortType k = 0; k < n && numbered; ++k)
        numbered = GObj_Deref(static_cast<GObj>(parents[k]))->SObjIndex != kNotAScriptObject;
      if (numbered) rec->SObjIndex = next++;
    }
  }
  const MemRef table =
      next > 0 ? GMem_NewHandle(static_cast<uint32_t>(next) * sizeof(GObj), 0, "NuScript_ConvertSketchToScript:sobjtable", 0)
               : kNullMemRef;
  if (next > 0 && !table) return 0;
  script->sobjTable = table;
  script->sobjCount = next;
  int32_t placed = 0;
  for (GObj g = script->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const int32_t at = GObj_Deref(g)->SObjIndex;
    if (at == kNotAScriptObject) continue;
    GMem_Ptr<GObj>(table)[at] = g;
    ++placed;
  }
  // A numbered given that is absent from the object list would leave its table cell unfilled, and
  // the counts would differ.
  Porvane_Assert(placed == next, 2,
                 "NuScript_BuildSObjTableFromGivens logic: Not all counted SObjs got indexed; table and indexing both "
                 "potentially corrupt.");
  return 1;
}

// With one point given and three points selected, the first fills the slot, the other two become
// extras, and the result is 3. With two point givens the third point fits both, so the choice is
// ambiguous and the result is 0.
int32_t Script_GetGivensMatchingFromFrontmostSelections(const Sketch* script, WebThread* matches, int32_t* multiMatch,
                                                        WebThread* extras) {
  const int32_t n = script->numGivens;
  // This limit also protects the fixed slots array below, which is indexed by given.
  if (n >= kMaxNumGivens) {
    Porvane_Assert(0, 1,
                   "Script_GetGivensMatchingFromFrontmostSelections() encountered a script with > kMaxNumGivens. Can't "
                   "enable.");
    return 0;
  }
  const GivenInfo* givens = n > 0 ? Script_GetGivens(script) : nullptr;
  if ((n > 0 && !givens) || n < 0 || !gFrontmostSketch) return 0;

  const ActiveSketch active(gFrontmostSketch);
  // Every path from here must reach the unlock, so failures clear fits instead of returning.
  Assert_Lock(0, "Script_GetGivensMatchingFromFrontmostSelections()");
  GObj slots[kMaxNumGivens] = {};
  int32_t satisfied = 0;
  // Assumed givens count as satisfied at once; their slots stay empty and become 0 cells in
  // matches.
  for (int32_t i = 0; i < n; ++i)
    if (IsAssumedGiven(givens[i])) ++satisfied;
  int32_t multi = -1;
  GObj extraHead = kNullMemRef;
  int32_t extraCount = 0;
  bool fits = true;
  for (GObj sel = gSketch->selectionHead; sel && fits; sel = GObj_Deref(sel)->nextSelected) {
    const int32_t genus = GObj_Deref(sel)->genus;
    // The latest-selected object takes the last empty given of its genus.
    bool filled = false;
    for (int32_t i = n - 1; i >= 0 && !filled; --i) {
      if (slots[i] || IsAssumedGiven(givens[i]) || !Genus_IsA(genus, givens[i].genus)) continue;
      slots[i] = sel;
      ++satisfied;
      filled = true;
    }
    if (filled) continue;
    bool fitsSome = false;
    // Reached when no empty slot accepts the object. It can only be an extra, and all extras must
    // belong to one and the same given.
    for (int32_t i = 0; i < n && fits; ++i) {
      if (IsAssumedGiven(givens[i]) || !Genus_IsA(genus, givens[i].genus)) continue;
      fitsSome = true;
      if (multi == -1)
        multi = i;
      else if (multi != i)
        fits = false;
    }
    if (!fits || !fitsSome) {
      fits = false;
      break;
    }
    Porvane_Assert(slots[multi] != kNullMemRef, 2,
                   "Script_GetGivensMatchingFromFrontmostSelections() logic failure: @ multi-matching, aSel should only "
                   "match an already-matched Genus");
    // The extras are chained through the objects' own chainLink, overwriting what it held.
    GObj_Deref(sel)->chainLink = extraHead;
    extraHead = sel;
    ++extraCount;
  }
  // Too few selected objects fail here. An empty selection still fits when every given is assumed.
  fits = fits && satisfied == n;

  WebThread madeMatches = kEmptyThread;
  WebThread madeExtras = kEmptyThread;
  if (fits && matches) {
    fits = n == 0 || Web_PreallocateThread(static_cast<WebShortType>(n), static_cast<WebShortType>(n), &madeMatches);
    for (int32_t i = 0; fits && i < n; ++i) Web_GetThreadCells(madeMatches)[i] = slots[i];
  }
  if (fits && extras && multi != -1) {
    WebShortType chained = 0;
    fits = ChainToArgList(extraHead, &chained, &madeExtras, 0) != 0;
    // Drops the matches thread already made, so a failure hands out nothing.
    if (!fits) Web_DisposeThread(&madeMatches);
  }
  Assert_Unlock(0);
  if (!fits) return 0;
  // The outputs are written only after everything has succeeded; on a 0 result the caller's
  // variables keep their values.
  if (matches) *matches = madeMatches;
  if (multiMatch) *multiMatch = multi;
  if (extras) *extras = madeExtras;
  return extraCount + 1;
}

// Composes the text in a local buffer, then cuts it to the caller's capacity. A capacity of 1
// yields an empty string.
void Script_GetPlayCommandText(const Sketch* script, int32_t count, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return;
  char16_t text[kPlayTextCapacity + 1] = {};
  if (script) {
    char16_t form[kPlayTextCapacity + 1] = {};
    OS_GetStringAsUTF16(kPlayTextTable, count == 1 ? kPlayTextOnce : kPlayTextRepeated, form, kPlayTextCapacity);
    const char16_t* name = Sketch_GetName(script);
    // The parameter order matters to the template: the name first, then the count, which is passed
    // for a single application too.
    const TemplateParameter params[2] = {{kParam_UTF16String, 0, 0, name ? name : u""}, {kParam_Integer, count, 0, nullptr}};
    UTF16_SubstituteParametersByArray(form, text, params, 2, kPlayTextCapacity);
  } else {
    OS_GetStringAsUTF16(kInterfaceTextTable, kConstructionText, text, kPlayTextCapacity);
  }
  UTF16char_strlcpy(buffer, text, capacity);
  buffer[capacity - 1] = 0;
}
