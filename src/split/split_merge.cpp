// Merging points. The replacement list grows while it is processed: each record's children
// are searched for objects the merge makes identical (merged in turn) or degenerate
// (deleted), and the record is then performed, so later searches see the sketch as it now
// stands. Every walk that follows a chain of dependents (reversals, the locus check) uses a
// work list: constructions can be thousands of objects deep.
#include "split/split_merge.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "drag/affect_pool.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "gobjutil/predefined.h"
#include "labels/label.h"
#include "paths/path_api.h"
#include "paths/path_pair.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/dynarray.h"
#include "porvane/jobs.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_sketch.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "split/split_merge_undo.h"
#include "ui/motion.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// ---- dependency order

// Follows only into descendants that lie before the moved object.
int LiesBefore(GObj child, GObj, void* limit) {
  // The limit is the moved object's list position, held by the caller in a local copy, so the
  // answer stays the same while the walk runs.
  return GObj_Deref(child)->listOrder < *static_cast<const uint32_t*>(limit);
}

// After the listed object moved down the list, the only objects out of place are its
// descendants that it passed, and every one of them is reached from it through descendants
// that it passed too (a descendant's parents come before it). The list's walk gathers
// exactly those in list order, and moving each to after the previous one keeps their order.
void MoveDescendantsItPassed(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  // Copied by value, because relinking hands out new listOrder keys and the comparison has to be
  // with the position as it was on entry.
  uint32_t limit = rec->listOrder;
  bool passed = false;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(rec->children, &count);
  for (WebShortType i = 0; i < count && !passed; ++i) {
    const GObjRecord* c = GObj_Deref(static_cast<GObj>(children[i]));
    passed = GObj_IsListed(c) && c->listOrder < limit;
  }
  // If no child was passed, nothing deeper was either: a grandchild stands after its parent, which
  // stands after the moved object. The common case ends here without a walk.
  if (!passed) return;
  Assert_Lock(0, "SplitMerge_MoveChildrenAfterParents()");
  GObj head = gobj;
  GObj_ReachInListOrder(&head, 1, LiesBefore, &limit);
  // Relinking gives new keys, but the chain holds the order taken before.
  GObj insertAfter = gobj;
  for (GObj g = GObj_Deref(gobj)->chainLink; g;) {
    // The link is read before the relink, so the walk does not depend on what relinking does to
    // the record.
    const GObj next = GObj_Deref(g)->chainLink;
    GObj_RelinkAfter(g, insertAfter);
    insertAfter = g;
    g = next;
  }
  Assert_Unlock(0);
}

// Unlisted parents have no place in the order and are skipped. With listed parents at 4 and 9 the
// one at 9 is returned; with no listed parent the result is null, which callers must test.
GObj LatestListedParent(GObj gobj) {
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->parents, &n);
  GObj latest = kNullMemRef;
  for (WebShortType i = 0; i < n; ++i) {
    const GObj p = static_cast<GObj>(parents[i]);
    if (GObj_IsListed(GObj_Deref(p)) && (!latest || GObj_Deref(p)->listOrder > GObj_Deref(latest)->listOrder))
      latest = p;
  }
  return latest;
}

// ---- working lists of one merge

struct MergeWork {
  // Grows while it is processed. Records below performed have been carried out; those from
  // performed up to recordCount are still pending.
  DynArray records = kNullMemRef;
  int32_t recordCount = 0;
  int32_t performed = 0;  // records performed so far, from the first
  // Parent lists as they were before the merge touched them, one entry per affected child. Each
  // entry owns its copied thread until MakeUndoMergeStep hands it to the undo step or disposes of
  // it, or Rollback does.
  DynArray cache = kNullMemRef;
  int32_t cacheCount = 0;
  // Objects already turned round by this merge. Turning one twice cancels out, so each may be
  // listed once only.
  DynArray reversed = kNullMemRef;
  int32_t reversedCount = 0;
};

// Also called with i equal to recordCount to get the cell for a new record; null then means that
// memory ran out. The same use is made of CacheAt and of the reversed array.
MergeRecord* RecordAt(MergeWork& w, int32_t i) { return static_cast<MergeRecord*>(DynArray_GetCellPtr(w.records, i)); }
MergeParentCacheEntry* CacheAt(MergeWork& w, int32_t i) {
  return static_cast<MergeParentCacheEntry*>(DynArray_GetCellPtr(w.cache, i));
}
GObj ReversedAt(MergeWork& w, int32_t i) { return *static_cast<GObj*>(DynArray_GetCellPtr(w.reversed, i)); }

// On failure some of the three arrays may exist already, so callers run CloseWork whatever the
// result.
bool OpenWork(MergeWork& w) {
  w.records = NewDynArray(sizeof(MergeRecord), 0, 64, 0);
  w.cache = NewDynArray(sizeof(MergeParentCacheEntry), 0, 64, 0);
  w.reversed = NewDynArray(sizeof(GObj), 0, 16, 0);
  return w.records && w.cache && w.reversed;
}

