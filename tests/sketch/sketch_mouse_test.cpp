// The sketch's mouse: clicks against drags by time and distance, selecting among coincident
// objects, the selection marquee, the frame of a new caption, scrolling, the hover cache,
// the gesture-tracker protocol with its cursor contract, mouse-over status texts, context
// presses, the second-press rule and aborting whatever runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/status.h"
#include "drag/affect_pool.h"
#include "drag/merge_drag.h"
#include "drag/user_drag.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/caption_editing.h"
#include "porvane/interactions.h"
#include "porvane/modal_states.h"
#include "porvane/ui_metrics.h"
#include "port/system/port_seams.h"
#include "scripts/arrow_tool.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_render.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/drawing_effects.h"
#include "undo/undo.h"

namespace {

struct TrackerLog {
  std::vector<int> verbs;
  int acceptDown = 1;
  int cursor = 2;
  int needsCalls = 0;
  bool wants = true;
};
TrackerLog gLog;
int gStateToken = 0;

int RecordingTracker(uint32_t*, uint16_t, int verb, void* state, int* cursor) {
  EXPECT_EQ(state, &gStateToken);
  EXPECT_EQ(cursor != nullptr, verb == MOUSE_DOWN_verb);
  gLog.verbs.push_back(verb);
  if (verb == MOUSE_DOWN_verb) {
    *cursor = gLog.cursor;
    return gLog.acceptDown;
  }
  return 1;
}

int WantsTheMouse(GObj, int situation, uint32_t*, uint16_t, int context, int* cursor, Gesture* gesture) {
  EXPECT_EQ(situation, 0);
  EXPECT_EQ(context, 0);
  ++gLog.needsCalls;
  if (!gLog.wants) return 0;
  *cursor = gLog.cursor;
  *gesture = Gesture{RecordingTracker, &gStateToken};
  return 1;
}

std::u16string StatusText() {
  MemRef text = kNullMemRef;
  Status_GetMessage(&text);
  return text ? std::u16string(GMem_Ptr<char16_t>(text)) : std::u16string();
}

class SketchMouseTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gPrefs.selectionMagnetism = 2;
    sketch->magnetismScale = 1.0;
    gMaxStyleExtent = 3;
    gCurrentToolKind = kTool_ArrowTranslate;
    Tool_SetArrowDragMode(0);
    gDrag = UserDrag{};
    gLog = TrackerLog{};
  }
  void TearDown() override {
    SketchAbortCurrentMouseTracking();
    if (gDrag.active) Motion_terminateDrag();
    Porvane_FlushInteractions();
    KindsTest::TearDown();
  }
  static uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }
  void Press(int x, int y, uint16_t mods = 0) {
    SketchMouseAt(mods, P(x, y));
    SketchMouseDown(mods, P(x, y));
  }
  void Move(int x, int y, uint16_t mods = 0) { SketchMouseAt(mods, P(x, y)); }
  void Release(int x, int y, uint16_t mods = 0) { SketchMouseUp(mods, P(x, y)); }
  int Action() const { return SketchMouse_State().action; }
  std::vector<GObj> Selection() const {
    std::vector<GObj> out;
    for (GObj g = sketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
    return out;
  }

  FakeClock clock;
  ProcOverrides overrides;
};

TEST_F(SketchMouseTest, AClickWithinTheSlopAndTimeSelectsWithoutDragging) {
  const GObj p = PointAt(100, 100);
  Press(100, 100);
  EXPECT_EQ(Action(), kMouseAction_Gesture);
  EXPECT_TRUE(GObj_IsSelected(p));  // selected at the press
  clock.AdvanceMilliseconds(499);
  Move(106, 94);
  EXPECT_FALSE(gDrag.active);
  Release(106, 94);
  EXPECT_FALSE(gDrag.active);
  EXPECT_EQ(Action(), kMouseAction_None);
  EXPECT_EQ(Selection(), std::vector<GObj>{p});
}

