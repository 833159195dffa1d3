// Several objects in one undo step, and potential objects proposed, rolled back and
// committed.
#include <gtest/gtest.h>

#include <vector>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/undo_steps.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

// Atoms are equal when their types and their object lists, order included, agree; the operator
// stands outside the unnamed namespace so that std::vector's comparison finds it by
// argument-dependent lookup. The tests create objects without a step and hand them over in one of
// two ways. A PotentialObjsSpec collects proposals until it is committed or rolled back to a mark,
// while multiObjectConstructor fetches objects by index from one callback and takes them back
// through another. Results are read from the sketch itself: the undo steps, the tail of the object
// list and the selection chain.
inline bool operator==(const TestAtom& x, const TestAtom& y) { return x.type == y.type && x.objects == y.objects; }

namespace {

class MultiObjectTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = PointAt(0, 0);
    b = PointAt(10, 0);
  }
  // A new object of the relation, listed, not yet computed, with no step.
  GObj New(int32_t relation, std::initializer_list<GObj> parents) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, nullptr, TestThread(parents), kEmptyThread, 1, 0, &flags);
    // Zero flags mean the object is neither an existing one nor one shown again, so a test may
    // claim it as its own creation.
    EXPECT_EQ(flags, 0);
    return g;
  }
  // A hidden object shown again, as an identical construction returns it.
  GObj Reshown(GObj g) {
    // Hiding comes first so that the second call has something to show.
    GObj_alterVisibility(g, 1, 0);
    GObj_alterVisibility(g, 0, 0);
    return g;
  }
  static bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }
  static int32_t Steps() {
    int32_t n = 0;
    for (MemRef s = gSketch->undoHead; s; s = Undo_GetStepHeader(s).older) ++n;
    return n;
  }
  static std::vector<TestAtom> Head() { return StepAtoms(gSketch->undoHead); }
  static std::vector<GObj> SelectedNewestFirst() {
    std::vector<GObj> out;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
    return out;
  }

  GObj a = 0, b = 0;
};

TEST_F(MultiObjectTest, EmptyOrUnchangedSetCommitsWithoutAStep) {
  PotentialObjsSpec spec = PotentialObjsSpec_Begin();
  EXPECT_EQ(PotentialObjsSpec_Commit(&spec), 1);
  // An object that was already there and visible leaves nothing to undo, so the mark stays at 0
  // and the commit adds no step.
  GObj existing = a;
  EXPECT_EQ(PotentialObjsSpec_AddObject(&spec, &existing, kConstructFlag_Existing), 1);
  EXPECT_EQ(PotentialObjsSpec_GetMark(spec), 0);
  EXPECT_EQ(PotentialObjsSpec_Commit(&spec), 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(spec, kEmptyThread);
}

TEST_F(MultiObjectTest, SegmentAndPointCommittedTogetherAreOneStepOfTwoObjects) {
  PotentialObjsSpec spec = PotentialObjsSpec_Begin();
  // The segment is proposed before its midpoint, because proposing computes an object and the
  // midpoint needs its parent's geometry: halfway from 0 to 10 is 5.
  GObj s = New(Segment_C, {a, b});
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &s, 0), 1);
  GObj m = New(Midpoint_C, {s});
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &m, 0), 1);
  EXPECT_EQ(At(m).x, 5);  // computed when proposed
  ASSERT_EQ(PotentialObjsSpec_Commit(&spec), 1);
  EXPECT_EQ(spec, kEmptyThread);
  ASSERT_EQ(Steps(), 1);
  // The atom lists the newest object first, the reverse of the order of proposal.
  EXPECT_EQ(Head(), (std::vector<TestAtom>{{UndoCreatedGObjsAtom, {m, s}}}));
  // One index serves the whole step, taken from the genus the two objects have in common: a common
  // genus of 5 would give 9.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).generaIndex, 2 * commonGenus_UTIL(GObj_Deref(m)->genus, GObj_Deref(s)->genus) - 1);
  // An argument of 1 undoes the newest step, 0 redoes it.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(Listed(s));
  EXPECT_FALSE(Listed(m));
  ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
  EXPECT_TRUE(Listed(s));
  EXPECT_TRUE(Listed(m));
}

