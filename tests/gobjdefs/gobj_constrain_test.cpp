// Recomputation in dependency order: the defined rule, the descendants of a change found by a
// stamped walk and listed in list order, the reordering after new parents, affected lists and
// the family tours.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "sketch/sketch_update.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Relation procedures that record the order of their calls and give the object a small box.
std::vector<GObj> gComputed;
void Record(GObj gobj, const GObj*) {
  gComputed.push_back(gobj);
  GObj_Deref(gobj)->bounds = INT_Rect{10, 10, 20, 20};
}
void NoSolution(GObj gobj, const GObj* parents) {
  Record(gobj, parents);
  GObj_Deref(gobj)->defined = 0;
}

class GObjConstrainTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    gComputed.clear();
    for (int32_t r : {Free_C, Segment_C, Midpoint_C, Line_C, Circle_C, InterLL_C, GeomLocus_C, Perpend_C, Polygon_C})
      procs_.Relation(r).proc = Record;
    // Two straights through one point meet at that point; these tests want an intersection
    // object of their own.
    procs_.Relation(InterLL_C).searchRule = 1;
  }
  std::vector<GObj> Chain(GObj head) {
    std::vector<GObj> objects;
    for (GObj g = head; g; g = GObj_Deref(g)->chainLink) objects.push_back(g);
    return objects;
  }
  std::vector<GObj> List() {
    std::vector<GObj> objects;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) objects.push_back(g);
    return objects;
  }
  // The chain GObj_BuildDescendentsArgList makes from the roots (linked as given).
  std::vector<GObj> Descendants(std::vector<GObj> roots, int singleRoot) {
    Assert_Lock(0, "test");
    for (size_t i = 0; i < roots.size(); ++i) GObj_Deref(roots[i])->chainLink = i + 1 < roots.size() ? roots[i + 1] : 0;
    GObj head = roots[0];
    const int32_t count = GObj_BuildDescendentsArgList(&head, singleRoot);
    std::vector<GObj> chain = Chain(head);
    EXPECT_EQ(count, static_cast<int32_t>(chain.size()));
    Assert_Unlock(0);
    return chain;
  }
  void ComputeAll() {
    for (GObj g : List()) GObj_constrain(g, nullptr, 1);
    gComputed.clear();
  }
  ProcOverrides procs_;
};

TEST_F(GObjConstrainTest, UndefinedParentUnderFlag1LeavesTheChildUndefinedWithItsGeometry) {
  procs_.Relation(InterLL_C).proc = NoSolution;
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint(), d = FreePoint();
  const GObj l = Make(Line_C, {a, b}), m = Make(Line_C, {c, d});
  const GObj x = Make(InterLL_C, {l, m});
  const GObj p = Make(Perpend_C, {x, l});         // flag 0x1
  const GObj locus = Make(GeomLocus_C, {p, l, x});  // no flag 0x1: computed anyway
  ComputeAll();
  GObj_Deref(p)->bounds = INT_Rect{1, 2, 3, 4};
  const int32_t changes = GObj_Deref(p)->changeCount;
  gComputed.clear();
  GObj_constrain(x, nullptr, 1);
  GObj_constrain(p, nullptr, 1);
  GObj_constrain(locus, nullptr, 1);
  EXPECT_EQ(GObj_Deref(x)->defined, 0);
  EXPECT_EQ(GObj_Deref(p)->defined, 0);
  EXPECT_EQ(GObj_Deref(p)->changeCount, changes + 1);
  EXPECT_EQ(GObj_Deref(p)->bounds.left, 1);  // the last geometry stays
  EXPECT_EQ(gComputed, (std::vector<GObj>{x, locus}));
  EXPECT_EQ(GObj_Deref(locus)->defined, 1);
}

TEST_F(GObjConstrainTest, HiddenObjectIsComputedButAddsNoUpdateRectangle) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  ComputeAll();
  GObj_alterVisibility(s, 1, 0);
  gSketch->updateRegion = kEmptyRect;
  INT_Rect rect = kEmptyRect;
  GObj_constrain(s, &rect, 1);
  GObj_reconstrainAndRedraw(s);
  EXPECT_EQ(gComputed, (std::vector<GObj>{s, s}));
  EXPECT_TRUE(EmptyRect_UTIL(&rect));
  EXPECT_TRUE(EmptyRect_UTIL(&gSketch->updateRegion));
  GObj_alterVisibility(s, 0, 0);  // showing recomputes it and redraws its area
  EXPECT_EQ(gSketch->updateRegion.left, 10);
}

TEST_F(GObjConstrainTest, DiamondRecomputesTheChildOnceInListOrder) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj unrelated = FreePoint();
  const GObj left = Make(Segment_C, {a, b});
  const GObj right = Make(Segment_C, {a, c});
  const GObj apex = Make(InterLL_C, {left, right});
  ComputeAll();
  gSketch->updateRegion = kEmptyRect;
  GObj_reconstrainAndRedrawGObjAndDescendents(a);
  EXPECT_EQ(gComputed, (std::vector<GObj>{a, left, right, apex}));
  EXPECT_EQ(GObj_Deref(unrelated)->changeCount, 1);  // only ComputeAll's
  EXPECT_EQ(gSketch->updateRegion.right, 20);
  EXPECT_FALSE(Assert_IsLockHeld(0));
  EXPECT_FALSE(Assert_IsLockHeld(1));
}