TEST_F(SketchMouseTest, LeavingTheSlopOrOutlastingThePressStartsOneDrag) {
  struct Case {
    int dx, dy, waitMs;
    bool drags;
  };
  const Case cases[] = {{6, 6, 0, false}, {7, 0, 0, true}, {0, -7, 0, true}, {1, 0, 499, false}, {1, 0, 500, true}};
  const GObj p = PointAt(100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " after " << c.waitMs << " ms");
    Press(100, 100);
    clock.AdvanceMilliseconds(c.waitMs);
    Move(100 + c.dx, 100 + c.dy);
    EXPECT_EQ(gDrag.active != 0, c.drags);
    if (c.drags) {
      EXPECT_EQ(gDrag.draggedGObj, p);
      EXPECT_EQ(MergeDrag_GetCandidate(gDrag.mergeDrag), p);  // the only object dragged
      EXPECT_EQ(gDrag.origin.x, 100);
      EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).stepName, 23);
      Move(150, 160);  // a second drag is fatal: the drag began once
      EXPECT_EQ(gDrag.mouse.x, 150);
      EXPECT_EQ(gDrag.mouse.y, 160);
    }
    Release(150, 160);
    EXPECT_FALSE(gDrag.active);
    EXPECT_EQ(Action(), kMouseAction_None);
  }
}

TEST_F(SketchMouseTest, TheDragTakesTheAffectPoolOfItsRootsOrReportsThatNothingCanBeDragged) {
  const GObj a = PointAt(100, 100);
  const GObj b = PointAt(200, 100);
  const GObj segment = Build(Segment_C, {a, b});
  Press(150, 100);
  Move(160, 100);
  ASSERT_TRUE(gDrag.active);
  EXPECT_EQ(gDrag.draggedGObj, segment);
  std::vector<GObj> roots;
  for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(gDrag.roots); e->object; ++e)
    if (e->flags & kBAP_DragRoot) roots.push_back(e->object);
  std::sort(roots.begin(), roots.end());
  EXPECT_EQ(roots, (std::vector<GObj>{std::min(a, b), std::max(a, b)}));
  Release(160, 100);

  // Memory refused while the pool is built: the gesture ends and the report waits for idle.
  Press(150, 100);
  gMemStressCountdown = 1;
  Move(170, 100);
  gMemStressCountdown = 0;
  EXPECT_FALSE(gDrag.active);
  EXPECT_EQ(Action(), kMouseAction_None);
  Release(170, 100);
  TestReports_TakeMessageBoxes();
  while (Porvane_AnyInteractionPending()) Porvane_ProcessNextInteraction();
  bool reported = false;
  for (const auto& box : TestReports_TakeMessageBoxes())
    reported = reported || box.message == u"The selected objects cannot be dragged.";
  EXPECT_TRUE(reported);
  TestReports_TakeAssertions();
}

TEST_F(SketchMouseTest, APressAtAPotentialIntersectionMakesThePointThereAndMayDragIt) {
  const GObj segment = Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  const GObj circle = CircleAt(100, 100, 50);
  const GObj last = sketch->objectListTail;
  sketch->header.prefs.labelNewPoints = 1;
  Press(151, 101);
  const GObj made = sketch->objectListTail;
  ASSERT_NE(made, last);
  EXPECT_EQ(GObj_Deref(made)->relation, InterLCB_C);
  EXPECT_EQ(GObj_GetParent(made, 0), segment);
  EXPECT_EQ(GObj_GetParent(made, 1), circle);
  EXPECT_EQ(Selection(), std::vector<GObj>{made});
  EXPECT_EQ(GObj_Deref(made)->label.shown, 1);  // new points are labelled in this sketch
  EXPECT_NE(sketch->undoHead, kNullMemRef);  // its construction can be undone
  EXPECT_EQ(Action(), kMouseAction_Gesture);
  Move(170, 130);
  EXPECT_EQ(gDrag.draggedGObj, made);
  Release(170, 130);
}

TEST_F(SketchMouseTest, DraggingAnUnselectedObjectDragsItAloneAndExtendDragsTheSelection) {
  const GObj p = PointAt(100, 100);
  const GObj q = PointAt(200, 100);
  Select(q);
  Tool_SetArrowDragMode(2);
  sketch->roles[0] = RoleSlot{q, kRoleState_Marked};  // the centre of the dilation
  Press(100, 100);
  Move(120, 100);
  EXPECT_EQ(Selection(), std::vector<GObj>{p});  // the others were let go
  EXPECT_EQ(MergeDrag_GetCandidate(gDrag.mergeDrag), p);
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).stepName, 25);
  Release(120, 100);

  Select(q);
  Press(100, 100, kMouseMod_Extend);
  Move(120, 100, kMouseMod_Extend);
  EXPECT_EQ(Selection().size(), 2u);
  EXPECT_EQ(MergeDrag_GetCandidate(gDrag.mergeDrag), kNullMemRef);  // several roots: nothing to merge
  Release(120, 100, kMouseMod_Extend);
}

