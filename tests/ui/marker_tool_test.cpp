// The marker tool through the sketch's mouse: the cursors of its hover, clicks against held
// presses and drags on paths and tick marks, angle markers cycled and dragged out, and ink
// drawn and erased on empty space with the events the platform is told.
#include "ui/marker_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "paths/angle_marker.h"
#include "paths/path_marker.h"
#include "porvane/modal_states.h"
#include "port/system/port_seams.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/sketch_mouse.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "ui/ink.h"
#include "undo/undo_atoms.h"

namespace {

// Plays mouse events into the sketch with the marker tool current and checks the cursor, the
// action in Annotate_State, and the markers or ink events that result. Press moves the mouse
// before it presses, so a gesture starts from a hover at the same spot, and a fake clock decides
// whether a press still counts as a click. Ink has two lifetimes: gInkCollecting covers one
// stroke, while the modal bit that InkOn reads lasts across strokes until another marker action or
// Modal_TerminateState ends it. The fixture records the ink events sent to the platform and has to
// undo its global settings in TearDown.
constexpr uint16_t kShift = 0x0123;

class MarkerToolTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // The hit tolerance is pinned here, so which object a coordinate falls on does not depend on
    // preferences set elsewhere.
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gPrefs.newObjectStyle[2] = 1;
    PathMarker_DEBUG_ResetDefaults();
    AngleMarker_DEBUG_ResetDefaults();
    Ink_DEBUG_Reset();
    gCurrentToolKind = kTool_Marker;
    // The lambda captures this, so TearDown must put the previous sink back before the fixture is
    // destroyed.
    previousSink_ = Port_SetInkEventSink([this](int32_t e) { events.push_back(e); });
  }
  // A failed ASSERT can leave a test with the button down or ink on, so tracking is aborted and
  // the modal state ended first, while the marker tool and the event sink are still in place. The
  // globals and the base fixture follow.
  void TearDown() override {
    SketchAbortCurrentMouseTracking();
    if (gModalStates & CollectingInkFrontmostSketch_Modality) Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
    Port_SetInkEventSink(previousSink_);
    gCurrentToolKind = kTool_ArrowTranslate;
    PathMarker_DEBUG_ResetDefaults();
    AngleMarker_DEBUG_ResetDefaults();
    Ink_DEBUG_Reset();
    KindsTest::TearDown();
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  void Move(int x, int y, uint16_t mods = 0) { SketchMouseAt(mods, P(x, y)); }
  void Press(int x, int y, uint16_t mods = 0) {
    Move(x, y, mods);
    SketchMouseDown(mods, P(x, y));
  }
  void Release(int x, int y, uint16_t mods = 0) { SketchMouseUp(mods, P(x, y)); }
  void Click(int x, int y, uint16_t mods = 0) {
    Press(x, y, mods);
    Release(x, y, mods);
  }
  // The cursor is read after a real hover, so calling this also leaves the mouse at the point with
  // these modifiers.
  int Cursor(int x, int y, uint16_t mods = 0) {
    Move(x, y, mods);
    return SketchMouse_GetCursor();
  }
  // Follows the sketch's own chain, so results come in list order, which tests use when they take
  // element 0. Objects that are chained but not listed are skipped, which is why a marker that was
  // undone no longer counts.
  std::vector<GObj> OfKind(int32_t kind) const {
    std::vector<GObj> out;
    for (GObj g = sketch->objectListHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == kind && GObj_IsListed(GObj_Deref(g))) out.push_back(g);
    return out;
  }
  // Reads the modal bit and not gInkCollecting, which is back to 0 between two strokes of one
  // collection.
  static bool InkOn() { return (gModalStates & CollectingInkFrontmostSketch_Modality) != 0; }
  GObj SegmentBetween(DPoint a, DPoint b) { return Build(Segment_C, {PointAt(a.x, a.y), PointAt(b.x, b.y)}); }

  // Time passes only when a test advances it, so a press and release with no advance between them
  // is a quick click.
  FakeClock clock;
  std::vector<int32_t> events;
  Port_InkEventSink previousSink_;
};

