// Object creation: identical objects found again, parents and children kept in step,
// promotion of parentless objects, visibility counts, listeners, and that every failure
// leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"
#include "support/undo_steps.h"
#include "undo/undo.h"

namespace {

// Each case builds a small dependency graph with the fixture's FreePoint and Make, then compares
// both directions of the links, the sketch's lists and the undo steps. Failure cases also compare
// the count of memory blocks before and after, which shows whether a refused request gave up the
// threads and data handed to it.
class GObjCreateTest : public SketchTest {};

// The content atoms of the sketch's newest undo step: {type, objects}.
using Atom = TestAtom;
std::vector<Atom> NewestStepAtoms() { return StepAtoms(gSketch->undoHead); }

// Counts the steps from the newest to the oldest; a sketch without steps has a null head and gives
// 0.
int32_t StepCount() {
  int32_t n = 0;
  for (MemRef s = gSketch->undoHead; s; s = Undo_GetStepHeader(s).older) ++n;
  return n;
}

TEST_F(GObjCreateTest, NewObjectIsListedLinkedAndLayered) {
  const GObj a = FreePoint(), b = FreePoint();
  // The odd starting value shows that creation writes the flags itself: a new object must set them
  // to 0, not merely leave them alone.
  uint16_t flags = 99;
  const GObj s = Make(Segment_C, {a, b}, &flags);
  ASSERT_NE(s, kNullMemRef);
  EXPECT_EQ(flags, 0);
  const GObjRecord* rec = GObj_Deref(s);
  EXPECT_EQ(rec->kind, StraightKind);
  EXPECT_EQ(rec->genus, Segment_Genus);
  EXPECT_EQ(rec->relation, Segment_C);
  EXPECT_EQ(TestCells(rec->parents), (std::vector<GObj>{a, b}));
  EXPECT_EQ(TestCells(GObj_Deref(a)->children), std::vector<GObj>{s});
  EXPECT_EQ(gSketch->objectListHead, a);
  EXPECT_EQ(gSketch->objectListTail, s);
  EXPECT_LT(GObj_Deref(a)->listOrder, GObj_Deref(b)->listOrder);
  EXPECT_LT(GObj_Deref(b)->listOrder, rec->listOrder);
  EXPECT_EQ(gSketch->layerHeads[GObjDrawingLayer_UTIL(s)], s);
  EXPECT_EQ(rec->SObjIndex, kNotAScriptObject);
  EXPECT_EQ(rec->secondBounds.left, -20000);
  EXPECT_EQ(rec->label.position, kLabelPositionUnplaced);
}

TEST_F(GObjCreateTest, IdenticalHiddenObjectIsShownAndReturnedWithOneShowAtom) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  // Mode 1 hides on the user's behalf, which the count below includes. The last argument, 0,
  // records no undo step, so the step examined later can only come from the repeated request.
  GObj_alterVisibility(s, 1, 0);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 1);
  const int32_t blocks = GMem_GetBlockCount();

  uint16_t flags = 0;
  EXPECT_EQ(Make(Segment_C, {a, b}, &flags, 1), s);
  EXPECT_EQ(flags, kConstructFlag_Existing | kConstructFlag_Shown);
  EXPECT_EQ(GObj_Deref(s)->hidden, 0);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 0);
  const std::vector<Atom> atoms = NewestStepAtoms();
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_EQ(atoms[0].type, UndoShownGObjsAtom);
  EXPECT_EQ(atoms[0].objects, std::vector<GObj>{s});
  EXPECT_EQ(GMem_GetBlockCount(), blocks + 1);  // the step, and no new object
  EXPECT_EQ(TestCells(GObj_Deref(a)->children), std::vector<GObj>{s});
}

TEST_F(GObjCreateTest, IdenticalShownObjectIsReturnedWithoutStepAndTheRequestIsReleased) {
  ProcOverrides procs;
  // The callback has no captures, so that it can serve as a plain function pointer; the counter it
  // changes must therefore be static, and is reset because a static outlives one run of the test.
  static int released;
  released = 0;
  procs.Kind(StraightKind).postAllocInit = [](GObj gobj, void* data) -> int {
    // A null object is the call that releases the data of a request which made nothing. With token
    // at 1, the sum equals the number of such calls.
    if (!gobj) released += *static_cast<int*>(data);
    return 1;
  };
  const GObj a = FreePoint(), b = FreePoint();
  int token = 1;
  uint16_t flags = 0;
  const GObj s = GObj_CreateFromRelation(Segment_C, &token, TestThread({a, b}), kEmptyThread, 1, 1, &flags);
  ASSERT_EQ(StepCount(), 1);
  const int32_t blocks = GMem_GetBlockCount();
  // The second request brings its own parent thread and a data thread, and neither ends up in an
  // object. The unchanged block count below shows that both were released.
  EXPECT_EQ(GObj_CreateFromRelation(Segment_C, &token, TestThread({a, b}), TestThread({a}), 1, 1, &flags), s);
  EXPECT_EQ(flags, kConstructFlag_Existing);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
}