TEST_F(SketchMouseTest, ClicksDeselectAndSelectTheNextCoincidentObject) {
  const GObj lower = PointAt(50, 50);
  const GObj upper = PointAt(50, 50);
  (void)upper;
  Press(50, 50);
  Release(50, 50);
  const std::vector<GObj> first = Selection();
  ASSERT_EQ(first.size(), 1u);
  const GObj top = first[0];
  const GObj other = top == lower ? upper : lower;

  // The hit is now the unselected one; the selected one lies under it.
  Press(50, 50);
  Release(50, 50);
  EXPECT_EQ(Selection(), std::vector<GObj>{other});

  // With Shift both stay.
  Press(50, 50, kMouseMod_Extend);
  Release(50, 50, kMouseMod_Extend);
  EXPECT_EQ(Selection().size(), 2u);

  // A click on the only object, selected, deselects it.
  DeselectAll();
  const GObj alone = PointAt(300, 300);
  Select(alone);
  Press(300, 300);
  Release(300, 300);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(SketchMouseTest, TheMarqueeSelectsTheSavedSelectionAndTheObjectsItMeets) {
  const GObj kept = PointAt(10, 10);
  const GObj inside = PointAt(60, 60);
  const GObj outside = PointAt(200, 200);
  Select(kept);
  Press(40, 40, kMouseMod_Extend);
  ASSERT_EQ(Action(), kMouseAction_SelectionMarquee);
  Move(47, 47, kMouseMod_Extend);  // below the minimum size: empty
  EXPECT_TRUE(EmptyRect_UTIL(&SketchMouse_State().marquee));
  EXPECT_EQ(Selection(), std::vector<GObj>{kept});
  Move(57, 57, kMouseMod_Extend);  // big enough; grown by the line margin it meets the point at 60, 60
  EXPECT_FALSE(EmptyRect_UTIL(&SketchMouse_State().marquee));
  EXPECT_TRUE(GObj_IsSelected(inside));
  EXPECT_TRUE(GObj_IsSelected(kept));
  EXPECT_FALSE(GObj_IsSelected(outside));
  Move(50, 50, kMouseMod_Extend);  // shrinks away from it again
  EXPECT_FALSE(GObj_IsSelected(inside));
  Release(50, 50, kMouseMod_Extend);
  EXPECT_EQ(Action(), kMouseAction_None);

  // Without Shift the press on empty space let the selection go first.
  Press(40, 40);
  Move(70, 70);
  EXPECT_EQ(Selection(), std::vector<GObj>{inside});
  SketchAbortCurrentMouseTracking();  // an aborted marquee keeps what it selected
  EXPECT_EQ(Selection(), std::vector<GObj>{inside});
  EXPECT_EQ(Action(), kMouseAction_None);
}

TEST_F(SketchMouseTest, TheCaptionFrameOpensACaptionSizedFromTheFrame) {
  gCurrentToolKind = kTool_Text;
  struct Case {
    int w, h;
    bool aborted;
    int count, width, height;
  };
  const Case cases[] = {
      {21, 30, false, 1, 10, 24}, {20, 30, false, 1, 0, 24}, {40, 6, false, 1, 29, 0},
      {7, 7, false, 0, 0, 0},     {60, 40, true, 0, 0, 0},
  };
  Caption_Debug_TakeNewCaptionRequests(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Press(100, 100);
    ASSERT_EQ(Action(), kMouseAction_PotentialCaption);
    Move(103, 103);  // within the square: still a press
    EXPECT_EQ(Action(), kMouseAction_PotentialCaption);
    Move(100 + c.w, 100 + c.h);
    EXPECT_EQ(Action(), kMouseAction_CaptionMarquee);
    Move(100 + c.w, 100 + c.h, kMouseMod_Constrain);  // the frame follows the next move
    if (c.aborted)
      SketchAbortCurrentMouseTracking();
    else
      Release(100 + c.w, 100 + c.h);
    EXPECT_EQ(Action(), kMouseAction_None);
    CaptionNewRequest made{};
    ASSERT_EQ(Caption_Debug_TakeNewCaptionRequests(&made), c.count);
    if (c.count) {
      EXPECT_EQ(made.x, 100 + gDrawMetricCaptionHMargin - 3);
      EXPECT_EQ(made.y, 100 + gDrawMetricCaptionVMargin - 1);
      EXPECT_EQ(made.width, c.width);
      EXPECT_EQ(made.height, c.height);
    }
    if (sketch->editSession) SketchMFS_TerminateSession(1);
  }
  // A press held past its deadline becomes a frame without moving far.
  Press(100, 100);
  clock.AdvanceMilliseconds(500);
  Move(101, 100);
  EXPECT_EQ(Action(), kMouseAction_CaptionMarquee);
  Release(101, 100);
  EXPECT_EQ(Caption_Debug_TakeNewCaptionRequests(nullptr), 0);
}

TEST_F(SketchMouseTest, AltDragScrollsByTheDisplacementAndRestoresTheAction) {
  sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
  Move(100, 100, kMouseMod_Scroll);
  EXPECT_EQ(SketchMouse_GetCursor(), 14);
  EXPECT_EQ(StatusText(), u"Click to begin scrolling the window");
  Press(100, 100, kMouseMod_Scroll);
  EXPECT_EQ(Action(), kMouseAction_Scroll);
  EXPECT_EQ(SketchMouse_GetCursor(), 15);
  Move(90, 80, kMouseMod_Scroll);
  EXPECT_EQ(sketch->header.windowFrame.left, 10);
  EXPECT_EQ(sketch->header.windowFrame.top, 20);
  EXPECT_EQ(sketch->header.windowFrame.right, 410);
  Release(90, 80);
  EXPECT_EQ(Action(), kMouseAction_None);
}

TEST_F(SketchMouseTest, AnUnchangedMouseAtDoesNothingUntilInvalidated) {
  overrides.Kind(PointKind).needsGestureTracking = WantsTheMouse;
  gLog.wants = false;
  PointAt(100, 100);
  Move(100, 100);
  Move(100, 100);
  EXPECT_EQ(gLog.needsCalls, 1);
  SketchInvalidateMouseAt();
  Move(100, 100);
  EXPECT_EQ(gLog.needsCalls, 2);
  ++sketch->motion.motionFrame;  // objects moved under a still mouse
  Move(100, 100);
  EXPECT_EQ(gLog.needsCalls, 3);
  Move(100, 100, kMouseMod_Constrain);
  EXPECT_EQ(gLog.needsCalls, 4);
  Move(101, 100, kMouseMod_Constrain);
  EXPECT_EQ(gLog.needsCalls, 5);
}

TEST_F(SketchMouseTest, TrackersReceiveHoverPressDragAndReleaseAndEndTheGesture) {
  overrides.Kind(PointKind).needsGestureTracking = WantsTheMouse;
  gLog.cursor = 2;
  const GObj p = PointAt(100, 100);
  Move(100, 100);
  EXPECT_EQ(Action(), kMouseAction_HoverGesture);
  EXPECT_EQ(SketchMouse_State().trackedGObj, p);
  EXPECT_EQ(SketchMouse_GetCursor(), 2);
  EXPECT_EQ(StatusText(), u"Drag to stretch or shrink");
  Move(101, 100);  // still over it
  SketchMouseDown(0, P(101, 100));
  EXPECT_EQ(Action(), kMouseAction_Gesture);
  Move(140, 100);
  Release(140, 100);
  EXPECT_EQ(gLog.verbs, (std::vector<int>{HOVER_verb, MOUSE_DOWN_verb, MOUSE_DRAG_verb, MOUSE_UP_verb}));
  EXPECT_EQ(Action(), kMouseAction_None);
  EXPECT_FALSE(GObj_IsSelected(p));  // the tracker had the press

  // Another object on top cancels the armed tracker; a declined press ends it too.
  gLog.verbs.clear();
  const GObj q = PointAt(100, 100);
  const GObj onTop = GObjectHit(INT_Point{100, 100}, nullptr, 1, nullptr, nullptr);
  const GObj below = onTop == p ? q : p;
  GObj_Deref(onTop)->hitExcluded = 1;
  Move(100, 100);
  ASSERT_EQ(Action(), kMouseAction_HoverGesture);
  EXPECT_EQ(SketchMouse_State().trackedGObj, below);
  Move(300, 300);  // nothing under the mouse keeps the tracker hovering
  EXPECT_EQ(Action(), kMouseAction_HoverGesture);
  GObj_Deref(onTop)->hitExcluded = 0;
  Move(100, 101);
  EXPECT_EQ(gLog.verbs, (std::vector<int>{HOVER_verb, CANCEL_verb}));  // arming itself sends nothing
  EXPECT_EQ(Action(), kMouseAction_None);
  GObj_Deref(q)->hitExcluded = 1;
  GObj_Deref(p)->hitExcluded = 1;
  PointAt(200, 200);

  gLog.wants = true;
  gLog.acceptDown = 0;
  gLog.verbs.clear();
  Move(200, 200);
  ASSERT_EQ(Action(), kMouseAction_HoverGesture);
  SketchMouseDown(0, P(200, 200));  // hover is evaluated again first: arming made it stale
  EXPECT_EQ(gLog.verbs, (std::vector<int>{HOVER_verb, MOUSE_DOWN_verb}));
  EXPECT_EQ(Action(), kMouseAction_None);
  Release(200, 200);
}

TEST_F(SketchMouseTest, ACursorWithoutStatusOfItsOwnBreaksTheTrackerContract) {
  overrides.Kind(PointKind).needsGestureTracking = WantsTheMouse;
  gLog.cursor = 34;
  PointAt(100, 100);
  Move(100, 100);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("see GestureTracker contract on cursor returns"), std::string::npos);
  // Cancelling a gesture that is not tracked is a warning; the tracked one ends.
  int other = 0;
  Gesture_Client_CancelTrackedGesture(nullptr, &other);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  Gesture_Client_CancelTrackedGesture(nullptr, &gStateToken);
  EXPECT_EQ(Action(), kMouseAction_None);
  EXPECT_EQ(gLog.verbs.back(), CANCEL_verb);
}

