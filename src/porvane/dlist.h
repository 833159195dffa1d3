// DList: an intrusive doubly linked list. A node is any record that begins with a DListNode
// (derive from it); the list owns nothing, the caller owns the nodes.
#pragma once

#include <cstdint>

struct DListNode {
  DListNode* next;
  DListNode* prev;
};

struct DList {
  DListNode* front;
  DListNode* back;
};

// Empties the header.
void DList_Init(DList* list);
// Appends the node; its next becomes null.
void DList_PushBack(DList* list, DListNode* node);
// Inserts the node in front; its prev becomes null.
void DList_PushFront(DList* list, DListNode* node);
// Unlinks and returns the front (back) node, null when the list is empty.
DListNode* DList_PopFront(DList* list);
DListNode* DList_PopBack(DList* list);
// Unlinks the node and returns it; fatal when it is not on the list. The node's own links
// are left as they were.
DListNode* DList_RemoveNode(DList* list, DListNode* node);
// 1 when the node is on the list.
int DList_ContainsNode(const DList* list, const DListNode* node);
// The number of nodes; fatal when the counts from the front and from the back disagree.
int32_t DList_GetCount(const DList* list);

inline bool DList_IsEmpty(const DList* list) { return list->front == nullptr; }
inline DListNode* DList_Front(const DList* list) { return list->front; }
inline DListNode* DList_Back(const DList* list) { return list->back; }
