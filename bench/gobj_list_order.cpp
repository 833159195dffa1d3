// Keeping the object list's order keys costs every insertion that aims at a place in the
// list rather than its tail. The worst cases put many objects into one gap one after the
// other: undoing the deletion of a long chain in the middle of a sketch links each object
// back after the one restored before it, and a root that gets a later parent moves its run of
// descendants after it one by one. Both must cost time linear in the number of objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"
#include "support/construction.h"

namespace {

class Sketch_ {
 public:
  Sketch_() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
  }
  ~Sketch_() {
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  std::vector<GObj> Frees(int n) {
    std::vector<GObj> made;
    for (int i = 0; i < n; ++i) made.push_back(Bench_Point(0, 0));
    return made;
  }
  // n descendants of the root, one after the other in the list, in pairs: a segment from
  // the last midpoint (at first the root) to one of the given points, and its midpoint.
  // The last midpoint.
  GObj Chain(GObj root, const std::vector<GObj>& ends, int n) {
    GObj last = root;
    for (int i = 0; i < n / 2; ++i)
      last = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {last, ends[i % ends.size()]})});
    return last;
  }

 private:
  Sketch* sketch_ = nullptr;
};

// A root and its chain of range(0) descendants between two halves of a sketch four times as
// large (the points the chain's segments end at lie in the first half): the deletion of the root is undone (timed) and redone (not timed).
void BM_UndoDeletionOfChainInTheMiddle(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sketch_ sketch;
  const std::vector<GObj> ends = sketch.Frees(3 * n / 2);
  const GObj root = Bench_Point(0, 0);
  sketch.Chain(root, ends, n);
  sketch.Frees(3 * n / 2);
  Assert_Lock(0, "BM_UndoDeletionOfChainInTheMiddle");
  GObj first = kNullMemRef, last = kNullMemRef;
  Undo_DeleteGObjAndChildrenAndPossiblyParents(root, &first, &last);
  UndoStepSpec spec{UndoDeletedGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  const int32_t recorded = UndoAddStepFromArgList(&spec, first, 0);
  Assert_Unlock(0);
  if (recorded != 0) {
    state.SkipWithError("the deletion could not be recorded");
    return;
  }
  const uint64_t keysBefore = GObjList_DEBUG_KeysWritten();
  for (auto _ : state) {
    if (UndoRedoStep(1) != 0) state.SkipWithError("the undo failed");
    state.PauseTiming();
    UndoRedoStep(0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["keys_per_object"] =
      static_cast<double>(GObjList_DEBUG_KeysWritten() - keysBefore) / static_cast<double>(state.iterations() * n);
}
BENCHMARK(BM_UndoDeletionOfChainInTheMiddle)->Arg(4000)->Arg(8000)->Arg(10000)->Arg(16000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A root with a run of range(0) descendants gets a parent at the end of the list: the root
// and the run move after it (timed), then the parent goes back to the end (not timed).
void BM_MoveRunIntoOneGap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sketch_ sketch;
  const std::vector<GObj> ends = sketch.Frees(100);
  const GObj root = Bench_Point(0, 0);
  const GObj last = sketch.Chain(root, ends, n);
  const GObj parent = Bench_Point(0, 0);
  const uint64_t keysBefore = GObjList_DEBUG_KeysWritten();
  for (auto _ : state) {
    state.PauseTiming();
    GObj_Deref(root)->parents = kEmptyThread;
    Web_AddCellToThread(&GObj_Deref(root)->parents, parent);
    state.ResumeTiming();
    GObj_MoveChildAfterAllParents(root);
    state.PauseTiming();
    Web_DisposeThread(&GObj_Deref(root)->parents);
    GObj_RelinkAfter(parent, gSketch->objectListTail);
    if (GObj_Deref(last)->nextInSketch != parent) state.SkipWithError("the run did not move");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["keys_per_object"] =
      static_cast<double>(GObjList_DEBUG_KeysWritten() - keysBefore) / static_cast<double>(state.iterations() * n);
}
BENCHMARK(BM_MoveRunIntoOneGap)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
