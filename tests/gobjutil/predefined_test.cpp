// Constructing what already exists gives the existing object: reversed segments, both
// orders of an intersection, points two objects share by construction, transformations
// that bring an object back, and program-hidden measurements. Also logical incidence and
// the hit test of one object.
#include <gtest/gtest.h>

#include <cmath>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "gobjutil/logical_incidence.h"
#include "gobjutil/predefined.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Exercises the search that answers a construction request with an object the sketch already
// holds. A test builds parents, sends requests through the fixture, and compares the returned
// object and its flags: 0 for a newly built image, kConstructFlag_Existing for a found one. The
// order of requests matters, because an earlier result is the candidate a later request should
// find or pass over. The closing tests leave requests aside and ask about logical incidence and
// hits directly.
constexpr double kPi = 3.1415926535898;

class PredefinedTest : public KindsTest {
 protected:
  // The object the request gives and its construction flags.
  struct Result {
    GObj gobj;
    uint16_t flags;
  };
  // The parents go on in the order given, which is what lets a caller provoke a reversed match. A
  // null result fails the test without stopping it, so the record is still returned and later
  // checks run on it.
  Result Request(int32_t relation, std::initializer_list<GObj> parents, WebThread data = kEmptyThread,
                 int32_t hidden = 0) {
    Result r{kNullMemRef, 0};
    r.gobj = GObj_CreateWithDefaults(relation, nullptr, TestThread(parents), data, 1, 0, hidden, &r.flags);
    EXPECT_NE(r.gobj, kNullMemRef);
    return r;
  }
  // A rotation's angle record: -sin, cos, the angle in degrees, the unit (degrees).
  static WebThread AngleRecord(double degrees) {
    const double radians = degrees * kPi / 180;
    // The sine and cosine come from a rounded pi and are only close: at 90 the cosine is a few
    // 1e-15, not 0. The degrees field holds the exact number passed in.
    return TestDataThread({-std::sin(radians), std::cos(radians), degrees, 0.0});
  }
  int32_t ObjectCount() const {
    int32_t n = 0;
    // Walks the sketch's own list, so an object that was created but never returned to the caller
    // would still change the count.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
    return n;
  }
};

TEST_F(PredefinedTest, SegmentBAIsSegmentABWithTheReversedFlag) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj ab = Request(Segment_C, {a, b}).gobj;
  const Result ba = Request(Segment_C, {b, a});
  EXPECT_EQ(ba.gobj, ab);
  // The segment was built from a to b, so asking from b to a finds it turned round. The next
  // request, in the original order, must give the same match without the reversed bit.
  EXPECT_EQ(ba.flags, kConstructFlag_Existing | kConstructFlag_Reversed);
  EXPECT_EQ(Request(Segment_C, {a, b}).flags, kConstructFlag_Existing);
  // A line over the same points is another relation, so a new object.
  EXPECT_NE(Request(Line_C, {b, a}).gobj, ab);
}

TEST_F(PredefinedTest, TheIntersectionOfTwoLinesIsFoundInEitherOrderWithoutTheReversedFlag) {
  const GObj l = Build(Line_C, {PointAt(0, 0), PointAt(10, 10)});
  const GObj m = Build(Line_C, {PointAt(0, 10), PointAt(10, 0)});
  const GObj x = Request(InterLL_C, {l, m}).gobj;
  const Result again = Request(InterLL_C, {m, l});
  EXPECT_EQ(again.gobj, x);
  // The flags are compared whole, so a stray reversed bit would fail here even though the right
  // point was found.
  EXPECT_EQ(again.flags, kConstructFlag_Existing);
}

TEST_F(PredefinedTest, SegmentsABAndBCMeetAtBItself) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(10, 10);
  const GObj ab = Build(Segment_C, {a, b}), bc = Build(Segment_C, {b, c});
  // Counted after both segments exist, so an equal count later shows that the request added no
  // intersection point to the sketch.
  const int32_t before = ObjectCount();
  const Result x = Request(InterLL_C, {ab, bc});
  EXPECT_EQ(x.gobj, b);
  EXPECT_EQ(x.flags, kConstructFlag_Existing);
  EXPECT_EQ(ObjectCount(), before);
  GObj shared = kNullMemRef;
  EXPECT_TRUE(GObjs_LogicallyShareCommonPoint(ab, bc, kNullMemRef, &shared));
  EXPECT_EQ(shared, b);
  // With b excluded nothing is left: a belongs only to the first segment and c only to the second.
  EXPECT_FALSE(GObjs_LogicallyShareCommonPoint(ab, bc, b, &shared)) << "the excluded point is not offered";
}

