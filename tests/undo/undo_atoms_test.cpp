// Undoing and redoing atoms: construction, prior selections, deletion in dependency order
// with the parental rules, hiding and showing, what disposal frees, Undo All, and steps whose
// atoms fail part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/fake_clock.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"
#include "undo/undo_command.h"
#include "undo_fixture.h"

namespace {

class UndoAtomsTest : public UndoTest {};

std::vector<GObj> Chain(GObj first) {
  std::vector<GObj> chain;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) chain.push_back(g);
  return chain;
}

bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }

// Deletes the object the way the Delete command does and records the deletion.
std::vector<GObj> DeleteAndRecord(GObj gobj) {
  Assert_Lock(0, "test");
  GObj first = kNullMemRef, last = kNullMemRef;
  Undo_DeleteGObjAndChildrenAndPossiblyParents(gobj, &first, &last);
  const std::vector<GObj> chain = Chain(first);
  UndoStepSpec spec{UndoDeletedGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  EXPECT_EQ(UndoAddStepFromArgList(&spec, first, 0), 0);
  Assert_Unlock(0);
  return chain;
}

TEST_F(UndoAtomsTest, UndoingAConstructionSelectsItsShownParentsButNoCoordinateSystem) {
  const GObj a = Point(), b = Point(), c = Point(), d = Point(), e = Point();
  const GObj s = Seg(a, b), t = Seg(c, d), u = Seg(d, e);
  GObj_Deref(a)->genus = CoordSys_Genus;  // stands for a coordinate system parent
  GObj_alterVisibility(d, 1, 0);
  GObj_Deref(e)->defined = 0;
  RegisterStep(UndoCreatedGObjsAtom, {{UndoCreatedGObjsAtom, {u, t, s}}});
  const std::vector<GObj> before = SketchList();

  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(Listed(s) || Listed(t) || Listed(u));
  EXPECT_EQ(SelectionOldestFirst(), (std::vector<GObj>{c, b}));  // u's parents are hidden or undefined
  EXPECT_TRUE(TestCells(GObj_Deref(b)->children).empty());
  EXPECT_EQ(SketchProblems(), "");
  EXPECT_EQ(RedoCount(), 1);

  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(SketchList(), before);
  EXPECT_EQ(SelectionOldestFirst(), (std::vector<GObj>{s, t, u}));  // parents back first
  EXPECT_EQ(SketchProblems(), "");
  EXPECT_EQ(UndoCount(), 1);
}

TEST_F(UndoAtomsTest, PriorSelectionComesBackOnUndoOnly) {
  const GObj a = Point(), b = Point(), x = Point();
  Select(x);
  Select(a);
  uint16_t flags = 0;
  const GObj s = Make(Segment_C, {a, b}, &flags, 1);
  ASSERT_NE(s, kNullMemRef);
  GObj_Deref(s)->defined = 1;
  ASSERT_EQ(StepAtoms(gSketch->undoHead).size(), 2u);
  Select(b);
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(SelectionOldestFirst(), (std::vector<GObj>{x, a}));
  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(SelectionOldestFirst(), std::vector<GObj>{s});
}

TEST_F(UndoAtomsTest, UndoneDeletionKeepsDependencyOrder) {
  const GObj a = Point(), b = Point(), x = Point();
  const GObj s = Seg(a, b);
  const GObj c = Point();
  const GObj t = Seg(b, c), m = Object(Midpoint_C, {s});
  const GObj y = Point();
  const GObj v = Object(Perpend_C, {m, t});  // depends on both segments
  const std::vector<GObj> before = SketchList();
  const std::vector<GObj> chain = DeleteAndRecord(b);
  EXPECT_EQ(chain, (std::vector<GObj>{v, m, s, t, b}));  // children before parents
  EXPECT_EQ(SketchList(), (std::vector<GObj>{a, x, c, y}));
  EXPECT_EQ(SketchProblems(), "");

  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(SketchList(), before);
  EXPECT_EQ(SketchProblems(), "");
  EXPECT_EQ(TestCells(GObj_Deref(m)->children), std::vector<GObj>{v});
  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(SketchList(), (std::vector<GObj>{a, x, c, y}));
  // A new object at the tail does not disturb the way back.
  const GObj z = Seg(a, c);
  EXPECT_EQ(UndoRedoStep(1), 0);
  std::vector<GObj> expected = before;
  expected.push_back(z);
  EXPECT_EQ(SketchList(), expected);
  EXPECT_EQ(SketchProblems(), "");
}

TEST_F(UndoAtomsTest, HidingAndShowingFollowTheSelection) {
  const GObj p = Point(), q = Point();
  Select(p);
  Assert_Lock(0, "test");
  GObj_Deref(p)->chainLink = q;
  GObj_Deref(q)->chainLink = kNullMemRef;
  UndoStepSpec hide{UndoHiddenGObjsAtom, kUndoGeneraFromSelection, 0, nullptr};
  EXPECT_EQ(UndoAddStepFromArgList(&hide, p, 1), 0);  // hidden by redoing the step
  Assert_Unlock(0);
  EXPECT_EQ(GObj_Deref(p)->hidden, 1);
  EXPECT_EQ(GObj_Deref(q)->hidden, 1);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 2);
  EXPECT_FALSE(GObj_IsSelected(p));
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(p)->hidden, 0);
  EXPECT_EQ(SelectionOldestFirst(), (std::vector<GObj>{p, q}));
  EXPECT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(GObj_Deref(q)->hidden, 1);
  EXPECT_EQ(Selection_Count(), 0);

  RegisterStep(UndoShownGObjsAtom, {{UndoShownGObjsAtom, {q}}}, 1);
  EXPECT_EQ(GObj_Deref(q)->hidden, 0);
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(q)->hidden, 1);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 2);
}

