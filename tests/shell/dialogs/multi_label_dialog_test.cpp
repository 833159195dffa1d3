// "Label Multiple Objects" over the core's multi-label record: OK follows whether the first
// label is blank, a symbol name typed in braces becomes its symbol and starts the sequence,
// and a box the core hides or disables is never read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/multi_label.h"
#include "labels/label.h"
#include "port/front_end/front_end_app.h"
#include "select/selection.h"
#include "shell/controls/mfs_button.h"
#include "shell/dialogs/multi_label_dialog.h"
#include "support/kinds_fixture.h"

namespace {

// The fixture stands in for the core: it holds the control records and the label buffer that the
// dialog works on, so tests can read straight from them what the dialog wrote back.
class MultiLabelDlgTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    main.setGeometry(100, 100, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // Only the three records the tests use are filled in. The rest stay zero, with neither the
    // visible nor the enabled flag.
    controls[kMultiLabel_Example] = {kDlgControl_Drawn, kDlgControlFlag_Visible | kDlgControlFlag_Enabled, 0, {}, 0, 0};
    controls[kMultiLabel_FirstLabel] = {kDlgControl_TextBuffer, kDlgControlFlag_Visible | kDlgControlFlag_Enabled,
                                        0, {}, kMultiLabel_SeedUnits, 0};
    // The record points at the fixture's own buffer, so what is typed in the dialog can be read
    // from label.
    controls[kMultiLabel_FirstLabel].value.buffer = label;
    controls[kMultiLabel_ShowLabels] = {kDlgControl_Check, kDlgControlFlag_Visible | kDlgControlFlag_Enabled, 0, {}, 1, 0};
  }
  void TearDown() override {
    Win_SetMainWindow(previousMain);
    KindsTest::TearDown();
  }
  Win_DialogRequest Request() {
    return {kDialogKind_Multilabel, controls, MultilabelDataHasChangedCallback, 57, 0, &main};
  }
  // Runs the dialog modally and performs the action inside its event loop. A dialog the action
  // leaves open is rejected, so that DoModal returns. The flag is captured by reference, which
  // works because this function stays on the stack until then.
  static int RunWith(CFGXDialog& dialog, const std::function<void()>& action) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&dialog, &ran, action] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      action();
      ran = true;
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran) << "the dialog ran";
    return result;
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  char16_t label[kMultiLabel_SeedUnits] = u"P1";
  DialogControl controls[kMultiLabel_ControlCount] = {};
};

TEST_F(MultiLabelDlgTest, ABlankFirstLabelDisablesOKAndALetterEnablesItAgain) {
  CLabelMultiple dialog(Request());
  RunWith(dialog, [&] {
    auto* edit = qobject_cast<QLineEdit*>(dialog.controlById(1252));
    QWidget* ok = dialog.controlById(kWinID_OK);
    EXPECT_EQ(edit->text(), QStringLiteral("P1"));
    EXPECT_TRUE(ok->isEnabled());
    const MemRef before = dialog.Example()->Tree();
    edit->setFocus();
    // Ctrl+A selects "P1", so the two spaces replace it instead of following it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("  "));
    EXPECT_FALSE(ok->isEnabled()) << "spaces only";
    EXPECT_EQ(std::u16string(label), u"  ");
    EXPECT_NE(dialog.Example()->Tree(), before) << "the example follows";
    // The label is now "  Q". Leading spaces do not count against it, as one visible character is
    // enough.
    QTest::keyClicks(edit, QStringLiteral("Q"));
    EXPECT_TRUE(ok->isEnabled());
  });
}

TEST_F(MultiLabelDlgTest, ABoxTheCoreHidesOrDisablesIsNeverRead) {
  // Each pass leaves out one flag: first the box is visible but disabled, then enabled but hidden.
  for (const uint16_t flags : {uint16_t{kDlgControlFlag_Visible}, uint16_t{kDlgControlFlag_Enabled}}) {
    controls[kMultiLabel_ShowLabels].flags = flags;
    controls[kMultiLabel_ShowLabels].value.index = 0;
    CLabelMultiple dialog(Request());
    RunWith(dialog, [&] {
      auto* box = qobject_cast<QCheckBox*>(dialog.controlById(1159));
      EXPECT_EQ(box->isVisibleTo(&dialog), (flags & kDlgControlFlag_Visible) != 0);
      // Checking from code works even on a hidden or disabled box, so the box and its record now
      // disagree. UpdateData must succeed and still leave the record at 0.
      box->setChecked(true);
      EXPECT_TRUE(dialog.UpdateData(true));
      EXPECT_EQ(controls[kMultiLabel_ShowLabels].value.index, 0) << "flags " << flags;
    });
  }
}

TEST_F(MultiLabelDlgTest, ASymbolNameStartsTheSequenceWithItsSymbol) {
  MultiLabelDlg_Register();
  const GObj a = PointAt(0, 0);
  const GObj b = PointAt(50, 0);
  // The selection is emptied first, so that it holds just a and then b, the order in which the
  // labels are given out.
  DeselectAll();
  Select(a);
  Select(b);
  bool played = false;
  // The command below blocks while its dialog is open, so this runs from a timer. Until the dialog
  // is visible, it queues itself again every 20 ms. It refers to itself by reference and so has to
  // live until the command returns.
  std::function<void()> play = [&] {
    CLabelMultiple* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<CLabelMultiple*>(w); d && d->isVisible()) dialog = d;
    if (!dialog) {
      QTimer::singleShot(20, play);
      return;
    }
    played = true;
    auto* edit = qobject_cast<QLineEdit*>(dialog->controlById(1252));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("{alpha}1"));
    // The braces and the name are replaced by the symbol while typing, before OK is pressed, and
    // the 1 follows it.
    EXPECT_EQ(edit->text(), QStringLiteral(u"\u03B11"));
    QTest::mouseClick(dialog->controlById(kWinID_OK), Qt::LeftButton);
  };
  QTimer::singleShot(0, play);
  MultiLabel_RelabelSelectionsWithDialog();
  // Without this check, a command that never opened its dialog would show up only as wrong labels.
  ASSERT_TRUE(played);
  char16_t text[64] = {};
  Label_GetLabelString(a, 0, text, 64, 1);
  EXPECT_EQ(std::u16string(text), u"\u03B11");
  Label_GetLabelString(b, 0, text, 64, 1);
  // The sequence keeps the symbol and counts the number up, so the second point gets 2 after the
  // first point's 1.
  EXPECT_EQ(std::u16string(text), u"\u03B12");
}

}  // namespace