TEST_F(GObjConstrainTest, DescendantsComeInListOrderOnceEachWhateverTheWalkFindsFirst) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj cb = Make(Segment_C, {c, b});  // b's first child, but the last of the list below
  const GObj ab = Make(Segment_C, {a, b});
  const GObj mid = Make(Midpoint_C, {ab});
  const GObj circle = Make(Circle_C, {mid, b});
  // b's children run cb, ab, circle; the list runs cb, ab, mid, circle: move cb to the end.
  GObj_DetachFromParents(cb);
  Web_DisposeThread(&GObj_Deref(cb)->parents);
  ASSERT_EQ(GObj_AttachToParents(cb, TestThread({c, b, circle})), 1);
  GObj_MoveChildAfterAllParents(cb);
  ASSERT_EQ(List(), (std::vector<GObj>{a, b, c, ab, mid, circle, cb}));
  EXPECT_EQ(TestCells(GObj_Deref(b)->children), (std::vector<GObj>{ab, circle, cb}));
  const std::vector<GObj> expected{b, ab, mid, circle, cb};
  EXPECT_EQ(Descendants({b}, 1), expected);
  // Two roots, the second a descendant of the first: each once.
  EXPECT_EQ(Descendants({mid, b}, 0), expected);
  EXPECT_EQ(Descendants({circle, a}, 0), (std::vector<GObj>{a, ab, mid, circle, cb}));
}

TEST_F(GObjConstrainTest, WithoutRoomToSortTheListGivesTheSameOrder) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  const GObj l = Make(Line_C, {a, b});
  const GObj c = Make(Circle_C, {b, a});
  // a's children in the order c, l, s: the walk finds them backwards.
  Web_DisposeThread(&GObj_Deref(a)->children);
  GObj_Deref(a)->children = TestThread({c, l, s});
  if (gSketch->traversalScratch) {
    GMem_DisposeHandle(gSketch->traversalScratch);
    gSketch->traversalScratch = kNullMemRef;
  }
  GMem_Debug_FailSystemAllocations(1000);
  const std::vector<GObj> fallback = Descendants({a}, 1);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(fallback, (std::vector<GObj>{a, s, l, c}));
  EXPECT_EQ(Descendants({a}, 1), fallback);
  EXPECT_NE(gSketch->traversalScratch, kNullMemRef);
}

TEST_F(GObjConstrainTest, ALaterParentMovesTheChildAndItsChildrenAfterIt) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  const GObj m = Make(Midpoint_C, {s});
  const GObj other = FreePoint();
  const GObj c = FreePoint();
  const GObj l = Make(Line_C, {m, other});
  ASSERT_EQ(List(), (std::vector<GObj>{a, b, s, m, other, c, l}));
  // s now runs from a to c, which lies after it.
  GObj_DetachFromParents(s);
  Web_DisposeThread(&GObj_Deref(s)->parents);
  ASSERT_EQ(GObj_AttachToParents(s, TestThread({a, c})), 1);
  GObj_MoveChildAfterAllParents(s);
  EXPECT_EQ(List(), (std::vector<GObj>{a, b, other, c, s, m, l}));
  for (size_t i = 1; i < List().size(); ++i)
    EXPECT_LT(GObj_Deref(List()[i - 1])->listOrder, GObj_Deref(List()[i])->listOrder);
  // Already after its parents: nothing moves.
  GObj_MoveChildAfterAllParents(l);
  EXPECT_EQ(gSketch->objectListTail, l);
  EXPECT_FALSE(Assert_IsLockHeld(1));
}

TEST_F(GObjConstrainTest, AffectedListRecomputesOrOnlyRedrawsItsEntries) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  ComputeAll();
  GObj_Deref(a)->bounds = INT_Rect{-50, -50, -40, -40};
  const MemRef list = GMem_NewHandle(3 * sizeof(AffectedEntry), kGMemFlag_Clear, "test", 0);
  AffectedEntry* entries = GMem_Ptr<AffectedEntry>(list);
  entries[0] = AffectedEntry{a, kAffected_RedrawOnly, 0};
  entries[1] = AffectedEntry{s, kAffected_RedrawOnly | kAffected_Recompute, 0};
  gSketch->updateRegion = kEmptyRect;
  INT_Rect previous{100, 100, 110, 110};
  GObj_RecomputeAffectedList(list, &previous, 0);
  EXPECT_EQ(gComputed, std::vector<GObj>{s});
  EXPECT_EQ(previous.left, -50);  // the redrawn object's own area
  EXPECT_EQ(previous.right, 20);
  EXPECT_EQ(gSketch->updateRegion.right, 110);  // and the previous call's
  GMem_DisposeHandle(list);

  const MemRef affect = GObj_BuildDescendentsAffectList(a);
  ASSERT_NE(affect, kNullMemRef);
  EXPECT_EQ(GMem_Ptr<GObj>(affect)[0], a);
  EXPECT_EQ(GMem_Ptr<GObj>(affect)[1], s);
  EXPECT_EQ(GMem_Ptr<GObj>(affect)[2], kNullMemRef);
  gComputed.clear();
  GObj_ReconstrainAndRedrawList(kNullMemRef, 0, affect);
  EXPECT_EQ(gComputed, (std::vector<GObj>{a, s}));
  GMem_DisposeHandle(affect);
}

