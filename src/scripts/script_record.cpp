// The two recorders: a custom tool from the selection (categorisation by stamps, then the
// genus reconciliation that makes each given as general as its uses allow) and a copy for
// the clipboard (a propagation over a queue that pulls in what the selection needs).
#include "scripts/script_record.h"

#include <algorithm>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/sketch_body.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_tools.h"
#include "porvane/stream.h"
#include "porvane/user_errors.h"
#include "scripts/script.h"
#include "scripts/script_build.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

// Turns a selection into a script in two ways that end in the same builder. Both draw rising
// stamps, mark objects with them, count givens and productions, and write an output array with the
// givens first. The tool recorder walks the sketch once and then settles each given's genus,
// reusing the stamps as entry numbers. The copy recorder works through a queue linked by chainLink
// until no stamp needs raising, then streams the built script into a memory block. Stamps and
// links are shared fields of the page objects, so they must be prepared before use and cleared
// afterwards.
constexpr int32_t kMemoryError = 100;
constexpr int32_t kInterfaceTextTable = 3;
constexpr uint16_t kNewToolNameRow = 21;
constexpr int32_t kToolNameUnits = 256;
// Marks a failed reconciliation. Reconcile replaces it with the object's own genus, so it is not
// stored in an entry.
constexpr int32_t kConflictGenus = 99;
constexpr int32_t kLastSingleGenus = 76;
constexpr int32_t kScriptDocumentFormat = 2;
// While this is null, Script_MakeFromSelections does its own recording.
int32_t (*sRecorder)(Sketch** script) = nullptr;

OutputSObj* Entries(MemRef array) { return GMem_Ptr<OutputSObj>(array); }

MemRef NewOutputArray(int32_t count, const char* tag) {
  // One entry more than count, because entry 0 stays unused. The block is not cleared, so callers
  // must write the entries from 1 to count before reading them.
  return GMem_NewHandle(static_cast<uint32_t>(count + 1) * sizeof(OutputSObj), 0, tag, 0);
}

// ---- genus reconciliation

bool IsUnion(int32_t genus) { return genus >= kFirstMultiGenus && genus < kGenusCount; }

// Whether every genus a member of a union stands for is of the single genus's kind (a
// single genus: whether it is-a the other). The genus test itself answers no for any union
// against a single genus, which would make every union member a poor fit.
bool WhollyIsA(int32_t genus, int32_t single) {
  if (!IsUnion(genus)) return Genus_IsA(genus, single);
  // In a union's row, parent and functionalGenus hold its two members. A member may be a union
  // itself, hence the recursion.
  return WhollyIsA(gGenusTable[genus].parent, single) && WhollyIsA(gGenusTable[genus].functionalGenus, single);
}

// Returns the narrower of two demands, so that an object meeting the result meets both. If a is a
// kind of b the answer is a, whichever order they come in.
int32_t ReconcileGenera(int32_t a, int32_t b) {
  if (a == b) return a;
  if (!IsUnion(a) && !IsUnion(b)) {
    if (Genus_IsA(a, b)) return a;
    if (Genus_IsA(b, a)) return b;
    // A stored tool can carry genera that no longer agree; the object's own genus serves.
    Porvane_Assert(0, 1, "Don't know how to reconcile these genus--possible multiGenus??");
    return kConflictGenus;
  }
  if (IsUnion(a) && IsUnion(b)) {
    // One union is narrower than the other when both its members fit into the other.
    if (Genus_IsA(gGenusTable[a].parent, b) && Genus_IsA(gGenusTable[a].functionalGenus, b)) return a;
    if (Genus_IsA(gGenusTable[b].parent, a) && Genus_IsA(gGenusTable[b].functionalGenus, a)) return b;
    return kConflictGenus;
  }
  const int32_t single = IsUnion(a) ? b : a;
  const int32_t both = IsUnion(a) ? a : b;
  // A single genus already covered by the union is the narrower demand. Otherwise the union is cut
  // down to those members that are wholly of the single genus: both keep the union, one leaves
  // that member, none is a conflict.
  if (Genus_IsA(single, both)) return single;
  const int32_t first = gGenusTable[both].parent, second = gGenusTable[both].functionalGenus;
  const bool firstFits = WhollyIsA(first, single), secondFits = WhollyIsA(second, single);
  if (firstFits && secondFits) return both;
  if (firstFits) return first;
  if (secondFits) return second;
  return kConflictGenus;
}

