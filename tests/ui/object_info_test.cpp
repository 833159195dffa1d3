// Information balloons: where they are placed, how they age and fade as the user clicks on,
// their menu's text sizes, links pressed and released, and hidden objects shown while their
// balloon lives.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "port/render/balloon_seams.h"
#include "port/system/port_seams.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/object_description.h"
#include "ui/object_info.h"

namespace {

// Packs x into the low 16 bits and y into the high 16: Mouse(400, 300) is 0x012C0190. The masks
// keep a negative x from spilling into y, so Mouse(-5, -5) is 0xFFFBFFFB.
uint32_t Mouse(int x, int y) { return static_cast<uint32_t>(x & 0xFFFF) | (static_cast<uint32_t>(y & 0xFFFF) << 16); }

// Gives the sketch an 800 by 600 window and makes it the frontmost one. The coordinates in the
// tests are chosen for that size, and time moves only when a test advances the fake clock.
class ObjectInfoTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    sketch->header.windowFrame = INT_Rect{0, 0, 800, 600};
    gFrontmostSketch = sketch;
  }
  void TearDown() override {
    // Balloons go before the base TearDown, while the sketch and the objects they describe still
    // exist.
    ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
    Port_SetMenuExecHandler(nullptr);
    KindsTest::TearDown();
  }
  // A press on the object followed by a release at the same place. The release passes no object,
  // so just the press says what was clicked; state lets a test send an extended press instead.
  void Click(GObj g, int x, int y, int32_t state = kInfoMouse_Press) {
    ObjectInfoTool_HandleMouse(Mouse(x, y), g, state, nullptr);
    ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Release, nullptr);
  }
  // Null when the object has no balloon. Tests call this again after a tick or click rather than
  // keep the pointer, because the balloon may have been removed or replaced.
  Balloon* Of(GObj g) {
    const MemRef m = GetBalloonFromGObject(g);
    return m ? Balloon_Deref(m) : nullptr;
  }
  // Ticks the balloons every step until they want no more time (at most 100 steps).
  void RunIdle(int32_t stepMs) {
    // The clock moves on only after a tick that asked for more time. The limit of 100 ends the
    // loop if the balloons never settle.
    for (int i = 0; i < 100 && ObjectInfo_IdleTick(); ++i) clock.AdvanceMilliseconds(stepMs);
  }
  // A point over a link of the kind in the balloon, found by hovering over its text.
  bool FindLink(MemRef balloon, int32_t kind, int* x, int* y) {
    // Hovers over each pixel of the content, row by row with the edges included, until the balloon
    // captures a link of the wanted kind. When none is found, x and y keep their old values.
    const INT_Rect r = Balloon_Deref(balloon)->contentRect;
    for (int py = r.top; py <= r.bottom; ++py)
      for (int px = r.left; px <= r.right; ++px) {
        ObjectInfoTool_HandleMouse(Mouse(px, py), kNullMemRef, kInfoMouse_Hover, nullptr);
        const Balloon* b = Balloon_Deref(balloon);
        if (b->capturedLink && b->capturedLink->value == kind) {
          *x = px;
          *y = py;
          // Hovers far outside so that the caller's press does not start from the link captured by
          // the search.
          ObjectInfoTool_HandleMouse(Mouse(-100, -100), kNullMemRef, kInfoMouse_Hover, nullptr);
          return true;
        }
      }
    return false;
  }
  FakeClock clock;
};

TEST_F(ObjectInfoTest, ABalloonIsNeverPlacedWhollyOutsideTheWindow) {
  const GObj p = PointAt(400, 300);
  const INT_Rect outside{900, 700, 1000, 800};
  // The expected grade is INT32_MAX - 1, one below the limit passed in.
  EXPECT_EQ(Balloon_GradeRectangle(&outside, nullptr, INT32_MAX), 2147483646);
  // Anchors at the corners and edges: some form always meets the window.
  const int anchors[][2] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}, {400, 0}, {0, 300}, {-5, -5}, {805, 605}};
  // The window shrunk by 10 on each side, so a balloon that merely touches the window's edge does
  // not pass.
  INT_Rect inner{10, 10, 790, 590};
  for (const auto& a : anchors) {
    const uint32_t anchor = Mouse(a[0], a[1]);
    const MemRef m = CreateNewBalloonForGObject(&anchor, 1, p, 1, kBalloon_Parents, nullptr);
    ASSERT_NE(m, kNullMemRef);
    const INT_Rect r = Balloon_Deref(m)->rect;
    EXPECT_TRUE(RectsIntersect_UTIL(&r, &inner)) << a[0] << "," << a[1];
  }
  EXPECT_TRUE(gModalStates & ShowingBalloons_Modality);
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  // The modal state must end together with the last balloon.
  EXPECT_FALSE(gModalStates & ShowingBalloons_Modality);
  EXPECT_EQ(sketch->balloons[0], kNullMemRef);
}

