// Recomputation. GObj_constrain runs for every affected object on every drag frame, so it
// reads the relation row once, tests the parents' defined flags in one pass over the parents'
// cells and allocates nothing.
//
// Descendants are found by a walk over children threads from the roots, stamping what it
// reaches with a fresh stamp (no clearing pass), so it visits only the affected objects,
// never the rest of the list. The walk strings them on their chain links in the order it
// finds them; when that is not list order (the list's order keys say so at once), they are
// sorted by key in the sketch's reused scratch, or, when no room can be had for that, put
// in order by one pass over the list that takes the stamped objects.
#include "gobjdefs/gobj_constrain.h"

#include <algorithm>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_list.h"
#include "split/split_merge.h"
#include "sketch/sketch.h"
#include "sketch/traversal_scratch.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"

void GObj_constrain(GObj gobj, INT_Rect* rect, int updateLabel) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->SObjIndex != kNotAScriptObject) {
    Porvane_Assert(0, 1, "Imagine my surprise to discover a SObj being GObj_constrained! Please report what you just did asap.");
    return;
  }
  ++rec->changeCount;
  const ConstraintRecord& row = Constraint_Row(rec->relation);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  int32_t defined = 1;
  if (row.flags & kConstraintFlag_UndefinedWithParent)
    for (WebShortType i = 0; i < count; ++i)
      if (!GObj_Deref(static_cast<GObj>(parents[i]))->defined) {
        defined = 0;
        break;
      }
  rec->defined = defined;
  if (defined && row.proc) row.proc(gobj, parents);
  if (updateLabel && rec->label.shown) {
    const GObjFlagProc labelAllowed = GObjKind_Row(rec->kind).labelAllowed;
    if (labelAllowed && labelAllowed(gobj)) Label_Constrain(gobj);
  }
  if (rect) GObj_UnionBounds(rect, gobj);
}

void GObj_reconstrainAndRedraw(GObj gobj) {
  Sketch_InvalidateGObj(gobj);
  GObj_constrain(gobj, nullptr, 1);
  Sketch_InvalidateGObj(gobj);
}

namespace {

// Puts the chain that starts after `before` (or at *head when before is none) in list order
// by sorting the objects' keys; false when no room can be had for the sort.
bool SortChainByKey(GObj* head, GObj before, int32_t count) {
  uint64_t* keys = reinterpret_cast<uint64_t*>(TraversalScratch_Reserve(2u * static_cast<uint32_t>(count)));
  if (!keys) return false;
  int32_t n = 0;
  for (GObj g = before ? GObj_Deref(before)->chainLink : *head; g; g = GObj_Deref(g)->chainLink)
    keys[n++] = (static_cast<uint64_t>(GObj_Deref(g)->listOrder) << 32) | g;
  std::sort(keys, keys + n);
  GObj* link = before ? &GObj_Deref(before)->chainLink : head;
  for (int32_t i = 0; i < n; ++i) {
    const GObj g = static_cast<GObj>(keys[i] & 0xFFFFFFFFu);
    *link = g;
    link = &GObj_Deref(g)->chainLink;
  }
  *link = kNullMemRef;
  return true;
}

// The same without memory: one pass over the list from `from`, taking the stamped objects.
int32_t ChainStampedInListOrder(GObj* head, GObj before, GObj from, uint32_t stamp) {
  GObj* link = before ? &GObj_Deref(before)->chainLink : head;
  int32_t n = before ? 1 : 0;
  for (GObj g = from; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    if (rec->stamp != stamp) continue;
    *link = g;
    link = &rec->chainLink;
    ++n;
  }
  *link = kNullMemRef;
  return n;
}

}  // namespace