TEST_F(MarkerToolTest, TheHoverCursorTellsWhatAPressWouldDo) {
  SegmentBetween({100, 300}, {300, 300});                          // meets nothing
  const GObj across = SegmentBetween({100, 100}, {300, 100});
  const GObj down = SegmentBetween({200, 50}, {200, 150});
  Build(InterLL_C, {across, down});                                 // the vertex at (200, 100)
  PathMarkerDefinition tick{0.75, 1, kPathMarkerStyle_Crossbar, 1, 0};
  // Element 0 is the first segment built, the one at y = 300. Parameter 0.75 of its 200 pixels
  // puts the tick at 100 + 150 = 250.
  BuildWith(PathMarker_C, &tick, {OfKind(StraightKind)[0]});        // at (250, 300)
  // The vertex is the middle point (400, 400), with one arm to the right and one up, so the probe
  // at (410, 390) lies between the arms.
  Build(AngleMarker_Simple_C, {PointAt(500, 400), PointAt(400, 400), PointAt(400, 300)});
  const GObj disc = CircleAt(600, 150, 50, CircleInteriorKind);
  ASSERT_TRUE(GObj_Deref(disc)->defined);

  struct Case {
    int x, y;
    int cursor;
    const char* what;
  };
  // The disc's edge is at 600 + 50 = 650, so 648 is near the path and gets the same cursor as a
  // plain segment, while the centre counts as empty space.
  for (const Case c : {Case{150, 300, 26, "a segment meeting nothing"}, Case{150, 100, 27, "a segment meeting another"},
                       Case{200, 100, 29, "their meeting point"}, Case{250, 300, 28, "a tick mark"},
                       Case{410, 390, 30, "an angle marker"}, Case{500, 600, 23, "empty space"},
                       Case{600, 150, 23, "inside a disc"}, Case{648, 150, 26, "near a disc's edge"}}) {
    EXPECT_EQ(Cursor(c.x, c.y), c.cursor) << c.what;
    EXPECT_EQ(SketchMouse_State().action, kMouseAction_HoverGesture) << c.what;
  }
  // While ink is on, Shift erases wherever the mouse is.
  gModalStates |= CollectingInkFrontmostSketch_Modality;
  // Without Shift these two places gave 26 and 23; with ink on, the object under the mouse no
  // longer matters.
  EXPECT_EQ(Cursor(150, 300, kShift), 25);
  EXPECT_EQ(Cursor(500, 600, kShift), 25);
  EXPECT_EQ(Cursor(500, 600), 23) << "letting go of Shift";
  // The bit was set by hand without starting a collection, so it is cleared by hand too; otherwise
  // TearDown would terminate a state that never began.
  gModalStates &= static_cast<uint16_t>(~CollectingInkFrontmostSketch_Modality);
}

TEST_F(MarkerToolTest, AQuickClickOnASegmentAddsATickAndAHeldPressAddsNothing) {
  const GObj s = SegmentBetween({100, 300}, {300, 300});
  Press(150, 300);
  // 499 ms here and 501 ms below bracket the click deadline from both sides.
  clock.AdvanceMilliseconds(499);
  Move(155, 305);  // within the slop
  Release(155, 305);
  ASSERT_EQ(OfKind(PathMarkerKind).size(), 1u);
  const GObj tick = OfKind(PathMarkerKind)[0];
  EXPECT_EQ(GObj_GetParent(tick, 0), s);
  // The tick goes where the button was released: (155 - 100) / 200 = 0.275, whereas the press
  // point would give 0.25.
  EXPECT_DOUBLE_EQ(PathMarker_Data(tick)->def.pathParam, 0.275);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_Idle);

  // Pressed well away from the tick at x = 155, so the press hits the bare segment again.
  Press(250, 300);
  clock.AdvanceMilliseconds(501);
  Release(250, 300);
  EXPECT_EQ(OfKind(PathMarkerKind).size(), 1u) << "held too long for a click";
  EXPECT_FALSE(InkOn());
  EXPECT_EQ(Annotate_State().action, kMarkerAction_Idle);
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_HoverGesture) << "armed again";
}