// The information tool's two hints come once each per run: on an empty sketch at the first
// click, and on a sketch with objects at the third click on empty space, unless an object was
// clicked first.
TEST_F(ObjectInfoTest, EachHintComesOncePerRun) {
  // Looks at the head of the balloon list, which clickEmpty has emptied before its click, so a
  // hint seen here comes from that click.
  const auto hint = [] {
    const MemRef m = gSketch->balloons[0];
    return m && Balloon_Deref(m)->type == kBalloon_Hint;
  };
  const auto clickEmpty = [&] {
    ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
    Click(kNullMemRef, 700, 500);
    return hint();
  };
  // The record of hints already given belongs to the run, not to the sketch, so it has to be
  // cleared or an earlier test could have used them up.
  ObjectInfo_Debug_ResetHints();
  EXPECT_TRUE(clickEmpty()) << "an empty sketch: the hint to make objects first";
  EXPECT_FALSE(clickEmpty()) << "once";

  // With an object present the second hint applies, and it counts from here: had the two clicks on
  // the empty sketch counted, the very next click would be the third and bring the hint.
  const GObj p = PointAt(400, 300);
  EXPECT_FALSE(clickEmpty());
  EXPECT_FALSE(clickEmpty());
  EXPECT_TRUE(clickEmpty()) << "the third click on empty space: the hint to click objects";
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(clickEmpty()) << "once";

  // Clicking an object first says the user knows: no hint after it.
  ObjectInfo_Debug_ResetHints();
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  Click(p, 400, 300);
  // Four clicks, one more than the three that would otherwise bring the hint.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(clickEmpty());
  ObjectInfo_Debug_ResetHints();
}

TEST_F(ObjectInfoTest, ClickingOnFadesTheBalloonTwoClicksBackAndShiftKeepsThemAll) {
  const GObj p = PointAt(100, 100), q = PointAt(400, 100), r = PointAt(100, 400);
  Click(p, 100, 100);
  Click(q, 400, 100);
  Click(r, 100, 400);
  ASSERT_NE(Of(p), nullptr);
  // Each click ages the older balloons by one stage: -1 for the newest, 0 after one more click, 10
  // after two. From 10 the count falls by one per 300 ms.
  EXPECT_EQ(Of(p)->fadeCount, 10);
  EXPECT_EQ(Of(q)->fadeCount, 0);
  EXPECT_EQ(Of(r)->fadeCount, -1);
  for (int step = 9; step >= 1; --step) {
    // Ticks 1 ms short of the step and then exactly on it. The early tick must neither lower the
    // count nor restart the interval.
    clock.AdvanceMilliseconds(299);
    ObjectInfo_IdleTick();
    EXPECT_EQ(Of(p)->fadeCount, step + 1) << "not before 300 ms";
    clock.AdvanceMilliseconds(1);
    EXPECT_TRUE(ObjectInfo_IdleTick());
    EXPECT_EQ(Of(p)->fadeCount, step);
    // Opacity follows the count in tenths: 9 gives 0.9, and the last pass leaves 0.1.
    EXPECT_FLOAT_EQ(Of(p)->opacity, step / 10.0f);
  }
  // Each balloon is a drawing effect, drawn with its opacity.
  std::vector<float> drawn;
  // The sink refers to the local vector, so it is removed right after the drawing.
  Port_SetBalloonRenderSink([&](const Port_BalloonRenderRequest& r) { drawn.push_back(r.opacity); });
  DrawingEffect_RenderAll(nullptr, nullptr);
  Port_SetBalloonRenderSink(nullptr);
  EXPECT_EQ(drawn, (std::vector<float>{0.1f, 1.0f, 1.0f})) << "oldest first";
  // The step from 1 removes the balloon. A count of 0 does not by itself mean faded out: q has
  // stayed at 0 with full opacity all along.
  clock.AdvanceMilliseconds(300);
  ObjectInfo_IdleTick();
  EXPECT_EQ(Of(p), nullptr);
  EXPECT_NE(Of(q), nullptr);
  EXPECT_NE(Of(r), nullptr);

  // Extended clicks age nothing.
  const GObj s = PointAt(400, 400);
  Click(s, 400, 400, kInfoMouse_ExtendPress);
  EXPECT_EQ(Of(q)->fadeCount, 0);
  EXPECT_EQ(Of(r)->fadeCount, -1);
}