// Frees the arrays but not the parent threads that cache entries refer to. Those must have been
// handed over or disposed of first, which both MakeUndoMergeStep and Rollback mark by setting
// cacheCount to 0.
void CloseWork(MergeWork& w) {
  DisposeDynArray(w.records);
  DisposeDynArray(w.cache);
  DisposeDynArray(w.reversed);
  w = MergeWork{};
}

// Appends {removed, replacement} unless the removed object already has a pending record;
// a replacement that is itself to be merged away is followed to its final replacement.
bool Append(MergeWork& w, int32_t after, GObj removed, GObj replacement) {
  // Only records past the given index count as pending. A second request for the same object is
  // dropped and reported as success, so the first replacement chosen for it stands.
  for (int32_t j = after + 1; j < w.recordCount; ++j)
    if (RecordAt(w, j)->removed == removed) return true;
  // With A to B pending, a request for C to A is stored as C to B, so C is not attached to
  // something about to go. If A is pending deletion, C becomes a deletion too. The guard bounds
  // the number of hops, so records that point at each other in a ring cannot loop for ever.
  for (int32_t guard = 0; replacement && guard <= w.recordCount; ++guard) {
    int32_t j = after + 1;
    while (j < w.recordCount && RecordAt(w, j)->removed != replacement) ++j;
    if (j == w.recordCount) break;
    replacement = RecordAt(w, j)->replacement;
  }
  // The count goes up only once the cell has been filled, so a failed allocation leaves the list
  // as it was.
  MergeRecord* cell = RecordAt(w, w.recordCount);
  if (!cell) return false;
  *cell = MergeRecord{removed, replacement, replacement ? GObj_Deref(replacement)->hidden : 0};
  ++w.recordCount;
  return true;
}

// False means either a duplicate or no memory. AddReversedObjects rules out the duplicate before
// it relies on the result.
bool AddToReversal(MergeWork& w, GObj gobj) {
  for (int32_t i = 0; i < w.reversedCount; ++i)
    if (ReversedAt(w, i) == gobj) {
      Porvane_Assert(0, 1, "split: AddToReversalArray is trying to add the same object twice.");
      return false;
    }
  auto* cell = static_cast<GObj*>(DynArray_GetCellPtr(w.reversed, w.reversedCount));
  if (!cell) return false;
  *cell = gobj;
  ++w.reversedCount;
  return true;
}

// The object's direction flips: its oriented dependents follow, line-circle intersections on
// it swap and points on it take 1 - t. False when memory ran out.
bool AddReversedObjects(MergeWork& w, GObj gobj) {
  // The starting object is not recorded itself; what gets listed and turned are the intersections
  // and path points that depend on its direction. It must still have its children, so this runs
  // while its own record is only pending.
  std::vector<GObj> pending{gobj};
  while (!pending.empty()) {
    const GObj k = pending.back();
    pending.pop_back();
    WebShortType n = 0;
    Web_GetThreadLength(GObj_Deref(k)->children, &n);
    for (WebShortType i = n; i-- > 0;) {
      const GObj d = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(k)->children, i));
      const GObjRecord* rec = GObj_Deref(d);
      const int16_t oriented = Constraint_Row(rec->relation).directionParent;
      // Only the parent that gives the dependent its direction matters. A dependent that uses this
      // object in another role keeps its direction, and so do the points on it.
      if (oriented >= 0 && GObj_RecordParent(rec, oriented) == k) pending.push_back(d);
      if (rec->relation == InterLCA_C || rec->relation == InterLCB_C || rec->relation == OnPath_C) {
        if (rec->relation == OnPath_C && !Genus_IsA(GObj_Deref(k)->genus, Straight_Genus))
          Porvane_Assert(0, 1, "Split: AddReversedObjects doesn't know how to reverse this point-on-path.");
        bool fresh = true;
        // An object can be reached by two routes, for instance an intersection whose line is
        // reached twice. A second turn would undo the first, so it is skipped.
        for (int32_t j = 0; j < w.reversedCount && fresh; ++j) fresh = ReversedAt(w, j) != d;
        if (!fresh) {
          AddToReversal(w, d);  // warns
          continue;
        }
        // Listed before it is turned, so that when the list cannot grow the object is left
        // unturned and Rollback turns back exactly what was turned.
        if (!AddToReversal(w, d)) return false;
        ReverseGObj(d);
      }
    }
  }
  return true;
}

// Called once the merge has been performed, to find children whose parent list now names one
// object twice. In such a list the removed object's slot can no longer be told from the
// replacement's.
bool HasRepeatedParent(GObj gobj) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->parents, &n);
  for (WebShortType i = 0; i < n; ++i)
    for (WebShortType j = i + 1; j < n; ++j)
      if (cells[i] == cells[j]) return true;
  return false;
}

