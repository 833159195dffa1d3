// Tests of objects and sketches: the framework started, one book with one current sketch,
// and helpers that build objects from relations. ProcOverrides puts copies of the kind and
// relation tables in place so that a test can give a relation or a kind its own procedure.
#pragma once

#include <initializer_list>
#include <vector>

#include "books/book.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"

// A new thread of the active web holding the objects in order.
WebThread TestThread(std::initializer_list<GObj> cells);
// The cells of a thread, in order.
std::vector<GObj> TestCells(WebThread thread);
// The ring of a drawing layer of the current sketch from its head (drawn first) to its tail.
std::vector<GObj> TestLayerRing(int32_t layer);

class SketchTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A shown free point, added to the sketch, no undo.
  GObj FreePoint();
  // An object of the relation over the parents, added to the sketch (undo when asked).
  GObj Make(int32_t relation, std::initializer_list<GObj> parents, uint16_t* flags = nullptr, int undo = 0);

  Book* book = nullptr;
  Sketch* sketch = nullptr;
};

// A bare sketch made current and frontmost for the scope (for tests without a SketchTest
// that need one, such as those of a mouse action); it is disposed at the end.
class ScopedFrontmostSketch {
 public:
  ScopedFrontmostSketch();
  ~ScopedFrontmostSketch();
  ScopedFrontmostSketch(const ScopedFrontmostSketch&) = delete;
  ScopedFrontmostSketch& operator=(const ScopedFrontmostSketch&) = delete;

 private:
  Sketch* sketch_;
};

class ProcOverrides {
 public:
  ProcOverrides();
  ~ProcOverrides();
  ProcOverrides(const ProcOverrides&) = delete;
  ProcOverrides& operator=(const ProcOverrides&) = delete;

  ConstraintRecord& Relation(int32_t relation) { return relations_[relation]; }
  GObjKindRecord& Kind(int32_t kind) { return kinds_[kind]; }

 private:
  std::vector<ConstraintRecord> relations_;
  std::vector<GObjKindRecord> kinds_;
};