TEST_F(ObjectInfoTest, MenuTextSizesStepByASixthAndStopAtTheLimits) {
  const GObj p = PointAt(400, 300);
  Click(p, 400, 300);
  const MemRef balloon = GetBalloonFromGObject(p);
  ASSERT_NE(balloon, kNullMemRef);
  // Stands in for the user at the context menu: the handler returns the action with the given
  // text, or null if the menu has none, and no menu has to be shown.
  const auto choose = [&](const char* text) {
    Port_SetMenuExecHandler([text](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(text)) return a;
      return nullptr;
    });
    // Read anew for each choice, since a different text size can change the content's rectangle.
    // The press lands one pixel inside its corner.
    const INT_Rect c = Balloon_Deref(balloon)->contentRect;
    EXPECT_TRUE(ObjectInfo_BalloonContextPress(Mouse(c.left + 1, c.top + 1), 1));
    // The idle ticks carry the chosen size through. Afterwards the format must hold it and
    // pendingSize must be back at 0.
    RunIdle(75);
  };
  struct Case {
    int16_t from;
    const char* item;
    int16_t to;
  };
  // The sizes 72 and 9 map to themselves, which makes them the upper and lower limits.
  const Case cases[] = {
      {60, "Larger Text", 72}, {72, "Larger Text", 72}, {10, "Smaller Text", 9}, {9, "Smaller Text", 9}, {12, "Larger Text", 14},
  };
  for (const Case& c : cases) {
    // Sets the starting size directly, so a case does not depend on the result of the one before.
    Balloon_Deref(balloon)->format.words[1] = c.from;
    choose(c.item);
    EXPECT_EQ(Balloon_Deref(balloon)->format.words[1], c.to) << c.from << " " << c.item;
    EXPECT_EQ(Balloon_Deref(balloon)->pendingSize, 0);
  }
  // The remembered size is that of the last choice, so this value depends on the 12 to 14 case
  // standing last in the table.
  EXPECT_EQ(ObjectInfo_RememberedTextSize(), 14);
  EXPECT_EQ(ObjectInfo_BalloonContextPress(Mouse(5, 5), 1), false) << "no balloon there";
}

TEST_F(ObjectInfoTest, AHiddenObjectIsShownWhileItsBalloonLivesUnlessHiddenWasUnchecked) {
  const GObj p = PointAt(400, 300);
  GObj_alterVisibility(p, 1, 0);
  Click(p, 400, 300);
  EXPECT_EQ(GObj_Deref(p)->hidden, 0);
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  EXPECT_EQ(GObj_Deref(p)->hidden, 1) << "hidden again when the balloon goes";

  // The object is hidden again by now, so this click opens a new balloon and shows the object a
  // second time.
  Click(p, 400, 300);
  const MemRef balloon = GetBalloonFromGObject(p);
  int x = 0, y = 0;
  ASSERT_TRUE(FindLink(balloon, kDescLink_HiddenBox, &x, &y));
  // Taken after the click and the search, so a new undo step can come only from unchecking the
  // box.
  const MemRef undoBefore = sketch->undoHead;
  ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Press, nullptr);
  ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Release, nullptr);
  EXPECT_EQ(Balloon_Deref(balloon)->keptShown, 1);
  EXPECT_NE(sketch->undoHead, undoBefore) << "one undoable change";
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  // keptShown makes the difference: the same removal hid the object again in the first half of the
  // test.
  EXPECT_EQ(GObj_Deref(p)->hidden, 0) << "unchecked: it stays shown";
}

TEST_F(ObjectInfoTest, ALinkPressedAndReleasedElsewhereFollowsNothing) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  const GObj segment = Build(Segment_C, {a, b});
  Click(segment, 200, 100);
  const MemRef balloon = GetBalloonFromGObject(segment);
  ASSERT_NE(balloon, kNullMemRef);
  int x = 0, y = 0;
  ASSERT_TRUE(FindLink(balloon, kDescLink_Object, &x, &y));
  ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Press, nullptr);
  // Capture state 2 is held over the link and 3 is held but dragged off it; a release in state 3
  // must follow nothing.
  EXPECT_EQ(Balloon_Deref(balloon)->captureState, 2);
  ObjectInfoTool_HandleMouse(Mouse(700, 500), kNullMemRef, kInfoMouse_Drag, nullptr);
  EXPECT_EQ(Balloon_Deref(balloon)->captureState, 3);
  ObjectInfoTool_HandleMouse(Mouse(700, 500), kNullMemRef, kInfoMouse_Release, nullptr);
  EXPECT_EQ(GetBalloonFromGObject(a), kNullMemRef);
  EXPECT_EQ(GetBalloonFromGObject(b), kNullMemRef);
  EXPECT_EQ(sketch->balloons[1], kNullMemRef) << "nothing captured";

  // Pressed and released on the link: a balloon for the linked point.
  ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Press, nullptr);
  ObjectInfoTool_HandleMouse(Mouse(x, y), kNullMemRef, kInfoMouse_Release, nullptr);
  // The search returns the first object link it meets, and the test leaves open which end point
  // that is.
  EXPECT_TRUE(GetBalloonFromGObject(a) || GetBalloonFromGObject(b));
  TestReports_TakeAssertions();
}

