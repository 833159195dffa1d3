// The Iterate command: choosing pre-images and the errors of a selection that cannot be
// iterated, the dialog's mapping table and options played through the scripted dialog, the
// preview and the commit, and the commands that change the depth of selected iterations.
#include "iterate/iterate_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_queries.h"
#include "porvane/text/utf8.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "support/scripted_iterate_dialog.h"
#include "labels/label.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

using Step = IterateDlgStep;
// These four build the steps of a dialog script. A step carries either a command number or a
// picked object, and the part it does not use is left at zero or null.
Step Command(int32_t c) { return Step{Step::kCommand, c, kNullMemRef}; }
Step Pick(GObj g) { return Step{Step::kPick, 0, g}; }
Step Confirm() { return Step{Step::kConfirm, 0, kNullMemRef}; }
Step Cancel() { return Step{Step::kCancel, 0, kNullMemRef}; }

// Plays script_ in place of the Iterate dialog. A test selects pre-images, fills the script and
// runs the command; the handler keeps the dialog's last state in members, so it can be checked
// after the command has returned.
class IterateCommandTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();  // the pick service works on the frontmost sketch
    // Fixes the sample preference for the test so that results do not hang on whatever value was
    // set before. TearDown restores it.
    saved_ = gPrefs.iterationSamples;
    gPrefs.iterationSamples = 100000;
    previous_ = Port_SetDialogHandler([this](int32_t type, void* data, int32_t) -> int {
      EXPECT_EQ(type, kIterateDialogType);
      auto* sheet = static_cast<IterateSheet*>(data);
      ++opened_;
      ScriptedIterateDlg dialog(sheet);
      // The result of the script is returned to the command as the dialog's own, so a script
      // ending in Confirm commits the iteration and one ending in Cancel drops it.
      const int confirmed = dialog.Run(script_);
      depth_ = static_cast<int32_t>(sheet->controls[kIterCtl_Depth].Word());
      depthMaximum_ = sheet->controls[kIterCtl_Depth].extra;
      create_ = static_cast<int32_t>(sheet->controls[kIterCtl_Create].Word());
      prompt_ = sheet->UI()->promptEntry;
      return confirmed;
    });
  }
  // Undoes the registration as well as the handler: the frontmost globals are cleared before the
  // base class tears down, so they do not carry this sketch into the next test.
  void TearDown() override {
    Port_SetDialogHandler(previous_);
    gPrefs.iterationSamples = saved_;
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    gSketchIsFrontmost = 0;
    KindsTest::TearDown();
  }
  // Objects are selected in the order given. That order matters where the command takes the first
  // selected value as its depth.
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  // Takes the reported message boxes, so a later check in the same test sees just those that came
  // after it.
  static std::vector<std::u16string> TakeTitles() {
    std::vector<std::u16string> titles;
    for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes()) titles.push_back(box.title);
    return titles;
  }
  // The map made by the last confirmed command: the one map among the sketch's objects.
  GObj LastMap() const {
    // The search runs to the end of the list and keeps the last map it meets. A test that makes
    // two iterations gets the newer one this way.
    GObj found = kNullMemRef;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == MapKind) found = g;
    return found;
  }

  std::vector<Step> script_;
  int opened_ = 0;
  int32_t depth_ = 0, depthMaximum_ = 0, create_ = 0, prompt_ = 0;

 private:
  int32_t saved_ = 0;
  Port_DialogHandler previous_;
};

TEST_F(IterateCommandTest, SelectionsWithoutDestinationsOrWithConflictsAreReported) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  SelectOnly({a, b});
  UIC_Iterate_actionProc(0);
  EXPECT_EQ(TakeTitles(), std::vector<std::u16string>{u"Missing Destination Images"}) << "145: nothing depends on them";
  EXPECT_EQ(opened_, 0);

  // A point and a parameter with only a dependent point: the values are missing.
  const GObj t = TestParameter(64, 1.5);
  Build(Midpoint_C, {Build(Segment_C, {a, b})});
  SelectOnly({a, t});
  UIC_Iterate_actionProc(0);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message.substr(0, 36), u"Before iterating, calculate destinat") << "146";
  EXPECT_EQ(opened_, 0);

  // A point on a segment with the segment's endpoint: the point on the segment is dropped.
  const GObj segment = Build(Segment_C, {a, b});
  // This point is built on the segment and so depends on its endpoint a. The two cannot both be
  // pre-images, because moving a already moves the other.
  const GObj on = Build(OnPath_C, {segment}, {0.5});
  SelectOnly({on, a});
  // The conflict does not stop the command, so the dialog opens and the script has to close it.
  script_ = {Cancel()};
  UIC_Iterate_actionProc(0);
  EXPECT_EQ(TakeTitles(), std::vector<std::u16string>{u"Conflicting Pre-Images"}) << "148";
  EXPECT_EQ(opened_, 1) << "the command goes on with the endpoint";
  EXPECT_TRUE(GObj_IsSelected(a));
  EXPECT_FALSE(GObj_IsSelected(on));
}

