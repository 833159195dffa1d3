// A dialog of the program from its template to the core: the core opens it by type through
// OS_InvokeDialog, the user types and clicks through its real controls and presses OK, and
// the record the core gets back holds what was entered (Cancel leaves it as it was).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <array>
#include <string>

#include "porvane/os/os_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/fgx_dialog.h"
#include "support/test_reports.h"

namespace {

constexpr int32_t kLabelEdit = 1101;
constexpr int32_t kShowBox = 1102;
constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Label:", 7, 9, 30, 8},
    Win_TemplateControl{kLabelEdit, Win_ControlKind::Edit, u"", 40, 7, 100, 12},
    Win_TemplateControl{kShowBox, Win_ControlKind::CheckBox, u"&Show labels", 7, 26, 80, 10},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 50, 44, 40, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 100, 44, 40, 14},
};
constexpr Win_DialogTemplate kTemplate{952, u"Label Objects", 147, 65, kControls};

// The core's side: a record of two entries and a change procedure that counts.
struct LabelRecord {
  char16_t label[64];
  int32_t show;
};
int gChanges = 0;
int LabelChanged(void*) {
  ++gChanges;
  return 0;  // the controls stay as the user has them
}

class LabelDialog : public CFGXDialog {
 public:
  explicit LabelDialog(const Win_DialogRequest& request)
      : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), request.flag,
                   request.parent) {}
  void DoDataExchange(DataExchange& dx) override {
    auto* record = static_cast<LabelRecord*>(Sheet());
    auto* edit = qobject_cast<QLineEdit*>(controlById(kLabelEdit));
    auto* box = qobject_cast<QCheckBox*>(controlById(kShowBox));
    if (dx.save) {
      const std::u16string text = edit->text().left(63).toStdU16String();
      std::copy(text.begin(), text.end(), record->label);
      record->label[text.size()] = 0;
      record->show = box->isChecked() ? 1 : 0;
    } else {
      edit->setText(QString::fromUtf16(record->label));
      box->setChecked(record->show != 0);
    }
  }
  bool OnCommand(int32_t id, int32_t code) override {
    // Each change of the check box reaches the core at once.
    if (id == kShowBox && code == kWinBN_Clicked && !InUpdateData()) ContentsChanged();
    return CFGXDialog::OnCommand(id, code);
  }
};

constexpr int32_t kType = 19;

class DialogInvokeTest : public testing::Test {
 protected:
  void SetUp() override {
    previousMaker = Win_FindDialogMaker(kType);
    Dialog_RegisterMaker<LabelDialog>(kType);
    main.setGeometry(100, 100, 640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    gChanges = 0;
  }
  void TearDown() override {
    Win_RegisterDialogMaker(kType, previousMaker);
    Win_SetMainWindow(previousMain);
  }
  // Plays the user's part on the dialog once it is up.
  template <class Action>
  static void WhenUp(Action action) {
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      action(dialog);
    });
  }

  Win_DialogMaker previousMaker;
  QWidget main;
  QWidget* previousMain = nullptr;
};

TEST_F(DialogInvokeTest, WhatTheUserEntersReachesTheCoresRecordOnOK) {
  LabelRecord record{u"A", 0};
  WhenUp([](QDialog* dialog) {
    auto* edit = qobject_cast<QLineEdit*>(Win_ControlById(dialog, kLabelEdit));
    EXPECT_EQ(edit->text(), QStringLiteral("A")) << "the controls show the record";
    QTRY_COMPARE(QApplication::focusWidget(), edit);  // the template's first control takes the focus
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QWidget* box = Win_ControlById(dialog, kShowBox);
    EXPECT_EQ(QApplication::focusWidget(), box) << "Tab goes on in template order";
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(OS_InvokeDialog(kType, &record, LabelChanged, 57, 0), 1);
  EXPECT_EQ(std::u16string(record.label), u"A1");
  EXPECT_EQ(record.show, 1);
  EXPECT_EQ(gChanges, 2) << "the check box's change, then OK's save";
}

TEST_F(DialogInvokeTest, CancelAndEscapeLeaveTheRecordAsItWas) {
  LabelRecord record{u"B", 1};
  WhenUp([](QDialog* dialog) {
    QTest::keyClicks(Win_ControlById(dialog, kLabelEdit), QStringLiteral("xyz"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(OS_InvokeDialog(kType, &record, LabelChanged, 57, 0), 0);
  EXPECT_EQ(std::u16string(record.label), u"B");
  EXPECT_EQ(gChanges, 0);
}

}  // namespace
