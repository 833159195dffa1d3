// Automatic dashing: which long relatives a new short object dashes, which short objects are
// thickened on an axis, and that a construction step runs it on what it made.
#include <gtest/gtest.h>

#include <vector>

#include "gobjcons/auto_dash.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "support/kinds_fixture.h"

namespace {

// The tests set a relative's stroke and visibility by hand, pass newly built objects to Dash and
// read back strokes and widths. The fixture's points a and b are parents of most of the objects,
// and a case that must not meet an earlier one gets its own pair of points. Dash imitates a
// construction by linking the objects through chainLink; the last test goes through
// multiObjectConstructor instead. A relative has to exist before the Dash call that should find
// it.
constexpr int32_t kDotted = 0, kDashed = 1, kSolid = 2;

class AutoDashTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = PointAt(0, 0);
    b = PointAt(100, 0);
  }
  // Built as though a construction just made it: listed, computed, not yet dashed.
  GObj New(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {}) {
    return Build(relation, parents, data);
  }
  // Writes the fields directly and returns the same handle, so it can wrap New.
  static GObj Styled(GObj g, int32_t stroke, int32_t width = 1) {
    GObj_Deref(g)->stroke = stroke;
    GObj_Deref(g)->width = width;
    return g;
  }
  // Dashes after the objects as one construction, chained in the order given.
  static void Dash(std::initializer_list<GObj> made) {
    // Lock 0 is held from before the chain is built until the dashing has returned; lock 1 must
    // not be left held afterwards.
    Assert_Lock(0, "test");
    GObj chain = kNullMemRef;
    std::vector<GObj> order(made);
    // Going backwards leaves the first object at the head: for {s1, s2}, s2 links to null, s1
    // links to s2, and the chain starts at s1.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      GObj_Deref(*it)->chainLink = chain;
      chain = *it;
    }
    AutoDash_DashOrHidePotentialCollinearRelatives(chain);
    Assert_Unlock(0);
    EXPECT_FALSE(Assert_IsLockHeld(1));
  }
  static int32_t Stroke(GObj g) { return GObj_Deref(g)->stroke; }
  static int32_t Width(GObj g) { return GObj_Deref(g)->width; }

  GObj a = 0, b = 0;
};

TEST_F(AutoDashTest, ASegmentDashesASolidLineThroughItsEndsAndLeavesOtherStrokes) {
  const GObj solid = Styled(New(Line_C, {a, b}), kSolid);
  Dash({New(Segment_C, {a, b})});
  EXPECT_EQ(Stroke(solid), kDashed);

  // A separate pair of points, so that the line dashed above is no relative of the second segment.
  const GObj c = PointAt(0, 50), d = PointAt(100, 50);
  const GObj dotted = Styled(New(Line_C, {c, d}), kDotted);
  Dash({New(Segment_C, {c, d})});
  EXPECT_EQ(Stroke(dotted), kDotted);
}

TEST_F(AutoDashTest, OnlyARelativeThroughBothEndsOfTheRightGenusIsDashed) {
  const GObj c = PointAt(50, 80);
  const GObj otherLine = Styled(New(Line_C, {a, c}), kSolid);  // through one end only
  const GObj segment = Styled(New(Segment_C, {a, b}), kSolid);
  const GObj ray = New(Ray_C, {a, b});
  Dash({ray});
  EXPECT_EQ(Stroke(segment), kSolid) << "a ray's relatives are lines and axes";
  EXPECT_EQ(Stroke(otherLine), kSolid);
}

TEST_F(AutoDashTest, HiddenOrUndefinedRelativesStaySolid) {
  const GObj hidden = Styled(New(Line_C, {a, b}), kSolid);
  GObj_alterVisibility(hidden, 1, 0);
  Dash({New(Segment_C, {a, b})});
  EXPECT_EQ(Stroke(hidden), kSolid);

  const GObj c = PointAt(0, 50), d = PointAt(100, 50);
  const GObj undefinedLine = Styled(New(Line_C, {c, d}), kSolid);
  // Cleared by hand, because a line through two distinct points would otherwise be defined.
  GObj_Deref(undefinedLine)->defined = 0;
  Dash({New(Segment_C, {c, d})});
  EXPECT_EQ(Stroke(undefinedLine), kSolid);
}