TEST_F(MarkerToolTest, AClickOnATickChangesItAndADragSlidesIt) {
  SegmentBetween({100, 300}, {300, 300});
  Click(150, 300);
  const GObj tick = OfKind(PathMarkerKind).at(0);
  // The second click lands on the tick made by the first, so it raises that tick's count to 2
  // instead of adding another marker.
  Click(150, 300);
  EXPECT_EQ(PathMarker_Data(tick)->def.numTicks, 2);
  EXPECT_EQ(OfKind(PathMarkerKind).size(), 1u);

  Press(150, 300);
  // The mouse is 20 pixels below the segment, but the tick stays on its path and follows only the
  // position along it; releasing at x = 250 gives 150 / 200 = 0.75.
  Move(200, 320);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_DragTick);
  Move(250, 320);
  Release(250, 320);
  EXPECT_DOUBLE_EQ(PathMarker_Data(tick)->def.pathParam, 0.75);
  EXPECT_EQ(PathMarker_Data(tick)->def.numTicks, 2);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(PathMarker_Data(tick)->def.pathParam, 0.25) << "the slide is one step";
}

TEST_F(MarkerToolTest, AClickOnAnAngleMarkerCyclesItsMarks) {
  const GObj m = Build(AngleMarker_Simple_C, {PointAt(500, 400), PointAt(400, 400), PointAt(400, 300)});
  // Starting from 4 shows the wrap: the next click goes back to 1. The Shift click further down
  // continues from there to 2.
  AngleMarker_Data(m)->markCount = 4;
  Click(410, 390);
  EXPECT_EQ(AngleMarker_Data(m)->markCount, 1);
  int32_t defaults = 0;
  AngleMarker_GetDefaults(&defaults, nullptr, nullptr);
  EXPECT_EQ(defaults, 1);
  Click(410, 390, kShift);
  EXPECT_EQ(AngleMarker_Data(m)->markCount, 2);
  AngleMarker_GetDefaults(&defaults, nullptr, nullptr);
  EXPECT_EQ(defaults, 1) << "Shift keeps the default";
}

TEST_F(MarkerToolTest, ADragFromASegmentAcrossAnotherMarksTheirAngle) {
  // The two segments cross at (200, 100) but no point is built there, so the gesture has to make
  // the vertex itself.
  SegmentBetween({100, 100}, {300, 100});
  SegmentBetween({200, 50}, {200, 250});
  const size_t before = OfKind(PointKind).size();
  Press(120, 100);
  // Such a press could still become a tick on the segment or an angle with the crossing one, so
  // the choice waits for movement or the deadline.
  EXPECT_EQ(Annotate_State().action, kMarkerAction_StraightUndecided);
  EXPECT_EQ(SketchMouse_GetCursor(), 29);
  // 60 pixels off the segment is more than the slop of a click, so the gesture turns into an angle
  // drag.
  Move(150, 160);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_DragAngle);
  Move(200, 160);
  Release(200, 160);
  ASSERT_EQ(OfKind(AngleMarkerKind).size(), 1u);
  const GObj marker = OfKind(AngleMarkerKind)[0];
  EXPECT_EQ(GObj_Deref(marker)->relation, AngleMarker_Simple_C);
  // Parent 1 of an angle marker is its vertex, here the intersection the drag constructed.
  EXPECT_EQ(GObj_Deref(GObj_GetParent(marker, 1))->relation, InterLL_C);
  EXPECT_GT(OfKind(PointKind).size(), before);
  EXPECT_TRUE(OfKind(PathMarkerKind).empty()) << "a drag adds no tick";
  // The marker and the points made for it are one step.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_TRUE(OfKind(AngleMarkerKind).empty());
  EXPECT_EQ(OfKind(PointKind).size(), before);
}

TEST_F(MarkerToolTest, APressHeldOnSuchASegmentAndReleasedWithoutAnAngleMakesNothing) {
  SegmentBetween({100, 100}, {300, 100});
  SegmentBetween({200, 50}, {200, 250});
  const size_t objects = sketch->listedCount;
  Press(120, 100);
  clock.AdvanceMilliseconds(600);
  // One pixel would be within the slop of a click; it is the 600 ms already passed that makes this
  // a drag.
  Move(121, 100);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_DragAngle) << "the deadline decides for a drag";
  Release(121, 100);
  // Comparing the count of listed objects also catches helper points left behind, not just
  // markers.
  EXPECT_EQ(sketch->listedCount, objects);
  EXPECT_FALSE(InkOn());
  EXPECT_EQ(Annotate_State().angleState, nullptr) << "the feedback went with the gesture";
}

