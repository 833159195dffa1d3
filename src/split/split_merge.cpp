// Reordering after a move. The list was in dependency order before the object moved, so the
// only objects out of place are its descendants that it passed; they lie after the first of
// its children that precedes it. One forward walk from there to the object, stamping as it
// goes, finds them all (a descendant's parents come before it), and moving each to after the
// previous one keeps their own order. Nothing is allocated.
#include "split/split_merge.h"

#include "gobjdefs/gobj_list.h"
#include "porvane/debug/debug_locks.h"
#include "sketch/sketch.h"

namespace {
bool HasStampedParent(const GObjRecord* rec, uint32_t stamp) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
  for (WebShortType i = 0; i < count; ++i)
    if (GObj_Deref(static_cast<GObj>(cells[i]))->stamp == stamp) return true;
  return false;
}
}  // namespace

void SplitMerge_MoveChildrenAfterParents(GObj gobj, int32_t, int32_t) {
  GObjRecord* rec = GObj_Deref(gobj);
  const uint32_t key = rec->listOrder;
  GObj start = kNullMemRef;
  uint32_t startKey = key;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(rec->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObjRecord* c = GObj_Deref(static_cast<GObj>(children[i]));
    if (GObj_IsListed(c) && c->listOrder < startKey) {
      startKey = c->listOrder;
      start = static_cast<GObj>(children[i]);
    }
  }
  if (!start) return;
  Assert_Lock(1, "SplitMerge_MoveChildrenAfterParents()");
  const uint32_t stamp = Sketch_NextStamp();
  rec->stamp = stamp;
  GObj insertAfter = gobj;
  for (GObj g = start; g && g != gobj;) {
    GObjRecord* r = GObj_Deref(g);
    const GObj next = r->nextInSketch;
    if (HasStampedParent(r, stamp)) {
      r->stamp = stamp;
      GObj_RelinkAfter(g, insertAfter);
      insertAfter = g;
    }
    g = next;
  }
  Assert_Unlock(1);
}