TEST_F(UndoAtomsTest, DeletionFollowsTheParentalRule) {
  ProcOverrides procs;
  struct Case {
    uint32_t rule;
    bool firstHasOtherChild;
    const char* removed;  // of s, a (first parent), b (second parent), o (a's other child)
    int warnings;
  };
  const Case cases[] = {
      {0x0, true, "s", 0},
      {0x8000, true, "s o a b", 0},
      {0x10000, true, "s", 0},
      {0x10000, false, "s a", 0},
      {0x18000, true, "s b", 0},
      {0x20000, true, "s b", 0},
      {0x20000, false, "s a b", 0},
      {0x28000, false, "s", 1},
  };
  for (const Case& c : cases) {
    procs.Relation(Segment_C).flags = (gConstraintTable[Segment_C].flags & ~kConstraintFlag_ParentalDeletionMask) | c.rule;
    const GObj a = Point(), b = Point(), other = Point();
    if (c.firstHasOtherChild) Object(Ray_C, {a, other});
    const GObj s = Seg(a, b);
    const std::vector<GObj> before = SketchList();
    const std::vector<GObj> chain = DeleteAndRecord(s);
    std::string removed;
    for (GObj g : chain) removed += std::string(removed.empty() ? "" : " ") + (g == s ? "s" : g == a ? "a" : g == b ? "b" : "o");
    EXPECT_EQ(removed, c.removed) << std::hex << c.rule;
    EXPECT_EQ(static_cast<int>(TestReports_TakeAssertions().size()), c.warnings) << std::hex << c.rule;
    EXPECT_EQ(SketchProblems(), "");
    EXPECT_EQ(UndoRedoStep(1), 0);
    EXPECT_EQ(SketchList(), before) << std::hex << c.rule;
  }
}