// Processes record i: finds what the merge makes identical or degenerate among the removed
// object's children, caches their parents, and performs the record.
bool ProcessRecord(MergeWork& w, int32_t i) {
  // Taken by value, because Append adds cells to the same array further down.
  const MergeRecord rec = *RecordAt(w, i);
  const GObj r = rec.removed, y = rec.replacement;
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(r)->children, &n);
  for (WebShortType c = n; c-- > 0;) {
    const GObj k = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(r)->children, c));
    // The removed object is being deleted, so each child goes with it. The child's own record
    // brings in the grandchildren when its turn comes, so the deletion spreads without recursion.
    if (!y) {
      if (!Append(w, i, k, kNullMemRef)) return false;
      continue;
    }
    // A trial parent list: the child's parents with the removed object swapped for the
    // replacement. Merging R into Y turns a segment's (R, B) into (Y, B). The child's real parents
    // stay untouched until the record is performed.
    WebThread parents = kEmptyThread;
    if (!Web_CopyThread(GObj_Deref(k)->parents, &parents)) return false;
    WebShortType pn = 0;
    WebCell* cells = Web_GetThreadCellsAndLength(parents, &pn);
    for (WebShortType p = 0; p < pn; ++p)
      if (cells[p] == r) cells[p] = y;
    const GObjRecord* krec = GObj_Deref(k);
    int reversed = 0;
    // Looks for an object that already has the trial parents. If segment YB exists, segment RB is
    // merged into it. If it exists as BY, reversed is set and whatever depends on the direction of
    // RB has to be turned.
    const GObj found = FindPredefinedGObj(Constraint_Row(krec->relation).searchRule, parents, krec->data,
                                          krec->relation, nullptr, krec->hidden >= 2, &reversed);
    bool ok = true;
    // Finding the child itself is no match; it then goes on to the degeneracy test like a child
    // for which nothing was found.
    if (found && found != k) {
      ok = Append(w, i, k, found);
      if (ok && reversed) ok = AddReversedObjects(w, k);
    } else {
      cells = Web_GetThreadCellsAndLength(parents, &pn);
      // The child may have lost a parent it needs to be distinct: merging R into Y leaves segment
      // RY with the parents (Y, Y).
      if (!Constraint_CheckParentUniqueness(krec->relation, reinterpret_cast<const GObj*>(cells), pn)) {
        const int32_t relation = krec->relation;
        // A segment or circle shrunk to one point still has a place for its midpoint and for
        // points on it, so these merge into that point instead of being deleted.
        if (relation == Segment_C || relation == Circle_C) {
          Porvane_Assert(pn == 2 && cells[0] == cells[1], 2,
                         "split: CheckMergeMidpointToSegmentParents passed a thread with two different parents.");
          const GObj point = static_cast<GObj>(cells[0]);
          WebShortType kn = 0;
          Web_GetThreadLength(GObj_Deref(k)->children, &kn);
          for (WebShortType j = 0; j < kn && ok; ++j) {
            const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(k)->children, j));
            const int32_t cr = GObj_Deref(child)->relation;
            if (cr == Midpoint_C || cr == OnPath_C) ok = Append(w, i, child, point);
          }
        }
        // Appended after the midpoint and path points, so those records are performed first. When
        // this deletion is processed it appends the children that remain.
        if (ok) ok = Append(w, i, k, kNullMemRef);
      }
    }
    Web_DisposeThread(&parents);
    if (!ok) return false;
    // Each child is cached once, before its parents first change. If a later record replaces
    // another parent of the same child, a second copy would hold a half-merged list; the mark
    // prevents that.
    if (!Role_IsMarked(kRole_MergePoints, k)) {
      MergeParentCacheEntry* entry = CacheAt(w, w.cacheCount);
      if (!entry) return false;
      WebThread copy = kEmptyThread;
      if (!Web_CopyThread(GObj_Deref(k)->parents, &copy)) return false;
      *entry = MergeParentCacheEntry{k, copy};
      ++w.cacheCount;
      Role_MarkObject(kRole_MergePoints, k, kNullMemRef, 0);
    }
  }
  // The replacement is given a permanent default name only when the removed object's label state
  // is above DefaultNumbered and its own is not. A label already beyond that state is left as it
  // is.
  const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(r)->kind);
  if (y && kind.labelAllowed && kind.labelAllowed(r) && GObj_Deref(r)->label.state > kLabelState_DefaultNumbered &&
      GObj_Deref(y)->label.state <= kLabelState_DefaultNumbered)
    Label_GetName(y, 0, kLabelState_DefaultPermanent, nullptr, 0, 0);
  const MergeRecord perform = *RecordAt(w, i);
  if (SplitMerge_PerformRecords(0, &perform, 1, nullptr, 0) != kUndoResult_OK) return false;
  // Advanced only after the record has succeeded, so Rollback takes back exactly the completed
  // records.
  w.performed = i + 1;
  return true;
}