// The entry of a recorded object (its stamp holds the entry index), or none.
OutputSObj* EntryOf(GObj gobj, OutputSObj* entries, int32_t count) {
  // Stamp 0 means not recorded. Comparing the object as well rejects a stamp that happens to fall
  // in the range but does not come from this array.
  const uint32_t at = GObj_Deref(gobj)->stamp;
  if (at == 0 || at > static_cast<uint32_t>(count) || entries[at].object != gobj) return nullptr;
  return &entries[at];
}

void Reconcile(OutputSObj* entry, int32_t genus) {
  // Template codes that are not genera are ignored here, which leaves the entry as general as it
  // was.
  if (genus <= No_Genus || genus >= kGenusCount) return;
  const int32_t result = ReconcileGenera(entry->genus, genus);
  entry->genus = result == kConflictGenus ? GObj_Deref(entry->object)->genus : result;
}

// The genus the relation's result has for the object, or 0 when the table gives none.
int32_t ResultGenus(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t genus = Constraint_Row(rec->relation).genus;
  if (genus >= 1 && genus <= kLastSingleGenus) return genus;
  switch (genus) {
    case kGenusFromRequest: return rec->genus;
    // The result has the shape of the first parent, so only a broad genus can be given here.
    // ReconcileArray later passes the narrowed result back to that parent.
    case kGenusOfFirstParentShape: return AbstractTransformableGeometryAndPictures_Genus;
    case kGenusLocusOrEnvelope: {
      const GObj first = GObj_GetParent(gobj, 0);
      return first && Genus_IsA(GObj_Deref(first)->genus, Point_Genus) ? PointLocus_Genus : Envelope_Genus;
    }
    default:
      Porvane_Assert(0, 1, "Assert added in 0884 -- is any non-physical Genus legitimately NOT being treated by the above?");
      return 0;
  }
}

// Reconciles every entry's genus over the array of count entries (givens first), the
// recorded objects' stamps holding their entries.
void ReconcileArray(OutputSObj* entries, int32_t numGivens, int32_t count) {
  // Every entry starts at the most general genus and is only narrowed from there by its own result
  // and by the objects that use it.
  for (int32_t e = 1; e <= count; ++e) entries[e].genus = Object_Genus;
  // Runs backwards so that an entry has met the demands of later entries before its own turn. An
  // image narrowed by a later use can then hand that narrower genus to its pre-image.
  for (int32_t e = count; e > numGivens; --e) {
    const GObj gobj = entries[e].object;
    const GObjRecord* rec = GObj_Deref(gobj);
    const int32_t result = ResultGenus(gobj);
    if (result) Reconcile(&entries[e], result);
    const uint16_t index = Constraint_Row(rec->relation).generaTemplate;
    WebShortType n = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &n);
    // Templates chosen per object are not kept here; their parents stay as general as found.
    if (index != DynamicallyDetermined_ParentGeneraTemplate) {
      if (index == Unscriptable_GeneraTemplate || index >= kParentGeneraTemplateCount) {
        Porvane_AssertFormatted(0, 1, rec->relation, "Relation %ld has an invalid parentGenusTemplate.");
      } else {
        const uint8_t* codes = gParentGeneraTemplateTable[index].codes;
        constexpr int32_t kLength = sizeof(gParentGeneraTemplateTable[0].codes);
        const auto at = [codes](int32_t pos) -> int32_t { return pos < kLength ? codes[pos] : kGenera_End; };
        int32_t pos = 0;
        if (at(0) == kGenera_ForCount) pos = n == at(1) ? 3 : 3 + at(2);
        bool repeating = false;
        for (WebShortType k = 0; k < n; ++k) {
          // After the repeat marker one code serves all remaining parents. For the codes X,
          // Repeat, Y and four parents, the demands are X, Y, Y, Y, because the position stops
          // advancing.
          if (!repeating && at(pos) == kGenera_Repeat) {
            repeating = true;
            ++pos;
          }
          const int32_t code = at(pos);
          // The template says nothing about the parents from here on, so they get no demand from
          // this object.
          if (code == kGenera_End || code == kGenera_Rest) break;
          const GObj parent = static_cast<GObj>(parents[k]);
          int32_t genus = code;
          if (code == kGenera_Any) {
            genus = GObj_Deref(parent)->genus;
          } else if (code == kGenera_Either) {
            // The second alternative is taken without a test when the parent is not of the first.
            genus = Genus_IsA(GObj_Deref(parent)->genus, at(pos + 1)) ? at(pos + 1) : at(pos + 2);
          }
          // A parent outside the array has no entry and is passed over, but the template position
          // still moves on.
          if (OutputSObj* entry = EntryOf(parent, entries, count)) Reconcile(entry, genus);
          if (!repeating) pos += code == kGenera_Either ? 3 : 1;
        }
      }
    }
    // This must follow the narrowing of the entry by its own result above, since it passes that
    // genus on.
    if (Constraint_Row(rec->relation).genus == kGenusOfFirstParentShape && n > 0)
      if (OutputSObj* preImage = EntryOf(static_cast<GObj>(parents[0]), entries, count))
        Reconcile(preImage, entries[e].genus);
  }
}

