// Keys in a sketch: arrows nudge the selection through the user drag (one pixel, repeating
// after 300 ms, 600 ms, then every frame, one undo step), Shift+arrows cycle the toolbox,
// Escape and the page keys, and keys during a mouse action.
#include "ui/keypress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "calc/value_kinds.h"
#include "drag/user_drag.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "paths/drive_chain.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/jobs.h"
#include "porvane/modal_states.h"
#include "port/system/port_seams.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/sketch_mouse.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kEscape = 1, kLeft = 2, kRight = 3, kUp = 4, kDown = 5, kShift = 1;

class KeypressTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
  }
  void TearDown() override {
    Port_SetArrowKeyPollHandler(nullptr);
    MemRef previous = kNullMemRef;
    Toolbox_InstallToolbox(kNullMemRef, &previous, 0);
    if (previous) GMem_DisposeHandle(previous);
    gCurrentToolKind = kTool_ArrowTranslate;
    KindsTest::TearDown();
  }
  static int32_t UndoSteps() {
    int32_t n = 0;
    for (MemRef s = gSketch->undoHead; s; s = Undo_GetStepHeader(s).older) ++n;
    return n;
  }
  // The arrows answer held with the step until the clock reaches releaseAt (ms after now);
  // each poll moves the clock on by a millisecond and notes when the point's x changed.
  void HoldArrows(int16_t dx, int16_t dy, int64_t releaseAt, GObj watched) {
    const int64_t until = clock.Now() + releaseAt * 1000;
    const int64_t start = clock.Now();
    lastX = At(watched).x;
    Port_SetArrowKeyPollHandler([=, this](int16_t step[2]) {
      clock.AdvanceMilliseconds(1);
      if (At(watched).x != lastX) {
        lastX = At(watched).x;
        moves.push_back((clock.Now() - start) / 1000);
      }
      step[0] = dx;
      step[1] = dy;
      return clock.Now() < until;
    });
  }
  void InstallDefaultToolbox() {
    MemRef previous = kNullMemRef;
    ASSERT_EQ(Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previous, 0), 0);
  }
  static std::pair<uint16_t, uint16_t> Active() {
    uint16_t group = 0, index = 0;
    Toolbox_GetActiveTool(&group, &index);
    return {group, index};
  }

  FakeClock clock;
  double lastX = 0;
  std::vector<int64_t> moves;  // ms after the press at which the watched point moved
};

TEST_F(KeypressTest, LeftNudgesThreeSelectedPointsOnePixelAsOneUndoableDrag) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 20), c = PointAt(90, 30), other = PointAt(5, 5);
  for (GObj g : {a, b, c}) Select(g);
  const int32_t stepsBefore = UndoSteps();
  HoldArrows(-1, 0, 0, a);  // released at once
  EXPECT_EQ(Keypress_HandleSpecialKey(kLeft, 0), 1);
  EXPECT_FALSE(Drag_IsActive());
  EXPECT_EQ(At(a).x, 9);
  EXPECT_EQ(At(b).x, 49);
  EXPECT_EQ(At(c).x, 89);
  EXPECT_EQ(At(c).y, 30);
  EXPECT_EQ(At(other).x, 5);
  EXPECT_EQ(UndoSteps(), stepsBefore + 1);
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(At(a).x, 10);
  EXPECT_EQ(At(c).x, 90);

  // Up pressed, then Left joins it: the repeat moves diagonally.
  DeselectAll();
  Select(b);
  HoldArrows(-1, -1, 350, b);
  EXPECT_EQ(Keypress_HandleSpecialKey(kUp, 0), 1);
  EXPECT_EQ(At(b).x, 49);
  EXPECT_EQ(At(b).y, 18);
}

