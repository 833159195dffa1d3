// Roles: groups completed by their last member, families that replace each other, the
// single-role bit, the distance pair, temporary roles and their locks, slots that follow
// objects out of the sketch and back, and the automatic marking of a centre, a mirror and a
// coordinate system.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/debug/debug_locks.h"
#include "sketch/roles.h"
#include "support/frame_document.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Marks and unmarks objects through the role calls, then checks the outcome from both sides: the
// slots in sketch->roles and the role bits kept on the objects, which have to change together.
// Slot, Holder and EmptyRoles read the slots, SingleBit reads an object, and Messages collects the
// reports of calls that were refused or questioned. Objects leaving and returning are imitated by
// passing status codes to Role_StatusChanged by hand. The last tests let the program choose the
// object to mark, so what is visible and where it lies decides the result.
class RolesTest : public KindsTest {
 protected:
  // Returns a copy, so a check made after a change has to call it again.
  RoleSlot Slot(int32_t role) const { return sketch->roles[role]; }
  // The same field serves as a count for temporary roles, so the cast is meaningful only for a
  // role with one holder.
  GObj Holder(int32_t role) const { return static_cast<GObj>(sketch->roles[role].holderOrCount); }
  // One bit serves several roles: it tells that the object holds some single role, not which one.
  static bool SingleBit(GObj g) { return (GObj_Deref(g)->roleBits & kRoleBit_SingleRole) != 0; }
  GObj Measure(int32_t genus) { return FreeObject(MeasureKind, genus); }
  // The roles of the range whose slots are empty.
  std::vector<int32_t> EmptyRoles(int32_t first, int32_t last) const {
    std::vector<int32_t> empty;
    // Holder and state must both be clear. A group slot with a null holder but state 2, as when a
    // vector's end is out for undo, is not listed.
    for (int32_t r = first; r <= last; ++r)
      if (Slot(r).holderOrCount == kNullMemRef && Slot(r).state == kRoleState_Empty) empty.push_back(r);
    return empty;
  }
  // Both ends are included and the order ascends, as in EmptyRoles, so the two lists are equal
  // exactly when the whole range is empty.
  static std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> roles;
    for (int32_t r = first; r <= last; ++r) roles.push_back(r);
    return roles;
  }
  static std::string Messages() {
    std::string text;
    // The newline keeps a searched fragment from matching across two neighbouring messages.
    for (const RecordedAssertion& a : TestReports_TakeAssertions()) text += a.message + "\n";
    return text;
  }
};

TEST_F(RolesTest, AVectorMarkedFromStartThenEndIsComplete) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  EXPECT_EQ(Role_MarkObject(kRole_VectorStart, a, kNullMemRef, 0), 1);
  // The start alone is accepted but does not complete the vector.
  EXPECT_FALSE(Role_IsPrimaryMarked(kRole_VectorEnd));
  EXPECT_EQ(Role_MarkObject(kRole_VectorEnd, b, kNullMemRef, 1), 1);
  EXPECT_EQ(Slot(kRole_Vector).state, kRoleState_Marked);
  // Nothing marks kRole_Vector directly: completing the group fills it, and its holder is the
  // first member, a, not the object marked last.
  EXPECT_EQ(Holder(kRole_Vector), a);
  EXPECT_TRUE(Role_IsPrimaryMarked(kRole_VectorStart));
  EXPECT_TRUE(SingleBit(a) && SingleBit(b));
  EXPECT_EQ(Role_GetCount(kRole_VectorEnd), 1);
}

TEST_F(RolesTest, AnEndMarkedWithoutItsStartLeavesTheGroupEmpty) {
  const GObj b = PointAt(10, 0);
  // The call returns 1 although nothing stays marked, so the result does not tell whether a group
  // was completed. A genus that does not suit gives 0.
  EXPECT_EQ(Role_MarkObject(kRole_VectorEnd, b, kNullMemRef, 0), 1);
  EXPECT_EQ(EmptyRoles(kRole_Vector, kRole_VectorEnd), Range(kRole_Vector, kRole_VectorEnd));
  EXPECT_FALSE(SingleBit(b));
}