TEST_F(SketchMouseTest, MouseOverTextsFollowTheObjectAndTheSelection) {
  const GObj p = PointAt(100, 100);
  Move(100, 100);
  EXPECT_EQ(SketchMouse_GetCursor(), 1);
  EXPECT_EQ(StatusText(), u"Drag or Select this Point");
  Select(p);
  Move(101, 100);
  EXPECT_EQ(StatusText(), u"Drag or Deselect this Point");
  const GObj q = PointAt(200, 100);
  Select(q);
  Move(100, 101);
  EXPECT_EQ(StatusText(), u"Drag Selected Points or Deselect this Point");
  Move(300, 300);
  EXPECT_EQ(SketchMouse_GetCursor(), 0);
}

TEST_F(SketchMouseTest, TheSecondConsecutivePressMeetingAProblemReportsIt) {
  // Each press moves the current problem to the previous one.
  Press(300, 300);
  EXPECT_FALSE(SketchMouse_RepeatedProblem(kPressProblem_FixedAxis));
  Release(300, 300);
  Press(300, 300);
  EXPECT_TRUE(SketchMouse_RepeatedProblem(kPressProblem_FixedAxis));
  Release(300, 300);
  Press(300, 300);
  EXPECT_FALSE(SketchMouse_RepeatedProblem(kPressProblem_UneditableText));  // another problem
  Release(300, 300);
  Press(300, 300);  // meets nothing
  Release(300, 300);
  Press(300, 300);
  EXPECT_FALSE(SketchMouse_RepeatedProblem(kPressProblem_UneditableText));
  Release(300, 300);
}