TEST_F(KeypressTest, AHeldArrowRepeatsAfter300And600MsThenEveryFrame) {
  const GObj p = PointAt(100, 100);
  Select(p);
  HoldArrows(1, 0, 800, p);
  ASSERT_EQ(Keypress_HandleSpecialKey(kRight, 0), 1);
  ASSERT_GE(moves.size(), 4u);
  EXPECT_LT(moves[0], 40) << "the first pixel at once";
  EXPECT_GE(moves[1], 300);
  EXPECT_LT(moves[1], 340);
  EXPECT_GE(moves[2], 600);
  EXPECT_LT(moves[2], 680);
  for (size_t i = 3; i < moves.size(); ++i) EXPECT_LE(moves[i] - moves[i - 1], kSketchIdlePeriod + 2) << i;
  // From 600 to 800 ms one pixel a frame, and the last step is shown before the nudge ends.
  EXPECT_EQ(At(p).x, 100 + static_cast<double>(moves.size()));
  EXPECT_GE(moves.size(), 8u);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(KeypressTest, ANudgeGivesUpWhenTheSketchShowsNoFrame) {
  const GObj p = PointAt(100, 100);
  Select(p);
  // The sketch's idle job never runs: without a limit the wait would never end.
  Port_SetArrowKeyPollHandler([this](int16_t step[2]) {
    if (gSketch->idler.job.queued) Job_Dequeue(&gSketch->idler.job);
    clock.AdvanceMilliseconds(5);
    step[0] = 1;
    step[1] = 0;
    return true;
  });
  const int64_t start = clock.Now();
  EXPECT_EQ(Keypress_HandleSpecialKey(kRight, 0), 1);
  EXPECT_FALSE(Drag_IsActive());
  EXPECT_EQ(At(p).x, 101) << "the first step had its frame";
  EXPECT_LE((clock.Now() - start) / 1000, 300 + 510) << "the second gave up after 500 ms";
}

TEST_F(KeypressTest, ArrowsDoNothingWithoutASelectionOrDuringAMouseAction) {
  const GObj p = PointAt(100, 100);
  int polls = 0;
  Port_SetArrowKeyPollHandler([&polls](int16_t*) { return ++polls, false; });
  EXPECT_EQ(Keypress_HandleSpecialKey(kLeft, 0), 0) << "nothing selected";
  Select(p);
  SketchMouseDown(0, MousePoint_Make(300, 300));  // a marquee in progress
  ASSERT_FALSE(Gesture_Client_CanInteractWithUser());
  EXPECT_EQ(Keypress_HandleSpecialKey(kLeft, 0), 0);
  EXPECT_EQ(Keypress_HandleSpecialKey(kRight, kShift), 0);
  EXPECT_EQ(At(p).x, 100);
  EXPECT_EQ(polls, 0);
  SketchMouseUp(0, MousePoint_Make(300, 300));
}

TEST_F(KeypressTest, ShiftArrowsCycleTheGroupOrTheTopLevelPassingOverTheCustomTool) {
  InstallDefaultToolbox();
  const int32_t straights = Toolbox_NumToolsInGroup(4);
  ASSERT_EQ(straights, 3);
  Toolbox_SelectTool(4, 3);
  EXPECT_EQ(Keypress_HandleSpecialKey(kRight, kShift), 1);
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{4, 1})) << "wraps within the group";
  EXPECT_EQ(Keypress_HandleSpecialKey(kLeft, kShift), 1);
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{4, 3}));
  // Down goes to the next top-level entry after the group.
  EXPECT_EQ(Keypress_HandleSpecialKey(kDown, kShift), 1);
  EXPECT_EQ(Active().first == 0 ? Active().second : Active().first, 5);
  // From the last entry before the custom tool, Down skips it (no custom tool can be current).
  Toolbox_SelectTool(0, 8);
  EXPECT_EQ(Keypress_HandleSpecialKey(kDown, kShift), 1);
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{1, 1})) << "past the custom tool to the arrows";
  EXPECT_EQ(Keypress_HandleSpecialKey(kUp, kShift), 1);
  EXPECT_EQ(Active(), (std::pair<uint16_t, uint16_t>{0, 8})) << "backward skips it too";
  // Within a group needs one; no toolbox entry active does nothing.
  Toolbox_SelectTool(0, 2);
  EXPECT_EQ(Keypress_HandleSpecialKey(kRight, kShift), 0);
  Toolbox_SetActiveTool(0xFFFF, 0xFFFF, 0);
  EXPECT_EQ(Keypress_HandleSpecialKey(kDown, kShift), 0);
}

TEST_F(KeypressTest, EscapeSelectsTheArrowThenDeselectsThenStopsNothingElse) {
  InstallDefaultToolbox();
  const GObj p = PointAt(100, 100);
  Toolbox_SelectTool(4, 1);
  Select(p);
  EXPECT_EQ(Keypress_HandleSpecialKey(kEscape, 0), 1);
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
  EXPECT_EQ(gSketch->selectionHead, p) << "the first Escape only changes the tool";
  EXPECT_EQ(Keypress_HandleSpecialKey(kEscape, 0), 1);
  EXPECT_EQ(gSketch->selectionHead, kNullMemRef);
  EXPECT_EQ(Keypress_HandleSpecialKey(kEscape, 0), 1) << "nothing left to end: still used";
}