TEST_F(PredefinedTest, ALineThroughAPointOfACircleMeetsItThereOnlyOnTheRightSide) {
  // The circle about O through A; the line through A and B crosses it at A and at one more
  // point. Exactly one of the two intersections is A itself.
  const GObj o = PointAt(0, 0), a = PointAt(10, 0), b = PointAt(-20, 0);
  // The radius is 10, so the line along y = 0 crosses at x = 10, which is a, and at x = -10. Point
  // b at x = -20 is on neither crossing and cannot be mistaken for one.
  const GObj circle = Build(Circle_C, {o, a});
  const GObj line = Build(Line_C, {a, b});
  const GObj first = Build(InterLCA_C, {line, circle});
  const GObj second = Build(InterLCB_C, {line, circle});
  EXPECT_NE(first, second);
  // Comparing the two booleans with != is an exclusive or: it fails when neither intersection is a
  // and also when both are. The test leaves open which of the two relations lands on a.
  EXPECT_TRUE((first == a) != (second == a));
  const GObj other = first == a ? second : first;
  EXPECT_NEAR(At(other).x, -10, 1e-9);
}

TEST_F(PredefinedTest, RotationsAddUpToWholeTurnsAndGiveThePointBack) {
  struct Case {
    double degrees;
    // The smallest count whose total is a multiple of 360: 4 x 90 = 360, 5 x -72 = -360, 18 x 100
    // = 1800.
    int turnsBack;  // the rotation that gives P back
  };
  // 100° comes back only after 18 rotations (five whole turns).
  for (const Case c : {Case{90, 4}, Case{120, 3}, Case{-72, 5}, Case{100, 18}}) {
    // Each case makes new points. They share coordinates with those of the case before but are
    // other objects, so the earlier chain of images cannot answer these requests.
    const GObj p = PointAt(30, 0), centre = PointAt(0, 0);
    GObj image = p;
    for (int i = 1; i <= c.turnsBack; ++i) {
      const Result r = Request(RotatefA_C, {image, centre}, AngleRecord(c.degrees));
      // Each step short of the full count must give a new object. For 100 degrees, step 17 stands
      // at 1700, which is 260 within a turn, so it is still not p.
      if (i < c.turnsBack) {
        EXPECT_NE(r.gobj, p) << c.degrees << "° rotation " << i;
        EXPECT_EQ(r.flags, 0) << c.degrees << "° rotation " << i;
      } else {
        EXPECT_EQ(r.gobj, p) << c.degrees;
        EXPECT_EQ(r.flags, kConstructFlag_Existing) << c.degrees;
      }
      image = r.gobj;
    }
  }
}

TEST_F(PredefinedTest, RotationsAboutAnotherCentreDoNotAddUp) {
  const GObj p = PointAt(30, 0), o1 = PointAt(0, 0), o2 = PointAt(5, 5);
  // Two half turns would add up to 360 if the centres were ignored. Here (30, 0) goes to (-30, 0)
  // about o1 and then to (40, 10) about o2, so p must not come back.
  GObj image = Request(RotatefA_C, {p, o1}, AngleRecord(180)).gobj;
  image = Request(RotatefA_C, {image, o2}, AngleRecord(180)).gobj;
  EXPECT_NE(image, p);
  // The same rotation of the same point is the existing image.
  const GObj r1 = Request(RotatefA_C, {p, o1}, AngleRecord(180)).gobj;
  EXPECT_EQ(Request(RotatefA_C, {p, o1}, AngleRecord(180)).gobj, r1);
}

TEST_F(PredefinedTest, ReflectingAReflectionInTheSameMirrorGivesThePointBack) {
  const GObj p = PointAt(30, 5);
  // The mirror is the line x = 0, so (30, 5) goes to (-30, 5) and back. The other mirror, y = x,
  // would send that image to (5, -30).
  const GObj mirror = Build(Line_C, {PointAt(0, 0), PointAt(0, 10)});
  const GObj other = Build(Line_C, {PointAt(0, 0), PointAt(10, 10)});
  const GObj image = Request(Reflect_C, {p, mirror}).gobj;
  ASSERT_NE(image, p);
  const Result back = Request(Reflect_C, {image, mirror});
  EXPECT_EQ(back.gobj, p);
  EXPECT_EQ(back.flags, kConstructFlag_Existing);
  EXPECT_NE(Request(Reflect_C, {image, other}).gobj, p);
}