// The bound is read again on every pass because ProcessRecord appends to the list. The loop ends
// when a record has been performed and nothing is left pending.
bool ProcessFrom(MergeWork& w, int32_t first) {
  for (int32_t i = first; i < w.recordCount; ++i)
    if (!ProcessRecord(w, i)) return false;
  return true;
}

bool IsTracedLocus(GObj gobj) {
  const int32_t relation = GObj_Deref(gobj)->relation;
  return relation == GeomLocus_C || relation == CustomTransformedPath_C;
}

// A locus whose drive point has come to define its own drive path cannot stand: it is
// deleted. Returns false when memory ran out; *appended says whether anything was added.
bool LocusCheck(MergeWork& w, GObj from, bool* appended) {
  *appended = false;
  // Dependents often share parents. Without this set, an object reached along many routes would be
  // expanded again for each of them.
  std::unordered_set<GObj> seen;
  std::vector<GObj> pending;
  const auto pushChildren = [&](GObj g) {
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->children, &n);
    for (WebShortType i = 0; i < n; ++i) pending.push_back(static_cast<GObj>(cells[i]));
  };
  // The search starts with the children, so the starting object itself is not tested.
  pushChildren(from);
  while (!pending.empty()) {
    const GObj g = pending.back();
    pending.pop_back();
    if (!seen.insert(g).second) continue;
    if (IsTracedLocus(g) && GObj_IsListed(GObj_Deref(g))) {
      const GObj path = GObj_GetParent(g, 1), driver = GObj_GetParent(g, 2);
      // For example, a point that drives a locus along a segment is merged so that the segment now
      // depends on that point: the path needs the driver and the driver needs the path.
      if (path && driver && GObj_HasAncestor(path, driver)) {
        const int32_t before = w.recordCount;
        // Passing the last index leaves no pending records to compare with; the seen set is what
        // keeps a locus from being appended twice in this walk.
        if (!Append(w, w.recordCount - 1, g, kNullMemRef)) return false;
        if (w.recordCount > before) *appended = true;
        // The children are not followed, since processing the deletion appends them.
        continue;
      }
    }
    pushChildren(g);
  }
  return true;
}

// chainLink is scratch space that GObj_ReachInListOrder leaves filled. It is cleared so that the
// object stands alone and not at the head of an old chain.
void RecomputeFrom(GObj gobj) {
  GObj_Deref(gobj)->chainLink = kNullMemRef;
  GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
}

// Takes back the records performed so far, writes the cached parents back, frees the cache
// and turns the reversed objects round again.
void Rollback(MergeWork& w) {
  // The records and cache entries are gathered into plain arrays because SplitMerge_PerformRecords
  // takes each of them as one contiguous run.
  std::vector<MergeRecord> records;
  for (int32_t i = 0; i < w.performed; ++i) records.push_back(*RecordAt(w, i));
  std::vector<MergeParentCacheEntry> cache;
  for (int32_t i = 0; i < w.cacheCount; ++i) cache.push_back(*CacheAt(w, i));
  // With no record performed no parents have changed, so the cached lists need not be written
  // back; their threads are still disposed of below.
  if (!records.empty())
    SplitMerge_PerformRecords(1, records.data(), static_cast<int32_t>(records.size()), cache.data(),
                              static_cast<int32_t>(cache.size()));
  for (MergeParentCacheEntry& e : cache) Web_DisposeThread(&e.parents);
  w.cacheCount = 0;
  // Runs after the records are taken back, so each object is again on its former parents when it
  // turns. Turning is its own inverse: t = 0.3 became 0.7 and becomes 0.3 again. Unlisted objects
  // are turned but not recomputed.
  for (int32_t i = w.reversedCount; i-- > 0;) {
    const GObj g = ReversedAt(w, i);
    ReverseGObj(g);
    if (GObj_IsListed(GObj_Deref(g))) RecomputeFrom(g);
  }
  w.reversedCount = 0;
}

void WriteGObjAtom(uint8_t** cursor, int32_t type, GObj gobj) {
  Undo_WriteAtomHeader(cursor, type, 4);
  Undo_WriteGObj(cursor, gobj);
}