int32_t GObj_BuildDescendentsArgList(GObj* head, int singleRoot) {
  Assert_Locked(0);
  Assert_Lock(1, "GObj_BuildDescendentsArgList()");
  const uint32_t stamp = Sketch_NextStamp();
  const GObj root = *head;
  GObjRecord* rootRec = GObj_Deref(root);
  const bool single = singleRoot || rootRec->chainLink == kNullMemRef;

  // The chain so far runs from *head to last; the walk takes the children of each object of
  // the chain in turn and appends those not reached before.
  GObj last = root;
  int32_t count = 0;
  bool inOrder = true;
  uint32_t lastKey = 0;
  if (single) {
    rootRec->stamp = stamp;
    rootRec->chainLink = kNullMemRef;
    count = 1;
  } else {
    for (GObj g = root; g; g = GObj_Deref(g)->chainLink) {
      GObjRecord* rec = GObj_Deref(g);
      rec->stamp = stamp;
      if (!GObj_IsListed(rec) || rec->listOrder <= lastKey) inOrder = false;
      lastKey = rec->listOrder;
      last = g;
      ++count;
    }
  }
  for (GObj at = root; at; at = GObj_Deref(at)->chainLink) {
    WebShortType n = 0;
    const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(at)->children, &n);
    for (WebShortType i = 0; i < n; ++i) {
      const GObj child = static_cast<GObj>(children[i]);
      GObjRecord* rec = GObj_Deref(child);
      if (rec->stamp == stamp || !GObj_IsListed(rec)) continue;
      rec->stamp = stamp;
      rec->chainLink = kNullMemRef;
      GObj_Deref(last)->chainLink = child;
      last = child;
      ++count;
      if (rec->listOrder <= lastKey) inOrder = false;
      lastKey = rec->listOrder;
    }
  }

  if (!inOrder) {
    // A single root stays first; of several roots, only those in the list are kept, as a
    // walk over the list would find them.
    const GObj before = single ? root : kNullMemRef;
    if (!single) {
      GObj* link = head;
      count = 0;
      for (GObj g = *head; g;) {
        const GObj next = GObj_Deref(g)->chainLink;
        if (GObj_IsListed(GObj_Deref(g))) {
          *link = g;
          link = &GObj_Deref(g)->chainLink;
          ++count;
        }
        g = next;
      }
      *link = kNullMemRef;
    }
    const int32_t sorted = single ? count - 1 : count;
    if (sorted > 1 && !SortChainByKey(head, before, sorted))
      count = ChainStampedInListOrder(head, before,
                                      single && GObj_IsListed(rootRec) ? rootRec->nextInSketch : gSketch->objectListHead,
                                      stamp);
  }
  Assert_Unlock(1);
  return count;
}

void GObj_reconstrainAndRedrawGObjAndDescendents(GObj gobj) {
  Assert_Lock(0, "GObj_reconstrainAndRedrawGObjAndDescendents()");
  GObj head = gobj;
  GObj_BuildDescendentsArgList(&head, 1);
  for (GObj g = head; g; g = GObj_Deref(g)->chainLink) GObj_reconstrainAndRedraw(g);
  Assert_Unlock(0);
}

void GObj_ReconstrainAndRedrawList(GObj first, int chain, MemRef affectList) {
  if (chain) {
    Assert_Locked(0);
    for (GObj g = first; g; g = GObj_Deref(g)->chainLink) GObj_reconstrainAndRedraw(g);
    return;
  }
  if (!affectList) return;
  const uint32_t cells = GMem_GetHandleSize(affectList) / sizeof(GObj);
  for (uint32_t i = 0; i < cells; ++i) {
    const GObj g = GMem_Ptr<const GObj>(affectList)[i];  // read again: a procedure may allocate
    if (!g) break;
    GObj_reconstrainAndRedraw(g);
  }
}

MemRef GObj_BuildDescendentsAffectList(GObj gobj) {
  Assert_Lock(0, "GObj_BuildDescendentsAffectList()");
  GObj head = gobj;
  const int32_t count = GObj_BuildDescendentsArgList(&head, 1);
  const MemRef list = GMem_NewHandle(static_cast<uint32_t>(count + 1) * sizeof(GObj), 0,
                                     "GObj_BuildDescendentsAffectList:ArgList", 0);
  if (list) {
    GObj* cells = GMem_Ptr<GObj>(list);
    int32_t i = 0;
    for (GObj g = head; g; g = GObj_Deref(g)->chainLink) cells[i++] = g;
    cells[i] = kNullMemRef;
  }
  Assert_Unlock(0);
  return list;
}

void GObj_MoveChildAfterAllParents(GObj child) {
  // The order keys name the parent that lies last at once; parents outside the list are
  // not in the way.
  GObjRecord* rec = GObj_Deref(child);
  if (!GObj_IsListed(rec)) return;
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  GObj lastParent = kNullMemRef;
  uint32_t lastKey = 0;
  for (WebShortType i = 0; i < count; ++i) {
    const GObjRecord* p = GObj_Deref(static_cast<GObj>(parents[i]));
    if (GObj_IsListed(p) && (!lastParent || p->listOrder > lastKey)) {
      lastParent = static_cast<GObj>(parents[i]);
      lastKey = p->listOrder;
    }
  }
  if (!lastParent || lastKey < rec->listOrder) return;
  GObj_RelinkAfter(child, lastParent);
  SplitMerge_MoveChildrenAfterParents(child, 1, 0);
}

void GObj_ReverseArgChain(GObj* head) {
  Assert_Locked(0);
  GObj reversed = kNullMemRef;
  for (GObj g = *head; g;) {
    GObjRecord* rec = GObj_Deref(g);
    const GObj next = rec->chainLink;
    rec->chainLink = reversed;
    reversed = g;
    g = next;
  }
  *head = reversed;
}