TEST_F(ObjectInfoTest, TheTailGoesWhenTheObjectLeavesTheAnchorButTheBalloonStays) {
  const GObj a = PointAt(100, 100), b = PointAt(300, 100);
  const GObj segment = Build(Segment_C, {a, b});
  Click(segment, 200, 100);
  Balloon* balloon = Of(segment);
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->tailShown, 1);
  // A copy, to compare with after the ticks.
  const INT_Rect placed = balloon->rect;
  // The segment now runs from x 100 to 320 at y 100, so the anchor at (200, 100) is still on it.
  Move(b, 320, 100);  // the segment still passes through the anchor
  ObjectInfo_IdleTick();
  EXPECT_EQ(Of(segment)->tailShown, 1);
  // Both ends move before the next tick, which puts the whole segment at y 200, 100 below the
  // anchor.
  Move(a, 100, 200);
  Move(b, 300, 200);
  ObjectInfo_IdleTick();
  // The tail alone reacts. The balloon must not follow the object, so its rectangle is compared
  // with the one first placed.
  EXPECT_EQ(Of(segment)->tailShown, 0);
  EXPECT_TRUE(EqualRect_UTIL(&Of(segment)->rect, &placed));
}

TEST_F(ObjectInfoTest, RefusedMemoryShowsNoBalloonAndLeavesNothingBehind) {
  const GObj a = PointAt(100, 100);
  Build(Segment_C, {a, PointAt(300, 100)});
  const uint32_t anchor = Mouse(100, 100);
  // Refuses the first allocation, then the second, and so on, until a creation finishes without
  // reaching the refusal.
  for (int32_t failAt = 1;; ++failAt) {
    gMemStressCountdown = failAt;
    const MemRef balloon = CreateNewBalloonForGObject(&anchor, 1, a, 1, kBalloon_Both, nullptr);
    // The countdown stands at 0 once the refusal has struck; anything left over means creation
    // needed fewer allocations than failAt. It is read before being cleared, and cleared so that
    // the checks and removal below are not refused memory.
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (!refused) {
      EXPECT_NE(balloon, kNullMemRef);
      break;
    }
    // A refusal the notation can do without (a style) still gives a whole balloon.
    if (!balloon) {
      EXPECT_EQ(sketch->balloons[0], kNullMemRef) << failAt;
      EXPECT_FALSE(gModalStates & ShowingBalloons_Modality) << failAt;
    }
    // Each round starts with no balloons and no pending assertions, so a failure is tied to the
    // failAt printed with it.
    ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
    TestReports_TakeAssertions();
  }
}

TEST_F(ObjectInfoTest, PressingABalloonStopsItsFadingAndADescribeItemReplacesIt) {
  const GObj p = PointAt(400, 300), q = PointAt(100, 100);
  Click(p, 400, 300);
  Click(kNullMemRef, 700, 550);  // empty space ages the balloons
  Click(kNullMemRef, 700, 550);
  ASSERT_NE(Of(p), nullptr);
  // The two clicks on empty space take the count from -1 through 0 to 10, just as clicks on other
  // objects do.
  EXPECT_EQ(Of(p)->fadeCount, 10);
  clock.AdvanceMilliseconds(300);
  ObjectInfo_IdleTick();
  EXPECT_LT(Of(p)->opacity, 1.0f);
  const INT_Rect c = Of(p)->contentRect;
  // Lands inside the balloon's content, so it counts as a press on the balloon and not on empty
  // space: the count returns to -1 and the opacity to full.
  Click(kNullMemRef, c.right - 1, c.bottom - 1);
  EXPECT_EQ(Of(p)->fadeCount, -1);
  EXPECT_FLOAT_EQ(Of(p)->opacity, 1.0f);

  // Saved beforehand because the menu choice replaces the balloon; the new one must keep the
  // anchor although the menu was opened at another place.
  const uint32_t anchor = Of(p)->anchor;
  Port_SetMenuExecHandler([](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text() == QString::fromUtf8("Describe Children")) return a;
    return nullptr;
  });
  EXPECT_TRUE(ObjectInfo_BalloonContextPress(Mouse(c.left + 1, c.top + 1), 1));
  ASSERT_NE(Of(p), nullptr);
  EXPECT_EQ(Of(p)->type, kBalloon_Children);
  EXPECT_EQ(Of(p)->anchor, anchor);
  int balloons = 0;
  for (MemRef m = sketch->balloons[0]; m; m = Balloon_Deref(m)->next) ++balloons;
  EXPECT_EQ(balloons, 1) << "the new description replaces the old";
  (void)q;
}

}  // namespace