bool Recordable(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->defined && rec->hidden == 0;
}

// ---- the copy queue

void Enqueue(CopyQueue* queue, GObj gobj, uint32_t stamp) {
  // A chainLink of -1 means not queued, while null marks the last object in the queue. An object
  // already waiting just gets the new stamp and keeps its place, so it is processed under the
  // latest one.
  GObjRecord* rec = GObj_Deref(gobj);
  rec->stamp = stamp;
  if (rec->chainLink != static_cast<GObj>(-1)) return;
  rec->chainLink = kNullMemRef;
  if (!queue->head) {
    queue->head = queue->tail = gobj;
    return;
  }
  if (!queue->tail || GObj_Deref(queue->tail)->chainLink != kNullMemRef) {
    Porvane_Assert(0, 1, "Clip: Enqueue found head and tail out of sync.");
  }
  GObj_Deref(queue->tail)->chainLink = gobj;
  queue->tail = gobj;
}

GObj Dequeue(CopyQueue* queue) {
  const GObj gobj = queue->head;
  if (!gobj) {
    Porvane_Assert(0, 1, "Clip: Dequeue found empty queue.");
    return kNullMemRef;
  }
  queue->head = GObj_Deref(gobj)->chainLink;
  if (!queue->head) queue->tail = kNullMemRef;
  // Back to -1, so that the object can be queued again when its stamp is raised later.
  GObj_Deref(gobj)->chainLink = static_cast<GObj>(-1);
  return gobj;
}

bool KindHasGeometryArchive(GObj gobj) { return GObjKind_Row(GObj_Deref(gobj)->kind).geomArchive != nullptr; }

}  // namespace

// ---- tool recording

int32_t categorizeSObjs(CategorizeStamps* stamps) {
  // The whole selection is stamped before the walk, because the walk decides about an object by
  // looking at its parents' stamps.
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->stamp >= stamps->selected) Porvane_Assert(0, 1, "categorizeSObjs found an illegal AffectUs value.");
    GObj_Deref(g)->stamp = stamps->selected;
  }
  int asked = 0, include = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    const bool selected = rec->stamp == stamps->selected;
    if (!selected && rec->stamp >= stamps->selected) continue;
    // A selected object that stops here keeps its selected stamp. It becomes a given if a
    // production uses it and is otherwise left out of the tool.
    if (!Categorize_ParentsCategorized(g, stamps)) continue;
    rec = GObj_Deref(g);
    if (selected) {
      Categorize_MarkProduction(g, stamps);
      continue;
    }
    // An implied object is only a candidate. It joins the tool when a production is found to
    // depend on it, so unrelated objects built on the selection stay out.
    const bool iterationMap = (Constraint_Row(rec->relation).flags & kConstraintFlag_IterationMap) != 0;
    if (rec->hidden != 0 || rec->defined || iterationMap) {
      rec->stamp = stamps->implied;
      continue;
    }
    // The question is put at most once per recording and the answer holds for all such objects. On
    // a no the object stays uncategorised, which also keeps objects built on it from being
    // implied.
    if (!asked) {
      asked = 1;
      include = SoftError_QueryUserError(kRecordQuery_IncludeUndefined, 0, 1);
    }
    if (include) Categorize_MarkProduction(g, stamps);
  }
  return 0;
}

