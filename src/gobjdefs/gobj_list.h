// The current sketch's object list: objects linked through prevInSketch and nextInSketch in
// dependency order, each carrying an order key (listOrder) that grows along the list, so
// that "comes before" is one comparison and a set of objects can be put in list order by
// sorting its keys.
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