TEST_F(MultiObjectTest, ShownObjectProposedTwiceIsRecordedOnceNewOneTwiceIsFatal) {
  GObj s = Reshown(Build(Segment_C, {a, b}));
  PotentialObjsSpec spec = PotentialObjsSpec_Begin();
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &s, kConstructFlag_Existing | kConstructFlag_Shown), 1);
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &s, kConstructFlag_Existing | kConstructFlag_Shown), 1);
  ASSERT_EQ(PotentialObjsSpec_Commit(&spec), 1);
  EXPECT_EQ(Head(), (std::vector<TestAtom>{{UndoShownGObjsAtom, {s}}}));
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_EQ(GObj_Deref(s)->hidden, 1);

  GObj m = New(Midpoint_C, {s});
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &m, 0), 1);
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &m, 0), 1);
  // The death test runs the commit in a child process, so here the spec still holds both claims
  // and has to be cleaned up.
  EXPECT_EXIT(PotentialObjsSpec_Commit(&spec), ::testing::ExitedWithCode(1), "claims to be the creator");
  // A proposal takes two cells of the thread, so a length of 2 keeps just the first claim.
  Web_UpdateThreadLength(spec, 2);  // the second claim goes, so that the first can be taken back
  PotentialObjsSpec_Rollback(&spec, 0);
  EXPECT_EQ(gSketch->objectListTail, s);  // the midpoint is gone
}

TEST_F(MultiObjectTest, RollbackUndoesExactlyWhatCameAfterTheMark) {
  const GObj hidden = Build(Segment_C, {a, b});
  GObj_alterVisibility(hidden, 1, 0);
  // Counted after the hiding, so the rollback has to bring the number back to this value.
  const int32_t hiddenBefore = gSketch->numUserHiddenGObjs;
  PotentialObjsSpec spec = PotentialObjsSpec_Begin();
  GObj first = New(Line_C, {a, b});
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &first, 0), 1);
  const int32_t mark = PotentialObjsSpec_GetMark(spec);
  EXPECT_EQ(mark, 2);
  GObj shown = hidden;
  // The caller shows the object itself; the Shown flag on the proposal is what makes the rollback
  // hide it again.
  GObj_alterVisibility(shown, 0, 0);
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &shown, kConstructFlag_Existing | kConstructFlag_Shown), 1);
  GObj later = New(Midpoint_C, {hidden});
  ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &later, 0), 1);
  // Drops the midpoint and hides the segment again, while the line proposed before the mark stays
  // listed.
  PotentialObjsSpec_Rollback(&spec, mark);
  EXPECT_EQ(PotentialObjsSpec_GetMark(spec), mark);
  EXPECT_TRUE(Listed(first));
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 1);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, hiddenBefore);
  EXPECT_EQ(gSketch->objectListTail, first);
  // The spec is back at mark 2, so a mark of 4 lies beyond its end and is fatal.
  EXPECT_EXIT(PotentialObjsSpec_Rollback(&spec, 4), ::testing::ExitedWithCode(1), "already rolled-back further");
  PotentialObjsSpec_Rollback(&spec, 0);
  EXPECT_EQ(spec, kEmptyThread);
  EXPECT_EQ(gSketch->objectListTail, hidden);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MultiObjectTest, RefusedStepUndoesEveryObjectOfTheCommit) {
  // Refuses the first memory request of the commit, then the second and so on, until a commit gets
  // through before the countdown runs out.
  for (int32_t n = 1;; ++n) {
    PotentialObjsSpec spec = PotentialObjsSpec_Begin();
    GObj s = New(Segment_C, {a, b});
    ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &s, 0), 1);
    GObj m = New(Midpoint_C, {s});
    ASSERT_EQ(PotentialObjsSpec_AddObject(&spec, &m, 0), 1);
    // Set only after both proposals, so that the requests counted are those of the commit. A
    // countdown of zero afterwards means the refusal took place.
    gMemStressCountdown = n;
    const int committed = PotentialObjsSpec_Commit(&spec);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    EXPECT_EQ(spec, kEmptyThread);
    if (!refused) {
      EXPECT_EQ(committed, 1);
      EXPECT_EQ(Steps(), 1);
      break;
    }
    EXPECT_EQ(committed, 0) << n;
    // The tail is the fixture's last point again, so neither the segment nor the midpoint
    // survived, and the next round can build them anew.
    EXPECT_EQ(gSketch->objectListTail, b) << n;
    EXPECT_EQ(Steps(), 0);
  }
}

