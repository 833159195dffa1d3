// The debug selections of a drag: the return list, the control list and the drag roots of
// the selection replace it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drag/debug_selections.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"

namespace {

// Runs each debug command on a segment with its midpoint and a loose point, then compares the
// selection left behind with the expected objects, both sorted so that list order does not matter.
class DebugSelectionsTest : public KindsTest {
 protected:
  std::vector<GObj> Selected() {
    std::vector<GObj> out;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
    // Sorting keeps duplicates, so an object linked twice would fail the comparison.
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<GObj> Sorted(std::vector<GObj> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(DebugSelectionsTest, SelectionIsReplacedByWhatItsDragTouches) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), other = PointAt(3, 3);
  const GObj s = Build(Segment_C, {a, b});
  const GObj m = Build(Midpoint_C, {s});
  uint16_t text = 0, embellishment = 0, action = 0;
  int32_t argument = 0;
  EXPECT_EQ(DEBUG_UIC_selectDragRoots_appProc(0, 0, &text, &embellishment, &action, &argument), 0);
  Select(s);
  EXPECT_EQ(DEBUG_UIC_selectDragRoots_appProc(0, 0, &text, &embellishment, &action, &argument), 1);
  EXPECT_EQ(action, 85);
  EXPECT_EQ(text, 287);
  DEBUG_UIC_selectDragRoots_actionProc(0);
  EXPECT_EQ(Selected(), Sorted({a, b}));
  DeselectAll();
  Select(s);
  DEBUG_UIC_selectAffectList_actionProc(0);
  // The segment brings in its end points a and b as well as its dependent midpoint m; the
  // unrelated point stays out.
  EXPECT_EQ(Selected(), Sorted({a, b, s, m}));
  DeselectAll();
  Select(m);
  Select(other);
  DEBUG_UIC_selectControlTree_actionProc(0);
  // m is traced through s back to a and b, while other, built on nothing, stands for itself.
  EXPECT_EQ(Selected(), Sorted({a, b, other}));
  DeselectAll();
  // The exit happens in a child process, so the test run continues.
  EXPECT_EXIT(DEBUG_UIC_selectControlTree_actionProc(0), ::testing::ExitedWithCode(1), "called with no selection");
}

}  // namespace