TEST_F(MarkerToolTest, AVertexDragMarksTheAngleAroundTheMouse) {
  const GObj across = SegmentBetween({100, 100}, {300, 100});
  const GObj down = SegmentBetween({200, 50}, {200, 250});
  const GObj vertex = Build(InterLL_C, {across, down});
  Press(200, 100);
  // With a point already at the crossing there is no undecided phase: the press starts the angle
  // drag at once, and the marker takes the existing point as its vertex.
  EXPECT_EQ(Annotate_State().action, kMarkerAction_DragAngle);
  Move(230, 130);
  Release(230, 130);
  ASSERT_EQ(OfKind(AngleMarkerKind).size(), 1u);
  EXPECT_EQ(GObj_GetParent(OfKind(AngleMarkerKind)[0], 1), vertex);
}

TEST_F(MarkerToolTest, AnEmptySpaceDragDrawsInkAndShiftErasesWhileInkIsOn) {
  const GObj p = PointAt(100, 100);
  Select(p);
  Press(400, 400);
  EXPECT_TRUE(InkOn()) << "a press on empty space is ink at once";
  Move(420, 400);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_Ink);
  EXPECT_FALSE(GObj_IsSelected(p)) << "ink deselects first";
  EXPECT_EQ(events, (std::vector<int32_t>{kInkEvent_StartCollection, kInkEvent_StartDrawingStroke}));
  EXPECT_EQ(gInkCollecting, 1);
  Ink_AddPointToCurrentStroke({400, 400, 0.5f});
  Ink_AddPointToCurrentStroke({420, 400, 0.5f});
  Release(420, 400);
  // The release ends the stroke only, so the counter drops while the modal bit stays set.
  EXPECT_EQ(gInkCollecting, 0);
  EXPECT_TRUE(InkOn()) << "collection goes on across strokes";
  EXPECT_EQ(gInkWidth, Pref_GetInkWidthFromMenuItem(gPrefs.inkWidth));

  // A second stroke continues the same collection; with Shift it erases.
  events.clear();
  Press(400, 450, kShift);
  EXPECT_EQ(SketchMouse_GetCursor(), 25);
  Move(430, 450, kShift);
  EXPECT_EQ(events, (std::vector<int32_t>{kInkEvent_StartErasingStroke}));
  EXPECT_EQ(gInkMode, kInkMode_Erase);
  Release(430, 450, kShift);
  EXPECT_EQ(gInkMode, kInkMode_Smooth) << "the mode of new strokes again";

  // Another marker action ends the collection.
  SegmentBetween({100, 300}, {300, 300});
  events.clear();
  Press(200, 300);
  Release(200, 300);
  EXPECT_EQ(OfKind(PathMarkerKind).size(), 1u);
  EXPECT_FALSE(InkOn());
  // The earlier stroke had already ended at its release, so the collection closes without another
  // end of stroke.
  EXPECT_EQ(events, (std::vector<int32_t>{kInkEvent_EndCollection}));
}

TEST_F(MarkerToolTest, InkWithShiftKeepsTheSelectionAndEscapeEndsTheStroke) {
  const GObj p = PointAt(100, 100);
  Select(p);
  Press(400, 400, kShift);
  Move(420, 400, kShift);
  ASSERT_TRUE(InkOn());
  EXPECT_TRUE(GObj_IsSelected(p));
  // The modifier is judged at the press, when ink was still off, so this stroke draws in spite of
  // Shift.
  EXPECT_EQ(gInkMode, kInkMode_Smooth) << "Shift erases only once ink is on";
  // Ending the modal state mid-stroke ends the stroke, then the collection.
  Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
  EXPECT_EQ(events.back(), kInkEvent_EndCollection);
  EXPECT_EQ(events[events.size() - 2], kInkEvent_EndStroke);
  EXPECT_EQ(Annotate_State().action, kMarkerAction_Idle);
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
}

TEST_F(MarkerToolTest, BrushStrokesArePickedAtTheStartOfCollection) {
  gPrefs.inkMode = kInkMode_Brush;
  Press(400, 400);
  Move(420, 400);
  EXPECT_EQ(gInkMode, kInkMode_Brush);
  EXPECT_EQ(gInkPressurePref, kInkMode_Brush);
  Release(420, 400);
  // gPrefs is global and outlives the fixture, so the changed mode is put back by hand.
  gPrefs.inkMode = 0;
}

}  // namespace