// Records the merge as one performed step. False when the step cannot be allocated; then
// the working lists are untouched, for the rollback.
bool MakeUndoMergeStep(MergeWork& w, int32_t generaIndex, const MergeToRecord* mergeTo, GObj intersection,
                       int intersectionWasShown) {
  Porvane_Assert(w.recordCount > 0 || mergeTo, 2, "MakeUndoMergeStep called without data to undo");
  // Decided before the allocation, because the step's size depends on how many entries are kept.
  // The writing loop below must use the same flags.
  std::vector<char> keep(static_cast<size_t>(w.cacheCount), 0);
  int32_t kept = 0;
  for (int32_t i = 0; i < w.cacheCount; ++i)
    if (HasRepeatedParent(CacheAt(w, i)->gobj)) keep[static_cast<size_t>(i)] = 1, ++kept;
  int32_t atoms = 0;
  uint32_t bytes = 0;
  // These calls size the step and have to match the atoms written below in condition and payload
  // size. An atom added in one place must be added in the other.
  const auto count = [&](bool present, uint32_t size) {
    if (present) ++atoms, bytes += Undo_Checksize(size);
  };
  count(mergeTo != nullptr, kMergeToRecordBytes);
  count(w.recordCount > 0, kMergeRecordBytes * static_cast<uint32_t>(w.recordCount));
  count(kept > 0, kMergeCacheEntryBytes * static_cast<uint32_t>(kept));
  count(w.reversedCount > 0, 4u * static_cast<uint32_t>(w.reversedCount));
  count(intersection != kNullMemRef, 4);
  UndoStepSpec spec{mergeTo ? UndoMergePointToPathAtom : UndoMergeAtom, generaIndex, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor);
  // Nothing has been freed or handed over yet, so the caller can still roll back with the full
  // cache.
  if (!step) return false;
  if (mergeTo) {
    Undo_WriteAtomHeader(&cursor, UndoMergePointToPathAtom, kMergeToRecordBytes);
    MergeToRecord_Write(*mergeTo, cursor);
    // The writer takes the cursor by value, so it is moved on here by hand.
    cursor += kMergeToRecordBytes;
  }
  if (w.recordCount > 0) {
    Undo_WriteAtomHeader(&cursor, UndoMergeAtom, kMergeRecordBytes * static_cast<uint32_t>(w.recordCount));
    for (int32_t i = 0; i < w.recordCount; ++i) {
      const MergeRecord r = *RecordAt(w, i);
      Undo_PutWord(cursor, r.removed);
      Undo_PutWord(cursor + 4, r.replacement);
      Undo_PutWord(cursor + 8, static_cast<uint32_t>(r.hidden));
      cursor += kMergeRecordBytes;
    }
  }
  // Only children with a repeated parent need their old list. For the others, the replacement
  // occurs once and can be exchanged for the removed object again.
  if (kept > 0) {
    Undo_WriteAtomHeader(&cursor, UndoMergeParentCacheAtom, kMergeCacheEntryBytes * static_cast<uint32_t>(kept));
    for (int32_t i = 0; i < w.cacheCount; ++i) {
      if (!keep[static_cast<size_t>(i)]) continue;
      Undo_PutWord(cursor, CacheAt(w, i)->gobj);
      // The thread itself is stored, not a copy, so from here on it must not be disposed of
      // through the cache.
      Undo_PutWord(cursor + 4, CacheAt(w, i)->parents);
      cursor += kMergeCacheEntryBytes;
    }
  }
  for (int32_t i = 0; i < w.cacheCount; ++i)
    if (!keep[static_cast<size_t>(i)]) Web_DisposeThread(&CacheAt(w, i)->parents);
  w.cacheCount = 0;  // the step owns the threads it kept
  if (w.reversedCount > 0) {
    Undo_WriteAtomHeader(&cursor, UndoReversedGObjsAtom, 4u * static_cast<uint32_t>(w.reversedCount));
    for (int32_t i = 0; i < w.reversedCount; ++i) Undo_WriteGObj(&cursor, ReversedAt(w, i));
  }
  // An intersection that existed but was hidden is recorded as shown, a new one as created, so
  // that undo can tell the two apart.
  if (intersection)
    WriteGObjAtom(&cursor, intersectionWasShown ? UndoShownGObjsAtom : UndoCreatedGObjsAtom, intersection);
  UndoRegisterAllocatedStep(step, 0);
  return true;
}

// ---- the two merges, after any slide

struct MergeRequest {
  GObj moved;
  GObj destination;
  int32_t relation;  // 0 point into point; OnPath_C or PictureCenteredOnOnePoint_C
  int fromDrag;
  GObj intersection;
  int intersectionWasShown;
  DPoint before;  // the moved object's place to record for a merge onto a path or point
};

// Returns 1 when the merge stands and its undo step is registered. On failure, including failure
// to allocate the step, what was performed is rolled back and the result is 0.
int PerformTwoPoints(const MergeRequest& q) {
  const GObj p = q.moved, dest = q.destination;
  MergeWork w;
  bool ok = OpenWork(w);
  // Read before any record is performed; the point is put back here once it has left the sketch.
  const DPoint saved = Point_Data(p)->location;
  if (ok) {
    Assert_Lock(6, "MergeTwoPoints()");
    ok = Append(w, -1, p, dest) && ProcessFrom(w, 0);
    bool appended = false;
    if (ok) ok = LocusCheck(w, p, &appended);
    // Starts at the first unperformed record, so only the locus deletions and what they bring with
    // them are processed.
    if (ok && appended) ok = ProcessFrom(w, w.performed);
    // The point is out of the sketch now; undo shows it here.
    Point_DriveGeometryTo(p, saved.x, saved.y, 1, nullptr, 0);
    // Done on failure as well. A mark left behind would make the next merge skip caching that
    // child's parents.
    Role_UnmarkAll(kRole_MergePoints);
    Assert_Unlock(6);
    if (ok)
      ok = MakeUndoMergeStep(w, kUndoNoGenera, nullptr, q.intersection, q.intersectionWasShown);
    if (!ok) Rollback(w);
  }
  CloseWork(w);
  // After a merge from the menu the destination ends up selected, and after a failed one both
  // points. A drag leaves the selection alone.
  if (!q.fromDrag) {
    DeselectAll();
    if (!ok && GObj_IsListed(GObj_Deref(p))) Select(p);
    if (GObj_IsListed(GObj_Deref(dest))) Select(dest);
  }
  return ok ? 1 : 0;
}

