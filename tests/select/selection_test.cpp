// The selection list: order, the counter, the per-layer last-selected entries and the
// families marked stale.
#include <gtest/gtest.h>

#include <vector>

#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "support/sketch_fixture.h"

namespace {

// Changes the selection through Select, Deselect and DeselectAll and checks what follows: the
// newest-first list that Newest walks through nextSelected, the sketch's change counter, and a
// layer's last-selected entry. Fatal misuse runs in a child process under EXPECT_EXIT, so the
// parent's selection stays as it was.
class SelectionTest : public SketchTest {};

std::vector<GObj> Newest() {
  std::vector<GObj> list;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) list.push_back(g);
  return list;
}

TEST_F(SelectionTest, SelectingKeepsTheOrderAndCountsChanges) {
  const GObj p = FreePoint(), q = FreePoint(), r = FreePoint();
  const int32_t counter = gSketch->selectionCounter;
  Select(p);
  Select(q);
  Select(r);
  Select(q);  // already selected: nothing changes
  EXPECT_EQ(Newest(), (std::vector<GObj>{r, q, p}));
  EXPECT_EQ(gSketch->selectionCounter, counter + 3);
  EXPECT_EQ(Selection_Count(), 3);
  EXPECT_EQ(gSketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(r)], r);

  Deselect(q);
  EXPECT_EQ(Newest(), (std::vector<GObj>{r, p}));
  // r heads the list at this point, so null is its correct predecessor.
  Deselect_WithPrev(r, kNullMemRef);
  EXPECT_EQ(Newest(), std::vector<GObj>{p});
  // An object outside the list carries kGObjUnlinked, because null already marks the last one in
  // it.
  EXPECT_EQ(GObj_Deref(r)->nextSelected, kGObjUnlinked);
  EXPECT_EQ(gSketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(r)], r);  // deselecting one keeps it

  gFrontmostSketch = gSketch;
  gSketchIsFrontmost = 1;
  // Brings the commands up to date first, so the families found stale below come from this select
  // and deselect.
  UIC_UpdateStaleCommands();
  const int32_t before = gSketch->selectionCounter;
  Select(q);
  DeselectAll();
  EXPECT_EQ(gSketch->selectionCounter, before + 2);  // one for the select, one for emptying
  EXPECT_EQ(UIC_GetStaleFamilies() & kSelectionFamilies, kSelectionFamilies);
  EXPECT_EQ(gSketch->selectionHead, kNullMemRef);
  EXPECT_EQ(gSketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(q)], kNullMemRef);
  DeselectAll();
  EXPECT_EQ(gSketch->selectionCounter, before + 2);  // an empty selection does not count
}

TEST_F(SelectionTest, DeselectingWhatIsNotSelectedIsFatal) {
  const GObj p = FreePoint(), q = FreePoint();
  Select(p);
  EXPECT_EXIT(Deselect(q), ::testing::ExitedWithCode(1), "Deselect\\(\\) called on an unselected object");
  Select(q);
  // The list is q, then p, so p has a predecessor and passing null is refused.
  EXPECT_EXIT(Deselect_WithPrev(p, kNullMemRef), ::testing::ExitedWithCode(1), "MemNil can't be right here");
}

}  // namespace
