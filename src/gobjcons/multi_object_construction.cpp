// Several objects in one undo step, and the potential objects of tools.
//
// multiObjectConstructor keeps its objects in one block of {object, flags} entries for the
// call; the new objects, the shown ones and the parents it hides are strung on chainLink
// (debug lock 0) newest first, which is the order undo wants: children before parents.
// Whatever happens the call leaves no block behind: a failure undoes every object it built,
// last first, and shows again any parent it had hidden.
//
// A potential set is a thread of cell pairs, so a mark is a cell count and rolling back is
// popping pairs off its end.
#include "gobjcons/multi_object_construction.h"

#include "gobjcons/auto_dash.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_placement.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

struct Constructed {
  GObj gobj;
  uint16_t flags;
  uint16_t unused;
};

bool IsShown(GObj gobj) { return GObj_Deref(gobj)->hidden == 0; }

// One chain through chainLink, newest first.
struct Chain {
  GObj head = kNullMemRef;
  int32_t count = 0;
  void Push(GObj gobj) {
    GObj_Deref(gobj)->chainLink = head;
    head = gobj;
    ++count;
  }
};

void UndoAll(MultiObjectFailureProc fail, void* clientData, MemRef entries, int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) {
    const Constructed e = GMem_Ptr<Constructed>(entries)[i];
    fail(i, clientData, e.gobj, e.flags);
  }
}

// Records the step; false when it could not be allocated.
bool RecordStep(const Chain& made, const Chain& shown, const Chain& hiddenParents, MemRef previous,
                int32_t previousCount, int32_t nameIndex) {
  const Chain* chains[] = {&made, &shown, &hiddenParents};
  const int32_t types[] = {UndoCreatedGObjsAtom, UndoShownGObjsAtom, UndoHiddenGObjsAtom};
  int32_t atoms = 0;
  uint32_t bytes = 0;
  for (const Chain* c : chains)
    if (c->count) {
      ++atoms;
      bytes += Undo_Checksize(4u * static_cast<uint32_t>(c->count));
    }
  if (previousCount) {
    ++atoms;
    bytes += Undo_Checksize(4u * static_cast<uint32_t>(previousCount));
  }
  UndoStepSpec spec{made.count ? UndoCreatedGObjsAtom : UndoShownGObjsAtom, nameIndex, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor);
  if (!step) return false;
  for (int i = 0; i < 3; ++i)
    if (chains[i]->count) Undo_WriteGObjChainAtom(&cursor, chains[i]->count, chains[i]->head, types[i]);
  if (previousCount) {
    // The copy runs newest first, as the selection list does; the atom holds the newest last.
    Undo_WriteAtomHeader(&cursor, UndoPriorSelectionAtom, 4u * static_cast<uint32_t>(previousCount));
    const GObj* selected = GMem_Ptr<GObj>(previous);
    for (int32_t i = previousCount - 1; i >= 0; --i) Undo_WriteGObj(&cursor, selected[i]);
  }
  UndoRegisterAllocatedStep(step, 0);
  return true;
}

}  // namespace

