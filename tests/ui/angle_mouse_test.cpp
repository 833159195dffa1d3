// Marking angles by dragging: which objects an angle can be dragged from, the legs a vertex
// drag chooses near the vertex and far from it, a drag from one line across another, the
// points found or made on the legs, and the marker constructed as one set of potential
// objects.
#include "ui/angle_mouse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "books/prefs.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "paths/angle_marker.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "ui/drawing_effects.h"
#include "undo/undo_atoms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Tests build straights in the fixture's sketch, commence a drag on one of the objects, feed it
// mouse positions, and then either construct the marker or end the tracking. The marker defaults
// are global, so they are reset both before and after a test to keep one test's setting out of the
// next.
class AngleMouseTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    AngleMarker_DEBUG_ResetDefaults();
    gPrefs.newObjectStyle[2] = 1;
  }
  void TearDown() override {
    AngleMarker_DEBUG_ResetDefaults();
    KindsTest::TearDown();
  }
  // Makes two fresh points and the straight through them, so the defining points are real objects
  // on the line that a leg can later pick up.
  GObj LineThrough(DPoint a, DPoint b, int32_t relation = Line_C) {
    return Build(relation, {PointAt(a.x, a.y), PointAt(b.x, b.y)});
  }
  // Rounds to whole pixels before packing, so 200 + 141.4 is passed on as 341.
  static uint32_t Mouse(double x, double y) {
    return MousePoint_Make(static_cast<INT_Coord>(std::lround(x)), static_cast<INT_Coord>(std::lround(y)));
  }
  // Drags from the object through the points and releases: the marker, or none.
  GObj Drag(GObj from, std::initializer_list<DPoint> moves, AngleMouseState** keep = nullptr) {
    AngleMouseState* state = nullptr;
    // The object is handed over outright, so the press position (0, 0) need not lie on it. The
    // test in which the press position decides a leg commences its drag itself.
    EXPECT_TRUE(AngleMouse_CommenceDragTrackingAngle(&state, from, Mouse(0, 0), 0));
    if (!state) return kNullMemRef;
    for (const DPoint& m : moves) AngleMouse_UpdateTracking(state, Mouse(m.x, m.y), 0);
    // With keep the live state passes to the caller, who finishes it with AngleMouse_EndTracking.
    // The null returned here does not mean that the drag failed.
    if (keep) {
      *keep = state;
      return kNullMemRef;
    }
    PotentialObjsSpec potential = PotentialObjsSpec_Begin();
    GObj marker = kNullMemRef;
    // The marker and any points it needs go into one set. The set is committed even when no marker
    // came out, so callers test the result for null.
    AngleMouse_ConstructAngleMarker(state, &potential, &marker);
    EXPECT_TRUE(PotentialObjsSpec_Commit(&potential));
    return marker;
  }
  static DPoint Parent(GObj g, int32_t i) { return At(GObj_GetParent(g, i)); }
};

TEST_F(AngleMouseTest, AnAngleIsDraggedFromWhereTwoDirectionsMeet) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 100), c = PointAt(200, 200);
  const GObj first = Build(Segment_C, {a, b});
  int32_t mode = -1;
  EXPECT_FALSE(AngleMouse_IsEligible(b, nullptr, &mode)) << "one ray at a segment's end";
  EXPECT_FALSE(AngleMouse_IsEligible(first, nullptr, &mode)) << "a segment meeting nothing";
  // The second segment shares b, so two rays now leave it, left toward a and down toward c. The
  // same meeting makes the first segment eligible for a straight drag.
  Build(Segment_C, {b, c});
  EXPECT_TRUE(AngleMouse_IsEligible(b, nullptr, &mode));
  EXPECT_EQ(mode, kAngleMouse_VertexDrag);
  EXPECT_TRUE(AngleMouse_IsEligible(first, nullptr, &mode));
  EXPECT_EQ(mode, kAngleMouse_StraightDrag);
  // About 71 pixels from b, so the point that passed without a position fails with this one.
  const INT_Point away{150, 150};
  EXPECT_FALSE(AngleMouse_IsEligible(b, &away, &mode)) << "not under the mouse";
}

