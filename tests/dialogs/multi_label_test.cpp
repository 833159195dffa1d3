// The Label Multiple Objects dialog: first labels typed into it start their sequences, a
// first label the pool would give moves the pool on, the show-labels box, the example and
// the contents-changed procedure's hold on overlong text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_quantities.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/multi_label.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "labels/label_pool.h"
#include "mfs/mfs_node.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

std::u16string LabelOf(GObj g) {
  char16_t text[300] = {};
  Label_GetLabelString(g, 0, text, 300, 1);
  return text;
}
// Asking for the next label moves the pool on, so the pool is saved before and copied back after.
// That lets the tests look ahead without using up a label.
std::u16string NextPoolLabel(GObj g) {
  char16_t next[kLabelSequenceUnits] = {};
  LabelPool saved{};
  Label_CopyLabelPool(&saved, &gSketch->labelPool);
  Label_GetNextPoolLabel(Label_GetLabelPoolClass(g), next);
  Label_CopyLabelPool(&gSketch->labelPool, &saved);
  return next;
}
// Stands in for typing: it writes straight into the control's buffer and adds the terminator that
// std::copy leaves out. The text and its terminator must fit the buffer.
void Type(DialogControl& c, const std::u16string& text) {
  std::copy(text.begin(), text.end(), c.value.buffer);
  c.value.buffer[text.size()] = 0;
}

class MultiLabelDialogTest : public KindsTest {
 protected:
  // Clears the old selection first, so points from an earlier round are not relabelled along with
  // the new ones. The labels are handed out in selection order, which here is the order of
  // creation.
  std::vector<GObj> Points(int n) {
    std::vector<GObj> points;
    DeselectAll();
    for (int i = 0; i < n; ++i) points.push_back(PointAt(10 + 40 * i, 10));
    // The selection's argument list runs from the first selected.
    for (const GObj p : points) Select(p);
    return points;
  }
  ScriptedDialogs dialogs;
};

TEST_F(MultiLabelDialogTest, AFirstLabelTypedStartsTheSequence) {
  struct Case {
    std::u16string first;
    std::vector<std::u16string> labels;
  };
  // Each row shows a different way to continue: Z has no number, so 1 is added to the next label;
  // A9 carries over to A10; a number in brackets counts inside them; and the last form steps
  // through the letters.
  for (const Case& c : std::vector<Case>{{u"Z", {u"Z", u"Z1", u"Z2"}},
                                         {u"A9", {u"A9", u"A10", u"A11"}},
                                         {u"x[9]", {u"x[9]", u"x[10]", u"x[11]"}},
                                         {u"=A{...}", {u"A", u"B", u"C"}}}) {
    const std::vector<GObj> points = Points(3);
    dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(call.helpTopic, 57);
      call.Change(0, kMultiLabel_FirstLabel, [&](DialogControl& ctl) { Type(ctl, c.first); });
      EXPECT_EQ(call.reloads, 1) << "the example follows the text";
      return 1;
    });
    MultiLabel_RelabelSelectionsWithDialog();
    std::vector<std::u16string> labels;
    for (const GObj p : points) labels.push_back(LabelOf(p));
    EXPECT_EQ(labels, c.labels);
    for (const GObj p : points) EXPECT_TRUE(Label_IsLabelShown(p));
  }
}

TEST_F(MultiLabelDialogTest, OnlyTheLabelsThePoolWouldGiveMoveThePoolOn) {
  const std::vector<GObj> points = Points(2);
  // Read before the dialog opens, since accepting the proposed label uses it up.
  const std::u16string next = NextPoolLabel(points[0]);
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [&](ScriptedDialogCall& call) {
    EXPECT_EQ(std::u16string(call.shown[0][kMultiLabel_FirstLabel].value.buffer), next) << "proposed";
    return 1;
  });
  MultiLabel_RelabelSelectionsWithDialog();
  EXPECT_EQ(LabelOf(points[0]), next);
  const std::u16string after = NextPoolLabel(points[0]);
  EXPECT_NE(after, next) << "the pool continues after the labels given";

  Points(2);
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [&](ScriptedDialogCall& call) {
    // K7 is not what the pool would propose, so these labels must not use up any of the pool's
    // own.
    call.Change(0, kMultiLabel_FirstLabel, [&](DialogControl& ctl) { Type(ctl, u"K7"); });
    return 1;
  });
  MultiLabel_RelabelSelectionsWithDialog();
  // The older point serves only to pick the pool class; its own label plays no part.
  EXPECT_EQ(NextPoolLabel(points[0]), after) << "labels of another sequence leave it";

  // Kept to show that a cancelled dialog adds nothing to the undo history.
  const MemRef before = gSketch->undoHead;
  Points(2);
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [](ScriptedDialogCall&) { return 0; });
  MultiLabel_RelabelSelectionsWithDialog();
  EXPECT_EQ(NextPoolLabel(points[0]), after) << "a cancel changes nothing";
  EXPECT_EQ(gSketch->undoHead, before);
}