TEST_F(RolesTest, AGenusThatDoesNotSuitTheRoleChangesNothing) {
  const GObj p = PointAt(0, 0);
  const GObj d1 = Measure(DistanceMeasure_Genus);
  // Gives the distance slots a holder that the refused marks below must leave in place. A single
  // distance fills both slots.
  ASSERT_EQ(Role_MarkObject(kRole_NextDistance, d1, kNullMemRef, 0), 1);
  EXPECT_EQ(Role_MarkObject(kRole_Mirror, p, kNullMemRef, 0), 0);
  EXPECT_EQ(Role_MarkObject(kRole_NextDistance, p, kNullMemRef, 0), 0);
  // Angle measurements are of the same kind, so a check of the kind without the genus would let
  // this one through.
  EXPECT_EQ(Role_MarkObject(kRole_AngleMeasure, Measure(DistanceMeasure_Genus), kNullMemRef, 0), 0);
  EXPECT_EQ(Holder(kRole_FirstDistance), d1);
  EXPECT_EQ(Holder(kRole_SecondDistance), d1);
  EXPECT_EQ(EmptyRoles(kRole_Center, kRole_AngleMeasure), Range(kRole_Center, kRole_AngleMeasure));
  EXPECT_FALSE(SingleBit(p));
}

TEST_F(RolesTest, AnAngleMeasurementReplacesTheOtherAnglesAndAThreePointAngleReplacesIt) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(10, 10);
  const GObj s1 = Build(Segment_C, {a, b}), s2 = Build(Segment_C, {b, c});
  const GObj angle = Measure(AngleMeasure_Genus);
  ASSERT_EQ(Role_MarkObject(kRole_AngleFirstStraight, s1, kNullMemRef, 0), 1);
  ASSERT_EQ(Role_MarkObject(kRole_AngleSecondStraight, s2, kNullMemRef, 0), 1);
  ASSERT_TRUE(Role_IsPrimaryMarked(kRole_Angle2Straights));
  // A completed three-point angle empties the angle by two straights.
  Role_MarkObject(kRole_AngleFirstPoint, a, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleVertex, b, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleLastPoint, c, kNullMemRef, 0);
  EXPECT_EQ(Holder(kRole_Angle3Points), a);
  EXPECT_EQ(EmptyRoles(kRole_Angle2Straights, kRole_AngleMarker), Range(kRole_Angle2Straights, kRole_AngleMarker));
  // Replacing a family member must clear the bits of the old holders as well as their slots.
  EXPECT_FALSE(SingleBit(s1) || SingleBit(s2));

  ASSERT_EQ(Role_MarkObject(kRole_AngleMeasure, angle, kNullMemRef, 0), 1);
  std::vector<int32_t> expected = Range(kRole_Angle3Points, kRole_AngleSecondStraight);
  // kRole_AngleMeasure is left out of the list because its slot now holds the measurement.
  expected.push_back(kRole_AngleMarker);
  EXPECT_EQ(EmptyRoles(kRole_Angle3Points, kRole_AngleMarker), expected);
  EXPECT_EQ(Holder(kRole_AngleMeasure), angle);
  EXPECT_FALSE(SingleBit(a) || SingleBit(b) || SingleBit(c));

  // The points displaced a moment ago can be marked again, and completing them now pushes out the
  // measurement.
  Role_MarkObject(kRole_AngleFirstPoint, a, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleVertex, b, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleLastPoint, c, kNullMemRef, 0);
  EXPECT_EQ(EmptyRoles(kRole_Angle3Points, kRole_AngleMarker), Range(kRole_Angle2Straights, kRole_AngleMarker));
  EXPECT_EQ(Holder(kRole_AngleVertex), b);
  EXPECT_FALSE(SingleBit(angle));
  // The ratio family is another family: a ratio leaves the angle alone.
  ASSERT_EQ(Role_MarkObject(kRole_RatioMeasure, Measure(ScalarMeasure_Genus), kNullMemRef, 0), 1);
  EXPECT_TRUE(Role_IsPrimaryMarked(kRole_AngleLastPoint));
}

