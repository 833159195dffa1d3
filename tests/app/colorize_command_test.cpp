// The Colorize command: the dialog of the measurement count with the settings of the last
// run, one colorized image per selected pre-image as one undoable step, and the endings that
// make nothing (cancel, an empty range).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/color_commands.h"
#include "dialogs/dialog_sheets.h"
#include "gobjdefs/genus_table.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

// Runs UIC_ColorizeObject_actionProc with scripted dialog answers and reads the outcome back from
// the objects it makes. In each image parent 0 is the pre-image and the measurements follow from
// parent 1, while the thread cells hold the mode and the range. The tests pass argument 0 with one
// measurement and 1 with three. Confirmed settings reappear in the next dialog, so the handlers
// check what is shown before they change it.
class ColorizeCommandTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    a = PointAt(10, 10);
    b = PointAt(60, 10);
    segment = Build(Segment_C, {a, b});
    value = TestParameter(ScalarParameter_Genus, 0.25);
  }
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // The colorized images of the sketch, in list order.
  std::vector<GObj> Colorized() const {
    std::vector<GObj> found;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == Colorization_C) found.push_back(g);
    return found;
  }
  // The first cell is a sum: 16 for one value or 48 for three, plus 1 for repeat or 2 for bounce.
  // With one value the flag adds another 16, so repeat with the flag is 16 + 16 + 1 = 33.
  static uint32_t Mode(GObj g) { return Web_GetThreadCells(GObj_Deref(g)->data)[0]; }
  // A double spans two cells, so the start of the range lies at cell 1 and its end at cell 3. The
  // bytes are copied because a double that starts at an odd cell may not be aligned for a direct
  // read.
  static double Cell(GObj g, int32_t cell) {
    double v;
    std::memcpy(&v, Web_GetThreadCells(GObj_Deref(g)->data) + cell, sizeof v);
    return v;
  }

  GObj a = 0, b = 0, segment = 0, value = 0;
  ScriptedDialogs dialogs;
};

TEST_F(ColorizeCommandTest, EachPreImageGetsOneColorizedImageInOneStep) {
  SelectOnly({value, a, segment});
  // The answer is set up before the action is called, because the handler runs inside it, when the
  // dialog opens.
  dialogs.Answer(kDialogKind_UnivariateColorization, 4, [](ScriptedDialogCall& call) {
    EXPECT_EQ(call.helpTopic, 46);
    const auto& shown = call.shown[0];
    EXPECT_EQ(shown[0].value.index, 0) << "the flag starts clear";
    EXPECT_EQ(shown[1].value.index, 2) << "bounce";
    EXPECT_EQ(shown[2].value.number, 0);
    EXPECT_EQ(shown[3].value.number, 1);
    call.Change(0, 1, [](DialogControl& c) { c.value.index = 1; });
    call.Change(0, 3, [](DialogControl& c) { c.value.number = 0.5; });
    return 1;
  });
  UIC_ColorizeObject_actionProc(0);
  const std::vector<GObj> made = Colorized();
  // Two images are required before going on, since both are indexed below.
  ASSERT_EQ(made.size(), 2u);
  for (const GObj g : made) {
    EXPECT_EQ(GObj_GetParent(g, 1), value);
    EXPECT_EQ(Mode(g), 16u + 1u) << "one value, repeat";
    EXPECT_EQ(Cell(g, 1), 0);
    EXPECT_EQ(Cell(g, 3), 0.5);
    EXPECT_TRUE(GObj_Deref(g)->defined);
    EXPECT_TRUE(Genus_IsA(GObj_Deref(g)->genus, TransformableNonPath_Genus) ||
                Genus_IsA(GObj_Deref(g)->genus, TransformablePath_Genus));
  }
  // The images follow the order in which the pre-images were selected, the point before the
  // segment.
  EXPECT_EQ(GObj_GetParent(made[0], 0), a);
  EXPECT_EQ(GObj_GetParent(made[1], 0), segment);
  // 0.25 of a range 0.5 wide is the middle of the spectrum, the same for both.
  EXPECT_EQ(GObj_Deref(made[0])->color & 0xFFFFFF, GObj_Deref(made[1])->color & 0xFFFFFF);
  EXPECT_FALSE(GObj_IsSelected(value)) << "the measurement leaves the selection";

  // Argument 1 undoes and 0 redoes: the images are gone after the first call and back after the
  // second.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_TRUE(Colorized().empty()) << "one step takes both away";
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(Colorized().size(), 2u);

  // The next run starts from this one's settings.
  SelectOnly({value, b});
  dialogs.Answer(kDialogKind_UnivariateColorization, 4, [](ScriptedDialogCall& call) {
    EXPECT_EQ(call.shown[0][1].value.index, 1);
    EXPECT_EQ(call.shown[0][3].value.number, 0.5);
    // Only the flag is changed here. The repeat mode and the end of 0.5 come from the run before,
    // and the mode checked below depends on that.
    call.Change(0, 0, [](DialogControl& c) { c.value.index = 1; });
    return 1;
  });
  UIC_ColorizeObject_actionProc(0);
  ASSERT_EQ(Colorized().size(), 3u);
  EXPECT_EQ(Mode(Colorized().back()), 16u + 16u + 1u) << "the flag adds 16";
}

