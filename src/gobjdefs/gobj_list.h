// The current sketch's object list: objects linked through prevInSketch and nextInSketch in
// dependency order, each carrying an order key (listOrder) that grows along the list, so
// that "comes before" is one comparison and a set of objects can be put in list order by
// sorting its keys. This module owns the keys and the one walk that gathers the objects
// reached from some roots in list order; every other module only reads keys.
#pragma once

#include "gobjdefs/gobj.h"

// addGObjToSketch's "after" for appending at the tail; 0 inserts at the head.
constexpr GObj kAddAtTail = kGObjUnlinked;

// Links the object into the current sketch's list (after = kAddAtTail appends, 0 inserts at
// the head, else after that object) and into its drawing layer, and tells its listeners,
// the roles and the menus. Both links must be -1.
void addGObjToSketch(GObj gobj, GObj after);
// Takes the object out of the current sketch's list and its drawing layer; both links
// become -1.
void GObj_removeFromSketch(GObj gobj);
// Moves a listed object to directly after another listed object, keeping its drawing layer
// and telling no one; keeping dependency order is the caller's part.
void GObj_RelinkAfter(GObj gobj, GObj after);

// Whether listed object a lies before listed object b.
inline bool GObj_ListsBefore(const GObjRecord* a, const GObjRecord* b) { return a->listOrder < b->listOrder; }

// Whether the walk goes on from parent into child over that edge; a proc may also note the
// edge (it is asked for every edge to a listed child, also one already reached).
using GObjEdgeProc = int (*)(GObj child, GObj parent, void* data);
// With debug lock 0 held: makes the chain at *head the roots (its first object alone with
// singleRoot, else the whole chain) and every listed object reached from them through
// children threads over the edges that follow (none: every edge) accepts, each once, in
// list order. A single root stays first, listed or not; of a chain of roots, those outside
// the list are left out (their children are still reached). Returns the number of objects in the chain. Stamps what it reaches with a fresh
// stamp (under debug lock 1) and visits only those objects and their children threads;
// sorting them may use the sketch's traversal scratch, and without memory one pass over the
// list from the earliest of them puts them in order instead.
int32_t GObj_ReachInListOrder(GObj* head, int singleRoot, GObjEdgeProc follow, void* data);

// How many order keys have been written since the program started: the cost of keeping the
// keys, which tests compare with the number of insertions.
uint64_t GObjList_DEBUG_KeysWritten();