int32_t Script_MakeFromSelections(Sketch** script) {
  *script = nullptr;
  // A replacement recorder takes over completely, before the selection is even looked at.
  if (sRecorder) return sRecorder(script);
  // An empty selection defines no tool; the command that asks is told so rather than stopped.
  if (!gSketch || !gSketch->selectionHead) return kRecordErr_NoTool;
  CategorizeStamps stamps{};
  // The order of these five calls matters: tests such as stamp >= selected take any later stamp as
  // categorised.
  stamps.selected = Sketch_NextStamp();
  stamps.implied = Sketch_NextStamp();
  stamps.usedGiven = Sketch_NextStamp();
  stamps.usedImplied = Sketch_NextStamp();
  stamps.production = Sketch_NextStamp();
  const auto clearStamps = [] {
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->stamp = 0;
  };
  // A stamp counter that wrapped between the five would break the order they rely on.
  if (stamps.production < stamps.selected) {
    // Old stamps could be larger than the new small ones, so they are cleared first. The counter
    // moves to 5 so that the next stamp drawn does not repeat one of these.
    clearStamps();
    stamps = CategorizeStamps{1, 2, 3, 4, 5, 0, 0};
    gSketch->stampCounter = 5;
  }
  categorizeSObjs(&stamps);
  const int32_t g = stamps.givens, p = stamps.productions;
  if (g == 0 && p == 0) {
    clearStamps();
    return kRecordErr_NoTool;
  }
  Porvane_AssertFormatted(p != 0, 2, g, "Script_MakeFromSelections: How can we have %ld givens with no productions? ");
  Porvane_AssertFormatted(g != 0, 2, p, "Script_MakeFromSelections: How can we have %ld productions with no givens?");
  const MemRef array = NewOutputArray(g + p, "Script_MakeFromSelections:SObjArray");
  if (!array) {
    clearStamps();
    return kMemoryError;
  }
  OutputSObj* entries = Entries(array);
  int32_t written = 0;
  // Selected givens come first and in selection order, which fixes the order of the tool's givens.
  // The walk after it adds used givens that were never selected, such as a coordinate system
  // pulled in by a measurement.
  for (GObj s = gSketch->selectionHead; s; s = GObj_Deref(s)->nextSelected)
    if (GObj_Deref(s)->stamp == stamps.usedGiven && written < g) entries[++written] = {s, Object_Genus, kOutputSObj_Given, 0, 0};
  for (GObj o = gSketch->objectListHead; o; o = GObj_Deref(o)->nextInSketch)
    if (GObj_Deref(o)->stamp == stamps.usedGiven && !GObj_IsSelected(o) && written < g)
      entries[++written] = {o, Object_Genus, kOutputSObj_Given, 0, 0};
  Porvane_Assert(written == g, 2, "Script_MakeFromSelections: failed to write the correct # of givens");
  for (GObj o = gSketch->objectListHead; o; o = GObj_Deref(o)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(o);
    // Productions follow in sketch order. An implied one gets visibility 2 if its page object
    // shows and 3 if that is hidden; both are nonzero, which Recordable would read as not visible.
    if (rec->stamp == stamps.production && written < g + p)
      entries[++written] = {o, rec->genus, kOutputSObj_Production, 0, rec->hidden};
    else if (rec->stamp == stamps.usedImplied && written < g + p)
      entries[++written] = {o, rec->genus, kOutputSObj_ImpliedProduction, 0, rec->hidden == 0 ? 2 : 3};
    else if (rec->stamp != stamps.usedGiven)
      rec->stamp = 0;
  }
  Porvane_Assert(written == g + p, 2, "Script_MakeFromSelections: failed to write the correct # of productions");
  // The stamps change meaning here, from category to entry number, which is what EntryOf looks up.
  // This has to wait until the array is complete, since the walks above still test the categories.
  for (int32_t e = 1; e <= written; ++e) GObj_Deref(entries[e].object)->stamp = static_cast<uint32_t>(e);
  ReconcileArray(entries, g, written);
  // Besides clearing the stamps, this extends the selection to visible, defined givens the user
  // had not selected. Implied productions are left out.
  for (int32_t e = 1; e <= written; ++e) {
    GObj_Deref(entries[e].object)->stamp = 0;
    if (Recordable(entries[e].object) && entries[e].category != kOutputSObj_ImpliedProduction &&
        !GObj_IsSelected(entries[e].object))
      Select(entries[e].object);
  }
  Sketch* made = nullptr;
  int32_t result = NuScript_CreateScriptFromOutputSObjs(array, 0, g, g + p, nullptr, &made);
  if (!result) {
    // Remembered so that a cancelled or failed naming can bring the earlier script back into view.
    Sketch* shown = ScriptView_GetShownScript();
    char16_t name[kToolNameUnits] = {};
    OS_GetStringAsUTF16(kInterfaceTextTable, kNewToolNameRow, name, kToolNameUnits);
    // The tool gets the default name before it is shown, then the name settled by the call below.
    if (Sketch_SetName(made, name)) result = kMemoryError;
    if (!result) {
      ScriptView_ShowScript(made, gBook);
      if (OS_MakeUniqueToolName(name, kToolNameUnits)) {
        if (Sketch_SetName(made, name)) result = kMemoryError;
      } else {
        result = kRecordErr_Cancelled;
      }
    }
    if (result) {
      // The view is moved to the earlier script before the new one is disposed of, so it does not
      // go on showing a sketch that no longer exists.
      ScriptView_ShowScript(shown, gBook);
      ScriptView_AboutToDisposeTool(made);
      Sketch_Dispose(made);
      made = nullptr;
    }
  }
  if (!result) {
    DeselectAll();
    entries = Entries(array);
    // Rebuilds the selection from the last entry to the first, so productions are selected before
    // givens. Hidden, undefined and implied objects are skipped.
    for (int32_t e = written; e >= 1; --e)
      if (Recordable(entries[e].object) && entries[e].category != kOutputSObj_ImpliedProduction)
        Select(entries[e].object);
    *script = made;
  }
  GMem_DisposeHandle(array);
  return result;
}