// The lines cross at (200, 200) and send out four rays. Screen y grows downward, so angle 0 points
// right and a quarter turn points down; the mouse at (230, 230) lies between those two.
TEST_F(AngleMouseTest, AVertexDragMarksTheAngleAroundTheMouseAndWidensFarAway) {
  const GObj across = LineThrough({100, 200}, {300, 200}), down = LineThrough({200, 100}, {200, 300});
  const GObj p = Build(InterLL_C, {across, down});
  AngleMouseState* state = nullptr;
  Drag(p, {{230, 230}}, &state);
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->valid);
  EXPECT_NEAR(state->leg1.angle, 0, 1e-9);
  EXPECT_NEAR(state->leg2.angle, kPi / 2, 1e-9);
  EXPECT_EQ(state->searchRadius, 0);
  EXPECT_TRUE(DrawingEffect_IsQueued(&state->effect));
  // Only about 2.2 pixels from the vertex, where the direction of the mouse says little about the
  // sector meant.
  EXPECT_FALSE(AngleMouse_UpdateTracking(state, Mouse(202, 201), 0)) << "too near the vertex";
  // 200 pixels out the search takes in the neighbouring rays: three quarters of a turn.
  EXPECT_TRUE(AngleMouse_UpdateTracking(state, Mouse(200 + 141.4, 200 + 141.4), 0));
  // Widening the sector from 0 to 90 degrees by one ray on each side gives -90 to 180, which is
  // 270 degrees.
  EXPECT_NEAR(state->leg2.angle - state->leg1.angle, 3 * kPi / 2, 1e-9);
  EXPECT_GT(state->searchRadius, 0);
  AngleMouse_EndTracking(state);

  // The defining points lie 100 pixels from the vertex, so the legs end at (300, 200) and (200,
  // 300). Their y values add up to 500 in either parent order, whereas new points 50 pixels out
  // would give 450.
  const GObj simple = Drag(p, {{230, 230}});
  ASSERT_NE(simple, kNullMemRef);
  EXPECT_EQ(GObj_Deref(simple)->relation, AngleMarker_Simple_C);
  EXPECT_EQ(GObj_GetParent(simple, 1), p);
  EXPECT_NEAR(std::fabs(AngleMarker_Data(simple)->sweep), kPi / 2, 1e-9);
  // The legs' own defining points serve: nothing new besides the marker.
  EXPECT_DOUBLE_EQ(Parent(simple, 0).y + Parent(simple, 2).y, 500);
  // The drag passes through the plain sector first; the marker follows the last position, and its
  // sweep above half a turn makes it a reflex one.
  const GObj reflex = Drag(p, {{230, 230}, {200 + 141.4, 200 + 141.4}});
  ASSERT_NE(reflex, kNullMemRef);
  EXPECT_EQ(GObj_Deref(reflex)->relation, AngleMarker_Reflex_C);
  EXPECT_NEAR(std::fabs(AngleMarker_Data(reflex)->sweep), 3 * kPi / 2, 1e-9);
}

