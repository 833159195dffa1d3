// Anchored layout: each anchor's rule on one control, centred controls that stay centred over
// odd changes, the split whose flexible group keeps its minimum height, missing controls and
// incompatible anchors.
#include <gtest/gtest.h>

#include <array>

#include "port/dialogs/dialog_template.h"
#include "shell/dialogs/dialog_resize.h"
#include "support/test_reports.h"

namespace {

// Calls DoResize with made-up sizes and compares where the controls end up. A table row gives a
// control's id, its anchors and a minimum height, and a row with id 0 ends the table. DoResize
// moves controls by the change from the size in last to the new one and then stores the new size
// there, so successive calls build on each other. The dialog is neither shown nor resized itself:
// the tests place the controls with setGeometry first, and the template's positions play no part.
constexpr std::array kControls = {
    Win_TemplateControl{10, Win_ControlKind::Static, u"a", 0, 0, 10, 10},
    Win_TemplateControl{11, Win_ControlKind::Static, u"b", 0, 0, 10, 10},
    Win_TemplateControl{12, Win_ControlKind::Static, u"c", 0, 0, 10, 10},
};
constexpr Win_DialogTemplate kTemplate{900, u"Resize", 100, 100, kControls};

class DoResizeTest : public testing::Test {
 protected:
  QWidget* Control(int32_t id) { return dialog.controlById(id); }
  Win_TemplateDialog dialog{kTemplate, nullptr};
};

TEST_F(DoResizeTest, EachAnchorMovesItsEdges) {
  struct Case {
    uint16_t anchors;
    int32_t dx, dy;
    QRect expected;  // from (40, 50, 20, 30)
  };
  // The first row has no anchors and stays put, though the size is still stored. A change along an
  // axis without an anchor is ignored, as the -6 beside GrowX. Centring takes half the change: 40
  // + 10 / 2 = 45.
  const Case cases[] = {
      {0, 10, 10, {40, 50, 20, 30}},
      {kResize_GrowX, 10, -6, {40, 50, 30, 30}},
      {kResize_MoveX, -10, 0, {30, 50, 20, 30}},
      {kResize_CenterX, 10, 0, {45, 50, 20, 30}},
      {kResize_GrowY, 0, 8, {40, 50, 20, 38}},
      {kResize_MoveY, 0, -8, {40, 42, 20, 30}},
      {kResize_CenterY, 0, 8, {40, 54, 20, 30}},
      {kResize_GrowX | kResize_MoveY, 5, 5, {40, 55, 25, 30}},
      {kResize_MoveX | kResize_MoveY, 5, 5, {45, 55, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchors 0x" << std::hex << c.anchors);
    // Put back each time, as DoResize works from the control's present geometry.
    Control(10)->setGeometry(40, 50, 20, 30);
    const DialogResizeRow table[] = {{10, c.anchors, 0}, {0, 0, 0}};
    int32_t last[2] = {200, 100};
    DoResize(&dialog, table, last, 200 + c.dx, 100 + c.dy);
    EXPECT_EQ(Control(10)->geometry(), c.expected);
    EXPECT_EQ(last[0], 200 + c.dx);
    EXPECT_EQ(last[1], 100 + c.dy);
  }
}

TEST_F(DoResizeTest, CentredControlsStayExactlyCentredOverOddChanges) {
  Control(10)->setGeometry(90, 40, 21, 10);
  const DialogResizeRow table[] = {{10, kResize_CenterX | kResize_CenterY, 0}, {0, 0, 0}};
  int32_t last[2] = {201, 101};
  // The expected places agree with halving each size before subtracting: 202 / 2 - 201 / 2 = 101 -
  // 100 = 1, and the same 1 comes off on the way back. Halving the change itself would round 1 / 2
  // to 0. The rounds would let a rounding error add up.
  for (int i = 0; i < 7; ++i) {
    DoResize(&dialog, table, last, 202, 102);
    EXPECT_EQ(Control(10)->x(), 91);
    EXPECT_EQ(Control(10)->y(), 41);
    DoResize(&dialog, table, last, 201, 101);
    EXPECT_EQ(Control(10)->pos(), QPoint(90, 40));
  }
  // A large odd change lands on the same place as the steps that make it up.
  DoResize(&dialog, table, last, 260, 150);
  const QPoint large = Control(10)->pos();
  DoResize(&dialog, table, last, 201, 101);
  // The height reaches 150 at width 250 and waits there, so both arrive at 260 by 150.
  for (int w = 202, h = 102; w <= 260; ++w, h = std::min(h + 1, 150)) DoResize(&dialog, table, last, w, h);
  // The size is already this, so the call must move nothing.
  DoResize(&dialog, table, last, 260, 150);
  EXPECT_EQ(Control(10)->pos(), large);
}

TEST_F(DoResizeTest, TheFlexibleGroupKeepsItsMinimumAndTheOtherGivesTheRest) {
  Control(10)->setGeometry(0, 0, 50, 120);    // upper, growing, at least 100
  Control(11)->setGeometry(0, 130, 50, 60);   // lower: follows the upper group's share
  Control(12)->setGeometry(0, 200, 50, 20);   // a button under both
  const DialogResizeRow table[] = {{10, kResize_GrowY | kResize_Upper, 100},
                                   {11, kResize_MoveY | kResize_Lower, 0},
                                   {12, kResize_MoveY, 0},
                                   {0, 0, 0}};
  int32_t last[2] = {100, 230};
  // The height drops by 40. The upper group can give only 20 before it reaches its minimum of 100;
  // the lower one moves up by those 20, from 130 to 110, and loses the other 20 of its height, 60
  // to 40. The button below moves by the full 40.
  DoResize(&dialog, table, last, 100, 190);
  EXPECT_EQ(Control(10)->height(), 100);
  EXPECT_EQ(Control(11)->geometry(), QRect(0, 110, 50, 40)) << "the lower group gives up the other 20";
  EXPECT_EQ(Control(12)->y(), 160);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(DoResizeTest, MissingControlsAreSkippedAndAnEmptyTableOnlyStoresTheSize) {
  Control(10)->setGeometry(10, 10, 10, 10);
  // The row for 999 comes first, so stopping at a missing control would leave control 10 unmoved.
  const DialogResizeRow table[] = {{999, kResize_GrowX, 0}, {10, kResize_MoveX, 0}, {0, 0, 0}};
  int32_t last[2] = {100, 100};
  DoResize(&dialog, table, last, 130, 100);
  EXPECT_EQ(Control(10)->x(), 40);

  const DialogResizeRow empty[] = {{0, 0, 0}};
  DoResize(&dialog, empty, last, 90, 80);
  EXPECT_EQ(last[0], 90);
  EXPECT_EQ(last[1], 80);
  EXPECT_EQ(Control(10)->x(), 40);
  DoResize(&dialog, nullptr, last, 10, 10);
  EXPECT_EQ(last[0], 90) << "without a table nothing happens";
}

TEST_F(DoResizeTest, IncompatibleAnchorsWarnAndTheLayoutGoesOn) {
  // One conflict per table: two growing groups, a lower group that does not move, an upper group
  // that does.
  const DialogResizeRow mixedGroups[] = {
      {10, kResize_GrowY | kResize_Upper, 0}, {11, kResize_GrowY | kResize_Lower, 0}, {0, 0, 0}};
  const DialogResizeRow lowerWithoutMove[] = {{10, kResize_Lower | kResize_CenterY, 0}, {0, 0, 0}};
  const DialogResizeRow upperMoving[] = {{10, kResize_Upper | kResize_MoveY, 0}, {0, 0, 0}};
  for (const DialogResizeRow* table : {mixedGroups, lowerWithoutMove, upperMoving}) {
    Control(12)->setGeometry(0, 0, 10, 10);
    int32_t last[2] = {100, 100};
    DoResize(&dialog, table, last, 110, 120);
    const auto reports = TestReports_TakeAssertions();
    // One report per call, not one per row.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "DoResize found incompatible specs for resizing this dialog.");
    // The size is stored in spite of the warning, so a later call would measure from the right
    // one.
    EXPECT_EQ(last[1], 120);
  }
}

}  // namespace