// Passing null returns to the built-in recording.
void ScriptRecord_Debug_UseRecorder(int32_t (*recorder)(Sketch** script)) { sRecorder = recorder; }

int Script_ReassignMatchingGenera(Sketch* script) {
  const int32_t count = script->sobjCount;
  const int32_t g = script->numGivens;
  // Without objects there is nothing to reconcile, which counts as success; 0 is returned only
  // when memory runs out.
  if (count <= 0 || !script->sobjTable) return 1;
  const MemRef array = NewOutputArray(count, "Script_ReassignMatchingGenera");
  if (!array) return 0;
  {
    const ActiveSketch active(script);
    OutputSObj* entries = Entries(array);
    for (int32_t j = 0; j < count; ++j) {
      const GObj sobj = Script_GetSObj(script, j);
      entries[j + 1] = {sobj, Object_Genus, j < g ? kOutputSObj_Given : kOutputSObj_Production, 0, 0};
      if (sobj) GObj_Deref(sobj)->stamp = static_cast<uint32_t>(j + 1);
    }
    // One missing object is enough to leave all genera as they were, since reconciling
    // dereferences the productions. The stamps are cleared in either case.
    bool complete = true;
    for (int32_t j = 1; j <= count; ++j) complete = complete && entries[j].object;
    if (complete) ReconcileArray(entries, g, count);
    for (int32_t j = 1; j <= count; ++j)
      if (entries[j].object) GObj_Deref(entries[j].object)->stamp = 0;
    if (complete) {
      GivenInfo* givens = GMem_Ptr<GivenInfo>(script->givensInfo);
      for (int32_t i = 0; givens && i < g; ++i) {
        // The givens block need not follow the table's order, so the entry is found through the
        // object's position. Position 2, for example, reads entry 3, because entry 0 is unused.
        const int32_t at = givens[i].gobj ? GObj_Deref(givens[i].gobj)->SObjIndex : -1;
        if (at >= 0 && at < count) givens[i].genus = entries[at + 1].genus;
      }
    }
  }
  GMem_DisposeHandle(array);
  return 1;
}

// ---- copy recording

void SelectDescendants(GObj gobj, int onlyUndefined) {
  std::vector<GObj> pending{gobj};
  while (!pending.empty()) {
    const GObj at = pending.back();
    pending.pop_back();
    WebShortType n = 0;
    Web_GetThreadLength(GObj_Deref(at)->children, &n);
    for (WebShortType k = 0; k < n; ++k) {
      // Selecting a child also marks it as visited, so one reached along two paths is walked once.
      // With onlyUndefined a defined child ends its branch, even if undefined objects follow it.
      const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(at)->children, k));
      if (GObj_IsSelected(child) || (onlyUndefined && GObj_Deref(child)->defined)) continue;
      Select(child);
      pending.push_back(child);
    }
  }
}