// The midpoint depends on p, which makes it a valid image for p. One pick completes the map, and
// the depth stays at the 3 the dialog starts with.
TEST_F(IterateCommandTest, PickingAnImageAndConfirmingBuildsTheIteration) {
  const GObj p = PointAt(0, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  SelectOnly({p});
  script_ = {Pick(mid), Confirm()};
  UIC_Iterate_actionProc(0);
  EXPECT_EQ(opened_, 1);
  const GObj map = LastMap();
  ASSERT_NE(map, kNullMemRef);
  EXPECT_EQ(Map_Data(map)->depth, 3u);
  EXPECT_EQ(prompt_, kIteratePrompt_Depth);
  // Only the final construction is left, its image selected and no longer tentative.
  int maps = 0;
  // The dialog previews with real objects in the sketch. Counting exactly one map shows that the
  // previews were removed and the committed map was not made twice.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) maps += GObj_Deref(g)->kind == MapKind;
  EXPECT_EQ(maps, 1);
  ASSERT_EQ(Selection_Count(), 2) << "the images of the midpoint and of its segment";
  int points = 0;
  for (GObj image = gSketch->selectionHead; image; image = GObj_Deref(image)->nextSelected) {
    EXPECT_EQ(GObj_Deref(image)->relation, IterateImage_C);
    // The speculative flag marks tentative objects; an image still carrying it would be left over
    // from a preview.
    EXPECT_FALSE(GObj_Deref(image)->appearance & kGObjAppearance_Speculative);
    points += IterateUI_IsPointIterateImage(image);
  }
  EXPECT_EQ(points, 1);
}

// Two extra iterations raise the depth from 3 to 5, and the second map brings it back to 3. Each
// level multiplies the images by the number of maps, so two maps at depth 3 make 2 + 4 + 8 = 14
// images.
TEST_F(IterateCommandTest, ASecondMapLowersTheDepthAndAnIdentityMapMakesNothing) {
  const GObj p = PointAt(8, 0);
  const GObj left = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(0, 0)})}), right = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(64, 0)})});
  SelectOnly({p});
  script_ = {Command(kIterCmd_MoreIterations), Command(kIterCmd_MoreIterations), Pick(left),
             Command(kIterCmd_AddMap), Pick(right), Confirm()};
  UIC_Iterate_actionProc(0);
  EXPECT_EQ(depth_, 3) << "5 before the second map";
  EXPECT_EQ(depthMaximum_, 20);
  const GObj map = LastMap();
  ASSERT_NE(map, kNullMemRef);
  EXPECT_EQ(Map_Data(map)->mapCount, 2);
  EXPECT_EQ(Map_Data(map)->imageCount, 14u);

  // A map whose every image is unchosen is the identity: nothing to preview.
  const GObj q = PointAt(5, 5);
  Build(Midpoint_C, {Build(Segment_C, {q, PointAt(9, 9)})});
  SelectOnly({q});
  // Clearing the single cell leaves q mapped to itself. Even the confirmation that follows must
  // not create a map.
  script_ = {Command(kIterCmd_ClearCell), Confirm()};
  UIC_Iterate_actionProc(0);
  EXPECT_EQ(prompt_, kIteratePrompt_NoImages);
  EXPECT_EQ(LastMap(), map) << "no new map";
}