int PerformMergeTo(const MergeRequest& q) {
  const GObj x = q.moved, t = q.destination;
  const MergeToRecord atom{x, t, q.relation, q.before};
  uint8_t bytes[kMergeToRecordBytes];
  MergeToRecord_Write(atom, bytes);
  // The merge is carried out by the undo atom's own procedure, with 0 to perform and 1 to take
  // back, so that first use, undo and redo share one path and one record layout.
  if (!UndoMergePointToPath(0, bytes)) {
    DeselectAll();
    if (!q.fromDrag) Select(x), Select(t);
    return 0;
  }
  MergeWork w;
  bool ok = OpenWork(w);
  if (ok) {
    bool appended = false;
    ok = LocusCheck(w, x, &appended);
    // The locus records are deletions and lead only to more deletions, so this route caches no
    // parents, turns nothing and sets no role marks.
    if (ok && appended) ok = ProcessFrom(w, 0);
    if (ok) ok = MakeUndoMergeStep(w, (GObj_Deref(t)->genus - 1) * 2, &atom, kNullMemRef, 0);
  }
  if (!ok) {
    // Taken back in the opposite order to the doing: first the locus deletions, then the merge
    // itself.
    if (w.records) Rollback(w);
    UndoMergePointToPath(1, bytes);
    DeselectAll();
    if (!q.fromDrag) Select(x), Select(t);
  }
  CloseWork(w);
  return ok ? 1 : 0;
}

int Perform(const MergeRequest& q) { return q.relation == 0 ? PerformTwoPoints(q) : PerformMergeTo(q); }

// ---- the slide of a menu merge

constexpr int32_t kSlideFrames = 25;
// 25 frames of 20 ms make a slide of about half a second when no frame is late.
constexpr int32_t kSlideFrameMs = 20;

// Allocated by KLOOGE_AnimatePointToLoc and freed by EndSlide. The request is kept by value
// because the merge runs long after the command that asked for it has returned.
struct Slide {
  Job job;  // first: the job procedure finds the slide through it
  Sketch* sketch;
  Listener* sketchListener;
  GObj object;
  bool picture;
  DPoint start, target;
  int32_t frame;
  int32_t late;
  OS_Tick deadline;
  MergeRequest request;
};
// The one slide in progress, or null. A new slide first completes this one.
Slide* gSlide = nullptr;
int32_t gSlideFramesShown = 0;

// Moves in equal steps: from 100 to 200, frame 5 of 25 shows 120. The last frame takes the target
// as given, so no rounding is left when the merge follows.
void ShowFrame(Slide* s, int32_t frame) {
  DPoint at = s->target;
  if (frame < kSlideFrames) {
    at.x = s->start.x + frame * (s->target.x - s->start.x) / kSlideFrames;
    at.y = s->start.y + frame * (s->target.y - s->start.y) / kSlideFrames;
  }
  // Invalidated before the move, while the object still has its old place, so that place is
  // redrawn too.
  Sketch_InvalidateGObj(s->object);
  if (s->picture)
    PictureGObj_DriveGeometryTo(s->object, at.x, at.y);
  else
    Point_DriveGeometryTo(s->object, at.x, at.y, 1, nullptr, 1);
  RecomputeFrom(s->object);
  s->frame = frame;
  ++gSlideFramesShown;
}

// Frees the slide, so nothing may read it afterwards. A null listener means the sketch is being
// disposed of and ends the listening itself.
void EndSlide(Slide* s) {
  if (s->job.queued) Job_Dequeue(&s->job);
  if (s->sketchListener) Listening_StopListeningToShouter(&s->sketch->listeners, s->sketchListener);
  if (gSlide == s) gSlide = nullptr;
  Porv_free(s);
}

// Shows the last frame and performs the merge.
void CompleteSlide(Slide* s) {
  // A tick can arrive while another sketch is active, so the slide's own sketch is made active for
  // the last frame and the merge.
  const ActiveSketch active(s->sketch);
  if (s->frame < kSlideFrames) ShowFrame(s, kSlideFrames);
  // Copied out because EndSlide frees the slide. Ending it first also means that no slide counts
  // as running while the merge is performed.
  const MergeRequest request = s->request;
  EndSlide(s);
  // Either object may have left the sketch during the slide; then the merge is dropped.
  const bool intact = GObj_IsListed(GObj_Deref(request.moved)) && GObj_IsListed(GObj_Deref(request.destination));
  if (intact) Perform(request);
}