TEST_F(RolesTest, AnObjectKeepsItsSingleRoleBitWhileItHoldsAnotherRole) {
  const GObj p = PointAt(0, 0);
  Role_MarkObject(kRole_Center, p, kNullMemRef, 0);
  Role_MarkObject(kRole_VectorStart, p, kNullMemRef, 0);
  Role_UnmarkObject(sketch->roles, kRole_Center, p);
  // p is still a vector's start, though that vector was never completed. Clearing the bit on every
  // unmark would fail here.
  EXPECT_TRUE(SingleBit(p));
  EXPECT_EQ(Role_GetCount(kRole_Center), 0);
  Role_UnmarkObject(sketch->roles, kRole_VectorStart, p);
  EXPECT_FALSE(SingleBit(p));
  // A new centre takes the slot and the previous holder's bit goes.
  const GObj q = PointAt(5, 5);
  Role_MarkObject(kRole_Center, p, kNullMemRef, 0);
  Role_MarkObject(kRole_Center, q, kNullMemRef, 0);
  EXPECT_FALSE(SingleBit(p));
  EXPECT_TRUE(SingleBit(q));
}

TEST_F(RolesTest, SuccessiveDistancesFillTheTwoDistanceSlotsNewestLast) {
  const GObj d1 = Measure(DistanceMeasure_Genus), d2 = Measure(DistanceMeasure_Genus),
             d3 = Measure(DistanceMeasure_Genus);
  // Each new distance takes the second slot and the former second moves to the first: (d1, d1),
  // then (d1, d2), then (d2, d3).
  for (GObj d : {d1, d2, d3}) ASSERT_EQ(Role_MarkObject(kRole_NextDistance, d, kNullMemRef, 0), 1);
  EXPECT_EQ(Holder(kRole_FirstDistance), d2);
  EXPECT_EQ(Holder(kRole_SecondDistance), d3);
  EXPECT_EQ(Slot(kRole_FirstDistance).state, kRoleState_Marked);
  EXPECT_FALSE(SingleBit(d1));
  EXPECT_TRUE(RoleTable_IsTransformRole(kRole_NextDistance));
  EXPECT_FALSE(RoleTable_IsTransformRole(kRole_VectorStart));
}

TEST_F(RolesTest, TemporaryRolesCountTheirHoldersUnderTheirLocks) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(20, 0);
  // A temporary role's lock number is its role number less 19, and the lock is claimed before the
  // first mark.
  Assert_Lock(kRole_MergePoints - 19, "test");
  Assert_Lock(kRole_PossibleParents - 19, "test");
  // c is marked before a, so the visit below can tell list order from marking order.
  for (GObj g : {c, a}) Role_MarkObject(kRole_MergePoints, g, kNullMemRef, 0);
  Role_MarkObject(kRole_PossibleParents, a, kNullMemRef, 0);
  EXPECT_EQ(Role_GetCount(kRole_MergePoints), 2);
  EXPECT_TRUE(Role_IsMarked(kRole_MergePoints, c));
  EXPECT_FALSE(Role_IsMarked(kRole_MergePoints, b));
  std::vector<GObj> visited;
  // The lambda captures nothing; the vector reaches it through the data pointer.
  Role_ForAll(kRole_MergePoints, [](GObj g, void* data) { static_cast<std::vector<GObj>*>(data)->push_back(g); },
              &visited);
  EXPECT_EQ(visited, (std::vector<GObj>{a, c})) << "in the order of the object list";

  // The repeated mark is reported and must not raise the count to 3, which would then exceed the
  // number of holders.
  Role_MarkObject(kRole_MergePoints, a, kNullMemRef, 0);
  EXPECT_NE(Messages().find("already marked"), std::string::npos);
  EXPECT_EQ(Role_GetCount(kRole_MergePoints), 2);

  // A removed object loses its temporary roles; a returning one gets none back.
  Role_StatusChanged(a, 1);
  EXPECT_EQ(Role_GetCount(kRole_MergePoints), 1);
  EXPECT_EQ(Role_GetCount(kRole_PossibleParents), 0);
  EXPECT_EQ(GObj_Deref(a)->roleBits, 0);
  Role_StatusChanged(a, 3);
  EXPECT_EQ(Role_GetCount(kRole_MergePoints), 1);

  Role_UnmarkAll(kRole_MergePoints);
  EXPECT_EQ(Role_GetCount(kRole_MergePoints), 0);
  EXPECT_EQ(GObj_Deref(c)->roleBits, 0);
  Assert_Unlock(kRole_PossibleParents - 19);
  Assert_Unlock(kRole_MergePoints - 19);

  // No lock was claimed for this role. The mark is reported but still takes effect, as the count
  // of 1 below shows.
  Role_MarkObject(kRole_Iterate, b, kNullMemRef, 0);
  EXPECT_NE(Messages().find("Lock#10 has not been previously claimed"), std::string::npos);
  // c never held the role, so the count must stay at 1 instead of dropping to 0.
  Role_UnmarkObject(sketch->roles, kRole_Iterate, c);
  EXPECT_NE(Messages().find("isn't marked"), std::string::npos);
  EXPECT_EQ(Role_GetCount(kRole_Iterate), 1);
  Role_UnmarkObject(sketch->roles, kRole_Iterate, b);
  EXPECT_EQ(Role_GetCount(kRole_Iterate), 0);
}