TEST_F(ColorizeCommandTest, ThreeValuesUseTheirOwnDialogAndKeepTheirOrder) {
  const GObj green = TestParameter(ScalarParameter_Genus, 1), blue = TestParameter(ScalarParameter_Genus, 0);
  // The order of selection decides the parents: value, green and blue become parents 1, 2 and 3,
  // whatever their numbers are.
  SelectOnly({value, green, blue, a});
  dialogs.Answer(kDialogKind_TrivariateColorization, 4, [](ScriptedDialogCall& call) {
    EXPECT_EQ(call.helpTopic, 47);
    return 1;
  });
  UIC_ColorizeObject_actionProc(1);
  ASSERT_EQ(Colorized().size(), 1u);
  const GObj g = Colorized()[0];
  EXPECT_EQ(GObj_GetParent(g, 1), value);
  EXPECT_EQ(GObj_GetParent(g, 2), green);
  EXPECT_EQ(GObj_GetParent(g, 3), blue);
  // The dialog was confirmed unchanged, so the 2 is the bounce mode it opened with.
  EXPECT_EQ(Mode(g), 48u + 2u);
}

TEST_F(ColorizeCommandTest, CancelAnEmptyRangeOrNoPreImageMakeNothing) {
  const MemRef undoBefore = gSketch->undoHead;
  SelectOnly({value, a});
  int32_t modeShown = -1;
  dialogs.Answer(kDialogKind_UnivariateColorization, 4, [&](ScriptedDialogCall& call) {
    // The mode is noted and not assumed, because settings carry over from one run to the next.
    modeShown = call.shown[0][1].value.index;
    // Adding 1 modulo 3 stays within the modes 0 to 2 and always differs from the one shown, 2
    // becoming 0 for example. If the cancelled change were kept, the next dialog would show it.
    call.Change(0, 1, [&](DialogControl& c) { c.value.index = (modeShown + 1) % 3; });
    return 0;
  });
  UIC_ColorizeObject_actionProc(0);
  dialogs.Answer(kDialogKind_UnivariateColorization, 4, [&](ScriptedDialogCall& call) {
    EXPECT_EQ(call.shown[0][1].value.index, modeShown) << "a cancelled run keeps nothing";
    // Start and end both become 1, a range of no width, so the run makes nothing although the
    // dialog is confirmed.
    call.Change(0, 2, [](DialogControl& c) { c.value.number = 1; });
    call.Change(0, 3, [](DialogControl& c) { c.value.number = 1; });
    return 1;
  });
  UIC_ColorizeObject_actionProc(0);
  EXPECT_TRUE(Colorized().empty());
  EXPECT_TRUE(GObj_IsSelected(value)) << "the selection is left as it was";
  EXPECT_EQ(gSketch->undoHead, undoBefore) << "no step was recorded";

  SelectOnly({value});
  UIC_ColorizeObject_actionProc(0);  // no dialog: nothing to colour
  // The two dialogs counted are the cancelled one and the one with the empty range; the run
  // without a pre-image ends before opening a third.
  EXPECT_EQ(dialogs.invoked.size(), 2u);
}

}  // namespace
