// Tests of undo: a sketch of defined objects, steps written atom by atom, and the checks
// that the sketch's list, its parent and child links and its history are consistent.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "support/sketch_fixture.h"
#include "support/undo_steps.h"
#include "undo/undo.h"

class UndoTest : public SketchTest {
 protected:
  // A defined free point.
  GObj Point();
  // A defined object of the relation over the parents, with no undo step.
  GObj Object(int32_t relation, std::initializer_list<GObj> parents);
  GObj Seg(GObj a, GObj b) { return Object(Segment_C, {a, b}); }
};

// Registers a step of the atoms on the current sketch, named by kind with no genus word.
void RegisterStep(int32_t kind, std::initializer_list<TestAtom> atoms, int32_t performByRedo = 0);
// The current sketch's objects in list order.
std::vector<GObj> SketchList();
// The selection oldest first.
std::vector<GObj> SelectionOldestFirst();
// Every broken link of the current sketch: list links and order keys, dependency order, and
// parent and child threads agreeing; empty when there is none.
std::string SketchProblems();
// The number of steps in the current sketch's undo list and in its redo list.
int32_t UndoCount();
int32_t RedoCount();
