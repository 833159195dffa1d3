// Tab order: the groups' distances and preferences, which objects take part in which group,
// and the Tab key walking the selection through a group.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/genus_table.h"
#include "select/selection.h"
#include "select/tab_order.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"
#include "ui/keypress.h"

namespace {

void* Row(int32_t index) { return const_cast<TabOrderGroup*>(&gTabOrderGroups[index]); }

class TabOrderTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    margin_ = gMaxStyleExtent;
    gMaxStyleExtent = 0;
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
  }
  void TearDown() override {
    gMaxStyleExtent = margin_;
    KindsTest::TearDown();
  }
  // A free object of the kind and genus with the bounds.
  GObj Boxed(int32_t kind, int32_t genus, INT_Rect bounds) {
    const GObj g = FreeObject(kind, genus);
    GObj_Deref(g)->bounds = bounds;
    return g;
  }
  GObj Caption(INT_Rect bounds) { return Boxed(TextKind, Caption_Genus, bounds); }
  static std::vector<GObj> Selected() {
    std::vector<GObj> out;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
    return out;
  }

  int32_t margin_ = 0;
};

TEST_F(TabOrderTest, CentreAndGapDistances) {
  const struct {
    INT_Rect from;  // left > right: from none
    INT_Rect to;
    int32_t centre, gap;
  } cases[] = {
      {{1, 1, 0, 0}, {10, 10, 18, 18}, 53092, 20},
      {{1, 1, 0, 0}, {196, 146, 204, 154}, 0, 342},
      {{0, 0, 2, 2}, {0, 0, 1, 1}, 0, 0},  // halves truncated toward zero
      {{0, 0, 1, 1}, {0, 0, 2, 2}, 0, 0},
      {{100, 100, 200, 120}, {220, 100, 300, 120}, 12100, 20},
      {{100, 100, 200, 120}, {100, 140, 180, 160}, 1700, 20},
      {{100, 100, 200, 120}, {150, 90, 250, 110}, 2600, 50},  // dx 50, dy -10
      {{1, 1, 0, 0}, {-20, 5, 60, 25}, 50625, -15},
      // Centres 60,000 pixels apart: held at the largest distance, never wrapped.
      {{-30000, 0, -30000, 0}, {30000, 0, 30000, 0}, 2147483647, 60000},
  };
  for (const auto& c : cases) {
    const bool none = c.from.left > c.from.right;
    const GObj from = none ? kNullMemRef : Caption(c.from);
    const GObj to = Caption(c.to);
    EXPECT_EQ(TabOrder_CenterDistance(from, to, Row(0)), c.centre) << c.to.left << "," << c.to.top;
    EXPECT_EQ(TabOrder_GapDistance(from, to, Row(1)), c.gap) << c.to.left << "," << c.to.top;
  }
}

TEST_F(TabOrderTest, LeftThenTopPrefersTheLeftmostThenTheHigherAndTiesGoToTheLater) {
  const GObj left = Caption({10, 30, 50, 40}), high = Caption({30, 10, 70, 20}), same = Caption({10, 30, 20, 35});
  EXPECT_TRUE(TabOrder_PreferLeftThenTop(kNullMemRef, left, high, Row(1)));
  EXPECT_FALSE(TabOrder_PreferLeftThenTop(kNullMemRef, high, left, Row(1)));
  EXPECT_TRUE(TabOrder_PreferLeftThenTop(kNullMemRef, same, left, Row(1)));
  EXPECT_TRUE(TabOrder_PreferAlways(kNullMemRef, high, left, Row(0)));
  // Both 40 from the window's corner: the one at left 10 comes first.
  GObj first = kNullMemRef;
  GObj_Deref(same)->hidden = 1;
  SpaceSort(&gTabOrderGapOps, Row(1), kSpaceSort_First, &first);
  EXPECT_EQ(first, left);
}

TEST_F(TabOrderTest, SelectedHiddenUndefinedAndUnrectangledObjectsNeverTakePart) {
  const GObj selected = PointAt(50, 50), hidden = PointAt(60, 60), programHidden = PointAt(70, 70),
             undefinedPoint = PointAt(80, 80), shown = PointAt(90, 90);
  Select(selected);
  GObj_Deref(hidden)->hidden = 1;
  GObj_Deref(programHidden)->hidden = 4;
  GObj_Deref(undefinedPoint)->defined = 0;
  for (GObj g : {selected, hidden, programHidden, undefinedPoint}) EXPECT_FALSE(TabOrder_IsEligible(g, Row(0)));
  EXPECT_TRUE(TabOrder_IsEligible(shown, Row(0)));
  EXPECT_FALSE(TabOrder_IsEligible(shown, Row(6))) << "a point belongs to the first group only";
  // Coordinate systems and maps have no rectangle test: never, wherever they lie.
  EXPECT_FALSE(TabOrder_IsEligible(Boxed(CoordSysKind, CoordSys_Genus, {0, 0, 400, 300}), Row(6)));
  EXPECT_FALSE(TabOrder_IsEligible(Boxed(MapKind, IterateMap_Genus, {0, 0, 400, 300}), Row(6)));
  EXPECT_EXIT(TabOrder_IsEligible(shown, nullptr), ::testing::ExitedWithCode(1), "gTabOrderGroups");
}