TEST_F(UndoAtomsTest, DisposalFreesOnlyWhatTheStepsHold) {
  const GObj a = Point(), b = Point();
  const int32_t blocks = GMem_GetBlockCount();
  Make(Segment_C, {a, b}, nullptr, 1);
  EXPECT_EQ(GMem_GetBlockCount(), blocks + 2);  // the segment and its step
  EXPECT_EQ(UndoRedoStep(1), 0);
  RegisterStep(UndoHiddenGObjsAtom, {{UndoHiddenGObjsAtom, {a}}}, 1);  // the undone construction goes
  EXPECT_EQ(GMem_GetBlockCount(), blocks + 1);
  EXPECT_TRUE(TestCells(GObj_Deref(a)->children).empty());

  const GObj t = Seg(a, b);
  DeleteAndRecord(t);
  const int32_t withDeletion = GMem_GetBlockCount();
  EXPECT_GT(Undo_TrimHistory(gSketch, 0), 0);  // the deleted segment goes with its step
  EXPECT_EQ(GMem_GetBlockCount(), withDeletion - 3);
  EXPECT_TRUE(Listed(a) && Listed(b));
  EXPECT_EQ(SketchProblems(), "");
  GMem_ValidateAllBlocks();
}

// An Undo All driven by a fake clock: every poll for Escape moves the clock 25 ms on; Escape
// is reported at the poll numbered escapeAt (0: never).
struct UndoAllRun {
  int32_t undone;
  int64_t elapsedMs;
};
UndoAllRun RunAll(int32_t argument, int32_t escapeAt) {
  FakeClock clock;
  int32_t polls = 0;
  const Port_UserAbortHandler previous = Port_SetUserAbortHandler([&](int32_t mask) {
    EXPECT_EQ(mask, 4);
    clock.AdvanceMilliseconds(25);
    return ++polls == escapeAt ? 1 : 0;
  });
  const int64_t start = clock.Now();
  const int32_t before = (argument & kUndoCommand_Redo) ? RedoCount() : UndoCount();
  Undo_UndoRedoCommand(argument);
  Port_SetUserAbortHandler(previous);
  const int32_t after = (argument & kUndoCommand_Redo) ? RedoCount() : UndoCount();
  return UndoAllRun{before - after, (clock.Now() - start) / 1000};
}

TEST_F(UndoAtomsTest, UndoAllPacesItsStepsAndStopsAtEscape) {
  const GObj p = Point();
  for (int i = 0; i < 20; ++i) RegisterStep(i % 2 ? UndoShownGObjsAtom : UndoHiddenGObjsAtom,
                                             {{i % 2 ? UndoShownGObjsAtom : UndoHiddenGObjsAtom, {p}}}, 1);
  UndoAllRun run = RunAll(kUndoCommand_AllSteps, 0);
  EXPECT_EQ(run.undone, 20);
  EXPECT_GE(run.elapsedMs, 19 * 50);
  EXPECT_LT(run.elapsedMs, 20 * 50);  // no wait after the last step
  EXPECT_EQ(GObj_Deref(p)->hidden, 0);

  run = RunAll(kUndoCommand_AllSteps | kUndoCommand_Redo, 2 * 5 + 1);  // Escape in the wait after step 6
  EXPECT_EQ(run.undone, 6);
  run = RunAll(kUndoCommand_Redo, 0);  // one step, no waiting
  EXPECT_EQ(run.undone, 1);
  EXPECT_EQ(run.elapsedMs, 0);
  EXPECT_EQ(UndoCount(), 7);
}

// Makes every new web thread fail: system allocations are refused and the web's free room is
// taken by plugs, so only threads with room to spare can take a cell.
class WebPlug {
 public:
  WebPlug() {
    GMem_Debug_FailSystemAllocations(1 << 30);
    WebThread t = kEmptyThread;
    while (Web_PreallocateThread(1, 1, &t)) plugs_.push_back(t);
  }
  ~WebPlug() {
    GMem_Debug_FailSystemAllocations(0);
    for (WebThread& t : plugs_) Web_DisposeThread(&t);
    GMem_ReplenishReserve();
  }
  WebPlug(const WebPlug&) = delete;
  WebPlug& operator=(const WebPlug&) = delete;

 private:
  std::vector<WebThread> plugs_;
};