TEST_F(GObjCreateTest, SwappedSegmentEndsFindTheSegmentReversed) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  uint16_t flags = 0;
  EXPECT_EQ(Make(Segment_C, {b, a}, &flags), s);
  EXPECT_EQ(flags, kConstructFlag_Existing | kConstructFlag_Reversed);
  // A ray has a direction: its reversed request is a new ray.
  const GObj r = Make(Ray_C, {a, b});
  // The flags still hold Existing and Reversed from the segment request, so the 0 checked next was
  // written by this call.
  EXPECT_NE(Make(Ray_C, {b, a}, &flags), r);
  EXPECT_EQ(flags, 0);
}

TEST_F(GObjCreateTest, ParentlessButtonBecomesFreeSilentlyOtherKindsWarn) {
  uint16_t flags = 0;
  // Only the relation changes to Free_C on promotion. Kind and genus stay those of the requested
  // relation, as the checks show for the button.
  const GObj button = GObj_CreateFromRelation(ActionButton_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(button, kNullMemRef);
  EXPECT_EQ(GObj_Deref(button)->relation, Free_C);
  EXPECT_EQ(GObj_Deref(button)->kind, ActionKind);
  EXPECT_EQ(GObj_Deref(button)->genus, Action_Genus);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());

  const GObj point = GObj_CreateFromRelation(OnPath_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(point, kNullMemRef);
  EXPECT_EQ(GObj_Deref(point)->relation, Free_C);
  EXPECT_EQ(GObj_Deref(point)->kind, PointKind);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.rfind("FYI: GObj_Construct() Promoting to free_c", 0), 0u);
}

TEST_F(GObjCreateTest, ImageGenusClimbsAboveConstructionSpecificGenera) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  const GObj m = Make(Midpoint_C, {s});
  ASSERT_EQ(GObj_Deref(m)->genus, Midpoint_Genus);
  // The image of a midpoint is no longer the midpoint of anything, so its genus rises to the
  // general Point_Genus. A segment's image is still a segment and keeps its genus.
  const GObj image = Make(TranslateVector_C, {m, a, c});
  EXPECT_EQ(GObj_Deref(image)->kind, PointKind);
  EXPECT_EQ(GObj_Deref(image)->genus, Point_Genus);
  EXPECT_EQ(GObj_Deref(Make(TranslateVector_C, {s, a, c}))->genus, Segment_Genus);
}

TEST_F(GObjCreateTest, ChildIsListedOncePerOccurrenceAndDetachedFromEach) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  // The closing vertex repeats a, so a gets two child cells for one polygon while b gets one.
  // Disposal has to remove a cell for each occurrence, or a would keep naming a vanished object.
  const GObj poly = Make(Polygon_C, {a, b, c, a});
  EXPECT_EQ(TestCells(GObj_Deref(a)->children), (std::vector<GObj>{poly, poly}));
  EXPECT_EQ(TestCells(GObj_Deref(b)->children), std::vector<GObj>{poly});
  GObj_dispose(poly, 1, 1);
  EXPECT_TRUE(TestCells(GObj_Deref(a)->children).empty());
  EXPECT_TRUE(TestCells(GObj_Deref(c)->children).empty());
}