int gRectTests = 0;
int CountedRectTest(const INT_Rect*, GObj) {
  ++gRectTests;
  return 1;
}

TEST_F(TabOrderTest, TheMarginLetsTheKindDecideAndEachGenusHasOneGroup) {
  ProcOverrides overrides;
  overrides.Kind(TextKind).intersectsRect = CountedRectTest;
  overrides.Kind(ArcInteriorKind).intersectsRect = CountedRectTest;
  const GObj justLeft = Caption({-30, 10, -2, 20});
  gRectTests = 0;
  EXPECT_FALSE(TabOrder_IsEligible(justLeft, Row(1))) << "without a margin the bounds miss the window";
  EXPECT_EQ(gRectTests, 0);
  gMaxStyleExtent = 3;
  EXPECT_TRUE(TabOrder_IsEligible(justLeft, Row(1)));
  EXPECT_EQ(gRectTests, 1);

  const GObj interior = CircleAt(100, 100, 20, CircleInteriorKind);
  EXPECT_FALSE(TabOrder_IsEligible(interior, Row(3)));
  EXPECT_TRUE(TabOrder_IsEligible(interior, Row(6)));
  const GObj sector = Boxed(ArcInteriorKind, ArcSector_Genus, {50, 50, 80, 80});
  EXPECT_TRUE(TabOrder_IsEligible(sector, Row(3)));
  EXPECT_FALSE(TabOrder_IsEligible(sector, Row(6)));
  const GObj button = Boxed(ActionKind, Action_Genus, {50, 50, 80, 60});
  EXPECT_TRUE(TabOrder_IsEligible(button, Row(1)));
  EXPECT_FALSE(TabOrder_IsEligible(button, Row(6)));
}

TEST_F(TabOrderTest, TabWalksTheHeadsGroupNearestFirstAndWraps) {
  EXPECT_EQ(Keypress_TabToNextObject(0), 0) << "nothing to visit";
  const GObj caption = Caption({10, 10, 50, 20});
  const GObj far = PointAt(20, 20), tieEarly = PointAt(190, 150), tieLate = PointAt(210, 150),
             next = PointAt(240, 150);
  // Equal distances from the centre: the later object in the list comes first.
  EXPECT_EQ(Keypress_TabToNextObject(0), 1);
  EXPECT_EQ(Selected(), std::vector<GObj>{tieLate});
  const std::vector<GObj> walk = {tieEarly, next, far, tieLate};  // then wraps to the first
  for (GObj expected : walk) {
    EXPECT_EQ(Keypress_TabToNextObject(0), 1);
    EXPECT_EQ(Selected(), std::vector<GObj>{expected});
  }
  EXPECT_FALSE(GObj_IsSelected(caption)) << "Tab stays in the points";

  // Shift keeps the head and adds the next one.
  EXPECT_EQ(Keypress_TabToNextObject(1), 1);
  EXPECT_EQ(Selected(), (std::vector<GObj>{tieEarly, tieLate}));
}

TEST_F(TabOrderTest, TabFromCaptionsFollowsTheGapsAndAHeadOutsideTheWindowIsDropped) {
  const GObj from = Caption({100, 100, 200, 120});
  // Both 20 from it; the one at left 100 comes next, whatever the list order.
  const GObj right = Caption({220, 100, 300, 120}), below = Caption({100, 140, 180, 160});
  Select(from);
  EXPECT_EQ(Keypress_TabToNextObject(0), 1);
  EXPECT_EQ(Selected(), std::vector<GObj>{below});
  GObj_Deref(right)->hidden = 1;
  GObj_Deref(below)->hidden = 1;
  const GObj below2 = Caption({100, 140, 180, 160}), right2 = Caption({220, 100, 300, 120});
  DeselectAll();
  Select(from);
  EXPECT_EQ(Keypress_TabToNextObject(0), 1);
  EXPECT_EQ(Selected(), std::vector<GObj>{below2});

  // A caption beginning left of the window comes before one at its corner.
  DeselectAll();
  for (GObj g : {from, below2, right2}) GObj_Deref(g)->hidden = 1;
  const GObj corner = Caption({0, 0, 80, 20}), before = Caption({-20, 5, 60, 25});
  EXPECT_EQ(Keypress_TabToNextObject(0), 1);
  EXPECT_EQ(Selected(), std::vector<GObj>{before});

  // Scrolled out of the window, the head is deselected and nothing else is chosen.
  GObj_Deref(before)->bounds = INT_Rect{500, 500, 520, 510};
  EXPECT_EQ(Keypress_TabToNextObject(0), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(GObj_IsSelected(corner));
}

}  // namespace