TEST_F(AngleMouseTest, ADragFromOneLineAcrossAnotherMarksTheAngleAtTheirMeeting) {
  const GObj across = LineThrough({100, 200}, {300, 200});
  LineThrough({200, 100}, {200, 300});
  AngleMouseState* state = nullptr;
  // The press is left of the crossing, and that side becomes one leg. The other line is never
  // named to the drag, which has to find it under the mouse.
  ASSERT_TRUE(AngleMouse_CommenceDragTrackingAngle(&state, across, Mouse(120, 200), 0));
  EXPECT_FALSE(AngleMouse_UpdateTracking(state, Mouse(125, 205), 0)) << "still on the line";
  EXPECT_FALSE(AngleMouse_UpdateTracking(state, Mouse(150, 260), 0)) << "off the line, over nothing";
  EXPECT_TRUE(AngleMouse_UpdateTracking(state, Mouse(200, 260), 0));
  // The crossing is known as a location during the drag; the intersection object is checked only
  // after the commit.
  EXPECT_DOUBLE_EQ(state->vertexLocation.x, 200);
  EXPECT_DOUBLE_EQ(state->vertexLocation.y, 200);
  PotentialObjsSpec potential = PotentialObjsSpec_Begin();
  GObj marker = kNullMemRef;
  ASSERT_TRUE(AngleMouse_ConstructAngleMarker(state, &potential, &marker));
  ASSERT_TRUE(PotentialObjsSpec_Commit(&potential));
  EXPECT_EQ(GObj_Deref(marker)->relation, AngleMarker_Simple_C);
  EXPECT_EQ(AngleMarker_Data(marker)->showDirection, 1) << "a straight drag shows its arrow";
  EXPECT_EQ(AngleMarker_GetDefaultShowDirection(), 0) << "without changing the default";
  // Between the ray toward the press (left) and the ray toward the mouse (down).
  const GObj vertex = GObj_GetParent(marker, 1);
  EXPECT_EQ(GObj_Deref(vertex)->relation, InterLL_C);
  // The order of the legs is left open, so the extremes are compared: x 100 belongs to the point
  // on the press side, y 300 to the one below the crossing.
  const DPoint a = Parent(marker, 0), c = Parent(marker, 2);
  EXPECT_DOUBLE_EQ(std::fmin(a.x, c.x), 100);
  EXPECT_DOUBLE_EQ(std::fmax(a.y, c.y), 300);
  // One step: undoing takes the marker and the intersection away again.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(marker)));
}

TEST_F(AngleMouseTest, LegsWithoutPointsBeyondTheVertexGetNewPointsFiftyPixelsOut) {
  // Both defining points of each line lie before the crossing, to the left or above, while the
  // mouse picks the rays going right and down.
  const GObj across = LineThrough({100, 200}, {150, 200}), down = LineThrough({200, 100}, {200, 150});
  const GObj p = Build(InterLL_C, {across, down});
  const GObj marker = Drag(p, {{230, 230}});
  ASSERT_NE(marker, kNullMemRef);
  // Parent 1 is the vertex, so only the two leg points are examined.
  for (int32_t i : {0, 2}) {
    const GObj leg = GObj_GetParent(marker, i);
    EXPECT_EQ(GObj_Deref(leg)->relation, OnPath_C);
    EXPECT_NEAR(std::hypot(At(leg).x - 200, At(leg).y - 200), 50, 1e-9);
  }
}

TEST_F(AngleMouseTest, AShownPointOnALegIsPreferredToAHiddenOne) {
  const GObj across = LineThrough({100, 200}, {150, 200}), down = LineThrough({200, 100}, {200, 300});
  const GObj p = Build(InterLL_C, {across, down});
  // The path value counts in steps from the first defining point to the second, here 50 pixels:
  // 100 + 2.5 * 50 = 225, and 4.0 gives 300. The other leg has its own point at (200, 300), so
  // only this one has a choice to make.
  const GObj hidden = Build(OnPath_C, {across}, {2.5});   // x 225, nearer the vertex
  const GObj shown = Build(OnPath_C, {across}, {4.0});    // x 300
  GObj_Deref(hidden)->hidden = 1;
  GObj_Deref(shown)->label.shown = 1;
  const GObj marker = Drag(p, {{230, 230}});
  ASSERT_NE(marker, kNullMemRef);
  const GObj a = GObj_GetParent(marker, 0), c = GObj_GetParent(marker, 2);
  EXPECT_TRUE(a == shown || c == shown);
  // Passing over the hidden point must not show it either.
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 1);
}

}  // namespace