GObj multiObjectConstructor(int select, int hideParents, uint16_t count, MultiObjectConstructProc construct,
                            MultiObjectFailureProc fail, void* clientData, int32_t nameIndex) {
  const MemRef entries = GMem_NewHandle(static_cast<uint32_t>(count) * sizeof(Constructed) + sizeof(Constructed), 0,
                                        "multiObjectConstructor: KloogeState", 0);
  if (!entries) return kNullMemRef;
  const int32_t previousCount = select ? Selection_Count() : 0;
  MemRef previous = kNullMemRef;
  if (previousCount) {
    previous = GMem_NewHandle(static_cast<uint32_t>(previousCount) * sizeof(GObj), 0, "multiObjectConstructor", 0);
    if (!previous) {
      GMem_DisposeHandle(entries);
      return kNullMemRef;
    }
  }

  int32_t built = 0;
  for (; built < count; ++built) {
    uint16_t flags = 0;
    const GObj gobj = construct(built, clientData, &flags);
    if (!gobj) break;
    GMem_Ptr<Constructed>(entries)[built] = Constructed{gobj, flags, 0};
    if (flags == 0) GObj_constrain(gobj, nullptr, 1);
  }
  if (built < count) {
    UndoAll(fail, clientData, entries, built);
    GMem_DisposeHandle(entries);
    if (previous) GMem_DisposeHandle(previous);
    return kNullMemRef;
  }

  Assert_Lock(0, "gobjcons: multigobj constructor");
  if (previousCount) {
    GObj* copy = GMem_Ptr<GObj>(previous);
    int32_t i = 0;
    for (GObj g = gSketch->selectionHead; g && i < previousCount; g = GObj_Deref(g)->nextSelected) copy[i++] = g;
  }
  if (select) DeselectAll();
  // The call's own objects are stamped so that a parent among them is never hidden: it is
  // already on one of the chains, and it was not there before the call to be hidden.
  const uint32_t stamp = hideParents ? Sketch_NextStamp() : 0;
  if (hideParents)
    for (int32_t i = 0; i < count; ++i) GObj_Deref(GMem_Ptr<Constructed>(entries)[i].gobj)->stamp = stamp;
  Chain made, shown, hiddenParents;
  for (int32_t i = 0; i < count; ++i) {
    const Constructed e = GMem_Ptr<Constructed>(entries)[i];
    const GObjRecord* rec = GObj_Deref(e.gobj);
    if (rec->defined && rec->hidden == 0) {
      if (select && GObjKind_Row(rec->kind).selectionRender) Select(e.gobj);
      Sketch_InvalidateGObj(e.gobj);
    }
    if (e.flags & kConstructFlag_Shown)
      shown.Push(e.gobj);
    else if (e.flags == 0)
      made.Push(e.gobj);
    if (hideParents) {
      const GObj parent = GObj_GetParent(e.gobj, 0);
      if (parent && IsShown(parent) && GObj_Deref(parent)->stamp != stamp) {
        hiddenParents.Push(parent);
        GObj_alterVisibility(parent, 4, 0);
      }
    }
  }

  GObj result = count ? GMem_Ptr<Constructed>(entries)[count - 1].gobj : kNullMemRef;
  if (nameIndex != kMultiObject_NoUndo && (made.count || shown.count)) {
    if (!RecordStep(made, shown, hiddenParents, previous, previousCount, nameIndex)) {
      if (select) DeselectAll();
      // The parents come back as they were: nothing would show them again otherwise.
      for (GObj g = hiddenParents.head; g; g = GObj_Deref(g)->chainLink) GObj_alterVisibility(g, 0, 0);
      UndoAll(fail, clientData, entries, count);
      result = kNullMemRef;
    } else if (made.count) {
      // Dashing reuses chainLink: the chains are not read after this.
      AutoDash_DashOrHidePotentialCollinearRelatives(made.head);
    }
  }
  Assert_Unlock(0);
  GMem_DisposeHandle(entries);
  if (previous) GMem_DisposeHandle(previous);
  return result;
}

GObj GObj_RevertConstructedObject(int32_t, void*, GObj gobj, uint16_t flags) {
  if (flags == 0) {
    Sketch_InvalidateGObj(gobj);
    GObj_dispose(gobj, 1, 1);
    return kNullMemRef;
  }
  if (flags & kConstructFlag_Shown) {
    // Through the visibility routine, so that the sketch's count of hidden objects holds.
    GObj_alterVisibilityIfChanged(gobj, 1, 0);
    return gobj;
  }
  return kNullMemRef;
}

namespace {

// Takes back one recorded construction.
void Revert(GObj gobj, uint16_t flags) { GObj_RevertConstructedObject(0, nullptr, gobj, flags); }

WebShortType CellCount(PotentialObjsSpec spec) {
  WebShortType n = 0;
  Web_GetThreadLength(spec, &n);
  return n;
}

struct Commit {
  PotentialObjsSpec spec;
  bool reached;  // whether the constructor asked for any object
};

GObj CommittedObject(int32_t index, void* clientData, uint16_t* outFlags) {
  auto* commit = static_cast<Commit*>(clientData);
  commit->reached = true;
  *outFlags = static_cast<uint16_t>(Web_GetCellFromThread(commit->spec, static_cast<WebShortType>(2 * index + 1)));
  return static_cast<GObj>(Web_GetCellFromThread(commit->spec, static_cast<WebShortType>(2 * index)));
}

}  // namespace