TEST_F(IterateCommandTest, PlusAndMinusChangeTheDepthOfSelectedIterationsWithinTheLimits) {
  const GObj p = PointAt(8, 0);
  const GObj left = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(0, 0)})}), right = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(64, 0)})});
  SelectOnly({p});
  script_ = {Pick(left), Confirm()};
  UIC_Iterate_actionProc(0);
  const GObj one = LastMap();
  ASSERT_NE(one, kNullMemRef);
  // The two functions take opposite flags: here 1 asks whether the depth can grow and 0 whether it
  // can shrink, while the command below grows it with 0 and shrinks it with 1. The selection is
  // the image left by the commit, so nothing has to be selected again.
  ASSERT_TRUE(SelectionsContainIncrementableIterations(1));
  UIC_ChangeIterationDepth_actionProc(0);
  EXPECT_EQ(Map_Data(one)->depth, 4u);
  Iterate_ChangeMapProperty(one, kMapProperty_Depth, 1);
  EXPECT_FALSE(SelectionsContainIncrementableIterations(0));
  UIC_ChangeIterationDepth_actionProc(1);
  EXPECT_EQ(Map_Data(one)->depth, 1u) << "'-' at depth 1 stays";

  // The images of the first iteration are still selected, so the pre-image has to be chosen again
  // before the second run.
  SelectOnly({p});
  script_ = {Pick(left), Command(kIterCmd_AddMap), Pick(right), Confirm()};
  UIC_Iterate_actionProc(0);
  const GObj two = LastMap();
  ASSERT_NE(two, one);
  // The request for 20 ends at 15. With two maps the images double at each level: depth 15 makes 2
  // + 4 + ... + 32768 = 65534 of them, and depth 16 would already make 131070.
  Iterate_ChangeMapProperty(two, kMapProperty_Depth, 20);
  ASSERT_EQ(Map_Data(two)->depth, 15u) << "the image count keeps two maps at 15";
  // A map at 20 as a larger maximum lets it be (the run itself is not needed here).
  Map_Data(two)->depth = 20;
  Map_Data(two)->imageCount = static_cast<uint32_t>(Iterate_CountImagesForDepth(20, 2));
  EXPECT_FALSE(SelectionsContainIncrementableIterations(1)) << "several maps stop at 20";
  UIC_ChangeIterationDepth_actionProc(0);
  EXPECT_EQ(Map_Data(two)->depth, 20u);
}

// Column 1 holds the pre-images and column 2 the arrows, so maps start at column 3. With six maps,
// columns 3 to 6 show maps 6, 5, 4 and 3, and column 7 stands for maps 1 and 2 together. The
// headers vector counts from 0, so headers[2] is column 3.
TEST_F(IterateCommandTest, TheTableShowsMapsNewestFirstAndCollapsesTheOldest) {
  const GObj p = PointAt(0, 0);
  std::vector<GObj> images;
  for (int i = 0; i < 6; ++i) images.push_back(Build(Midpoint_C, {Build(Segment_C, {p, PointAt(10.0 * i, 7)})}));
  SelectOnly({p});
  std::vector<std::string> headers, cells;
  int editable = 0;
  // The dialog opens with its first map in place, so six maps need five AddMap commands, each
  // followed by the pick that fills the new map.
  script_ = {Pick(images[0])};
  for (int i = 1; i < 6; ++i) {
    script_.push_back(Command(kIterCmd_AddMap));
    script_.push_back(Pick(images[static_cast<size_t>(i)]));
  }
  script_.push_back(Cancel());
  // Takes the place of the fixture's handler for this test, because the table has to be read while
  // the sheet is open. The fixture's own handler goes back in right after the command.
  Port_DialogHandler previous = Port_SetDialogHandler([&](int32_t, void* data, int32_t) -> int {
    auto* sheet = static_cast<IterateSheet*>(data);
    ScriptedIterateDlg(sheet).Run(script_);
    for (int32_t column = 1; column <= 7; ++column) headers.push_back(IterateUI_CellText(sheet, column, 1, nullptr));
    // A cell in the collapsed column stands for several maps at once. It shows dots and cannot be
    // edited.
    cells.push_back(IterateUI_CellText(sheet, 7, 2, &editable));
    EXPECT_EQ(sheet->UI()->visibleColumns, 7);
    return 0;
  });
  UIC_Iterate_actionProc(0);
  Port_SetDialogHandler(previous);
  ASSERT_EQ(headers.size(), 7u);
  EXPECT_EQ(headers[2], "<SW2U2<H<T'Map #'><T'6'>>>");
  EXPECT_EQ(headers[5], "<SW2U2<H<T'Map #'><T'3'>>>");
  EXPECT_EQ(headers[6], "<SU2W2<H<T'Maps #1-'><T'2'>>>");
  EXPECT_EQ(cells[0], "<SW2<T'...'>>");
  EXPECT_FALSE(editable);
  // Cancelling leaves no preview behind and the pre-image selected.
  EXPECT_EQ(LastMap(), kNullMemRef);
  EXPECT_TRUE(GObj_IsSelected(p));
}

TEST_F(IterateCommandTest, IterateToDepthTakesTheFirstSelectedValueAsItsDepth) {
  const GObj p = PointAt(8, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(0, 0)})});
  const GObj depth = TestParameter(64, 2.5);
  // The parameter comes first, so its value serves as the depth and p alone is left as a
  // pre-image.
  SelectOnly({depth, p});
  script_ = {Pick(mid), Command(kIterCmd_MoreIterations), Confirm()};
  // This argument asks for the variant whose depth comes from a value. The map then has the
  // parameter as its first parent, and 2.5 counts as 2 iterations.
  UIC_Iterate_actionProc(0x100);
  EXPECT_EQ(prompt_, kIteratePrompt_FixedDepth) << "the depth control does not change it";
  const GObj map = LastMap();
  ASSERT_NE(map, kNullMemRef);
  EXPECT_EQ(GObj_Deref(map)->relation, IterateMapByParametricDepth_C);
  EXPECT_EQ(GObj_GetParent(map, 0), depth);
  EXPECT_EQ(Map_Data(map)->depth, 2u);
  EXPECT_FALSE(SelectionsContainIncrementableIterations(1)) << "+ does not apply to it";
}

