// DList: the intrusive doubly linked list. The header's front and back and every node's
// links agree at all times; removal leaves the removed node's own links untouched.
#include "porvane/dlist.h"

#include "porvane/debug/porv_assert.h"

// Links nodes owned by the caller into a chain that can be walked from either end. Pushes set the
// new node's links, then patch its neighbour or, in an empty list, the other end of the header.
// Pops and removal share one unlinking step. The header must be initialised first, since the other
// calls read front or back.
void DList_Init(DList* list) { list->front = list->back = nullptr; }

void DList_PushBack(DList* list, DListNode* node) {
  node->next = nullptr;
  node->prev = list->back;
  if (list->back) list->back->next = node; else list->front = node;
  list->back = node;
}

void DList_PushFront(DList* list, DListNode* node) {
  node->prev = nullptr;
  node->next = list->front;
  if (list->front) list->front->prev = node; else list->back = node;
  list->front = node;
}

namespace {
// A missing neighbour means the node is at that end, so the header is patched instead; a sole node
// leaves both ends null. The node must be on this list, or the wrong header could be changed.
DListNode* Unlink(DList* list, DListNode* node) {
  if (node->prev) node->prev->next = node->next; else list->front = node->next;
  if (node->next) node->next->prev = node->prev; else list->back = node->prev;
  return node;
}
}  // namespace

DListNode* DList_PopFront(DList* list) { return list->front ? Unlink(list, list->front) : nullptr; }

DListNode* DList_PopBack(DList* list) { return list->back ? Unlink(list, list->back) : nullptr; }

DListNode* DList_RemoveNode(DList* list, DListNode* node) {
  // This check walks the list, so removing a given node takes linear time, while pops don't
  // search.
  Porvane_Assert(DList_ContainsNode(list, node), 2, "DList_RemoveNode asked to remove a non-existent node!");
  return Unlink(list, node);
}

int DList_ContainsNode(const DList* list, const DListNode* node) {
  for (const DListNode* n = list->front; n; n = n->next)
    if (n == node) return 1;
  return 0;
}

int32_t DList_GetCount(const DList* list) {
  int32_t forward = 0, backward = 0;
  for (const DListNode* n = list->front; n; n = n->next) ++forward;
  for (const DListNode* n = list->back; n; n = n->prev) ++backward;
  // The two walks follow next and prev separately, so a break in one chain shows as unequal
  // counts.
  Porvane_Assert(forward == backward, 2, "DList_GetCount");
  return forward;
}