// Settles one object against its neighbours and queues those whose stamp must rise. Take a
// selected segment built on two free, unselected points: it starts as a given, becomes a
// production because it cannot be placed alone, and then turns its points into givens. As stamps
// never fall here, the queue runs empty.
void ProcessGObj(GObj gobj, CopyQueue* queue) {
  if (GObj_Deref(gobj)->stamp < queue->affected) Porvane_Assert(0, 1, "An unaffected object should never be on the queue.");
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &n);
  for (WebShortType k = 0; k < n; ++k) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, k));
    const uint32_t stamp = GObj_Deref(child)->stamp;
    // An untouched child is only noted as depending on the copy. One that was to be a given now
    // has a parent involved, so it must be produced instead.
    if (stamp < queue->affected)
      Enqueue(queue, child, queue->affected);
    else if (stamp == queue->given)
      Enqueue(queue, child, queue->production);
  }
  const GObjRecord* rec = GObj_Deref(gobj);
  WebShortType parentCount = 0;
  Web_GetThreadLength(rec->parents, &parentCount);
  if (rec->stamp == queue->given) {
    // Only these objects can be copied without their parents. Anything else becomes a production
    // and comes round again to fetch them.
    const bool placed = rec->relation == Free_C || Genus_IsA(rec->genus, Point_Genus) || rec->kind == PictureKind;
    if (!placed) {
      Enqueue(queue, gobj, queue->production);
      return;
    }
    // Even an object that could stand alone is produced when one of its parents takes part, which
    // keeps the two connected in the copy.
    bool parentTouched = false;
    for (WebShortType k = 0; k < parentCount && !parentTouched; ++k)
      parentTouched = GObj_Deref(static_cast<GObj>(Web_GetCellFromThread(rec->parents, k)))->stamp >= queue->affected;
    if (parentTouched) Enqueue(queue, gobj, queue->production);
    return;
  }
  if (rec->stamp == queue->production) {
    Porvane_Assert(parentCount > 0, 2, "ProcessGObj: a parentless object cannot be a production.");
    for (WebShortType k = 0; k < parentCount; ++k) {
      const GObj parent = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->parents, k));
      const uint32_t stamp = GObj_Deref(parent)->stamp;
      // A parent that depends on the copy has to be produced too, while one outside it enters as a
      // given and its own parents are not needed.
      if (stamp == queue->affected)
        Enqueue(queue, parent, queue->production);
      else if (stamp < queue->affected)
        Enqueue(queue, parent, queue->given);
    }
  }
}

int32_t Clip_MakeFromSelections(CopyQueue* queue, int32_t, MemRef* array) {
  *array = kNullMemRef;
  const int32_t g = queue->givens, p = queue->productions;
  Porvane_AssertFormatted(g + p > 0, 2, g + p, "Clip_MakeFromSelections found no objects.");
  const MemRef made = NewOutputArray(g + p, "Clip_MakeFromSelections");
  if (!made) return kMemoryError;
  OutputSObj* entries = Entries(made);
  int32_t written = 0;
  const auto given = [&](GObj o) {
    const GObjRecord* rec = GObj_Deref(o);
    // Points of any kind are recorded under the general point genus; other givens keep their own.
    const int32_t genus = Genus_IsA(rec->genus, Point_Genus) ? Point_Genus : rec->genus;
    entries[++written] = {o, genus, kOutputSObj_Given, 0, rec->hidden};
  };
  // Here the unselected givens come first and the selected ones follow in selection order, the
  // reverse of the tool recorder.
  for (GObj o = gSketch->objectListHead; o; o = GObj_Deref(o)->nextInSketch)
    if (GObj_Deref(o)->stamp == queue->given && !GObj_IsSelected(o) && written < g) given(o);
  for (GObj s = gSketch->selectionHead; s; s = GObj_Deref(s)->nextSelected)
    if (GObj_Deref(s)->stamp == queue->given && written < g) given(s);
  for (GObj o = gSketch->objectListHead; o; o = GObj_Deref(o)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(o);
    // Productions the user did not select are needed only to build others, so they get a nonzero
    // visibility.
    if (rec->stamp == queue->production && written < g + p)
      entries[++written] = {o, rec->genus, kOutputSObj_Production, 0, GObj_IsSelected(o) ? 0 : 1};
    else if (rec->stamp != queue->given)
      rec->stamp = 0;
  }
  for (int32_t e = 1; e <= written; ++e) GObj_Deref(entries[e].object)->stamp = static_cast<uint32_t>(e);
  // The counts are corrected to what was really written, because the caller passes them on to the
  // builder. With 3 givens and 5 entries written, they become 3 and 2.
  queue->givens = std::min(g, written);
  queue->productions = written - queue->givens;
  *array = made;
  return 0;
}

