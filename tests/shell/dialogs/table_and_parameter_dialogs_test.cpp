// The table data dialogs and the parameter dialog, opened through the core's openers or
// with the records they fill: the fields that belong to a choice follow it at once, a count
// out of range is refused with the range and put back in it, the count takes digits alone;
// a new parameter chooses its units and shows their unit word, an existing one is shortened
// by the units' group, and the typed value's decimals come back to the core.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include "calc/parameter.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dlg_item.h"
#include "graphing/table_commands.h"
#include "porvane/os/os_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/parameter_dialog.h"
#include "shell/controls/smart_edit.h"
#include "shell/dialogs/table_data_dialogs.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"
#include "support/test_reports.h"

namespace {

// Puts the dialogs under test and a plain main window in place for each test, and restores the
// earlier makers and main window afterwards.
class TableAndParameterDialogsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Has to run before the two Register calls, which replace these makers. TearDown pairs them by
    // position, so its list of types must keep the same order as this one.
    for (const int32_t type : {11, 16, 17}) previousMakers.push_back(Win_FindDialogMaker(type));
    ParameterDlg_Register();
    TableDataDialogs_Register();
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // Drops boxes left over from earlier, so that a test expecting exactly one box counts only its
    // own.
    TestReports_TakeMessageBoxes();
  }
  void TearDown() override {
    int i = 0;
    for (const int32_t type : {11, 16, 17}) Win_RegisterDialogMaker(type, previousMakers[i++]);
    Win_SetMainWindow(previousMain);
    CoreTest::TearDown();
  }
  // Runs the check on the open dialog once it shows; the check ends it.
  template <class Dialog>
  static void WhenOpen(std::function<void(Dialog*)> check) {
    // Queued before the opener is called, because the opener returns only when the dialog has
    // ended. The check is copied into the lambda, since WhenOpen itself has returned by the time
    // it runs.
    QTimer::singleShot(0, [check] {
      // Null when no modal dialog is up or when it is of another type, so a wrong maker shows up
      // here and not in the checks.
      auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      check(dialog);
      // A failed check leaves the dialog open: end it so the test goes on.
      if (dialog->isVisible()) dialog->reject();
    });
  }
  static void Click(CFGXDialog* dialog, int32_t id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog->controlById(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Uses key events and not setText, so the field's own handling of each keystroke runs as it
  // would for a user. The old text is deleted first, so the field ends up with what it accepted of
  // the new text and nothing else.
  static void Retype(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }

  std::vector<Win_DialogMaker> previousMakers;
  QWidget main;
  QWidget* previousMain = nullptr;
};

// The record as the table command fills it for a table without a count of its own.
std::array<DlgItem, kAddTableDataItems> AddRecord() {
  std::array<DlgItem, kAddTableDataItems> items{};
  // The group's word stays 0 from the zeroed array, which selects its first button.
  items[kAddTableData_Choice] = DlgItem_Make(kDlgItem_ButtonGroup, 3, 1);
  items[kAddTableData_Count] = DlgItem_Make(kDlgItem_Range, 3, 25);
  items[kAddTableData_Count].SetWord(10);
  // The lower bound sits in spare while the upper one, 25, is the last argument above; together
  // they give the "between 2 and 25" of the message.
  items[kAddTableData_Count].spare = 2;
  items[kAddTableData_Seconds] = DlgItem_Make(kDlgItem_Number, 3);
  items[kAddTableData_Seconds].SetNumber(1.0);
  return items;
}

TEST_F(TableAndParameterDialogsTest, AddTableDataEnablesTheCountWithItsChoiceAndKeepsItInRange) {
  auto items = AddRecord();
  WhenOpen<TableAddDlg>([](TableAddDlg* dialog) {
    SmartEdit* count = dialog->CountEdit();
    ASSERT_NE(count, nullptr);
    ASSERT_NE(dialog->IntervalEdit(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Table Data"));
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty());
    EXPECT_EQ(count->text(), QStringLiteral("10"));
    EXPECT_FALSE(count->isEnabled()) << "\"Add One Entry Now\" is chosen";
    EXPECT_FALSE(dialog->IntervalEdit()->isEnabled());
    Click(dialog, 1267);
    EXPECT_TRUE(count->isEnabled()) << "choosing \"Add\" enables its fields at once";
    EXPECT_TRUE(dialog->IntervalEdit()->isEnabled());

    // The x is refused as it is typed and the 0 after it still lands, leaving 30. That is above
    // the upper bound of 25, so the same text serves the range check below.
    Retype(count, "3x0");
    EXPECT_EQ(count->text(), QStringLiteral("30")) << "digits alone";
    Click(dialog, kWinID_OK);
    EXPECT_TRUE(dialog->isVisible()) << "a count out of range keeps the dialog open";
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Value Needed");
    EXPECT_EQ(boxes[0].message, u"Please type a value between 2 and 25.");
    // The count is put back to the bound it went past, 30 to 25, so the next OK can succeed
    // without the user retyping it.
    EXPECT_EQ(count->text(), QStringLiteral("25"));

    Retype(dialog->IntervalEdit(), "2.5");
    Click(dialog, kWinID_OK);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(OS_InvokeDialog(kAddTableDataDialogType, items.data(), nullptr, kAddTableDataHelp, 1), 1);
  // Button 1267 is the second of its group, hence the word 1; the count is the corrected 25 and
  // neither the original 10 nor the typed 30.
  EXPECT_EQ(items[kAddTableData_Choice].Word(), 1u);
  EXPECT_EQ(items[kAddTableData_Count].Word(), 25u);
  EXPECT_DOUBLE_EQ(items[kAddTableData_Seconds].Number(), 2.5);
}

TEST_F(TableAndParameterDialogsTest, RemoveTableDataHandsBackTheChoiceAndCancelChangesNothing) {
  std::array<DlgItem, kRemoveTableDataItems> items{};
  items[kRemoveTableData_Choice] = DlgItem_Make(kDlgItem_ButtonGroup, 3, 1);
  items[kRemoveTableData_Table] = DlgItem_Make(kDlgItem_Object, 0);

  WhenOpen<TableRemoveDlg>([](TableRemoveDlg* dialog) {
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog->controlById(1366))->isChecked());
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty());
    Click(dialog, 1367);
    Click(dialog, kWinID_Cancel);
  });
  // Cancel answers 0 but does not roll the record back: the click on 1367 had already stored 1
  // there.
  EXPECT_EQ(OS_InvokeDialog(kRemoveTableDataDialogType, items.data(), nullptr, kRemoveTableDataHelp, 1), 0);
  EXPECT_EQ(items[kRemoveTableData_Choice].Word(), 1u) << "the choice is written as it is made";

  // Back to the first choice, so the 1 found after the second run comes from that run's click and
  // not from the one before.
  items[kRemoveTableData_Choice].SetWord(0);
  WhenOpen<TableRemoveDlg>([](TableRemoveDlg* dialog) {
    Click(dialog, 1367);
    Click(dialog, kWinID_OK);
  });
  EXPECT_EQ(OS_InvokeDialog(kRemoveTableDataDialogType, items.data(), nullptr, kRemoveTableDataHelp, 1), 1);
  EXPECT_EQ(items[kRemoveTableData_Choice].Word(), 1u) << "Remove All Table Entries";
}

TEST_F(TableAndParameterDialogsTest, ANewParameterChoosesItsUnitsAndKeepsTheTypedDecimals) {
  Sketch_SetAngleUnit(0);
  // The dialog writes the name back into this buffer, so it has the full capacity and not just
  // room for the starting text.
  char16_t name[kParamDialogNameCapacity] = u"t";
  // No dialog would return -1 as a number of decimals, so the 3 expected later must have been
  // written by this one.
  int32_t precision = -1;
  WhenOpen<ParameterDlg>([](ParameterDlg* dialog) {
    auto* unit = qobject_cast<QLabel*>(dialog->controlById(1306));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Parameter"));
    EXPECT_THAT(Test_LayoutFaults(dialog), ::testing::IsEmpty());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog->controlById(1266))->isChecked()) << "None";
    EXPECT_TRUE(dialog->controlById(1305)->isVisible());
    EXPECT_TRUE(unit->text().isEmpty());
    auto* nameEdit = qobject_cast<QLineEdit*>(dialog->controlById(1255));
    ASSERT_NE(nameEdit, nullptr);
    EXPECT_TRUE(nameEdit->hasFocus()) << "a new parameter's name gets the focus";
    Click(dialog, 1267);
    EXPECT_EQ(unit->text(), QStringLiteral("radians"));
    // The unit changes while the dialog is open. Clicking the button that is already chosen must
    // read it afresh, so the word goes from radians to degrees.
    Sketch_SetAngleUnit(1);
    Click(dialog, 1267);
    EXPECT_EQ(unit->text(), QStringLiteral("degrees"));
    Click(dialog, 1266);
    EXPECT_TRUE(unit->text().isEmpty());
    // The click before this cleared the unit word; choosing the angle again means OK is pressed
    // with units other than the starting ones.
    Click(dialog, 1267);

    // Seven keystrokes end as one character: once the closing brace is typed, the name in braces
    // is replaced by the Greek letter, U+03B1.
    Retype(nameEdit, "{alpha}");
    EXPECT_EQ(nameEdit->text(), QString(QChar(0x03B1)));
    ASSERT_NE(dialog->ValueEdit(), nullptr);
    Retype(dialog->ValueEdit(), "2.125");
    Click(dialog, kWinID_OK);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(Param_InvokeEditParamDlg(kNullMemRef, nullptr, name, &precision, 0), 1);
  // "2.125" has three digits after the point, and that number of digits is what comes back.
  EXPECT_EQ(precision, 3);
  EXPECT_EQ(std::u16string(name), u"\u03B1");
  // The angle unit is shared by the whole program, so it is reset for the tests that follow.
  Sketch_SetAngleUnit(0);
}

TEST_F(TableAndParameterDialogsTest, AnExistingParametersDialogLosesItsUnitsAndIsShortenedByThem) {
  constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;
  char16_t name[kParamDialogNameCapacity] = u"a";
  const char16_t* title = u"Edit Parameter Value";
  // Built by hand so that the flags of each control are known; entries not set below stay zero.
  DlgControl record[kParamDialogControls] = {};
  record[kParamDialog_Value] = {kDlgControl_Number, kShown, 0, {}, 0, 0};
  record[kParamDialog_Value].value.number = 1.5;
  // The record keeps a pointer to the name and no copy, so the array has to outlive the dialog.
  record[kParamDialog_Name] = {kDlgControl_TextBuffer, kShown, 0, {}, kParamDialogNameCapacity, 0};
  record[kParamDialog_Name].value.buffer = name;
  // Flags of 0 make the units neither enabled nor visible. This is what takes the group out of the
  // dialog and shortens it; the index 2 set next must survive although its buttons are never
  // shown.
  record[kParamDialog_Units] = {kDlgControl_RadioGroup, 0, 0, {}, 2, 0};
  record[kParamDialog_Units].value.index = 2;
  record[kParamDialog_Title] = {kDlgControl_StaticText, 0, 0, {}, 0, 0};
  record[kParamDialog_Title].value.text = title;
  // Two decimals, which is why 1.5 is shown as "1.50".
  record[kParamDialog_Precision] = {kDlgControl_Integer, kShown, 0, {}, 5, 0};
  record[kParamDialog_Precision].value.index = 2;
  record[kParamDialog_NameFirst] = {kDlgControl_Check, 0, 0, {}, 1, 0};

  WhenOpen<ParameterDlg>([](ParameterDlg* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Parameter Value"));
    QWidget* group = dialog->controlById(1305);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isVisible());
    for (const int32_t id : {1266, 1267, 1268}) EXPECT_FALSE(dialog->controlById(id)->isVisible()) << id;
    EXPECT_EQ(dialog->height(), dialog->TemplateSize().height() - group->height());
    // The place the template gives OK, converted from dialog units to pixels. All three buttons
    // share that row, so each must sit above it by exactly the height of the hidden group.
    const QRect ok = dialog->MapDialogRect(142, 71, 50, 14);
    for (const int32_t id : {kWinID_OK, kWinID_Cancel, kWinID_Help})
      EXPECT_EQ(dialog->controlById(id)->y(), ok.y() - group->height()) << id;
    EXPECT_TRUE(dialog->ValueEdit()->hasFocus()) << "the value gets the focus";
    EXPECT_EQ(dialog->ValueEdit()->text(), QStringLiteral("1.50")) << "shown with the parameter's decimals";
    Click(dialog, kWinID_OK);
  });
  // Asks for type 11 directly, without Param_InvokeEditParamDlg, so the dialog gets the record
  // exactly as it was built above.
  EXPECT_EQ(OS_InvokeDialog(11, record, nullptr, 44, 1), 1);
  EXPECT_EQ(record[kParamDialog_Units].value.index, 2) << "the units stay";
  EXPECT_DOUBLE_EQ(record[kParamDialog_Value].value.number, 1.5);
}

}  // namespace
