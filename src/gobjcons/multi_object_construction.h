// Constructing several objects as one undoable step, and potential objects: the objects a
// tool shows while the user is still choosing, which can be taken back to any earlier mark
// and are finally committed as one step that names every object made or shown.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// The name index that records no undo step.
constexpr int32_t kMultiObject_NoUndo = -999;

// (index, client data, out construction flags) -> the object for that index, or none.
using MultiObjectConstructProc = GObj (*)(int32_t index, void* clientData, uint16_t* outFlags);
// (index, client data, object, construction flags) undoes one construction; returns what is left.
using MultiObjectFailureProc = GObj (*)(int32_t index, void* clientData, GObj gobj, uint16_t flags);

// Builds count objects through construct, computing each new one at once. When one comes
// back none, or the undo step cannot be recorded, every object built is undone through fail,
// last first, and the result is none. Otherwise the objects that are defined and shown are
// redrawn (and with select become the selection, where their kind can show one), with
// hideParents each one's shown first parent is hidden, and unless nameIndex is
// kMultiObject_NoUndo one step records the new objects, the shown ones, the hidden parents
// and the selection before; nameIndex is the step's genera index. Returns the last object.
GObj multiObjectConstructor(int select, int hideParents, uint16_t count, MultiObjectConstructProc construct,
                            MultiObjectFailureProc fail, void* clientData, int32_t nameIndex);
// The usual failure procedure: a new object is disposed (none returned), an object that was
// shown is hidden again (and returned); anything else gives none.
GObj GObj_RevertConstructedObject(int32_t index, void* clientData, GObj gobj, uint16_t flags);

// A set of potential objects: a thread of pairs {object, construction flags}; the empty
// thread is the empty set. A mark is a cell count.
using PotentialObjsSpec = WebThread;

// The empty set.
PotentialObjsSpec PotentialObjsSpec_Begin();
// Records the object with its construction flags (an existing object returned unchanged,
// flags 1, is not recorded) and computes and redraws it. 1; 0 when memory ran out, and then
// the object is undone at once (disposed, or hidden again when it was shown) and *object
// becomes none.
int PotentialObjsSpec_AddObject(PotentialObjsSpec* spec, GObj* object, uint16_t flags);
// The mark of what the set holds now.
int32_t PotentialObjsSpec_GetMark(PotentialObjsSpec spec);
// Undoes, newest first, every object recorded after the mark: new ones are disposed, shown
// ones hidden again. Fatal for a mark beyond the set or a set of an odd cell count.
void PotentialObjsSpec_Rollback(PotentialObjsSpec* spec, int32_t mark);
// Records the set as one undo step and consumes it (the set is empty afterwards). 1, also
// for an empty set, which records nothing; 0 when the step could not be recorded, and then
// every object of the set has been undone. Fatal when a new object was recorded twice.
int PotentialObjsSpec_Commit(PotentialObjsSpec* spec);
// Keeps only the first pair of each object; fatal when a later pair claims to have made it.
void compactRedundantAllocations(PotentialObjsSpec* spec);
