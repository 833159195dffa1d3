// Double clicks with the arrows: a point becomes the marked centre and a straight the mirror,
// then the second press goes on as a press; nothing acts on the first press's object once
// the construction changed between the clicks; empty space deselects only when the
// preference asks for it.
#include <gtest/gtest.h>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "port/system/port_seams.h"
#include "porvane/interactions.h"
#include "porvane/ui_metrics.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_text_clicks.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"

namespace {

// Packed mouse points are fed straight to the sketch's mouse functions, without a window, and the
// outcome is read from the sketch's roles, its selection or a table's row count. DoubleClick plays
// the whole sequence of hover, press, release, double press and release, and notes in handedOn
// whether the second press started an action. Objects must be built before the click that is to
// hit them, and TearDown clears the roles and the deselection preference so that no test inherits
// them.
class DoubleClickTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gMaxStyleExtent = 3;
    gCurrentToolKind = kTool_ArrowTranslate;
    Tool_SetArrowDragMode(0);
  }
  void TearDown() override {
    // A press still being tracked is dropped before the pending interactions are flushed and the
    // roles emptied.
    SketchAbortCurrentMouseTracking();
    Porvane_FlushInteractions();
    gPrefs.doubleClickDeselection = 0;
    for (RoleSlot& slot : sketch->roles) slot = RoleSlot{0, 0};
    KindsTest::TearDown();
  }
  // Packs both coordinates into the one 32-bit value that the mouse functions take.
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  // A click, then the second press of a double click and its release.
  void DoubleClick(int x, int y, bool changeBetween = false, uint16_t modifiers = 0) {
    SketchMouseAt(modifiers, P(x, y));
    SketchMouseDown(modifiers, P(x, y));
    SketchMouseUp(modifiers, P(x, y));
    // The new point is far from the clicks used here, so what matters is that the construction
    // changed, not what lies under the mouse.
    if (changeBetween) PointAt(400, 400);
    SketchMouseDoubleClick(modifiers, P(x, y));
    // Read before the release, which ends the action; afterwards a press that was handed on would
    // look like one that was not.
    handedOn = SketchMouse_State().action != kMouseAction_None;
    SketchMouseUp(modifiers, P(x, y));
  }
  GObj Role(int32_t role) const {
    // The field holds an object or a count depending on the state, so it is taken as an object
    // only when the role is marked.
    return sketch->roles[role].state == kRoleState_Marked ? static_cast<GObj>(sketch->roles[role].holderOrCount)
                                                         : kNullMemRef;
  }

  FakeClock clock;
  bool handedOn = false;
};

TEST_F(DoubleClickTest, APointBecomesTheCentreAndAStraightTheMirrorThenThePressGoesOn) {
  const GObj p = PointAt(100, 100);
  DoubleClick(100, 100);
  EXPECT_EQ(Role(0), p);
  EXPECT_TRUE(handedOn) << "the second press is handled as a press";

  const GObj segment = Build(Segment_C, {PointAt(200, 50), PointAt(300, 50)});
  // The middle of the segment, 50 away from either end point, so the click finds the straight and
  // not a point.
  DoubleClick(250, 50);
  EXPECT_EQ(Role(1), segment);
  EXPECT_EQ(Role(0), p) << "the centre stays";
}

TEST_F(DoubleClickTest, NothingActsOnTheFirstPressesObjectOnceTheConstructionChanged) {
  PointAt(100, 100);
  DoubleClick(100, 100, true);
  EXPECT_EQ(Role(0), kNullMemRef);
  EXPECT_TRUE(handedOn) << "still a press";
}

TEST_F(DoubleClickTest, EmptySpaceDeselectsOnlyWithThePreference) {
  const GObj p = PointAt(100, 100);
  Select(p);
  // The preference is still off here, and the double press comes without a click before it.
  SketchMouseDoubleClick(0, P(300, 300));  // no first press remembered: handed on
  EXPECT_NE(SketchMouse_State().action, kMouseAction_None);
  SketchMouseUp(0, P(300, 300));

  gPrefs.doubleClickDeselection = 1;
  // The press handed on above may have changed the selection, so the second half starts from a
  // fresh one.
  DeselectAll();
  Select(p);
  SketchMouseAt(0, P(300, 300));
  SketchMouseDown(0, P(300, 300));
  SketchMouseUp(0, P(300, 300));
  EXPECT_EQ(sketch->selectionHead, p) << "with the preference a single click keeps the selection";
  DoubleClick(300, 300);
  EXPECT_EQ(sketch->selectionHead, kNullMemRef);
  // Deselecting uses up the second press, unlike marking a centre or mirror, where it goes on.
  EXPECT_FALSE(handedOn);
}

TEST_F(DoubleClickTest, ATabulationGainsAnEntryAndWithShiftLosesOneOrBeeps) {
  int beeps = 0;
  // The handler counts in a local variable, so the previous one is put back before the test ends.
  const Port_BeepHandler previous = Port_SetBeepHandler([&beeps] { ++beeps; });
  MFSMeasuringDouble fonts;
  const GObj value = TestParameter(64, 1.0);
  uint16_t flags = 0;
  const GObj table =
      GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({value}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(table, kNullMemRef);
  GObj_constrain(table, nullptr, 0);
  // Moving the corner leaves the rest of the bounds stale; they are recomputed before the middle
  // is taken as the place to click.
  GObj_Deref(table)->bounds.left = GObj_Deref(table)->bounds.top = 300;  // clear of the parameter
  Table_RecomputeBounds(table);
  const INT_Rect r = GObj_Deref(table)->bounds;
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  ASSERT_EQ(Table_Data(table)->rowsUsed, 3);
  // With 3 rows there is no entry to give up, so the table stays as it is and beeps. The plain
  // double click then makes 4, and the next one with the modifier goes back to 3 without a second
  // beep.
  DoubleClick(x, y, false, kMouseMod_Extend);
  EXPECT_EQ(beeps, 1) << "nothing to remove yet";
  DoubleClick(x, y);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 4);
  DoubleClick(x, y, false, kMouseMod_Extend);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 3);
  EXPECT_EQ(beeps, 1);
  Port_SetBeepHandler(previous);
}

}  // namespace