int32_t SlideTick(Job* job, int32_t runToCompletion) {
  Slide* s = reinterpret_cast<Slide*>(job);
  // A key press, a mouse click or a request to finish jumps to the end; the merge is hurried, not
  // cancelled. 0 is returned because the job has been freed with the slide, 1 while it goes on.
  if (runToCompletion || OS_UserAborted(kUserAbort_KeyPress | kUserAbort_MouseClick)) {
    CompleteSlide(s);
    return 0;
  }
  // A tick that comes more than a frame late makes the slide skip frames from then on.
  if (s->frame > 0 && OS_Ticks_DeadlinePassed(s->deadline)) ++s->late;
  // late is never reset. At frame 4 the first late tick gives 4 + 1 + 1 = 6, and the next tick,
  // even if on time, gives 8. The first frame is exempt because no deadline has been set yet.
  const int32_t next = std::min(kSlideFrames, s->frame + 1 + (s->frame > 0 ? s->late : 0));
  if (next >= kSlideFrames) {
    CompleteSlide(s);
    return 0;
  }
  {
    const ActiveSketch active(s->sketch);
    ShowFrame(s, next);
  }
  // The allowance is two periods, 40 ms, from the end of this frame.
  OS_Ticks_SetDeadline(&s->deadline, 2 * kSlideFrameMs);
  return 1;
}

void SlideSketchListener(void*, void* data, int32_t message) {
  // When the sketch goes away the slide is dropped without its merge.
  if (message != kSketchMessage_Disposing) return;
  Slide* s = static_cast<Slide*>(data);
  s->sketchListener = nullptr;  // the shouter stops it
  EndSlide(s);
}

// Slides the object from its place onto the target, then performs the request. The merge is
// performed at once when no slide can be started.
int KLOOGE_AnimatePointToLoc(GObj gobj, const DPoint& target, const MergeRequest& request) {
  MergeAnimation_Finish();  // one slide at a time
  auto* s = static_cast<Slide*>(Porv_malloc(sizeof(Slide), "KLOOGE_AnimatePointToLoc"));
  if (!s) return Perform(request);
  *s = Slide{};
  s->sketch = gSketch;
  s->object = gobj;
  s->picture = GObj_Deref(gobj)->kind == PictureKind;
  // A picture's place is the top left corner of its bounds, so its start and target are corners,
  // not centres.
  if (s->picture)
    s->start = DPoint{static_cast<double>(GObj_Deref(gobj)->bounds.left), static_cast<double>(GObj_Deref(gobj)->bounds.top)};
  else
    s->start = Point_Data(gobj)->location;
  s->target = target;
  s->request = request;
  s->sketchListener = Listening_ListenToShouter(&gSketch->listeners, s, SlideSketchListener);
  if (!s->sketchListener) {
    Porv_free(s);
    return Perform(request);
  }
  GObj_Deref(gobj)->chainLink = kNullMemRef;
  gSlide = s;
  gSlideFramesShown = 0;
  Job_QueueFixedPeriod(&s->job, SlideTick, 0, kSlideFrameMs, "MergeSlide");
  // 1 here means that the slide has started. The merge comes later, and its result is not reported
  // to this caller.
  return 1;
}

}  // namespace

int MergeAnimation_IsRunning() { return gSlide != nullptr; }

// Completes the slide at once, merge included; without a slide it does nothing.
void MergeAnimation_Finish() {
  if (gSlide) CompleteSlide(gSlide);
}

// Kept after the slide ends and set to 0 when the next one starts.
int32_t MergeAnimation_FramesShown() { return gSlideFramesShown; }

// In a drag the merge is performed at once and the result is its outcome. Otherwise the point
// slides to the destination first.
int MergeTwoPoints(GObj point, GObj destination, int fromDrag, GObj createdIntersection, int intersectionWasShown) {
  const MergeRequest request{point, destination, 0, fromDrag, createdIntersection, intersectionWasShown, DPoint{}};
  if (!fromDrag) return KLOOGE_AnimatePointToLoc(point, Point_Data(destination)->location, request);
  return Perform(request);
}

int MergePointToPathOrPictureToPoint(GObj moved, GObj destination, int32_t relation, const DPoint* location) {
  // A location is passed only for a drag, so its presence also serves as the fromDrag flag.
  MergeRequest request{moved, destination, relation, location != nullptr, kNullMemRef, 0, DPoint{}};
  DPoint target{};
  if (relation == PictureCenteredOnOnePoint_C) {
    const INT_Rect& b = GObj_Deref(moved)->bounds;
    request.before = DPoint{static_cast<double>(b.left), static_cast<double>(b.top)};
    const DPoint centre = Point_Data(destination)->location;
    // The corner that puts the picture's centre on the point: a picture 40 wide and 20 high
    // centred on (100, 100) goes to (80, 90).
    target = DPoint{centre.x - (b.right - b.left) / 2.0, centre.y - (b.bottom - b.top) / 2.0};
  } else {
    Porvane_Assert(GObj_Deref(moved)->kind == PointKind, 2,
                   "MergePointToPathOrPictureToPoint() called with non-point.");
    const DPoint at = Point_Data(moved)->location;
    request.before = location ? *location : at;
    // Stands when the path has no nearest-point procedure; the slide then stays in place.
    target = at;
    if (const PathKindProcs* row = PathAPI_RowOf(destination); row && row->getNearestPoint)
      row->getNearestPoint(destination, &at, &target, nullptr, nullptr);
  }
  if (!location) return KLOOGE_AnimatePointToLoc(moved, target, request);
  return Perform(request);
}