TEST_F(GObjCreateTest, AParentAtItsChildLimitRefusesANewChildSaysSoAndLeavesNothingBehind) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj s = Make(Segment_C, {a, c});
  // A thread holds at most 32,767 cells: b's children (an object that the search for an
  // identical object may look at) can take no more.
  for (int32_t i = 0; i < kWebMaxThreadLength; ++i) ASSERT_EQ(Web_AddCellToThread(&GObj_Deref(b)->children, s), 1);
  TestReports_TakeMessageBoxes();
  // The counts are taken after b's list has been filled, so they measure the refused request
  // alone.
  const int32_t blocks = GMem_GetBlockCount();
  const int32_t topology = gSketch->topologyCounter;
  const GObj tail = gSketch->objectListTail;
  uint16_t flags = 7;
  // The parent with room, c, comes first and the full one second. That c keeps only its segment
  // and the topology counter stands still shows that room is checked for the whole list before the
  // first link is made.
  EXPECT_EQ(GObj_CreateFromRelation(Circle_C, nullptr, TestThread({c, b}), TestThread({c}), 1, 1, &flags),
            kNullMemRef);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Too Many Dependents");
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_EQ(TestCells(GObj_Deref(c)->children).size(), 1u);
  EXPECT_EQ(gSketch->objectListTail, tail);
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  EXPECT_EQ(gSketch->topologyCounter, topology) << "nothing was attached";
  // A parent named twice needs two cells: with room for one it still refuses.
  Web_UpdateThreadLength(GObj_Deref(b)->children, kWebMaxThreadLength - 1);
  EXPECT_EQ(GObj_CreateFromRelation(Polygon_C, nullptr, TestThread({b, c, b}), kEmptyThread, 1, 0, &flags), kNullMemRef);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  // With room for one more, the child is made.
  const GObj circle = GObj_CreateFromRelation(Circle_C, nullptr, TestThread({c, b}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(circle, kNullMemRef);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  GObj_dispose(circle, 1, 1);
  // These cells name s, but b is not among the parents of s. They were added by hand and have to
  // be removed by hand.
  Web_DisposeThread(&GObj_Deref(b)->children);
}

TEST_F(GObjCreateTest, EveryRefusedAllocationOfACreationLeavesNothingBehind) {
  const GObj a = FreePoint(), b = FreePoint();
  // Each round refuses a later allocation: the first with n = 1, the second with n = 2. Once n
  // exceeds what the creation needs, the countdown does not reach 0, the line is made, and the
  // round only disposes of it.
  for (int32_t n = 1; n <= 4; ++n) {
    const int32_t blocks = GMem_GetBlockCount();
    // The parent thread is made before the countdown is set, so its own allocation cannot be the
    // refused one. It comes after the block count, so equal counts also prove that the failed
    // creation released it.
    const WebThread parents = TestThread({a, b});
    gMemStressCountdown = n;
    uint16_t flags = 0;
    const GObj s = GObj_CreateFromRelation(Line_C, nullptr, parents, kEmptyThread, 1, 1, &flags);
    // The countdown has to be read before it is reset. The reset comes before the checks and the
    // disposal so that no allocation of theirs is refused.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (refused) {
      EXPECT_EQ(s, kNullMemRef) << n;
      EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
      EXPECT_TRUE(TestCells(GObj_Deref(a)->children).empty()) << n;
    } else {
      ASSERT_NE(s, kNullMemRef);
      GObj_dispose(s, 1, 1);
    }
  }
  TestReports_TakeAssertions();
}

TEST_F(GObjCreateTest, KindVetoDisposesTheObject) {
  ProcOverrides procs;
  procs.Kind(CircleKind).postAllocInit = [](GObj gobj, void*) -> int { return gobj ? 0 : 1; };
  const GObj a = FreePoint(), b = FreePoint();
  // This veto is installed only after a and b exist, since they are points and would be refused
  // too. Both callbacks answer 1 for a null object, the call that merely releases a request.
  procs.Kind(PointKind).postAllocInit = [](GObj gobj, void*) -> int { return gobj ? 0 : 1; };
  const int32_t blocks = GMem_GetBlockCount();
  uint16_t flags = 0;
  EXPECT_EQ(GObj_CreateFromRelation(Circle_C, nullptr, TestThread({a, b}), kEmptyThread, 1, 1, &flags), kNullMemRef);
  // The data thread goes with the refused object.
  EXPECT_EQ(GObj_CreateFromRelation(HorizontalUnitPoint_C, nullptr, TestThread({a}), TestThread({b, a}), 1, 1, &flags),
            kNullMemRef);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  EXPECT_TRUE(TestCells(GObj_Deref(a)->children).empty());
  EXPECT_EQ(gSketch->objectListTail, b);
}