int32_t Clip_MakeScriptStreamFromSelections(int includeAll, MemRef* block, uint32_t* size, INT_Rect* bounds) {
  *block = kNullMemRef;
  *size = 0;
  SetEmptyRect_UTIL(bounds);
  if (gBook) Action_ConvertPageLinksForArchive(gBook, gSketch, 1);
  // The selection is widened before the queue is filled, so the objects added here start out as
  // givens like the rest.
  for (GObj s = gSketch->selectionHead; s; s = GObj_Deref(s)->nextSelected) SelectDescendants(s, includeAll ? 0 : 1);

  CopyQueue queue{};
  queue.affected = Sketch_NextStamp();
  queue.given = Sketch_NextStamp();
  queue.production = Sketch_NextStamp();
  if (queue.production < queue.affected) {
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->stamp = 0;
    queue.affected = 1;
    queue.given = 2;
    queue.production = 3;
    gSketch->stampCounter = 3;
  }
  // Enqueue takes any other link value for an object already queued, so every object has to be
  // reset before the first call.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    GObj_Deref(g)->chainLink = static_cast<GObj>(-1);
  for (GObj s = gSketch->selectionHead; s; s = GObj_Deref(s)->nextSelected) Enqueue(&queue, s, queue.given);
  while (queue.head) {
    const GObj next = Dequeue(&queue);
    if (next) ProcessGObj(next, &queue);
  }
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    // The -1 markers must not stay behind, since chainLink is used for other chains as well and
    // those end at null.
    rec->chainLink = kNullMemRef;
    if (rec->stamp == queue.given) {
      ++queue.givens;
      if (!KindHasGeometryArchive(g))
        Porvane_Assert(0, 0, "ScrptRec:ProcessGObj can't put a free gobj on clipboard without a geom archive.");
    } else if (rec->stamp == queue.production) {
      ++queue.productions;
    }
  }
  Sketch_GetSelectionBounds(bounds, 1, 1);

  int32_t result = 0;
  MemRef array = kNullMemRef;
  if (queue.givens + queue.productions > 0) result = Clip_MakeFromSelections(&queue, 1, &array);
  Sketch* script = nullptr;
  if (!result && array)
    result = NuScript_CreateScriptFromOutputSObjs(array, 1, queue.givens, queue.givens + queue.productions, nullptr,
                                                  &script);
  // Runs whether or not the build worked, as the recording has left entry numbers in the stamps.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->stamp = 0;
  if (!result && script) {
    StreamID stream = 0;
    result = StreamCreateMemInternal(0, 0, 0, 1, &stream);
    if (!result && stream) {
      result = SaveScript(stream, script, kNullMemRef, kScriptDocumentFormat);
      // An error that is not fatal does not cost the user the copy: the stream is kept and result
      // is replaced below.
      if (!File_ErrorIsFatal(result)) {
        StreamClose(stream, nullptr);
        *block = StreamToMemRef(stream, size);
        // The stream has been given up for its block, so the clean-up below must not close and
        // dispose of it again.
        stream = 0;
        result = *block ? 0 : kMemoryError;
      }
      if (stream) {
        StreamClose(stream, nullptr);
        StreamDispose(stream);
      }
    } else if (!result) {
      // No error but no stream either is reported as a lack of memory.
      result = kMemoryError;
    }
  }
  if (script) {
    // The current sketch is noted before the script is disposed of, so the same one can be made
    // current again.
    Sketch* page = gSketch;
    Sketch_Dispose(script);
    Sketch_activate(page, nullptr);
  }
  if (array) GMem_DisposeHandle(array);
  // Takes back the undefined descendants that were selected only for the recording. With
  // includeAll the widened selection stays.
  if (!includeAll) Selection_DropUndefined();
  return result;
}