PotentialObjsSpec PotentialObjsSpec_Begin() { return kEmptyThread; }

int PotentialObjsSpec_AddObject(PotentialObjsSpec* spec, GObj* object, uint16_t flags) {
  if (flags == kConstructFlag_Existing) return 1;
  const GObj gobj = *object;
  if (Web_AddCellToThread(spec, gobj)) {
    if (Web_AddCellToThread(spec, flags)) {
      INT_Rect area = kEmptyRect;
      GObj_constrain(gobj, &area, 1);
      Sketch_InvalidateRect(&area);
      if (flags == 0) Label_AutoShowNewPointLabel(gobj);
      return 1;
    }
    Web_UpdateThreadLength(*spec, static_cast<WebShortType>(CellCount(*spec) - 1));
  }
  Revert(gobj, flags);
  *object = kNullMemRef;
  return 0;
}

int32_t PotentialObjsSpec_GetMark(PotentialObjsSpec spec) { return CellCount(spec); }

void PotentialObjsSpec_Rollback(PotentialObjsSpec* spec, int32_t mark) {
  int32_t count = CellCount(*spec);
  Porvane_Assert(mark <= count, 2,
                 "PotentialObjsSpec_Rollback() called on an ioSpec that is either uninitialized or already "
                 "rolled-back further!");
  Porvane_Assert(count % 2 == 0, 2,
                 "PotentialObjsSpec_Rollback() called on an ioSpec with an odd number of cell-elements. Corrupt!");
  while (count > mark && count >= 2) {
    const GObj gobj = static_cast<GObj>(Web_GetCellFromThread(*spec, static_cast<WebShortType>(count - 2)));
    const uint16_t flags = static_cast<uint16_t>(Web_GetCellFromThread(*spec, static_cast<WebShortType>(count - 1)));
    Revert(gobj, flags);
    count -= 2;
    Web_UpdateThreadLength(*spec, static_cast<WebShortType>(count));
  }
  if (count == 0) Web_DisposeThread(spec);
}

void compactRedundantAllocations(PotentialObjsSpec* spec) {
  const int32_t cells = CellCount(*spec);
  if (cells < 4) return;
  Assert_Lock(1, "compactRedundantAllocations");
  const uint32_t stamp = Sketch_NextStamp();
  WebCell* pairs = Web_GetThreadCells(*spec);
  int32_t kept = 0;
  for (int32_t i = 0; i + 1 < cells; i += 2) {
    GObjRecord* rec = GObj_Deref(static_cast<GObj>(pairs[i]));
    if (rec->stamp == stamp) {
      Porvane_Assert(pairs[i + 1] != 0, 2,
                     "compactRedundantAllocations() finds a redundant objSpec that claims to be the creator of a "
                     "previously-mentioned obj -- aieee!");
      continue;
    }
    rec->stamp = stamp;
    pairs[kept] = pairs[i];
    pairs[kept + 1] = pairs[i + 1];
    kept += 2;
  }
  Web_UpdateThreadLength(*spec, static_cast<WebShortType>(kept));
  Assert_Unlock(1);
}

int PotentialObjsSpec_Commit(PotentialObjsSpec* spec) {
  compactRedundantAllocations(spec);
  const int32_t n = CellCount(*spec) / 2;
  int result = 1;
  if (n > 0) {
    int32_t genus = No_Genus;
    for (int32_t i = 0; i < n; ++i)
      genus = commonGenus_UTIL(GObj_Deref(static_cast<GObj>(Web_GetCellFromThread(*spec, static_cast<WebShortType>(2 * i))))->genus,
                               genus);
    const int32_t nameIndex = 2 * genus - 2 + (n > 1 ? 1 : 0);
    Commit commit{*spec, false};
    result = multiObjectConstructor(0, 0, static_cast<uint16_t>(n), CommittedObject, GObj_RevertConstructedObject,
                                    &commit, nameIndex)
                 ? 1
                 : 0;
    // Refused before it asked for a single object, the constructor undid nothing; the set's
    // objects are already in the sketch and must not stay there without a step.
    if (!result && !commit.reached) PotentialObjsSpec_Rollback(spec, 0);
  }
  Web_DisposeThread(spec);
  return result;
}