TEST_F(GObjCreateTest, UserHidingIsCountedProgramHidingIsNot) {
  const GObj a = FreePoint();
  GObj_alterVisibility(a, 1, 0);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 1);
  GObj_alterVisibility(a, 0, 0);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 0);
  GObj_alterVisibility(a, 4, 0);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 0);
  GObj_alterVisibilityIfChanged(a, 4, 0);
  // The object is already hidden by the program under mode 4. Hiding it under mode 1 still counts
  // as a change: it enters the user's count and, with the last argument 1, records a step.
  GObj_alterVisibility(a, 1, 1);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 1);
  std::vector<Atom> atoms = NewestStepAtoms();
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_EQ(atoms[0].type, UndoHiddenGObjsAtom);
  // A removed object leaves the count; it comes back with it.
  GObj_removeFromSketch(a);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 0);
  // The hidden state stays with the object while it is out of the sketch, so adding it back raises
  // the count again without another call to hide it.
  addGObjToSketch(a, kAddAtTail);
  EXPECT_EQ(gSketch->numUserHiddenGObjs, 1);
  EXPECT_FALSE(Assert_IsLockHeld(0));
}

TEST_F(GObjCreateTest, ListenersHearAddRemoveAndDispose) {
  const GObj a = FreePoint();
  static std::string heard;
  heard.clear();
  // Listening starts after the point was created, so its first addition is not heard. Removing and
  // adding give "23"; the disposal then gives "210", as it takes the object out of the sketch
  // itself.
  Listening_ListenToShouter(&GObj_Deref(a)->listeners, nullptr,
                            [](void*, void*, int32_t message) { heard += std::to_string(message); });
  GObj_removeFromSketch(a);
  addGObjToSketch(a, kAddAtTail);
  GObj_dispose(a, 1, 1);
  EXPECT_EQ(heard, "23210");  // removed, added, removed, disposing, and the goodbye of every listener
}

TEST_F(GObjCreateTest, DisposalFromTheSketchClearsTheLayersLastSelected) {
  const GObj a = FreePoint(), b = FreePoint();
  const int32_t layer = GObjDrawingLayer_UTIL(a);
  gSketch->lastSelectedInLayer[layer] = a;
  GObj_dispose(a, 1, 1);
  EXPECT_EQ(gSketch->lastSelectedInLayer[layer], kNullMemRef);
  EXPECT_EQ(gSketch->layerHeads[layer], b);
  // The objects of a layer form a ring, so the last one left links to itself and not to null.
  EXPECT_EQ(GObj_Deref(b)->nextInLayer, b);
  EXPECT_EQ(gSketch->objectListHead, b);
}

TEST_F(GObjCreateTest, DisposalDeselectsTheObjectFirst) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  // Each selection goes to the head of the list, giving c, b, a. Disposing b must join c to a, and
  // disposing c must move the head to a.
  for (GObj g : {a, b, c}) Select(g);
  GObj_dispose(b, 1, 1);  // in the middle of the selection list
  EXPECT_EQ(Selection_Count(), 2);
  EXPECT_EQ(gSketch->selectionHead, c);
  EXPECT_EQ(GObj_Deref(c)->nextSelected, a);
  GObj_dispose(c, 1, 1);  // at its head
  EXPECT_EQ(gSketch->selectionHead, a);
  DeselectAll();
  EXPECT_EQ(Selection_Count(), 0);
}

TEST_F(GObjCreateTest, DisposingAParentWithChildrenWarns) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  GObj_removeFromSketch(a);
  // The first flag is 0 because the point has already been taken out of the sketch; the other
  // cases pass 1 and let the disposal do that.
  GObj_dispose(a, 0, 1);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "GObj_dispose() called on a GObj with children.");
  // The child still names its vanished parent: unlink it by hand so the sketch can go.
  Web_RemoveCellFromThread(GObj_Deref(b)->children, s, 1);
  Web_DisposeThread(&GObj_Deref(s)->parents);
}

TEST_F(GObjCreateTest, CircleOpacityKeepsItsMinimum) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj c = Make(Circle_C, {a, b});
  // The result tells whether the opacity changed. 0.05 is raised to 0.1 and stored, giving 1;
  // asking for 0.1 then changes nothing and gives 0. Values above 1 are cut to 1.
  EXPECT_EQ(GObj_SetOpacity(c, 0.05f), 1);
  EXPECT_FLOAT_EQ(GObj_GetOpacity(c), 0.1f);
  EXPECT_EQ(GObj_SetOpacity(c, 0.1f), 0);
  GObj_SetOpacity(c, 3.0f);
  EXPECT_FLOAT_EQ(GObj_GetOpacity(c), 1.0f);
}

