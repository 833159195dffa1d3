// The arrow on a parameter's inline edit frame: a quick click types, a held press selects,
// a flick up or down steps the value at once and then repeats on the timer, faster the
// farther the mouse is from the frame, with at most six arrows flying; leaving the page or
// losing the parameter mid-gesture ends everything cleanly.
#include "ui/inline_edit_tracker.h"

#include <gtest/gtest.h>

#include "app/selection_commands.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_node.h"
#include "porvane/jobs.h"
#include "porvane/listening.h"
#include "porvane/os/os_ticks.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"
#include "ui/drawing_effects.h"
#include "undo/undo_atoms.h"

namespace {

// Each test works on one editable parameter of value 5 and drives it through the sketch's mouse
// entry points. Time comes from the fake clock, so nothing advances unless a test calls Tick or
// moves the clock itself.
class InlineEditTrackerTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    sketch->header.windowFrame = INT_Rect{0, 0, 900, 700};
    gCurrentToolKind = kTool_ArrowTranslate;
    Tool_SetArrowDragMode(0);
    param = Parameter(5, 300, 400);
    ASSERT_EQ(MetaTextGObj_GetComponentRect(param, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
    Param_GetAnimationDefaults(param, nullptr, nullptr, nullptr, nullptr, &increment, nullptr, nullptr, 0);
    // Steps() divides by the increment, so it must not be zero.
    ASSERT_GT(increment, 0);
    cx = (frame.left + frame.right) / 2;
    cy = (frame.top + frame.bottom) / 2;
    // Half the frame's height. The mouse must go farther than this above or below the frame before
    // a flick begins.
    band = (frame.bottom - frame.top) / 2;
  }
  void TearDown() override {
    SketchAbortCurrentMouseTracking();
    if (sketch->editSession) SketchMFS_TerminateSession(1);
    // Flying arrows keep their state alive after the gesture, so time runs on until they are done.
    // The limit of 200 rounds, about 6.6 seconds, keeps a state that is never freed from hanging
    // the test; the check after it reports one instead.
    for (int i = 0; i < 200 && InlineEditTracker_Debug_LiveStates(); ++i) Tick(33);
    EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 0);
    KindsTest::TearDown();
  }

  // contenteditable is set before the text is rebuilt, so the rebuild sees it. The bounds are then
  // moved to (x, y) with width and height kept, and the text's dimensions are updated last from
  // the new position.
  GObj Parameter(double value, int16_t x, int16_t y) {
    const GObj g = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, value);
    Expression_Data(g)->contenteditable = 1;
    RemanufactureMeasureMFS(g);
    GObj_constrain(g, nullptr, 0);
    GObjRecord* rec = GObj_Deref(g);
    const int32_t w = rec->bounds.right - rec->bounds.left, h = rec->bounds.bottom - rec->bounds.top;
    rec->bounds = INT_Rect{x, y, static_cast<INT_Coord>(x + w), static_cast<INT_Coord>(y + h)};
    GObj_UpdateTextDimensions(g, 0);
    return g;
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  // Hover, then press, at the point.
  void Press(int x, int y, uint16_t modifiers = 0) {
    // The hover comes first because it arms the tracker; the press then turns the armed gesture
    // into an active one.
    SketchMouseAt(modifiers, P(x, y));
    ASSERT_EQ(SketchMouse_State().action, kMouseAction_HoverGesture) << "the frame arms its tracker";
    EXPECT_EQ(SketchMouse_GetCursor(), kInlineEditArmedCursor);
    SketchMouseDown(modifiers, P(x, y));
    ASSERT_EQ(SketchMouse_State().action, kMouseAction_Gesture);
  }
  static void Move(int x, int y) { SketchMouseAt(0, P(x, y)); }
  static void Release(int x, int y) { SketchMouseUp(0, P(x, y)); }
  // Runs the scheduler a millisecond at a time.
  void Tick(int ms) {
    // Small steps let each job run close to its deadline. One large jump would give the scheduler
    // a single turn, and repeated steps would be missed.
    for (int i = 0; i < ms; ++i) {
      clock.AdvanceMilliseconds(1);
      Job_ProcessTick();
    }
  }
  // Meaningful only while a gesture is active. A test that needs the state after the release has
  // to fetch the pointer beforehand.
  static InlineEditTrackingState* Tracked() {
    return static_cast<InlineEditTrackingState*>(SketchMouse_State().gesture.state);
  }
  // Whole increments away from the value the parameter began with.
  double Steps() const { return (Param_GetValue(param) - 5) / increment; }
  // Milliseconds until the tracked state's next step is due.
  int64_t DueIn() const { return (Tracked()->deadline - clock.Now()) / 1000; }