TEST_F(RolesTest, SlotsFollowTheirHoldersOutOfTheSketchAndBack) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  Role_MarkObject(kRole_VectorStart, a, kNullMemRef, 0);
  Role_MarkObject(kRole_VectorEnd, b, kNullMemRef, 0);
  // Status 2 takes b out but keeps it in its slot, 3 brings it back, and 0 disposes of it for
  // good.
  Role_StatusChanged(b, 2);
  EXPECT_EQ(Slot(kRole_VectorEnd).state, 2);
  EXPECT_EQ(Slot(kRole_Vector).state, 2);
  EXPECT_FALSE(Role_IsPrimaryMarked(kRole_Vector));
  // The group's holder is cleared while its members keep theirs, so the return of b has to fill it
  // again from the start, a.
  EXPECT_EQ(Holder(kRole_Vector), kNullMemRef);
  EXPECT_EQ(Holder(kRole_VectorEnd), b) << "kept for undo";
  Role_StatusChanged(b, 3);
  EXPECT_TRUE(Role_IsPrimaryMarked(kRole_Vector));
  EXPECT_EQ(Holder(kRole_Vector), a);
  // Disposal empties the whole group.
  Role_StatusChanged(b, 0);
  EXPECT_EQ(EmptyRoles(kRole_Vector, kRole_VectorEnd), Range(kRole_Vector, kRole_VectorEnd));
  // a was not disposed, but it loses its bit because its group was emptied.
  EXPECT_FALSE(SingleBit(a));
}

TEST_F(RolesTest, AnotherCoordinateSystemStandsInWhileTheMarkedOneIsOutForUndo) {
  const GObj hidden = CoordSysAt(DPoint{0, 0}, 30, 30, kGridForm_Square).system;
  const GObj shown = CoordSysAt(DPoint{10, 0}, 30, 30, kGridForm_Square).system;
  const GObj marked = CoordSysAt(DPoint{20, 0}, 30, 30, kGridForm_Square).system;
  ShowCoordSys(hidden, 0);  // the grid and its axes
  // Starts at neither 0 nor 1, so the check below proves that the call wrote it.
  int created = 7;
  ASSERT_EQ(Role_MarkObject(kRole_CoordSys, marked, kNullMemRef, 0), 1);
  EXPECT_EQ(GetMarkedCoordSys(0, 1, &created, nullptr, nullptr), marked);
  EXPECT_EQ(created, 0);

  Role_StatusChanged(marked, 1);
  EXPECT_EQ(Holder(kRole_CoordSys), shown) << "the visible system scores higher";
  EXPECT_FALSE(SingleBit(marked));
  Role_StatusChanged(marked, 3);
  EXPECT_EQ(Holder(kRole_CoordSys), marked);
  EXPECT_FALSE(SingleBit(shown));

  // Without a marked one, the best match is marked; a hidden one is shown first.
  Role_UnmarkAll(kRole_CoordSys);
  // With these two hidden as well, no visible system is left to be preferred.
  ShowCoordSys(shown, 0);
  ShowCoordSys(marked, 0);
  EXPECT_EQ(Role_GetCount(kRole_CoordSys), 0);
  EXPECT_EQ(GetMarkedCoordSysOfForm(0, 0, 0, 0, &created, nullptr, nullptr), hidden);
  EXPECT_EQ(Role_GetCount(kRole_CoordSys), 0) << "found without create, not marked";
  EXPECT_EQ(GetMarkedCoordSys(0, 1, &created, nullptr, nullptr), hidden);
  // The flag comes back 1 although the system returned already existed, so 1 does not imply a
  // newly built object.
  EXPECT_EQ(created, 1);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 0);
  EXPECT_EQ(Holder(kRole_CoordSys), hidden);
}

