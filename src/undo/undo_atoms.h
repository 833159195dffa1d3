// Undoing and redoing steps, one atom at a time. Undo performs a step's atoms first to
// last, redo last to first. Objects a step created or deleted are never copied: they are
// unlinked from the sketch and linked back, and the step keeps the unlinked objects alive
// until it is disposed, when each atom frees what it holds by the list its step is in.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Results.
constexpr int32_t kUndoResult_OK = 0;
constexpr int32_t kUndoResult_Memory = 100;

// Object states handed to RemoveGObjFromSketch (and on to the role slots).
constexpr int32_t kUndoState_Deleted = 1;
constexpr int32_t kUndoState_CreationUndone = 2;

// Undoes the current sketch's undo head (undo 1) or redoes its redo head (undo 0) and moves
// it to the other list. The selection is emptied first. A step that cannot be performed
// whole is taken back whole and stays where it is, with the result of its failing atom.
int32_t UndoRedoStep(int32_t undo);
// Performs one content atom in the direction; 0 or 100. The atoms that follow it in its step
// are read by the atoms that own them (a merge its parent cache, a drag its caches).
int32_t ProcessAtom(int32_t undo, int32_t type, uint32_t size, uint8_t* data);
// Frees what the atom at the address holds, by the list its step is in.
void DisposeAtom(uint8_t* atom, int inRedoList);

// Unlinks a childless listed object from the sketch, remembering where it was (its
// restore position), and tells the role slots the new state (1 or 2). Children found all the
// same are removed and freed with a warning; they cannot come back.
void RemoveGObjFromSketch(GObj gobj, int32_t newState);
// Links an unlinked object back at its restore position (after its last object when that is
// gone) and makes it a child of its parents again. 0, or 100 when memory is refused; then
// the object is left out of the sketch as it was.
int32_t RestoreGObjToSketch(GObj gobj);
// Unlinks the object with all its descendants, and the parents its relation deletes with it,
// appending each unlinked object to the chain from *first to *last (through chainLink;
// debug lock 0 held). The caller records the chain as an UndoDeletedGObjsAtom step.
void Undo_DeleteGObjAndChildrenAndPossiblyParents(GObj gobj, GObj* first, GObj* last);
// Frees each listed object of an atom's data: its parents thread, then the object.
void Undo_DisposeSubStepGObjs(const uint8_t* objects, uint32_t size);