// The constructor callback of the tests: entry i of a vector of {object, flags}, none past
// its end.
struct Planned {
  std::vector<std::pair<GObj, uint16_t>> objects;
  // Indices in the order the failure callback received them.
  std::vector<int32_t> failed;
};
GObj PlannedObject(int32_t index, void* data, uint16_t* flags) {
  auto* plan = static_cast<Planned*>(data);
  if (index >= static_cast<int32_t>(plan->objects.size())) return kNullMemRef;
  *flags = plan->objects[index].second;
  return plan->objects[index].first;
}
// Notes the index, then leaves the actual undoing to the library's own callback.
GObj RecordFailure(int32_t index, void* data, GObj gobj, uint16_t flags) {
  static_cast<Planned*>(data)->failed.push_back(index);
  return GObj_RevertConstructedObject(index, data, gobj, flags);
}

TEST_F(MultiObjectTest, SelectingConstructionHidesFirstParentsAndUndoRestoresTheSelection) {
  const GObj c = PointAt(0, 10);
  const GObj circle = Build(Circle_C, {a, b});
  const GObj ab = Build(Segment_C, {a, b});
  GObj_alterVisibility(ab, 1, 0);  // already hidden: not hidden again, not recorded
  Select(c);
  Select(b);
  Planned plan{{{New(CircleInterior_C, {circle}), 0}, {New(Midpoint_C, {ab}), 0}}, {}};
  // The leading arguments ask for the new objects to be selected and their first parents hidden;
  // then come the number of objects and, last, the step's genera index.
  const GObj last = multiObjectConstructor(1, 1, 2, PlannedObject, RecordFailure, &plan, 7);
  EXPECT_EQ(last, plan.objects[1].first);
  // The construction hides with 4, so the 1 still on the segment shows that it was not hidden a
  // second time.
  EXPECT_EQ(GObj_Deref(circle)->hidden, 4);
  EXPECT_EQ(GObj_Deref(ab)->hidden, 1);
  EXPECT_EQ(SelectedNewestFirst(), (std::vector<GObj>{plan.objects[1].first, plan.objects[0].first}));
  EXPECT_EQ(Head(), (std::vector<TestAtom>{{UndoCreatedGObjsAtom, {plan.objects[1].first, plan.objects[0].first}},
                                           {UndoHiddenGObjsAtom, {circle}},
                                           {UndoPriorSelectionAtom, {c, b}}}));
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).generaIndex, 7);
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_EQ(SelectedNewestFirst(), (std::vector<GObj>{b, c}));
  EXPECT_EQ(GObj_Deref(circle)->hidden, 0);
  EXPECT_TRUE(plan.failed.empty());
}

TEST_F(MultiObjectTest, WithoutAStepObjectsAreBuiltAndSelectedAndAShortCallUndoesThemLastFirst) {
  Planned plan{{{New(Segment_C, {a, b}), 0}}, {}};
  EXPECT_EQ(multiObjectConstructor(1, 0, 1, PlannedObject, RecordFailure, &plan, kMultiObject_NoUndo),
            plan.objects[0].first);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(SelectedNewestFirst(), (std::vector<GObj>{plan.objects[0].first}));
  DeselectAll();

  // Built before the circle below, so it is the tail of the list once the circle has been taken
  // back.
  const GObj shown = Reshown(Build(Line_C, {a, b}));
  Planned shortPlan{{{New(Circle_C, {a, b}), 0}, {shown, kConstructFlag_Existing | kConstructFlag_Shown}}, {}};
  // Three objects are asked for and two planned: index 2 yields null, so 1 and then 0 are
  // reverted. The line existed before and is only hidden again; the circle is removed.
  EXPECT_EQ(multiObjectConstructor(0, 0, 3, PlannedObject, RecordFailure, &shortPlan, 7), kNullMemRef);
  EXPECT_EQ(shortPlan.failed, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(GObj_Deref(shown)->hidden, 1);
  EXPECT_EQ(gSketch->objectListTail, shown);
  EXPECT_EQ(Steps(), 0);
}

}  // namespace