// Restores that fail at every place in a list of four leave the sketch, the step and its
// list as they were, and the next try succeeds from the start; for undoing a deletion and
// for redoing a construction.
TEST_F(UndoAtomsTest, AFailingRestoreTakesTheWholeStepBack) {
  constexpr int kCount = 4;
  for (int32_t type : {UndoDeletedGObjsAtom, UndoCreatedGObjsAtom}) {
    for (int failing = 0; failing < kCount; ++failing) {
      const GObj hub = Point();
      std::vector<GObj> ends, segs;
      for (int i = 0; i < kCount; ++i) ends.push_back(Point());
      for (int i = 0; i < kCount; ++i) segs.push_back(Seg(ends[i], hub));
      std::vector<GObj> whole = SketchList();
      const bool deletion = type == UndoDeletedGObjsAtom;
      RegisterStep(type, {{type, segs}}, deletion ? 1 : 0);  // a deletion is made by redoing it
      if (!deletion) {
        ASSERT_EQ(UndoRedoStep(1), 0);
      }
      const int32_t undo = deletion ? 1 : 0;
      const MemRef step = undo ? gSketch->undoHead : gSketch->redoHead;
      // The failing segment's end has no room left in its children for it.
      const GObj x1 = Point(), x2 = Point();
      const GObj filler1 = Seg(ends[failing], x1), filler2 = Seg(ends[failing], x2);
      const std::vector<GObj> without = SketchList();
      Select(hub);
      {
        WebPlug plug;
        EXPECT_EQ(UndoRedoStep(undo), kUndoResult_Memory) << type << " " << failing;
      }
      EXPECT_EQ(SketchList(), without) << type << " " << failing;
      EXPECT_EQ(SketchProblems(), "");
      EXPECT_EQ(Selection_Count(), 0);
      EXPECT_EQ(undo ? gSketch->undoHead : gSketch->redoHead, step);
      for (GObj g : segs) EXPECT_FALSE(Listed(g));
      EXPECT_EQ(TestCells(GObj_Deref(ends[failing])->children), (std::vector<GObj>{filler1, filler2}));

      GObj_dispose(filler2, 1, 1);
      GObj_dispose(filler1, 1, 1);
      EXPECT_EQ(UndoRedoStep(undo), kUndoResult_OK);
      whole.push_back(x1);
      whole.push_back(x2);
      EXPECT_EQ(SketchList(), whole) << type << " " << failing;
      EXPECT_EQ(SketchProblems(), "");
      EXPECT_EQ(SelectionOldestFirst(), (std::vector<GObj>{segs[3], segs[2], segs[1], segs[0]}));
      Undo_TrimHistory(gSketch, 0);
    }
  }
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
}

// The atoms a step performed before its failing atom are taken back too.
TEST_F(UndoAtomsTest, AFailingAtomTakesBackTheAtomsBeforeIt) {
  const GObj a = Point(), b = Point(), c = Point();
  const GObj made = Seg(a, b), back = Seg(b, c);
  RemoveGObjFromSketch(back, kUndoState_Deleted);
  // Undoing the step takes made away, then brings back a segment whose end is full.
  RegisterStep(UndoCreatedGObjsAtom, {{UndoCreatedGObjsAtom, {made}}, {UndoDeletedGObjsAtom, {back}}});
  const GObj f1 = Seg(c, Point()), f2 = Seg(c, Point());
  const std::vector<GObj> before = SketchList();
  {
    WebPlug plug;
    EXPECT_EQ(UndoRedoStep(1), kUndoResult_Memory);
  }
  EXPECT_EQ(SketchList(), before);
  EXPECT_FALSE(Listed(back));
  EXPECT_EQ(TestCells(GObj_Deref(b)->children), std::vector<GObj>{made});
  EXPECT_EQ(SketchProblems(), "");
  EXPECT_EQ(UndoCount(), 1);
  GObj_dispose(f2, 1, 1);
  GObj_dispose(f1, 1, 1);
  EXPECT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(Listed(made));
  EXPECT_TRUE(Listed(back));
  EXPECT_EQ(SketchProblems(), "");
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
}

}  // namespace