void GObj_RecomputeAffectedList(MemRef list, INT_Rect* rect, int skipOldBounds) {
  INT_Rect area = kEmptyRect;
  const uint32_t entries = GMem_GetHandleSize(list) / sizeof(AffectedEntry);
  for (uint32_t i = 0; i < entries; ++i) {
    const AffectedEntry entry = GMem_Ptr<const AffectedEntry>(list)[i];
    if (!entry.gobj) break;
    const bool redrawOnly = (entry.flags & kAffected_RedrawOnly) && !(entry.flags & kAffected_Recompute);
    if (redrawOnly) {
      GObj_UnionBounds(&area, entry.gobj);
      continue;
    }
    if (!skipOldBounds) GObj_UnionBounds(&area, entry.gobj);
    GObj_constrain(entry.gobj, &area, 1);
  }
  Sketch_InvalidateRect(&area);
  if (rect) {
    Sketch_InvalidateRect(rect);
    *rect = area;
  }
}

namespace {

// One tour of either direction. It keeps its own stack, so a callback may do anything but
// start another tour of the same direction (which the debug lock reports); an object is
// pushed once for every path that reaches it.
struct TourStack {
  MemRef block = kNullMemRef;
  uint32_t capacity = 0;
  uint32_t depth = 0;
  ~TourStack() {
    if (block) GMem_DisposeHandle(block);
  }
  bool Push(GObj g) {
    if (depth == capacity) {
      const uint32_t grown = capacity ? capacity * 2 : 64;
      if (!block) {
        block = GMem_NewHandle(grown * sizeof(GObj), 0, "TourFamily()", 0);
        if (!block) return false;
      } else if (!GMem_SetHandleSize(&block, grown * sizeof(GObj), 0)) {
        return false;
      }
      capacity = grown;
    }
    GMem_Ptr<GObj>(block)[depth++] = g;
    return true;
  }
  GObj Pop() { return GMem_Ptr<GObj>(block)[--depth]; }
};

WebThread FamilyOf(GObj g, bool up) { return up ? GObj_Deref(g)->parents : GObj_Deref(g)->children; }

// The plain recursion, for when the stack cannot grow.
GObj FamilyMember(WebThread family, WebShortType count, WebShortType i, bool up);

void TourRecursively(GObj g, bool up, TourProc callback, void* data) {
  if (!callback(g, data)) return;
  const WebThread family = FamilyOf(g, up);
  WebShortType count = 0;
  Web_GetThreadLength(family, &count);
  for (WebShortType i = 0; i < count; ++i) TourRecursively(FamilyMember(family, count, i, up), up, callback, data);
}

// Member i of the family in visiting order: parents last first, children first first.
GObj FamilyMember(WebThread family, WebShortType count, WebShortType i, bool up) {
  return static_cast<GObj>(Web_GetCellFromThread(family, up ? static_cast<WebShortType>(count - 1 - i) : i));
}

// Makes the object's family the next objects visited: pushed so that they pop in visiting
// order, or, when the stack cannot grow, toured at once by recursion, which visits them in
// the same order.
void VisitFamilyNext(TourStack& stack, GObj g, bool up, TourProc callback, void* data) {
  const WebThread family = FamilyOf(g, up);
  WebShortType count = 0;
  Web_GetThreadLength(family, &count);
  const uint32_t base = stack.depth;
  bool pushed = true;
  for (WebShortType i = count; i-- > 0 && pushed;) pushed = stack.Push(FamilyMember(family, count, i, up));
  if (pushed) return;
  stack.depth = base;
  for (WebShortType i = 0; i < count; ++i) TourRecursively(FamilyMember(family, count, i, up), up, callback, data);
}

void Tour(bool up, int includeSelf, GObj gobj, TourProc callback, void* data) {
  const int32_t lock = up ? 2 : 3;
  if (Assert_IsLockHeld(lock)) {
    // The outer tour's stack is not this one's, but its callback would be re-entered
    // unexpectedly; the nested tour is refused.
    Porvane_Assert(0, 1, "TourFamily() callbacks have launched a recursive tour themselves. See TourAncestors() code comment.");
    return;
  }
  Assert_Lock(lock, up ? "TourAncestors()" : "TourDescendants()");
  TourStack stack;
  if (!includeSelf)
    VisitFamilyNext(stack, gobj, up, callback, data);
  else if (!stack.Push(gobj))
    TourRecursively(gobj, up, callback, data);
  while (stack.depth) {
    const GObj g = stack.Pop();
    if (callback(g, data)) VisitFamilyNext(stack, g, up, callback, data);
  }
  Assert_Unlock(lock);
}

}  // namespace

void TourAncestors(int includeSelf, GObj gobj, TourProc callback, void* data) { Tour(true, includeSelf, gobj, callback, data); }

void TourDescendants(int includeSelf, GObj gobj, TourProc callback, void* data) {
  Tour(false, includeSelf, gobj, callback, data);
}
