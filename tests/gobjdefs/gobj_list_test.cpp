// The object list's order keys and its walk: keys grow along the list whatever the pattern
// of insertions, and many insertions aimed at one place rewrite few keys; the walk gathers
// what the roots reach, once each, in list order, with or without memory for its sort.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "porvane/debug/debug_locks.h"
#include "support/sketch_fixture.h"

namespace {

class GObjListTest : public SketchTest {
 protected:
  std::vector<GObj> List() {
    std::vector<GObj> objects;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) objects.push_back(g);
    return objects;
  }
  // Empty when every key is greater than the one before it and the tail's links agree.
  std::string KeyProblems() {
    GObj previous = kNullMemRef;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if (rec->prevInSketch != previous) return "broken back link";
      if (rec->listOrder == 0) return "key 0";
      if (previous && !GObj_ListsBefore(GObj_Deref(previous), rec)) return "key out of order";
      previous = g;
    }
    return previous == gSketch->objectListTail ? "" : "tail";
  }
  void MoveToHead(GObj g) {
    GObj_removeFromSketch(g);
    addGObjToSketch(g, kNullMemRef);
  }
};

enum class Pattern { RunIntoOneGap, EachDirectlyAfterOneObject, AtTheHead, Alternating, Scattered };

TEST_F(GObjListTest, ManyInsertionsAtOnePlaceKeepTheKeysInOrderAndRewriteFew) {
  struct Case {
    Pattern pattern;
    const char* name;
  };
  const Case cases[] = {{Pattern::RunIntoOneGap, "a run into one gap"},
                        {Pattern::EachDirectlyAfterOneObject, "each directly after one object"},
                        {Pattern::AtTheHead, "at the head"},
                        {Pattern::Alternating, "alternating between two places"},
                        {Pattern::Scattered, "scattered"}};
  constexpr int kExisting = 1000, kInserted = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GObj> existing;
    for (int i = 0; i < kExisting; ++i) existing.push_back(FreePoint());
    std::vector<GObj> inserted;
    for (int i = 0; i < kInserted; ++i) inserted.push_back(FreePoint());
    std::mt19937 random(7);
    const uint64_t before = GObjList_DEBUG_KeysWritten();
    GObj previous = existing[kExisting / 2];
    for (int i = 0; i < kInserted; ++i) {
      const GObj g = inserted[i];
      switch (c.pattern) {
        case Pattern::RunIntoOneGap: GObj_RelinkAfter(g, previous); previous = g; break;
        case Pattern::EachDirectlyAfterOneObject: GObj_RelinkAfter(g, existing[kExisting / 2]); break;
        case Pattern::AtTheHead: MoveToHead(g); break;
        case Pattern::Alternating: GObj_RelinkAfter(g, existing[i % 2 ? 10 : kExisting - 10]); break;
        case Pattern::Scattered: GObj_RelinkAfter(g, existing[random() % kExisting]); break;
      }
      if (i % 499 == 0) {
        ASSERT_EQ(KeyProblems(), "") << "after " << i;
      }
    }
    EXPECT_EQ(KeyProblems(), "");
    const uint64_t written = GObjList_DEBUG_KeysWritten() - before;
    // Numbering the list again whenever a gap is used up writes thousands of keys per
    // insertion here; keeping them writes a few dozen.
    EXPECT_LT(written, uint64_t{64} * kInserted);
    for (GObj g : existing) GObj_dispose(g, 1, 1);
    for (GObj g : inserted) GObj_dispose(g, 1, 1);
  }
}