TEST_F(SketchMouseTest, AContextPressSelectsTheObjectAndAsksForItsMenu) {
  std::vector<std::pair<uint32_t, uint32_t>> menus;
  Port_SetContextMenuHandler([&](uint32_t point, uint32_t object) { menus.push_back({point, object}); });
  const GObj p = PointAt(100, 100);
  const GObj q = PointAt(200, 100);
  Select(q);
  Move(300, 300, kMouseMod_Context);
  EXPECT_EQ(SketchMouse_GetCursor(), 4);  // empty space: the sketch's menu
  Move(300, 300, kMouseMod_Context | kMouseMod_Extend);
  EXPECT_EQ(SketchMouse_GetCursor(), 5);  // the object menu of the selection
  Press(100, 100, kMouseMod_Context);
  EXPECT_EQ(Selection(), std::vector<GObj>{p});
  EXPECT_EQ(SketchMouse_State().buttonDown, 0);
  Press(300, 300, kMouseMod_Context);  // empty space: the sketch's menu, the selection kept
  EXPECT_EQ(Selection(), std::vector<GObj>{p});
  Port_SetContextMenuHandler(nullptr);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0], (std::pair<uint32_t, uint32_t>{P(100, 100), p}));
  EXPECT_EQ(menus[1].second, 0u);
}