TEST_F(MultiLabelDialogTest, EachOpeningJudgesTheFirstLabelAfresh) {
  // The first opening ends blank; emptying the proposed label at the next opening must
  // still take the example and OK away.
  for (int opening = 0; opening < 2; ++opening) {
    Points(2);
    dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [&](ScriptedDialogCall& call) {
      call.Change(0, kMultiLabel_FirstLabel, [&](DialogControl& ctl) { Type(ctl, u""); });
      // The callback remembers whether the last text was blank. If that were carried over from the
      // first opening, blank text here would look unchanged, no reload would follow, and the
      // example would stay enabled.
      EXPECT_EQ(call.reloads, 1) << "opening " << opening;
      EXPECT_FALSE(call.Array(0)[kMultiLabel_Example].flags & kDlgControlFlag_Enabled) << "opening " << opening;
      return 0;
    });
    MultiLabel_RelabelSelectionsWithDialog();
  }
}

TEST_F(MultiLabelDialogTest, TheShowLabelsBoxIsOffWhenEveryLabelIsShown) {
  const std::vector<GObj> points = Points(2);
  for (const GObj p : points) Label_ShowLabel(p, 1, nullptr, 0);
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [](ScriptedDialogCall& call) {
    EXPECT_FALSE(call.shown[0][kMultiLabel_ShowLabels].flags & kDlgControlFlag_Enabled);
    return 0;
  });
  MultiLabel_RelabelSelectionsWithDialog();

  // One hidden label is enough to enable the box, which then starts ticked. The same two points
  // are still selected, as the first dialog was cancelled.
  Label_ShowLabel(points[1], 0, nullptr, 0);
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [](ScriptedDialogCall& call) {
    EXPECT_TRUE(call.shown[0][kMultiLabel_ShowLabels].flags & kDlgControlFlag_Enabled);
    EXPECT_EQ(call.shown[0][kMultiLabel_ShowLabels].value.index, 1);
    // Unticking the box keeps the relabelling but leaves the hidden label hidden.
    call.Change(0, kMultiLabel_ShowLabels, [](DialogControl& c) { c.value.index = 0; });
    return 1;
  });
  MultiLabel_RelabelSelectionsWithDialog();
  EXPECT_FALSE(Label_IsLabelShown(points[1])) << "relabelled, not shown";
}

TEST_F(MultiLabelDialogTest, TheExampleShowsFiveLabelsAndOverlongTextIsCut) {
  const MemRef example = MultiLabel_BuildExampleMFS(u"P8");
  ASSERT_NE(example, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(example), "Example: P8, P9, P10, P11, P12…");
  MFS_DisposeSubexpression(example);
  // Blank text still gives a real expression, only an empty one, so the caller disposes of it like
  // the others.
  const MemRef blank = MultiLabel_BuildExampleMFS(u"  ");
  ASSERT_NE(blank, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(blank), "");
  MFS_DisposeSubexpression(blank);

  // The platform hands back more than the buffer holds: cut, never fatal.
  char16_t text[kMultiLabel_SeedUnits + 1];
  std::fill(text, text + kMultiLabel_SeedUnits + 1, u'Q');
  DialogControl controls[kMultiLabel_ControlCount] = {};
  controls[kMultiLabel_FirstLabel].value.buffer = text;
  EXPECT_EQ(MultilabelDataHasChangedCallback(controls), 1);
  // The cut leaves one unit of the limit for the terminator.
  EXPECT_EQ(std::u16string(text).size(), static_cast<size_t>(kMultiLabel_SeedUnits - 1));
  EXPECT_TRUE(controls[kMultiLabel_Example].flags & kDlgControlFlag_Enabled);
  // The same text again returns 0, so the controls are not reloaded for nothing.
  EXPECT_EQ(MultilabelDataHasChangedCallback(controls), 0) << "nothing new to show";
  text[0] = 0;
  EXPECT_EQ(MultilabelDataHasChangedCallback(controls), 1);
  EXPECT_FALSE(controls[kMultiLabel_Example].flags & kDlgControlFlag_Enabled) << "no example for a blank label";
  // Asking for the example of a blank label also returns an expression, not null, and it has to be
  // disposed of.
  const MemRef none = Dlg_GetMFSQuantity(kDlgQuantity_LabelExample, controls);
  ASSERT_NE(none, kNullMemRef);
  MFS_DisposeSubexpression(none);
}

}  // namespace
