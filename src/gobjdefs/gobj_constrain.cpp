// Recomputation. GObj_constrain runs for every affected object on every drag frame, so it
// reads the relation row once, tests the parents' defined flags in one pass over the parents'
// cells and allocates nothing. Descendants are gathered by the object list's one walk
// (gobjdefs/gobj_list.h), which visits only the affected objects.
#include "gobjdefs/gobj_constrain.h"

#include <algorithm>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain_inline.h"
#include "gobjdefs/gobj_list.h"
#include "split/split_merge.h"
#include "sketch/sketch.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"

void GObj_constrain(GObj gobj, INT_Rect* rect, int updateLabel) {
  GObj_constrainRecord(gobj, GObj_Deref(gobj), rect, updateLabel);
}

void GObj_ReportScriptObjectConstrained() {
  Porvane_Assert(0, 1, "Imagine my surprise to discover a SObj being GObj_constrained! Please report what you just did asap.");
}

void GObj_ConstrainShownLabel(GObj gobj, GObjRecord* rec) {
  const GObjFlagProc labelAllowed = GObjKind_Row(rec->kind).labelAllowed;
  if (labelAllowed && labelAllowed(gobj)) Label_Constrain(gobj);
}

void GObj_constrainRecord(GObj gobj, GObjRecord* rec, INT_Rect* rect, int updateLabel) {
  if (GObj_ConstrainRecordInline(gobj, rec, updateLabel) && rect) GObj_UnionRecordBounds(rect, gobj, rec);
}

void GObj_reconstrainAndRedraw(GObj gobj) {
  Sketch_InvalidateGObj(gobj);
  GObj_constrain(gobj, nullptr, 1);
  Sketch_InvalidateGObj(gobj);
}

int32_t GObj_BuildDescendentsArgList(GObj* head, int singleRoot) {
  return GObj_ReachInListOrder(head, singleRoot || GObj_Deref(*head)->chainLink == kNullMemRef, nullptr, nullptr);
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
    GObjRecord* rec = GObj_Deref(entry.gobj);
    const bool redrawOnly = (entry.flags & kAffected_RedrawOnly) && !(entry.flags & kAffected_Recompute);
    if (redrawOnly) {
      GObj_UnionRecordBounds(&area, entry.gobj, rec);
      continue;
    }
    if (!skipOldBounds) GObj_UnionRecordBounds(&area, entry.gobj, rec);
    GObj_constrainRecord(entry.gobj, rec, &area, 1);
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

// Member i of the family in visiting order: the start's own family (when the tour leaves the
// start out) first member first, every visited object's family last member first.
GObj FamilyMember(WebThread family, WebShortType count, WebShortType i, bool firstFirst) {
  return static_cast<GObj>(Web_GetCellFromThread(family, firstFirst ? i : static_cast<WebShortType>(count - 1 - i)));
}

// The plain recursion, for when the stack cannot grow.
void TourRecursively(GObj g, bool up, TourProc callback, void* data) {
  if (!callback(g, data)) return;
  const WebThread family = FamilyOf(g, up);
  WebShortType count = 0;
  Web_GetThreadLength(family, &count);
  for (WebShortType i = 0; i < count; ++i) TourRecursively(FamilyMember(family, count, i, false), up, callback, data);
}

// Makes the object's family the next objects visited: pushed so that they pop in visiting
// order, or, when the stack cannot grow, toured at once by recursion, which visits them in
// the same order.
void VisitFamilyNext(TourStack& stack, GObj g, bool up, bool firstFirst, TourProc callback, void* data) {
  const WebThread family = FamilyOf(g, up);
  WebShortType count = 0;
  Web_GetThreadLength(family, &count);
  const uint32_t base = stack.depth;
  bool pushed = true;
  for (WebShortType i = count; i-- > 0 && pushed;) pushed = stack.Push(FamilyMember(family, count, i, firstFirst));
  if (pushed) return;
  stack.depth = base;
  for (WebShortType i = 0; i < count; ++i)
    TourRecursively(FamilyMember(family, count, i, firstFirst), up, callback, data);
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
    VisitFamilyNext(stack, gobj, up, true, callback, data);
  else if (!stack.Push(gobj))
    TourRecursively(gobj, up, callback, data);
  while (stack.depth) {
    const GObj g = stack.Pop();
    if (callback(g, data)) VisitFamilyNext(stack, g, up, false, callback, data);
  }
  Assert_Unlock(lock);
}

}  // namespace

void TourAncestors(int includeSelf, GObj gobj, TourProc callback, void* data) { Tour(true, includeSelf, gobj, callback, data); }

void TourDescendants(int includeSelf, GObj gobj, TourProc callback, void* data) {
  Tour(false, includeSelf, gobj, callback, data);
}