TEST_F(GObjCreateTest, AncestorsAreFoundThroughNonFreeParents) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  const GObj m = Make(Midpoint_C, {s});
  const GObj l = Make(Line_C, {m, c});
  // The search climbs several levels, here from l through m and s to a. It goes upward only, so a
  // does not have l as an ancestor.
  EXPECT_TRUE(GObj_HasAncestor(l, a));
  EXPECT_TRUE(GObj_HasAncestor(l, c));
  EXPECT_TRUE(GObj_HasAncestor(m, s));
  EXPECT_FALSE(GObj_HasAncestor(s, c));
  EXPECT_FALSE(GObj_HasAncestor(a, l));
  EXPECT_FALSE(Assert_IsLockHeld(1));
}

TEST_F(GObjCreateTest, ConstructionStepNamesThePriorSelectionNewestLast) {
  const GObj a = FreePoint(), b = FreePoint();
  // b was selected after a: the selection list runs newest first.
  gSketch->selectionHead = b;
  GObj_Deref(b)->nextSelected = a;
  GObj_Deref(a)->nextSelected = kNullMemRef;
  const GObj s = Make(Segment_C, {a, b}, nullptr, 1);
  const std::vector<Atom> atoms = NewestStepAtoms();
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0].type, UndoCreatedGObjsAtom);
  EXPECT_EQ(atoms[0].objects, std::vector<GObj>{s});
  EXPECT_EQ(atoms[1].type, UndoPriorSelectionAtom);
  EXPECT_EQ(atoms[1].objects, (std::vector<GObj>{a, b}));
  const UndoStepHeader header = Undo_GetStepHeader(gSketch->undoHead);
  EXPECT_EQ(header.stepName, UndoCreatedGObjsAtom);
  // This is the string entry of the singular name, 2n - 2 for genus n, as the step created one
  // segment.
  EXPECT_EQ(header.generaIndex, 2 * Segment_Genus - 2);
  gSketch->selectionHead = kNullMemRef;
  // Null marks the end of the selection list, so a null link would still count as membership.
  // kGObjUnlinked is the value for an object in no list, and the links set by hand have to return
  // to it.
  GObj_Deref(a)->nextSelected = GObj_Deref(b)->nextSelected = kGObjUnlinked;
}

TEST_F(GObjCreateTest, ALabelRecordIsTakenOverOrReleased) {
  const GObj a = FreePoint(), b = FreePoint();
  const auto label = [] {
    LabelData data{};
    // Six units hold the five letters and the terminator, while length counts the letters alone.
    // Every call of the lambda allocates a new text, because each creation request takes over the
    // one it is given.
    data.text.block = static_cast<char16_t*>(Porv_malloc(6 * sizeof(char16_t), ""));
    std::memcpy(data.text.block, u"Chord", 6 * sizeof(char16_t));
    data.length = 5;
    data.state = kLabelState_DefaultFixed;
    return data;
  };
  GObjAllocSpec spec{};
  spec.relation = Segment_C;
  spec.opacity = 1.0f;
  LabelData first = label();
  uint16_t flags = 0;
  const GObj s = GObj_CreateWithStyle(&spec, nullptr, TestThread({a, b}), kEmptyThread, &first, &flags, 1);
  EXPECT_EQ(first.length, 0);  // the object owns the text now
  EXPECT_EQ(GObj_Deref(s)->label.length, 5);
  EXPECT_EQ(GObj_Deref(s)->label.state, kLabelState_DefaultFixed);
  // Counted before the second text and its parent thread exist, so an equal count afterwards
  // covers both.
  const int32_t blocks = GMem_GetBlockCount();
  LabelData second = label();
  EXPECT_EQ(GObj_CreateWithStyle(&spec, nullptr, TestThread({a, b}), kEmptyThread, &second, &flags, 1), s);
  EXPECT_EQ(GMem_GetBlockCount(), blocks);  // the second text was freed
}

TEST_F(GObjCreateTest, CreationIsRefusedWhileNoNewObjectsAreAllowed) {
  gSketch->newGObjSource = NoNewObjectsAllowed_GObjSource;
  // The exit happens in a child process, so no point is made in this one. The setting was changed
  // in this process, however, and has to be put back below.
  EXPECT_EXIT(FreePoint(), ::testing::ExitedWithCode(1), "NoNewObjectsAllowed_GObjSource");
  gSketch->newGObjSource = kGObjSource_Interactive;
}

}  // namespace