  MFSMeasuringDouble fonts;
  FakeClock clock;
  GObj param = kNullMemRef;
  INT_Rect frame{};
  double increment = 0;
  int cx = 0, cy = 0, band = 0;
};

TEST_F(InlineEditTrackerTest, DirectionAndStepFactor) {
  // The band therefore runs from y = 90 to y = 130, both edges included: 90 and 130 are still
  // inside, 89 and 131 are out, and x plays no part in that. Outside it the direction also needs
  // steepness: 30 up with 60 across still counts as a flick, 30 up with 80 across does not.
  const INT_Rect r{100, 100, 140, 120};  // 20 high: the band reaches 10 above and below
  const INT_Point from{120, 110};
  const struct {
    INT_Point mouse;
    bool left;
    int32_t direction;
  } cases[] = {
      {{120, 90}, false, kFlick_None},  {{300, 130}, false, kFlick_None}, {{120, 89}, true, kFlick_Up},
      {{120, 131}, true, kFlick_Down},  {{200, 80}, true, kFlick_None},   {{180, 80}, true, kFlick_Up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
    int32_t direction = -1;
    EXPECT_EQ(inlineEditFrame_GetFlickDirection(from, c.mouse, r, &direction), c.left);
    EXPECT_EQ(direction, c.direction);
  }
  EXPECT_DOUBLE_EQ(inlineEditFrame_GetStepFactor({0, 0}, {0, 0}), 1.0);
  // These points fit 1 - distance / 400 with a floor of 0.2, reached at 320 pixels. The last one
  // is 1000 pixels away diagonally and stays on the floor.
  EXPECT_DOUBLE_EQ(inlineEditFrame_GetStepFactor({0, 200}, {0, 0}), 0.5);
  EXPECT_DOUBLE_EQ(inlineEditFrame_GetStepFactor({0, 320}, {0, 0}), 0.2);
  EXPECT_DOUBLE_EQ(inlineEditFrame_GetStepFactor({600, 800}, {0, 0}), 0.2);
}

TEST_F(InlineEditTrackerTest, AQuickClickOpensTheValueWithTheCaretAtTheClick) {
  // Near the right end of the frame, so that a caret placed by the click can't be at position 0.
  Press(frame.right - 6, cy);
  Release(frame.right - 6, cy);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  EXPECT_EQ(SketchMFS_Mode(), kSketchMFS_ValueSession);
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  EXPECT_EQ(edit->selLeft, edit->selRight);
  EXPECT_GT(edit->selLeft, 0);
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(InlineEditTrackerTest, APressHeldStillSelectsByDraggingInTheValue) {
  Press(frame.right - 6, cy);
  // The press turns into a selection somewhere between 290 and 340 ms; the two ticks stand on
  // either side of that moment.
  Tick(290);
  EXPECT_EQ(sketch->editSession, kNullMemRef) << "still deciding";
  Tick(50);
  ASSERT_NE(sketch->editSession, kNullMemRef);
  EXPECT_EQ(Tracked()->mode, kInlineEditMode_Selecting);
  Tick(260);  // the editor's own moment before a held press selects
  Move(frame.left + 6, cy);
  Tick(40);
  Release(frame.left + 6, cy);
  const MFS_EditContext* edit = SketchMFS_RunningEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_NE(edit->selLeft, edit->selRight) << "the drag selected";
  EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
}

TEST_F(InlineEditTrackerTest, AFlickUpStepsAtOnceThenRepeatsFasterFartherAway) {
  Press(cx, cy);
  // Four pixels beyond the upper edge of the band, straight above the press.
  Move(cx, frame.top - band - 4);
  EXPECT_EQ(Steps(), 1) << "the first step comes with leaving the band";
  EXPECT_EQ(Tracked()->mode, kInlineEditMode_Flickrementing);
  EXPECT_EQ(Tracked()->bombCount, 1);
  Tick(1);  // the timer runs at once and measures from the frame
  const double nearFactor = inlineEditFrame_GetStepFactor({static_cast<INT_Coord>(cx), static_cast<INT_Coord>(frame.top - band - 4)},
                                                          {static_cast<INT_Coord>(cx), static_cast<INT_Coord>(cy)});
  // Repeats in the same direction wait 0.4 of the full interval of 1000 ms times the step factor.
  EXPECT_NEAR(DueIn(), 400 * nearFactor, 2);
  // The extra 34 ms leave room for the timer to notice the deadline one frame late.
  Tick(static_cast<int>(400 * nearFactor) + 34);
  EXPECT_EQ(Steps(), 2);

  Move(cx, cy - 330);  // 320 pixels and more: every 80 ms
  Tick(2000);
  const double far = Steps() - 2;
  EXPECT_GE(far, 12);
  // At 80 ms a step, 2000 ms hold 25 steps, with one more for a step already due. The lower limit
  // of 12 allows for a timer that runs only once a frame.
  EXPECT_LE(far, 2000 / 80 + 1);
  EXPECT_LE(DueIn(), 80);

  Move(cx, cy + 2);  // back in the band: no more steps
  const double before = Steps();
  // Far longer than any repeat interval, so a timer still stepping would show.
  Tick(1000);
  EXPECT_EQ(Steps(), before);
  Release(cx, cy + 2);

  // The whole flick is one undoable change.
  ASSERT_EQ(UndoRedoStep(1), 0);
  // A single undo goes back past all the steps to the starting value.
  EXPECT_DOUBLE_EQ(Param_GetValue(param), 5);
}

TEST_F(InlineEditTrackerTest, CrossingToBelowWaitsAFullStepFactorBeforeDecreasing) {
  Press(cx, cy);
  Move(cx, frame.top - band - 4);
  ASSERT_EQ(Steps(), 1);
  const int below = frame.bottom + band + 4;
  Move(cx, below);
  Tick(1);
  const double f = inlineEditFrame_GetStepFactor({static_cast<INT_Coord>(cx), static_cast<INT_Coord>(below)},
                                                 {static_cast<INT_Coord>(cx), static_cast<INT_Coord>(cy)});
  EXPECT_NEAR(DueIn(), 1000 * f, 2) << "a full step factor, not 0.4 of it";
  // Stops about ten milliseconds short of the deadline, where the value must still be one step up;
  // the next 50 ms carry it past.
  Tick(static_cast<int>(1000 * f) - 10);
  EXPECT_EQ(Steps(), 1);
  Tick(50);
  // One step up and one down cancel out, so the count is back at zero.
  EXPECT_EQ(Steps(), 0) << "the first decrease";
  Release(cx, below);
}

TEST_F(InlineEditTrackerTest, ASidewaysDragWaitsForTheReleaseWhichStepsOnlyWhenSteepEnough) {
  const int above = frame.top - band - 10;
  // Measured from the press point at the frame's centre, as the direction test does, not from the
  // frame's edge.
  const int dy = cy - above;
  const struct {
    int dx;
    // Across by more than twice the height is too flat and gives no step; across by the same
    // distance is steep enough for one.
    double steps;
  } cases[] = {{2 * dy + 40, 0}, {dy, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    // The parameter keeps its value from one case to the next, so only the difference is checked.
    const double before = Steps();
    Press(cx, cy);
    Move(cx + 2 * dy + 40, above);  // mostly sideways: neither steps nor opens a session
    // Longer than the time after which a press held still opens a session, which shows that
    // leaving the band has ruled that out.
    Tick(400);
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(sketch->editSession, kNullMemRef);
    Release(cx + c.dx, above);
    EXPECT_EQ(Steps() - before, c.steps);
    EXPECT_EQ(sketch->editSession, kNullMemRef);
    EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
  }
}

TEST_F(InlineEditTrackerTest, SevenQuickStepsKeepAtMostSixBombsWhichThenFade) {
  Press(cx, cy);
  Move(cx, cy - 60);
  for (int i = 0; i < 6; ++i) {  // the timer does not run: the bombs stay where they are
    // A second is longer than any repeat interval, so each Move finds a step due and takes it
    // itself. The alternating x makes every Move a real change of position. With the step from
    // leaving the band that makes 1 + 6 = 7.
    clock.AdvanceMilliseconds(1000);
    Move(cx + 1 + (i % 2), cy - 60);
  }
  EXPECT_EQ(Steps(), 7);
  InlineEditTrackingState* state = Tracked();
  // The seventh step adds no seventh arrow.
  EXPECT_EQ(state->bombCount, kInlineEditMaxBombs);
  const DrawingEffect* effect = &state->effect.header;
  EXPECT_TRUE(DrawingEffect_IsQueued(effect));
  const int32_t frames = state->bombs[0].frameCount;
  // At 60 pixels the factor is 0.85, and 30 * 0.85 = 25.5 is cut to 25 frames.
  EXPECT_EQ(frames, std::max(2, static_cast<int32_t>(30 * inlineEditFrame_GetStepFactor({0, 60}, {0, 0}))));
  EXPECT_FALSE(EmptyRect_UTIL(&state->bombs[0].rect)) << "the arrow pictures load";

  Release(cx, cy - 60);  // the bombs fly on after the release
  EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 1);
  // The state pointer was taken before the release and is still good here, because the flying
  // arrows keep the state alive.
  EXPECT_EQ(state->bombCount, kInlineEditMaxBombs);
  // Two frames more than an arrow's life. After this the state is gone and must not be read
  // through the pointer.
  Tick(33 * (frames + 2));
  EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 0) << "the last bomb frees the state";
}

TEST_F(InlineEditTrackerTest, LeavingThePageOrLosingTheParameterEndsTheGestureCleanly) {
  // Selected up front so that DeleteSelections removes the parameter in the last round.
  Select(param);
  // The rounds are: page left in mid-flick, page left after the release while an arrow still
  // flies, and parameter deleted in mid-flick. Deletion has to come last, since the other rounds
  // still need the parameter.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    const double before = Param_GetValue(param);
    Press(cx, cy);
    Move(cx, cy - 60);
    ASSERT_EQ(Tracked()->mode, kInlineEditMode_Flickrementing);
    if (which == 0) {
      Listening_Shout(&sketch->listeners, sketch, 4);  // the book switches away from the page
    } else if (which == 1) {
      Release(cx, cy - 60);  // bombs still flying
      EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 1);
      Listening_Shout(&sketch->listeners, sketch, 4);
    } else {
      DeleteSelections();
    }
    EXPECT_EQ(SketchMouse_State().action, kMouseAction_None);
    EXPECT_EQ(InlineEditTracker_Debug_LiveStates(), 0);
    // The gesture is already over, so this late release must find nothing to act on.
    Release(cx, cy - 60);
    // Enough time for another step at this distance, had the timer outlived the gesture.
    Tick(500);
    if (which < 2) {
      EXPECT_EQ(Param_GetValue(param), before + increment) << "only the first step";
    }
  }
}

TEST_F(InlineEditTrackerTest, TheTrackerChecksItsCaller) {
  Press(cx, cy);
  InlineEditTrackingState* state = Tracked();
  uint32_t mouse = P(cx, cy);
  int cursor = 0;
  // Empties the record first, so the counts below cover only the direct calls.
  TestReports_TakeAssertions();
  EXPECT_EQ(inlineEditFrame_GestureTrackingHandler(&mouse, 0, MOUSE_DRAG_verb, state, &cursor), 1);
  auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u) << "a cursor for a drag is a warning";
  EXPECT_EQ(reports[0].mayContinue, 1);
  // A verb of the third family ends the gesture as a cancel would.
  EXPECT_EQ(inlineEditFrame_GestureTrackingHandler(&mouse, 0, 10, state, nullptr), 0);
  reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("doesn't recognize this verb (10)"), std::string::npos);
  // The handler was called directly, so the mouse code was never told that the gesture ended. It
  // is reset here, before TearDown aborts whatever is still being tracked.
  SketchMouse_Debug_Reset();
}

}  // namespace