TEST_F(SketchMouseTest, DrawingToolPressesStartTheirPlay) {
  // The custom-tool button has nothing to play until a custom tool is chosen.
  gCurrentToolKind = kTool_Custom;
  Press(100, 100);
  EXPECT_EQ(Action(), kMouseAction_None);
  Release(100, 100);
  EXPECT_EQ(sketch->objectListHead, kNullMemRef);
  // The point tool's press makes its point and ends the use.
  gCurrentToolKind = kTool_Point;
  Press(100, 100);
  EXPECT_EQ(Action(), kMouseAction_None);
  Release(100, 100);
  ASSERT_NE(sketch->objectListHead, kNullMemRef);
  EXPECT_EQ(sketch->objectListHead, sketch->objectListTail);
  // The segment tool's press waits for the other end; ending the play takes the first back.
  gCurrentToolKind = kTool_Segment;
  Press(200, 200);
  EXPECT_EQ(Action(), kMouseAction_ToolPlayback);
  Release(200, 200);
  Modal_TerminateState(PlayingTool_Modality);
  EXPECT_EQ(Action(), kMouseAction_None);
  EXPECT_EQ(sketch->objectListHead, sketch->objectListTail);
  gCurrentToolKind = kTool_ArrowTranslate;
}

TEST_F(SketchMouseTest, TheInformationAndMarkerToolsTakeTheirOwnPresses) {
  PointAt(100, 100);
  gCurrentToolKind = kTool_Information;
  Move(100, 100);
  EXPECT_EQ(SketchMouse_GetCursor(), 19);
  EXPECT_EQ(StatusText(), u"Click to describe this object’s definition");
  Move(300, 300);
  EXPECT_EQ(SketchMouse_GetCursor(), 18);
  Press(300, 300);
  EXPECT_EQ(Action(), kMouseAction_InfoTool);
  Release(300, 300);
  EXPECT_EQ(Action(), kMouseAction_None);

  // Every hover of the marker tool arms its tracker, so every press goes to it.
  gCurrentToolKind = kTool_Marker;
  Move(100, 100);
  EXPECT_EQ(Action(), kMouseAction_HoverGesture);
  EXPECT_EQ(StatusText(), u"Drag to add freehand drawing");
  SketchMouseDown(0, P(100, 100));
  EXPECT_EQ(Action(), kMouseAction_Gesture);
  Move(150, 100);
  Release(150, 100);
  EXPECT_EQ(Action(), kMouseAction_HoverGesture);  // armed again at the release point
  EXPECT_TRUE(Selection().empty());
}

TEST_F(SketchMouseTest, ActionsAndTheirOwnersFollowTheProtocol) {
  // The playback engine's action; a second one while it runs is fatal.
  SketchCurrentSketchMouseAction(kMouseAction_ToolPlayback);
  int down = 1;
  EXPECT_EQ(SketchGetMouseAction(&down, false), kMouseAction_ToolPlayback);
  EXPECT_EQ(down, 0);
  EXPECT_FALSE(Gesture_Client_CanInteractWithUser());
  EXPECT_EXIT(SketchCurrentSketchMouseAction(kMouseAction_DragAndDrop), ::testing::ExitedWithCode(1),
              "mouse is already active");
  SketchCurrentSketchMouseAction(kMouseAction_None);
  EXPECT_TRUE(Gesture_Client_CanInteractWithUser());

  // An armed tracker gives way to whoever asks.
  overrides.Kind(PointKind).needsGestureTracking = WantsTheMouse;
  PointAt(100, 100);
  Move(100, 100);
  ASSERT_EQ(Action(), kMouseAction_HoverGesture);
  EXPECT_EQ(SketchGetMouseAction(nullptr, true), kMouseAction_None);
  EXPECT_EQ(gLog.verbs.back(), CANCEL_verb);
  // Only the frontmost sketch is asked.
  Sketch* other = Sketch_New(0, nullptr);
  Sketch_activate(other, nullptr);
  EXPECT_FALSE(Gesture_Client_CanInteractWithUser());
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EXIT(SketchMouseAt(0, P(1, 1)), ::testing::ExitedWithCode(1), "no frontmost sketch");
  Sketch_Dispose(other);
  Sketch_activate(sketch, nullptr);
}

}  // namespace
