// Reordering after a move. The list was in dependency order before the object moved down, so
// the only objects out of place are its descendants that it passed, and every one of them is
// reached from it through descendants that it passed too (a descendant's parents come before
// it). The object list's walk gathers exactly those in list order, and moving each to after
// the previous one keeps their own order. Nothing is allocated but the walk's sort buffer.
#include "split/split_merge.h"

#include "gobjdefs/gobj_list.h"
#include "porvane/debug/debug_locks.h"

namespace {
// Follows only into descendants that lie before the moved object.
int LiesBefore(GObj child, GObj, void* limit) {
  return GObj_Deref(child)->listOrder < *static_cast<const uint32_t*>(limit);
}
}  // namespace

void SplitMerge_MoveChildrenAfterParents(GObj gobj, int32_t, int32_t) {
  GObjRecord* rec = GObj_Deref(gobj);
  uint32_t limit = rec->listOrder;
  bool passed = false;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(rec->children, &count);
  for (WebShortType i = 0; i < count && !passed; ++i) {
    const GObjRecord* c = GObj_Deref(static_cast<GObj>(children[i]));
    passed = GObj_IsListed(c) && c->listOrder < limit;
  }
  if (!passed) return;
  Assert_Lock(0, "SplitMerge_MoveChildrenAfterParents()");
  GObj head = gobj;
  GObj_ReachInListOrder(&head, 1, LiesBefore, &limit);
  // Relinking gives new keys, but the chain holds the order taken before.
  GObj insertAfter = gobj;
  for (GObj g = GObj_Deref(gobj)->chainLink; g;) {
    const GObj next = GObj_Deref(g)->chainLink;
    GObj_RelinkAfter(g, insertAfter);
    insertAfter = g;
    g = next;
  }
  Assert_Unlock(0);
}