TEST_F(AutoDashTest, TwoNewSegmentsOnOneLineDashItOnce) {
  const GObj line = Styled(New(Line_C, {a, b}), kSolid);
  // The line is a parent of c, while a is a parent of the line: each segment has one end of either
  // sort, and both count as lying on the line.
  const GObj c = New(OnPath_C, {line}, {0.5});
  // Both segments find the line; listed twice, the working list would loop.
  Dash({New(Segment_C, {a, c}), New(Segment_C, {c, b})});
  EXPECT_EQ(Stroke(line), kDashed);
}

TEST_F(AutoDashTest, ARayOnAnAxisIsThickenedUpToThreeAndTheAxisStaysSolid) {
  const GObj axis = Styled(New(InternalDistAxis_C, {a, b}), kSolid);
  ASSERT_EQ(GObj_Deref(axis)->kind, AxisKind);
  GObj_Deref(axis)->defined = 1;
  // A width goes up by one and stops at three: 0 becomes 1, 2 becomes 3, 3 stays.
  const struct {
    int32_t width, expected;
  } cases[] = {{0, 1}, {2, 3}, {3, 3}};
  for (const auto& c : cases) {
    const GObj ray = Styled(New(Ray_C, {a, b}), kSolid, c.width);
    Dash({ray});
    EXPECT_EQ(Width(ray), c.expected) << "from " << c.width;
    EXPECT_EQ(Stroke(axis), kSolid);
    GObj_dispose(ray, 1, 1);  // out of the next case's way
  }
}

TEST_F(AutoDashTest, AnArcDashesItsCircleOnlyWhenTheyShareTheCentreObject) {
  // Both circles pass through a, so a shared rim point is not enough to get dashed. The point (50,
  // 50) is also equally far from a and b, which lets the arc on the first circle end at both.
  const GObj centre = PointAt(50, 50), elsewhere = PointAt(-50, 0);
  const GObj same = Styled(New(Circle_C, {centre, a}), kSolid);
  const GObj other = Styled(New(Circle_C, {elsewhere, a}), kSolid);
  for (GObj circle : {same, other}) GObj_Deref(circle)->defined = 1;
  const GObj arc = New(ArcOnCircle_C, {same, a, b});
  GObj_Deref(arc)->defined = 1;
  Dash({arc});
  EXPECT_EQ(Stroke(same), kDashed);
  EXPECT_EQ(Stroke(other), kSolid);
  EXPECT_TRUE(ShortArcCenterIsAlsoLongPathCenter(arc, same));
  EXPECT_FALSE(ShortArcCenterIsAlsoLongPathCenter(arc, other));

  // Around a point: the point itself is the centre.
  const GObj around = New(ArcAroundPoint_C, {elsewhere, a, b});
  GObj_Deref(around)->defined = 1;
  Dash({around});
  EXPECT_EQ(Stroke(other), kDashed);
}

// The constructor callback: entry index gives the relation and the parents, in thread order. The
// index is not checked, so the vector needs an entry for each index the construction asks for.
GObj BuildRequested(int32_t index, void* clientData, uint16_t* outFlags) {
  const auto* requests = static_cast<std::vector<std::pair<int32_t, std::vector<GObj>>>*>(clientData);
  const auto& r = (*requests)[static_cast<size_t>(index)];
  WebThread parents = kEmptyThread;
  for (GObj p : r.second) Web_AddCellToThread(&parents, p);
  return GObj_CreateFromRelation(r.first, nullptr, parents, kEmptyThread, 1, 0, outFlags);
}

TEST_F(AutoDashTest, AConstructionStepDashesWhatItMade) {
  const GObj line = Styled(New(Line_C, {a, b}), kSolid);
  std::vector<std::pair<int32_t, std::vector<GObj>>> requests = {{Segment_C, {a, b}}};
  // The last argument is the step's genera index. With kMultiObject_NoUndo in its place, as below,
  // the same call records no step and leaves the line solid.
  ASSERT_NE(multiObjectConstructor(0, 0, 1, BuildRequested, GObj_RevertConstructedObject, &requests,
                                   2 * (Segment_Genus - 1)),
            kNullMemRef);
  EXPECT_EQ(Stroke(line), kDashed);
  // Without a step nothing is looked at.
  const GObj c = PointAt(0, 50), d = PointAt(100, 50);
  const GObj second = Styled(New(Line_C, {c, d}), kSolid);
  requests = {{Segment_C, {c, d}}};
  ASSERT_NE(multiObjectConstructor(0, 0, 1, BuildRequested, GObj_RevertConstructedObject, &requests,
                                   kMultiObject_NoUndo),
            kNullMemRef);
  EXPECT_EQ(Stroke(second), kSolid);
}

}  // namespace
