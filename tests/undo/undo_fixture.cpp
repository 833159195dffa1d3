/*
 * Creates defined objects, registers undo steps from lists of atoms, and reads back the lists,
 * links and history that undo and redo leave behind. The readers start from gSketch and only
 * follow links, so a test can call them between two moves and compare the results. They describe
 * whichever sketch is current at the call.
 */
#include "undo_fixture.h"

#include <algorithm>
#include <map>

#include "gobjdefs/gobj_create.h"
#include "sketch/sketch.h"

GObj UndoTest::Point() {
  const GObj g = FreePoint();
  GObj_Deref(g)->defined = 1;
  return g;
}

GObj UndoTest::Object(int32_t relation, std::initializer_list<GObj> parents) {
  const GObj g = Make(relation, parents);
  EXPECT_NE(g, kNullMemRef);
  GObj_Deref(g)->defined = 1;
  return g;
}

void RegisterStep(int32_t kind, std::initializer_list<TestAtom> atoms, int32_t performByRedo) {
  uint32_t bytes = 0;
  // Only atom data is summed here; UndoAllocateStep gets the number of atoms separately, for their
  // headers. Two objects in an atom add 8.
  for (const TestAtom& a : atoms) bytes += Undo_Checksize(4u * static_cast<uint32_t>(a.objects.size()));
  const UndoStepSpec spec{kind, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, static_cast<int32_t>(atoms.size()), bytes, &cursor);
  ASSERT_NE(step, kNullMemRef);
  for (const TestAtom& a : atoms) {
    Undo_WriteAtomHeader(&cursor, a.type, 4u * static_cast<uint32_t>(a.objects.size()));
    for (GObj g : a.objects) Undo_WriteGObj(&cursor, g);
  }
  UndoRegisterAllocatedStep(step, performByRedo);
}

std::vector<GObj> SketchList() {
  std::vector<GObj> list;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) list.push_back(g);
  return list;
}

std::vector<GObj> SelectionOldestFirst() {
  std::vector<GObj> list;
  // The head is the newest selection, so inserting at the front turns the order round.
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) list.insert(list.begin(), g);
  return list;
}

std::string SketchProblems() {
  std::string problems;
  const auto problem = [&](const std::string& text, GObj g) { problems += text + " " + std::to_string(g) + "; "; };
  GObj prev = kNullMemRef;
  std::map<GObj, uint32_t> order;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->prevInSketch != prev) problem("broken back link at", g);
    // Equal keys are a problem too: the order must rise strictly.
    if (prev && rec->listOrder <= GObj_Deref(prev)->listOrder) problem("order key out of order at", g);
    for (GObj parent : TestCells(rec->parents)) {
      // order holds only objects already passed, so this catches both a later parent and an
      // unlisted one.
      if (!order.count(parent)) problem("parent not before its child", g);
      const std::vector<GObj> children = TestCells(GObj_Deref(parent)->children);
      const std::vector<GObj> parents = TestCells(rec->parents);
      // Counts are compared because a parent used twice must list the child twice.
      if (std::count(children.begin(), children.end(), g) != std::count(parents.begin(), parents.end(), parent))
        problem("children thread disagrees with the parents of", g);
    }
    for (GObj child : TestCells(rec->children))
      if (!GObj_IsListed(GObj_Deref(child))) problem("a child outside the sketch under", g);
    order[g] = rec->listOrder;
    prev = g;
  }
  // With an empty list prev is still null, so the tail must be null too.
  if (gSketch->objectListTail != prev) problem("tail is not the last object", prev);
  return problems;
}

int32_t UndoCount() {
  int32_t n = 0;
  for (MemRef s = gSketch->undoHead; s; s = Undo_GetStepHeader(s).older) ++n;
  return n;
}

int32_t RedoCount() {
  int32_t n = 0;
  for (MemRef s = gSketch->redoHead; s; s = Undo_GetStepHeader(s).newer) ++n;
  return n;
}
