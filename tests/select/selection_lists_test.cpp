// Argument lists made of the selection and of chains, their limits, and text styles applied
// to the selection.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/text_styles.h"
#include "porvane/debug/debug_locks.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"

namespace {

// Turns the selection into argument threads and object chains and back, and applies text styles to
// it. The selection list, the threads and the chains hold the same objects in different orders, so
// the tests check which order comes out of each conversion. A chain runs through the one chainLink
// an object has, so building a new chain overwrites the old; ChainSelections and
// CopyWebThreadToArgList, which write that link, are called here with lock 0 held. Threads handed
// out by a call are disposed of by the test.
class SelectionListsTest : public KindsTest {
 protected:
  std::vector<GObj> Selected() {
    std::vector<GObj> list;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) list.push_back(g);
    return list;
  }
};

TEST_F(SelectionListsTest, TheListRunsNewestFirstAndTheArgumentListInTheOrderOfSelection) {
  const GObj p = FreePoint(), q = FreePoint(), r = FreePoint();
  const int32_t counter = sketch->selectionCounter;
  Select(p);
  Select(q);
  Select(r);
  Select(q);
  EXPECT_EQ(Selected(), (std::vector<GObj>{r, q, p}));
  EXPECT_EQ(sketch->selectionCounter, counter + 3) << "selecting a selected object counts nothing";

  WebShortType count = 0;
  WebThread thread = kEmptyThread;
  ASSERT_EQ(SelectionsToArgList(&count, &thread, 1), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(TestCells(thread), (std::vector<GObj>{p, q, r}));
  WebShortType length = 0;
  // Three cells are used and the third argument of 1 asked for one spare, so the capacity is 4.
  EXPECT_EQ(Web_GetThreadLength(thread, &length), 4) << "room for the spare cell";
  Web_DisposeThread(&thread);

  Assert_Lock(0, "test");
  EXPECT_EQ(ChainSelections(), r);
  EXPECT_EQ(GObj_Deref(r)->chainLink, q);
  EXPECT_EQ(GObj_Deref(p)->chainLink, kNullMemRef);
  ASSERT_EQ(ChainToArgList(r, &count, &thread, 0), 1);
  EXPECT_EQ(TestCells(thread), (std::vector<GObj>{p, q, r})) << "a chain lands in reverse order";
  // Rewrites the links in thread order, p to q to r, the reverse of the chain ChainSelections
  // left.
  EXPECT_EQ(CopyWebThreadToArgList(thread), p);
  EXPECT_EQ(GObj_Deref(p)->chainLink, q);
  EXPECT_EQ(GObj_Deref(q)->chainLink, r);
  EXPECT_EQ(GObj_Deref(r)->chainLink, kNullMemRef);
  Assert_Unlock(0);
  Web_DisposeThread(&thread);

  const int32_t before = sketch->selectionCounter;
  DeselectAll();
  EXPECT_EQ(sketch->selectionCounter, before + 1) << "three objects, one change";
  DeselectAll();
  EXPECT_EQ(sketch->selectionCounter, before + 1);
}

TEST_F(SelectionListsTest, AnEmptySelectionGivesNoThreadOrAnEmptyOneWithSpareRoom) {
  WebShortType count = 9;
  WebThread thread = 123;
  ASSERT_EQ(SelectionsToArgList(&count, &thread, 0), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(thread, kEmptyThread);
  ASSERT_EQ(SelectionsToArgList(&count, &thread, 2), 1);
  ASSERT_NE(thread, kEmptyThread);
  WebShortType length = 9;
  // The return value includes spare cells while length gives the filled ones: 2 and 0 here.
  EXPECT_EQ(Web_GetThreadLength(thread, &length), 2);
  EXPECT_EQ(length, 0);
  Web_DisposeThread(&thread);
}

TEST_F(SelectionListsTest, ArgumentListsBeyondAThreadsCellsFailCleanly) {
  // 32,768 objects in a chain: a 16-bit count would wrap to -32,768.
  std::vector<GObj> objects;
  GObjAllocSpec spec{};
  spec.kind = PointKind;
  for (int32_t i = 0; i < kWebMaxThreadLength + 1; ++i) {
    const GObj g = GObj_allocate(PointKind, &spec);
    ASSERT_NE(g, kNullMemRef);
    if (!objects.empty()) GObj_Deref(objects.back())->chainLink = g;
    GObj_Deref(g)->chainLink = kNullMemRef;
    objects.push_back(g);
  }
  WebShortType count = 5;
  WebThread thread = 7;
  EXPECT_EQ(ChainToArgList(objects.front(), &count, &thread, 0), 0);
  EXPECT_EQ(thread, kEmptyThread);
  EXPECT_EQ(count, 0);
  // One fewer fits exactly, but not with a spare cell.
  EXPECT_EQ(ChainToArgList(objects[1], &count, &thread, 1), 0);
  // Starting at objects[1] leaves 32,767 objects, exactly the limit. Cell 0 then holds the chain's
  // last object and the final cell its first, as the thread is filled in reverse.
  ASSERT_EQ(ChainToArgList(objects[1], &count, &thread, 0), 1);
  EXPECT_EQ(count, kWebMaxThreadLength);
  EXPECT_EQ(Web_GetCellFromThread(thread, 0), objects.back());
  EXPECT_EQ(Web_GetCellFromThread(thread, kWebMaxThreadLength - 1), objects[1]);
  Web_DisposeThread(&thread);
  for (GObj g : objects) GMem_DisposeHandle(g);
}

TEST_F(SelectionListsTest, ARepeatedObjectCannotBeChained) {
  const GObj p = FreePoint(), q = FreePoint();
  // p has a single chainLink, so it cannot lead to q and also end the chain; linking p, q, p would
  // make a loop.
  WebThread thread = TestThread({p, q, p});
  Assert_Lock(0, "test");
  EXPECT_EXIT(CopyWebThreadToArgList(thread), ::testing::ExitedWithCode(1), "non-unique parent thread");
  // EXPECT_EXIT ran the fatal call in a child process, so this process still holds the lock and
  // the thread.
  Assert_Unlock(0);
  Web_DisposeThread(&thread);
}

TEST_F(SelectionListsTest, ARelativeSizeBecomesTheDefaultOnlyWhenEveryCaptionEndsWithIt) {
  sketch->header.prefs.updateStyles = 1;
  struct Case {
    int16_t first, second;
    int16_t expectedDefault;  // 0: the default size stays
  };
  // 12 and 12 both step up to 14, which becomes the default; 12 and 14 end at different sizes, so
  // the default stays.
  const Case cases[] = {{12, 12, 14}, {12, 14, 0}};
  for (const Case& c : cases) {
    MFS_Style defaults;
    TextType_GetStyle(&defaults, kTextType_Caption, sketch);
    // Read anew for each case, because the first one moves the default to 14.
    const int16_t defaultSize = defaults.attr[kMFSStyle_Size];
    const GObj a = FreeObject(TextKind, Caption_Genus), b = FreeObject(TextKind, Caption_Genus);
    GObj_Deref(a)->textStyle.attr[kMFSStyle_Size] = c.first;
    GObj_Deref(b)->textStyle.attr[kMFSStyle_Size] = c.second;
    Select(a);
    Select(b);
    MFS_Style bigger;
    // Zero attributes ask for no absolute size, so the relative step of 1 is what changes the
    // captions; a size of 10 together with that step is fatal.
    MFS_Style_SetAllAttributes(&bigger, 0);
    Sketch_ApplyTextStyleToSelections(&bigger, 1, 0);
    EXPECT_EQ(GObj_Deref(a)->textStyle.attr[kMFSStyle_Size], GObj_IncreaseFontSize(c.first, 1));
    TextType_GetStyle(&defaults, kTextType_Caption, sketch);
    EXPECT_EQ(defaults.attr[kMFSStyle_Size], c.expectedDefault ? c.expectedDefault : defaultSize)
        << c.first << " and " << c.second;
    DeselectAll();
  }
  MFS_Style sized;
  MFS_Style_SetAllAttributes(&sized, 0);
  sized.attr[kMFSStyle_Size] = 10;
  EXPECT_EXIT(Sketch_ApplyTextStyleToSelections(&sized, 1, 0), ::testing::ExitedWithCode(1),
              "both an absolute & relative fontSize");
}

}  // namespace