TEST_F(PredefinedTest, ATranslationByAVectorGivesThePointItLandsOn) {
  // Parents: the pre-image, then the vector's start and end.
  const GObj p = PointAt(30, 5), s = PointAt(0, 0), e = PointAt(10, 0);
  EXPECT_EQ(Request(TranslateVector_C, {p, s, s}).gobj, p) << "a vector from a point to itself";
  EXPECT_EQ(Request(TranslateVector_C, {s, s, e}).gobj, e) << "the start lands on the end";
  // The pre-image is the vector's end, so the image is at (20, 0). Having a point of the vector as
  // pre-image is not enough for a match; it has to be the start.
  const GObj fromEnd = Request(TranslateVector_C, {e, s, e}).gobj;
  EXPECT_NE(fromEnd, s) << "the end lands beyond it, not on the start";
  EXPECT_NE(fromEnd, e);
}

TEST_F(PredefinedTest, OnlyAProgramHiddenRequestReusesAProgramHiddenMeasurement) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj hidden = Request(DistanceM_C, {a, b}, kEmptyThread, 2).gobj;
  const Result reused = Request(DistanceM_C, {a, b}, kEmptyThread, 2);
  EXPECT_EQ(reused.gobj, hidden);
  EXPECT_EQ(reused.flags, kConstructFlag_Existing);
  // The hidden measurement of the same two points already exists at this moment, so a different
  // object shows that a visible request passes it over.
  const GObj visible = Request(DistanceM_C, {a, b}).gobj;
  EXPECT_NE(visible, hidden);
  EXPECT_NE(Request(DistanceM_C, {a, b}).gobj, visible) << "a visible measurement is never reused";
}

TEST_F(PredefinedTest, AnUnknownSearchRuleWarnsAndFindsNothing) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  // Puts a real match for these parents in the sketch, so the null results below come from the
  // search rule and not from a lack of candidates.
  Request(Segment_C, {a, b});
  WebThread parents = TestThread({a, b});
  // Starts at a value the search would not produce, so the 0 checked below proves that it was
  // written even though nothing was found.
  int reversed = 7;
  EXPECT_EQ(FindPredefinedGObj(16, parents, kEmptyThread, Segment_C, nullptr, 0, &reversed), kNullMemRef);
  EXPECT_EQ(reversed, 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("fails to implement searchRule #16."), std::string::npos) << reports[0].message;
  EXPECT_EQ(FindPredefinedGObj(kPredefSearch_None, parents, kEmptyThread, Segment_C, nullptr, 0, &reversed),
            kNullMemRef);
  // Both searches read this one thread and leave it with the caller, so it is disposed of only
  // after the second.
  Web_DisposeThread(&parents);
}

TEST_F(PredefinedTest, PointsLieOnObjectsByConstructionNotByPosition) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(5, 0);
  const GObj ab = Build(Segment_C, {a, b});
  // The midpoint lies at (5, 0), exactly where c is. Only the midpoint has the segment as its
  // parent, so the two points differ in construction alone.
  const GObj mid = Build(Midpoint_C, {ab});
  EXPECT_TRUE(GObj_LogicallyContainsPoint(ab, a));
  EXPECT_TRUE(GObj_LogicallyContainsPoint(ab, mid));
  EXPECT_FALSE(GObj_LogicallyContainsPoint(ab, c)) << "c only happens to lie there";
  // Images by one reflection: the image of an endpoint lies on the image of the segment.
  const GObj mirror = Build(Line_C, {PointAt(0, 10), PointAt(10, 10)});
  const GObj other = Build(Line_C, {PointAt(0, 20), PointAt(10, 20)});
  const GObj abImage = Build(Reflect_C, {ab, mirror});
  EXPECT_TRUE(GObj_LogicallyContainsPoint(abImage, Build(Reflect_C, {a, mirror})));
  EXPECT_FALSE(GObj_LogicallyContainsPoint(abImage, Build(Reflect_C, {a, other})));
  // The pre-images differ, one a segment and the other its midpoint. The constructions count as
  // equivalent because both are reflections in the same mirror.
  EXPECT_TRUE(GObj_AreEquivalentConstructions(abImage, Build(Reflect_C, {mid, mirror})));
}

TEST_F(PredefinedTest, AnObjectIsHitOnlyWhereItsKindSaysAndOnlyWhenShownAndDefined) {
  const GObj p = PointAt(50, 50);
  EXPECT_TRUE(GObj_IsHitAtPoint(p, INT_Point{51, 50}));
  EXPECT_FALSE(GObj_IsHitAtPoint(p, INT_Point{90, 50}));
  GObj_Deref(p)->hidden = 1;
  EXPECT_FALSE(GObj_IsHitAtPoint(p, INT_Point{50, 50}));
  // Shown again before the defined flag is cleared, so that each of the two misses has a single
  // cause.
  GObj_Deref(p)->hidden = 0;
  GObj_Deref(p)->defined = 0;
  EXPECT_FALSE(GObj_IsHitAtPoint(p, INT_Point{50, 50}));
  GObj_Deref(p)->defined = 1;
}

}  // namespace
