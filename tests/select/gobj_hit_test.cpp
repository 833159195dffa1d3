// Hit testing: the tolerance, the walk down through stacked objects, selected objects under
// unselected ones, labels, sub-regions at a crossing and eligibility.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"

namespace {

// Puts points, circles and segments at known coordinates and asks GObjectHit, through the
// fixture's Hit, what lies under a pixel. SetUp pins the values the tolerance is made of, so the
// distances in the tests are exact. Selection matters too: the walk goes on from a layer's last
// selected object, an entry some tests clear to begin at the top. Details of a crossing come from
// GObjHit_GetLastResult, which describes the latest hit and so is read right after it. AlwaysHit
// stands in for a kind's own shape test and leaves the bounds to decide.
int AlwaysHit(INT_Point, GObj) { return 1; }

class GObjHitTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // Magnetism 2 at scale 1.0 plus a style extent of 3 gives the tolerance of 5 that the
    // distances below rely on.
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gMaxStyleExtent = 3;
  }
  GObj Hit(int16_t x, int16_t y, GObj* selected = nullptr, uint8_t* subregion = nullptr,
           const GObjHitFilter* filter = nullptr) {
    return GObjectHit(INT_Point{x, y}, selected, 0, subregion, filter);
  }

  ProcOverrides overrides;
};

TEST_F(GObjHitTest, TheToleranceIsTheMarginPlusTheMagnetism) {
  overrides.Kind(PointKind).isHit = AlwaysHit;  // only the bounds decide
  const GObj p = PointAt(100, 100);
  EXPECT_EQ(GObjHit_Tolerance(), 5);
  EXPECT_EQ(Hit(105, 100), p);
  // The tolerance applies to each axis by itself: this spot is 5 away on both, about 7 in a
  // straight line, and still hits.
  EXPECT_EQ(Hit(95, 105), p);
  EXPECT_EQ(Hit(106, 100), kNullMemRef);
  EXPECT_EQ(Hit(100, 94), kNullMemRef);
}

TEST_F(GObjHitTest, RepeatedClicksGoDownThroughStackedObjectsAndWrapToTheTop) {
  for (int i = 0; i < 3; ++i) PointAt(50, 50);
  // The object drawn last (the ring's tail) is tried first.
  const GObj top = GObj_Deref(sketch->layerHeads[11])->prevInLayer;
  const GObj middle = GObj_Deref(top)->prevInLayer;
  const GObj bottom = GObj_Deref(middle)->prevInLayer;
  const std::vector<GObj> expected = {top, middle, bottom, top};
  std::vector<GObj> hits;
  for (int click = 0; click < 4; ++click) {
    const GObj g = Hit(50, 50);
    hits.push_back(g);
    DeselectAll();
    // Select records g as its layer's last selected, and the next walk goes on below it;
    // DeselectAll has to come first because it clears that record.
    Select(g);  // a click selects what it hit
  }
  EXPECT_EQ(hits, expected);
}

TEST_F(GObjHitTest, ASelectedObjectUnderAnUnselectedOneIsReportedOnlyInTheSameLayer) {
  PointAt(30, 30);
  PointAt(30, 30);
  const GObj lower = sketch->layerHeads[11];             // drawn first
  const GObj upper = GObj_Deref(lower)->prevInLayer;  // drawn last
  ASSERT_EQ(Hit(30, 30), upper);
  Select(lower);
  sketch->lastSelectedInLayer[11] = kNullMemRef;  // the walk starts at the top again
  GObj selected = 1;
  EXPECT_EQ(Hit(30, 30, &selected), upper);
  EXPECT_EQ(selected, lower);

  // A selected circle under the points, in a lower layer, is not reported.
  DeselectAll();
  // With centre (30, 50) and radius 20 the circle passes through both (30, 30), under the points,
  // and (50, 50), clear of them.
  const GObj circle = CircleAt(30, 50, 20);
  Select(circle);
  sketch->lastSelectedInLayer[5] = kNullMemRef;
  EXPECT_EQ(Hit(30, 30, &selected), upper);
  EXPECT_EQ(selected, kNullMemRef);
  EXPECT_EQ(Hit(50, 50, &selected), circle) << "a point on the circle, away from the points";
  EXPECT_EQ(selected, circle);
}

