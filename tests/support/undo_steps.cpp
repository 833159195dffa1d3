/*
 * Walks a step atom by atom up to its end atom and collects the content atoms.
 */
#include "support/undo_steps.h"

#include "undo/undo.h"

std::vector<TestAtom> StepAtoms(MemRef step) {
  std::vector<TestAtom> atoms;
  if (!step) return atoms;
  uint8_t* cursor = GMem_Ptr<uint8_t>(step);
  for (;;) {
    int32_t type;
    uint32_t size;
    uint8_t* data;
    Undo_NextAtom(&cursor, &type, &size, &data);
    if (type == UndoEndAtom) break;
    if (type == UndoStepHeaderAtom || type == UndoStepLabelAtom) continue;
    TestAtom atom{type, {}};
    // Only whole handles are read: a size of 10 gives two objects.
    for (uint32_t i = 0; i < size / 4; ++i) atom.objects.push_back(Undo_AtomGObj(data, i));
    atoms.push_back(atom);
  }
  return atoms;
}