// Frames the field painter was asked to paint, with their flags.
struct PaintedField {
  INT_Rect frame;
  int editable, clipped, focused;
};
// The painter is passed as a plain function, which cannot capture anything, so the fields it
// receives are gathered in a global. The test empties it before drawing.
std::vector<PaintedField> gPainted;
void RecordField(void*, const INT_Rect* frame, int editable, int clipped, int focused) {
  gPainted.push_back(PaintedField{*frame, editable, clipped, focused});
}

TEST_F(IterateCommandTest, TheTableMeasuresClipsDrawsAndMovesTheFocusWithTheMouse) {
  MFSMeasuringDouble fonts;
  const GObj p = PointAt(8, 0), q = PointAt(20, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, q})});
  // A label too long for any cell makes clipping certain once the midpoint is chosen as an image.
  ASSERT_EQ(Label_SetUserLabelString(mid, u"a name far too long to fit in any cell", 0), 0);
  SelectOnly({p, q});
  int32_t width = 0, height = 0, handledHover = 0, handledClick = 0, clickedFocus = 0;
  int32_t focusRow = -1;
  std::vector<PaintedField> painted;
  Port_DialogHandler previous = Port_SetDialogHandler([&](int32_t, void* data, int32_t) -> int {
    auto* sheet = static_cast<IterateSheet*>(data);
    // The script stops after the pick, with the dialog still open. The rest of the handler then
    // works on the sheet directly, and its return of 0 cancels the command.
    ScriptedIterateDlg(sheet).Run({Pick(mid)});
    // Before any measuring the mouse is refused.
    EXPECT_EQ(IterateUI_MouseHandler(sheet, INT_Point{1, 1}, 1, 0, 0), 0);
    // Takes any assertion raised by the refused mouse call, so it does not count against the test.
    TestReports_TakeAssertions();
    // Measuring comes before drawing and mouse handling, which need the layout it leaves in the
    // sheet.
    IterateUI_GetTableSize(sheet, nullptr, 0, 12, 9, &width, &height);
    gPainted.clear();
    IterateUI_DrawGObjFields(sheet, nullptr, 0, 0, RecordField, nullptr);
    painted = gPainted;
    // The cell of p's image (column 3, row 2) is editable and not the focus: a hover is
    // handled, a click moves the focus there; a click on the focus cell is not handled.
    const PaintedField& target = painted[1 * 3 + 2];
    // One pixel in from the top left corner is surely inside the frame. The casts are required
    // because braces do not allow an int sum to narrow to int16_t.
    const INT_Point inside{static_cast<int16_t>(target.frame.left + 1), static_cast<int16_t>(target.frame.top + 1)};
    handledHover = IterateUI_MouseHandler(sheet, inside, 0, 0, 0);
    handledClick = IterateUI_MouseHandler(sheet, inside, 1, 0, 0);
    // Focus rows leave out the header and count from 0, so p's row is 0 although it is painted as
    // row 1.
    focusRow = sheet->UI()->focusRow;
    clickedFocus = IterateUI_MouseHandler(sheet, inside, 1, 0, 0);
    return 0;
  });
  UIC_Iterate_actionProc(0);
  Port_SetDialogHandler(previous);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  // Stops the test unless all nine fields were painted, since the checks below index into them up
  // to 2 * 3 + 2 = 8.
  ASSERT_EQ(painted.size(), 9u) << "three columns of a header and two pre-image rows";
  // Row 2 (p) holds the chosen midpoint with its long name: cut to the cell's limits.
  const PaintedField& chosen = painted[1 * 3 + 2];
  EXPECT_TRUE(chosen.editable);
  EXPECT_TRUE(chosen.clipped);
  EXPECT_FALSE(painted[0].editable) << "the header";
  EXPECT_FALSE(painted[1 * 3 + 1].editable) << "the arrow";
  EXPECT_TRUE(painted[2 * 3 + 2].focused) << "the pick moved the focus to q's row";
  EXPECT_EQ(handledHover, 1);
  EXPECT_EQ(handledClick, 1);
  EXPECT_EQ(focusRow, 0);
  EXPECT_EQ(clickedFocus, 0);
}

}  // namespace