TEST_F(GObjHitTest, ALabelIsHitOnlyWhenSubRegionsAreAsked) {
  const GObj p = PointAt(10, 10);
  GObjRecord* rec = GObj_Deref(p);
  rec->label.shown = 1;
  rec->labelLocation[0] = 40;
  rec->labelLocation[1] = 0;
  rec->labelSize[0] = 20;
  rec->labelSize[1] = 10;
  // The point is 45 pixels to the left of x = 55, far beyond the tolerance, so a hit here can come
  // from the label alone.
  EXPECT_EQ(GObjHit_FindLabelAt(INT_Point{55, 15}), p);
  EXPECT_EQ(Hit(55, 15), kNullMemRef);
  uint8_t subregion = 0;
  EXPECT_EQ(Hit(55, 15, nullptr, &subregion), p);
  EXPECT_EQ(subregion, kSubregion_OnLabel);
  GObjHitFilter refuse{};
  refuse.postFilter = [](GObj, INT_Point, int32_t) { return 0; };
  EXPECT_EQ(Hit(55, 15, nullptr, &subregion, &refuse), kNullMemRef) << "a fallback must pass the filters";
}

TEST_F(GObjHitTest, NearALineCircleCrossingTheSubRegionNamesTheNearerIntersection) {
  const GObj segment = Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  const GObj circle = CircleAt(100, 100, 50);  // crosses at (50, 100) first from p1, then (150, 100)
  struct Case {
    int16_t x, y;
    int32_t relation;
    DPoint at;
  };
  // (151, 101) is one pixel from (150, 100) on both axes and (49, 101) equally close to (50, 100),
  // so the two clicks name different crossings of the same pair.
  const Case cases[] = {{151, 101, InterLCB_C, {150, 100}}, {49, 101, InterLCA_C, {50, 100}}};
  for (const Case& c : cases) {
    uint8_t subregion = 0;
    const GObj hit = Hit(c.x, c.y, nullptr, &subregion);
    // Near a crossing either path may be returned, but the stored pair has a fixed order, segment
    // first.
    EXPECT_TRUE(hit == segment || hit == circle);
    EXPECT_EQ(subregion, kSubregion_OnPath | kSubregion_AtIntersection);
    GObj first = 0, second = 0;
    int32_t relation = 0;
    DPoint at{0, 0};
    GObjHit_GetLastResult(&first, &second, &relation, &at);
    EXPECT_EQ(first, segment) << "the circle is stored second";
    EXPECT_EQ(second, circle);
    EXPECT_EQ(relation, c.relation);
    EXPECT_NEAR(at.x, c.at.x, 1e-9);
    EXPECT_NEAR(at.y, c.at.y, 1e-9);
  }
  // Further than magnetism + 3 from the crossing on one axis: on the path only.
  uint8_t subregion = 0;
  // 144 is 6 from the crossing at 150, over the limit of 2 + 3 = 5, and the circle itself is out
  // of reach as well.
  EXPECT_EQ(Hit(144, 100, nullptr, &subregion), segment);
  EXPECT_EQ(subregion, kSubregion_OnPath);
}

TEST_F(GObjHitTest, AnIntersectionFilterCanRefuseTheOtherPath) {
  Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  CircleAt(100, 100, 50);
  GObjHitFilter filter{};
  filter.intersectionFilter = [](GObj, GObj, int32_t) { return 0; };
  uint8_t subregion = 0;
  Hit(151, 101, nullptr, &subregion, &filter);
  EXPECT_EQ(subregion, kSubregion_OnPath);
}

TEST_F(GObjHitTest, EligibilityHiddenExcludedSpeculativeAndGenus) {
  const GObj p = PointAt(70, 70);
  GObjRecord* rec = GObj_Deref(p);
  rec->appearance = 0x4;  // speculative
  EXPECT_EQ(Hit(70, 70), kNullMemRef);
  rec->roleBits |= 1 << 5;  // holds role 30 while a tool is stepped
  EXPECT_EQ(Hit(70, 70), p);
  rec->roleBits = 0;
  rec->appearance = 0;
  rec->hitExcluded = 1;
  EXPECT_EQ(Hit(70, 70), kNullMemRef);
  rec->hitExcluded = 0;
  rec->arrowSelectable = 0;
  EXPECT_EQ(Hit(70, 70), kNullMemRef);
  // The third argument, 1 here and 0 in Hit, lets an object be hit although arrowSelectable is 0.
  EXPECT_EQ(GObjectHit(INT_Point{70, 70}, nullptr, 1, nullptr, nullptr), p);
  rec->arrowSelectable = 1;
  GObjHitFilter circles{};
  circles.genus = Circle_Genus;
  EXPECT_EQ(Hit(70, 70, nullptr, nullptr, &circles), kNullMemRef);
}

}  // namespace