int MergeDrag_DoMerge(GObj point, const DPoint* location, GObj destination, GObj secondDestination,
                      int32_t relation) {
  Motion_ReleaseGObjFromMotion(point, 1, 1);
  // These two relations need one destination and no constructed point, so they are handed on
  // before the code for points and intersections.
  if (relation == OnPath_C || relation == PictureCenteredOnOnePoint_C) {
    Porvane_Assert(secondDestination == kNullMemRef, 2,
                   "MergeDrag_DoMerge() finds corrupt parentage for OnPath_C/PictureOnOnePoint_C");
    return MergePointToPathOrPictureToPoint(point, destination, relation, location);
  }
  GObj into = destination;
  GObj intersection = kNullMemRef;
  int wasShown = 0;
  if (relation == 0) {
    Porvane_Assert(GObj_Deref(destination)->kind == PointKind, 2,
                   "MergeDrag_DoMerge() assumes we're merging to a point but we're not");
  } else {
    WebThread parents = kEmptyThread, data = kEmptyThread;
    if (!Web_AddCellToThread(&parents, destination) || !Web_AddCellToThread(&parents, secondDestination)) {
      Web_DisposeThread(&parents);
      return 0;
    }
    // This relation needs extra data, built from the place the point was dragged to. It must be
    // read before the point is driven back to location below.
    if (relation == InterApproxPathStitchedPath_C) {
      const DPoint at = Point_Data(point)->location;
      const double xy[2] = {at.x, at.y};
      if (!PathPair_BuildStitchIntersectionDataThread(destination, secondDestination, xy, &data)) {
        Web_DisposeThread(&parents);
        Web_DisposeThread(&data);
        return 0;
      }
    }
    uint16_t flags = 0;
    into = GObj_CreateFromRelation(relation, nullptr, parents, data, 1, 0, &flags);
    if (!into) return 0;
    // Three cases: a new intersection, or a hidden one now shown, is remembered for undo and for
    // failure. One that was already visible is not this merge's doing and is left out.
    if (!(flags & kConstructFlag_Existing) || (flags & kConstructFlag_Shown)) {
      GObj_reconstrainAndRedraw(into);
      intersection = into;
      wasShown = (flags & kConstructFlag_Existing) != 0;
    }
  }
  // MergeTwoPoints records the point's present place as the one undo returns to, so the point is
  // first put back at the given location.
  Point_DriveGeometryTo(point, location->x, location->y, 1, nullptr, 1);
  const int ok = MergeTwoPoints(point, into, 1, intersection, wasShown);
  // A shown intersection is hidden again. A created one is disposed of only if it is still listed
  // and nothing depends on it.
  if (!ok && intersection) {
    // Nothing changes when the merge fails: the intersection made for it goes again.
    if (wasShown)
      GObj_alterVisibilityIfChanged(intersection, 2, 0);
    else if (GObj_IsListed(GObj_Deref(intersection)) && GObj_Deref(intersection)->children == kEmptyThread)
      GObj_dispose(intersection, 1, 1);
  }
  if (ok) OS_AfterMergeHook();
  return ok;
}

void SplitMerge_MoveChildrenAfterParents(GObj gobj, int32_t moveSelf, int32_t) {
  if (GObj_IsListed(GObj_Deref(gobj))) {
    if (moveSelf) {
      // With the object at 5 and its parents at 3 and 8, it moves to just after 8. If all its
      // listed parents stand before it, it stays.
      const GObj latest = LatestListedParent(gobj);
      if (latest && GObj_Deref(latest)->listOrder > GObj_Deref(gobj)->listOrder) {
        GObj_RelinkAfter(gobj, latest);
        ++gSketch->topologyCounter;
      }
    }
    // Runs even when the object has not moved here, since the caller may have moved it already.
    MoveDescendantsItPassed(gobj);
  }
  // Children re-parented onto an object that stands after them follow it.
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &n);
  for (WebShortType i = 0; i < n; ++i)
    GObj_MoveChildAfterAllParents(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i)));
}

// An object does not count as its own descendant.
int isDescendant(GObj gobj, GObj possibleAncestor) {
  return gobj != possibleAncestor && GObj_HasAncestor(gobj, possibleAncestor) ? 1 : 0;
}
