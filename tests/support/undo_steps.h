// Reading undo steps in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "gobjdefs/gobj.h"

// One content atom of a step: its type and, read as 4-byte handles, its objects.
struct TestAtom {
  int32_t type;
  std::vector<GObj> objects;
};

// The content atoms of a step in order (none for no step); the header and label are left
// out.
std::vector<TestAtom> StepAtoms(MemRef step);