TEST_F(RolesTest, AutomarkingACentreInAnEmptySketchWithoutAViewMakesAPointAt100100) {
  const GObj centre = Role_AutomarkCenter(0);
  ASSERT_NE(centre, kNullMemRef);
  EXPECT_NE(Messages().find("Role_AutomarkCenter couldn't find the view bounds."), std::string::npos);
  EXPECT_EQ(GObj_Deref(centre)->relation, Free_C);
  EXPECT_EQ(At(centre).x, 100);
  EXPECT_EQ(At(centre).y, 100);
  EXPECT_EQ(Holder(kRole_Center), centre);
  EXPECT_EQ(Role_AutomarkCenter(0), centre) << "the marked centre, nothing new";
  // Head and tail are the same object, so the second call added nothing to the list.
  EXPECT_EQ(sketch->objectListHead, sketch->objectListTail);
}

TEST_F(RolesTest, AutomarkingACentreTakesAMarkedVertexElseThePointNearestTheMiddle) {
  FrameDocument view(sketch, INT_Rect{0, 0, 200, 100});
  // Lies inside the window, about 1.4 from its middle (100, 50), closer than any other point here.
  // Only its being hidden rules it out.
  const GObj outside = PointAt(101, 51);
  GObj_alterVisibility(outside, 1, 0);
  // Their distances from the middle are about 98.5 and 22.4.
  const GObj far = PointAt(10, 10), near = PointAt(120, 60);
  Role_MarkObject(kRole_AngleFirstPoint, far, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleVertex, near, kNullMemRef, 0);
  Role_MarkObject(kRole_AngleLastPoint, outside, kNullMemRef, 0);
  ASSERT_TRUE(Role_IsPrimaryMarked(kRole_Angle3Points));
  // Mode 0 ignores the angle: the nearest visible point in the window wins.
  EXPECT_EQ(Role_AutomarkCenter(0), near);
  // A centre still marked would simply be returned again, so it is unmarked before each new
  // search.
  Role_UnmarkObject(sketch->roles, kRole_Center, near);
  GObj_alterVisibility(near, 1, 0);
  EXPECT_EQ(Role_AutomarkCenter(1), near) << "a user-hidden vertex, taken in the second pass";
  EXPECT_EQ(GObj_Deref(near)->hidden, 0) << "and shown";
  Role_UnmarkObject(sketch->roles, kRole_Center, near);
  GObj_alterVisibility(near, 2, 0);
  // The vertex is refused, and of the other points only far is visible, though the hidden one is
  // much closer.
  EXPECT_EQ(Role_AutomarkCenter(1), far) << "never one hidden by the program";
}

TEST_F(RolesTest, AutomarkingAMirrorTakesTheNearestStraightOrNone) {
  FrameDocument view(sketch, INT_Rect{0, 0, 200, 100});
  // Unlike the centre, a mirror is not created when the sketch has none to offer.
  EXPECT_EQ(Role_AutomarkMirror(), kNullMemRef);
  const GObj vertical = Build(Line_C, {PointAt(150, 0), PointAt(150, 10)});  // 50 from the middle
  const GObj sloped = Build(Line_C, {PointAt(0, 0), PointAt(100, 100)});     // 35.4 from it
  // The line carrying it, y = 50, is at distance 0 from the middle, so it would win if hidden
  // straights counted.
  const GObj hidden = Build(Segment_C, {PointAt(0, 50), PointAt(10, 50)});  // through the middle
  GObj_alterVisibility(hidden, 1, 0);
  // The line y = x lies |100 - 50| / √2, about 35.4, from (100, 50), which beats the vertical's
  // 50.
  EXPECT_EQ(Role_AutomarkMirror(), sloped);
  EXPECT_EQ(Holder(kRole_Mirror), sloped);
  Role_UnmarkAll(kRole_Mirror);
  // Leaves the vertical as the only visible straight, so the farther one must now be taken.
  GObj_alterVisibility(sloped, 2, 0);
  EXPECT_EQ(Role_AutomarkMirror(), vertical);
}

}  // namespace