TEST_F(KeypressTest, PlusAndMinusStepSelectedLociAndParametersAndLettersPressButtons) {
  const GObj path = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
  const GObj driver = Build(OnPath_C, {path}, {0.5});
  const GObj traced = Build(Midpoint_C, {Build(Segment_C, {driver, PointAt(300, 200)})});
  uint16_t predefined = 0;
  const GObj locus = ConstructLocusFromVitals(0, traced, driver, path, &predefined);
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_EQ(Sampler_SetClampedResolution(locus, 100), 1);
  const GObj parameter = TestParameter(ScalarParameter_Genus, 1);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'+'), 0) << "nothing selected";
  Select(locus);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'+'), 1);
  EXPECT_EQ(Sampler_Data(locus)->sampleCount, 133);
  Select(parameter);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'-'), 1);
  EXPECT_EQ(Sampler_Data(locus)->sampleCount, 99);
  double value = 0;
  ASSERT_EQ(Value_GetValue(parameter, &value), 1);
  EXPECT_DOUBLE_EQ(value, 0);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'!'), 0) << "no iterated map selected";

  // A letter presses the shown button whose command key it is.
  const GObj button = FreeObject(ActionKind, Action_Genus);
  ASSERT_EQ(Action_SetCommandKey(button, u'g'), 1);
  ActionButton_Debug_TakePresses(nullptr);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'h'), 0);
  EXPECT_EQ(Keypress_HandleCharacterKey(u'g'), 1);
  GObj pressed = kNullMemRef;
  EXPECT_EQ(ActionButton_Debug_TakePresses(&pressed), 1);
  EXPECT_EQ(pressed, button);
  GObj_Deref(button)->hidden = 1;
  EXPECT_EQ(Keypress_HandleCharacterKey(u'g'), 0) << "a hidden button has no key";
}

TEST_F(KeypressTest, ShiftReturnLinesUpRaggedCaptionsThenSpreadsThemAPixel) {
  constexpr int32_t kReturn = 8;
  const INT_Rect boxes[] = {{40, 20, 120, 35}, {55, 50, 100, 70}, {30, 90, 150, 100}, {70, 130, 90, 160}};
  std::vector<GObj> captions;
  for (const INT_Rect& b : boxes) {
    captions.push_back(FreeObject(TextKind, Caption_Genus));
    GObj_Deref(captions.back())->bounds = b;
    Select(captions.back());
  }
  Select(PointAt(5, 5));  // not text: stays where it is and out of the column
  const GObj last = captions.back();
  std::vector<std::pair<int64_t, int32_t>> tops;  // ms, top of the last caption
  const int64_t start = clock.Now();
  const Port_UserAbortHandler previous = Port_SetUserAbortHandler([&](int32_t) {
    clock.AdvanceMilliseconds(1);
    const int32_t top = GObj_Deref(last)->bounds.top;
    if (tops.empty() || tops.back().second != top) tops.emplace_back((clock.Now() - start) / 1000, top);
    return 0;
  });
  const int32_t stepsBefore = UndoSteps();
  EXPECT_EQ(Keypress_HandleSpecialKey(kReturn, kShift), 1);
  const int32_t expectedTops[] = {37, 59, 71};  // anchor bottom 35 + 2, then each height + 2
  for (size_t i = 1; i < captions.size(); ++i) {
    EXPECT_EQ(GObj_Deref(captions[i])->bounds.left, 40) << i;
    EXPECT_EQ(GObj_Deref(captions[i])->bounds.top, expectedTops[i - 1]) << i;
  }
  EXPECT_EQ(GObj_Deref(last)->bounds.bottom - GObj_Deref(last)->bounds.top, 30) << "sizes are kept";
  EXPECT_EQ(UndoSteps(), stepsBefore + 1);
  ASSERT_EQ(tops.size(), 9u) << "ten steps, the first before the first wait";
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i].first - tops[i - 1].first, 50) << i;
  EXPECT_EQ(gSketch->selectionHead, last) << "the column selected in its order";

  // Lined up already: one more pixel per gap, at once.
  tops.clear();
  EXPECT_EQ(Keypress_HandleSpecialKey(kReturn, kShift), 1);
  EXPECT_EQ(GObj_Deref(captions[1])->bounds.top, 38);
  EXPECT_EQ(GObj_Deref(last)->bounds.top, 74);
  EXPECT_TRUE(tops.empty()) << "no wait for one step";

  // Undo puts the column back as it was.
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(last)->bounds.top, 130);
  EXPECT_EQ(GObj_Deref(last)->bounds.left, 70);

  // One text object is no column.
  DeselectAll();
  Select(captions[0]);
  EXPECT_EQ(Keypress_HandleSpecialKey(kReturn, kShift), 0);
  Port_SetUserAbortHandler(previous);
}

TEST_F(KeypressTest, UnknownKeysAndCharactersAreNotUsed) {
  for (int32_t key : {0, 10, 13, 18, 21, 999}) EXPECT_EQ(Keypress_HandleSpecialKey(key, 0), 0) << key;
  EXPECT_EQ(Keypress_HandleCharacterKey(u'q'), 0);
}

}  // namespace