TEST_F(GObjConstrainTest, ChainsReverseInPlace) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  Assert_Lock(0, "test");
  GObj_Deref(a)->chainLink = b;
  GObj_Deref(b)->chainLink = c;
  GObj_Deref(c)->chainLink = kNullMemRef;
  GObj head = a;
  GObj_ReverseArgChain(&head);
  EXPECT_EQ(Chain(head), (std::vector<GObj>{c, b, a}));
  Assert_Unlock(0);
}

std::vector<GObj> gVisited;
GObj gStopAt = kNullMemRef;
int Visit(GObj gobj, void*) {
  gVisited.push_back(gobj);
  return gobj != gStopAt;
}

TEST_F(GObjConstrainTest, ToursTakeTheStartsFamilyInOrderAndEveryOtherFamilyLastFirst) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj left = Make(Segment_C, {a, b});
  const GObj right = Make(Line_C, {a, b});
  const GObj apex = Make(InterLL_C, {left, right});
  struct Case {
    bool up;
    int includeSelf;
    GObj start, stopAt;
    std::vector<GObj> visited;
  };
  const Case cases[] = {
      {true, 1, apex, kNullMemRef, {apex, right, b, a, left, b, a}},
      // The start's parents in parent order, each toured before the next; right goes no further.
      {true, 0, apex, right, {left, b, a, right}},
      {false, 1, a, kNullMemRef, {a, right, apex, left, apex}},
      {false, 0, a, kNullMemRef, {left, apex, right, apex}},
      {false, 0, b, left, {left, right, apex}},
  };
  // Without memory for its stack a tour recurses, in the same order.
  for (const bool refused : {false, true})
    for (const Case& c : cases) {
      gVisited.clear();
      gStopAt = c.stopAt;
      GMem_Debug_FailSystemAllocations(refused ? 1000 : 0);
      (c.up ? TourAncestors : TourDescendants)(c.includeSelf, c.start, Visit, nullptr);
      GMem_Debug_FailSystemAllocations(0);
      EXPECT_EQ(gVisited, c.visited) << (c.up ? "ancestors " : "descendants ") << c.includeSelf << refused;
    }
  EXPECT_FALSE(Assert_IsLockHeld(2));
  EXPECT_FALSE(Assert_IsLockHeld(3));
}

TEST_F(GObjConstrainTest, ATourStartedFromItsOwnCallbackIsRefused) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj s = Make(Segment_C, {a, b});
  static int nested;
  nested = 0;
  TourDescendants(1, a, [](GObj gobj, void*) -> int {
    TourDescendants(1, gobj, [](GObj, void*) -> int { return ++nested; }, nullptr);
    return 0;
  }, nullptr);
  EXPECT_EQ(nested, 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.rfind("TourFamily() callbacks have launched a recursive tour", 0), 0u);
  EXPECT_FALSE(Assert_IsLockHeld(3));
  (void)s;
}

TEST_F(GObjConstrainTest, ObjectsOfAScriptAreNeverComputed) {
  const GObj a = FreePoint();
  GObj_Deref(a)->SObjIndex = 0;
  GObj_constrain(a, nullptr, 1);
  EXPECT_TRUE(gComputed.empty());
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  GObj_Deref(a)->SObjIndex = kNotAScriptObject;
}

// The program's hottest path, run once: a chain of 10,000 dependent objects recomputed
// after its root changed (bench/gobj_recompute.cpp measures it).
TEST_F(GObjConstrainTest, ChainOfTenThousandRecomputesEachObjectOnceInOrder) {
  procs_.Relation(TranslateVector_C).proc = Record;
  const GObj a = FreePoint(), b = FreePoint();
  const GObj root = FreePoint();
  GObj last = root;
  for (int i = 0; i < 10000; ++i) last = Make(TranslateVector_C, {last, a, b});
  ASSERT_NE(last, kNullMemRef);
  ComputeAll();
  GObj_reconstrainAndRedrawGObjAndDescendents(root);
  ASSERT_EQ(gComputed.size(), 10001u);
  EXPECT_EQ(gComputed.front(), root);
  EXPECT_EQ(gComputed.back(), last);
  EXPECT_EQ(GObj_Deref(last)->changeCount, 2);
  EXPECT_EQ(GObj_Deref(last)->defined, 1);
  EXPECT_EQ(GObj_Deref(a)->changeCount, 1);
}

}  // namespace