TEST_F(GObjListTest, ARunPutBackWhereItWasKeysEachObjectOnce) {
  // What undoing a deletion does: a long run leaves the middle of the list and comes back one
  // object after the other into the gap its keys left. Halving the gap at each object used it
  // up every dozen objects and keyed the neighbourhood again (about 10 keys an object).
  std::vector<GObj> all;
  for (int i = 0; i < 9000; ++i) all.push_back(FreePoint());
  const std::vector<GObj> run(all.begin() + 3000, all.begin() + 6000);
  for (auto g = run.rbegin(); g != run.rend(); ++g) GObj_removeFromSketch(*g);
  const uint64_t before = GObjList_DEBUG_KeysWritten();
  GObj previous = all[2999];
  for (GObj g : run) {
    addGObjToSketch(g, previous);
    previous = g;
  }
  EXPECT_LE(GObjList_DEBUG_KeysWritten() - before, uint64_t{2} * run.size());
  EXPECT_EQ(List(), all);
  EXPECT_EQ(KeyProblems(), "");
  // Objects put between the run's objects afterwards still find room, in order.
  for (size_t i = 0; i < run.size(); i += 7) GObj_RelinkAfter(all[i], run[i % run.size()]);
  EXPECT_EQ(KeyProblems(), "");
}

TEST_F(GObjListTest, ALongRunOfDescendantsMovesAfterItsRootInItsOwnOrder) {
  // p, then a chain of midpoints of segments from p, then q: giving p the later parent q
  // moves p after q and the whole run after p, one after the other into one gap.
  const GObj p = FreePoint();
  std::vector<GObj> run;
  GObj last = p;
  for (int i = 0; i < 1500; ++i) {
    const GObj end = FreePoint();
    const GObj segment = Make(Segment_C, {last, end});
    last = Make(Midpoint_C, {segment});
    run.insert(run.end(), {end, segment, last});
  }
  const GObj q = FreePoint();
  ASSERT_EQ(GObj_AttachToParents(p, TestThread({q})), 1);
  const uint64_t before = GObjList_DEBUG_KeysWritten();
  GObj_MoveChildAfterAllParents(p);
  EXPECT_LT(GObjList_DEBUG_KeysWritten() - before, uint64_t{64} * run.size());
  std::vector<GObj> expected;
  for (size_t i = 0; i < run.size(); i += 3) expected.push_back(run[i]);  // the free ends stay
  expected.push_back(q);
  expected.push_back(p);
  for (size_t i = 0; i < run.size(); i += 3) expected.insert(expected.end(), {run[i + 1], run[i + 2]});
  EXPECT_EQ(List(), expected);
  EXPECT_EQ(KeyProblems(), "");
  EXPECT_FALSE(Assert_IsLockHeld(0));
}

// Records the edges the walk asks about and refuses those into segments.
std::vector<std::pair<GObj, GObj>> gEdges;
int NotIntoSegments(GObj child, GObj parent, void*) {
  gEdges.emplace_back(parent, child);
  return GObj_Deref(child)->relation != Segment_C;
}

TEST_F(GObjListTest, TheWalkFollowsOnlyTheEdgesItIsAllowedAndDropsUnlistedRoots) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj ab = Make(Segment_C, {a, b});
  const GObj line = Make(Line_C, {a, b});
  const GObj mid = Make(Midpoint_C, {ab});
  const GObj circle = Make(Circle_C, {c, b});
  GObj_removeFromSketch(c);  // a root outside the list: its children are still reached
  Assert_Lock(0, "test");
  GObj_Deref(c)->chainLink = b;
  GObj_Deref(b)->chainLink = a;
  GObj_Deref(a)->chainLink = kNullMemRef;
  GObj head = c;
  gEdges.clear();
  EXPECT_EQ(GObj_ReachInListOrder(&head, 0, NotIntoSegments, nullptr), 4);
  std::vector<GObj> chain;
  for (GObj g = head; g; g = GObj_Deref(g)->chainLink) chain.push_back(g);
  Assert_Unlock(0);
  EXPECT_EQ(chain, (std::vector<GObj>{a, b, line, circle}));
  // Every edge to a listed child was asked about, also the second one into the line.
  const std::vector<std::pair<GObj, GObj>> edges{{c, circle}, {b, ab}, {b, line}, {b, circle}, {a, ab}, {a, line}};
  EXPECT_EQ(gEdges, edges);
  (void)mid;
  addGObjToSketch(c, kNullMemRef);
}

}  // namespace
