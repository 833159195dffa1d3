// The colour commands: applying a colour to the selection with and without the sketch's
// defaults, and the chooser's preview, which a cancel undoes completely.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/color_commands.h"
#include "gobjdefs/gobj_create.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Gives two points and the segment between them three different colours, so that each check can
// tell which objects a command touched. Colours are applied either directly through
// Color_ApplyColorToSelection or through UIC_OtherColor_actionProc, whose chooser is replaced by a
// handler. The handler plays the user: it calls the preview, may write a final colour, and returns
// 1 to confirm or 0 to cancel.
class ColorCommandsTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    // The commands take no sketch argument, so the fixture's sketch and book are made the
    // frontmost ones.
    Sketch_RegisterFrontmost();
    gFrontmostBook = book;
    a = FreePoint();
    b = FreePoint();
    segment = Make(Segment_C, {a, b});
    GObj_Deref(a)->color = 0x111111;
    GObj_Deref(b)->color = 0x222222;
    GObj_Deref(segment)->color = 0x333333;
  }
  void TearDown() override {
    // A handler can capture a test's locals by reference, so one left installed would refer to
    // variables that no longer exist.
    Port_SetColorChooserHandler(nullptr);
    SketchTest::TearDown();
  }
  OS_Color ColorOf(GObj g) const { return GObj_Deref(g)->color; }

  GObj a = 0, b = 0, segment = 0;
};

TEST_F(ColorCommandsTest, AppliedColoursBecomeTheSlotDefaultsUnlessKept) {
  struct Case {
    int32_t keepDefaults;
    int32_t updateColors;
    bool defaultsChange;
  };
  // The defaults change only when keepDefaults is 0 and updateColors is 1; the other two cases
  // each switch off one of these conditions.
  for (const Case c : {Case{0, 1, true}, Case{1, 1, false}, Case{0, 0, false}}) {
    DeselectAll();
    // Each case starts again from the factory preferences, so a default changed by the case before
    // cannot pass for a result of this one.
    Prefs_SetToFactoryDefaults(&gPrefs, 1);
    sketch->header.prefs = gPrefs.sketch;
    sketch->header.prefs.updateColors = c.updateColors;
    const SketchPrefs before = sketch->header.prefs;
    Select(a);
    Select(segment);
    Color_ApplyColorToSelection(0x00ABCDEF, c.keepDefaults);
    EXPECT_EQ(ColorOf(a), 0x00ABCDEFu);
    EXPECT_EQ(ColorOf(segment), 0x00ABCDEFu);
    EXPECT_EQ(ColorOf(b), 0x222222u);
    const OS_Color* colors = sketch->header.prefs.colors;
    EXPECT_EQ(colors[kColorSlot_Points] == 0x00ABCDEFu, c.defaultsChange) << c.keepDefaults << c.updateColors;
    EXPECT_EQ(colors[kColorSlot_Straights] == 0x00ABCDEFu, c.defaultsChange);
    // No circle is selected, so its slot has to keep its colour even when the points and straights
    // slots change.
    EXPECT_EQ(colors[kColorSlot_Circles], before.colors[kColorSlot_Circles]);
  }
}

TEST_F(ColorCommandsTest, ASlotOf15IsNeverADefault) {
  ProcOverrides overrides;
  overrides.Kind(GObj_Deref(a)->kind).defaultColorClass = [](GObj) { return kNoDefaultColorClass; };
  const SketchPrefs before = sketch->header.prefs;
  Select(a);
  Color_ApplyColorToSelection(0x00ABCDEF, 0);
  EXPECT_EQ(ColorOf(a), 0x00ABCDEFu);
  // The whole array is compared, so a change to any slot is noticed and not only one to the points
  // slot.
  EXPECT_EQ(std::memcmp(sketch->header.prefs.colors, before.colors, sizeof before.colors), 0);
}

TEST_F(ColorCommandsTest, ACancelledChooserPutsEveryPreviewedColourBack) {
  Select(a);
  Select(segment);
  std::vector<OS_Color> seenDuringPreview;
  OS_Color startedFrom = 0;
  Port_SetColorChooserHandler([&](uint32_t* color, void (*preview)(uint32_t, void*), void* data) {
    startedFrom = *color;
    preview(0x0000FF00, data);
    seenDuringPreview = {ColorOf(a), ColorOf(segment), ColorOf(b)};
    // This second preview comes after the colours were noted, so the cancel has to restore those
    // from before the first preview, not those of the preview before.
    preview(0x00FF0000, data);
    return 0;
  });
  const SketchPrefs before = sketch->header.prefs;
  UIC_OtherColor_actionProc(0);
  EXPECT_EQ(startedFrom, ColorOf(segment)) << "the chooser starts from the newest selected object";
  EXPECT_EQ(seenDuringPreview, (std::vector<OS_Color>{0x0000FF00, 0x0000FF00, 0x222222}));
  EXPECT_EQ(ColorOf(a), 0x111111u);
  EXPECT_EQ(ColorOf(segment), 0x333333u);
  EXPECT_EQ(std::memcmp(&sketch->header.prefs, &before, sizeof before), 0);
  EXPECT_EQ(sketch->undoHead, kNullMemRef);
  EXPECT_EQ(book->modified, 0);
}

TEST_F(ColorCommandsTest, AConfirmedChoiceIsAppliedWithoutAnUndoStep) {
  Select(a);
  Port_SetColorChooserHandler([](uint32_t* color, void (*preview)(uint32_t, void*), void* data) {
    // The previewed 0x10 differs from the final 0x20, so the check on the point shows that the
    // colour written back is applied and not the last preview.
    preview(0x00000010, data);
    *color = 0x00000020;
    return 1;
  });
  UIC_OtherColor_actionProc(1);
  EXPECT_EQ(ColorOf(a), 0x00000020u);
  EXPECT_NE(sketch->header.prefs.colors[kColorSlot_Points], 0x00000020u) << "argument 1 keeps the defaults";
  EXPECT_EQ(sketch->undoHead, kNullMemRef);
  EXPECT_EQ(book->modified, 1);
}

TEST_F(ColorCommandsTest, OtherColourNeedsASelection) {
  // The statement runs in a child process, so its exit with code 1 does not end the test program;
  // the text is matched against what it wrote to stderr.
  EXPECT_EXIT(UIC_OtherColor_actionProc(0), ::testing::ExitedWithCode(1), "called with no selection");
}

}  // namespace
