// The template builder: every kind becomes its control under its id, in tab order, with its
// style bits; a control replaced in place keeps its place in the Tab order (a drawn
// placeholder that took no focus lends its template place); radio buttons group by runs; a three-state box cycles as the system's does; and
// the controls report clicks, changes, choices and focus to OnCommand with their codes.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <array>
#include <utility>
#include <vector>

#include "port/dialogs/dialog_template.h"

namespace {

// Builds dialogs from constant templates and checks the widgets that come out: class, place, focus
// order, radio groups and notifications. The larger template below serves the tests of kinds,
// radio runs and notifications, while the replacement test has a small one of its own.
// RecordingDialog keeps a log of the id and code pairs that reach OnCommand and still lets the
// base class act on them; Noted searches that log after a test has worked a control. Controls are
// found by id, so the ids here must agree with those in the tests.
constexpr std::array kControls = {
    Win_TemplateControl{100, Win_ControlKind::Static, u"&Name:", 4, 4, 40, 8},
    Win_TemplateControl{101, Win_ControlKind::Edit, u"abc", 48, 4, 60, 12},
    Win_TemplateControl{102, Win_ControlKind::CheckBox, u"Show", 4, 20, 50, 10},
    Win_TemplateControl{103, Win_ControlKind::ThreeStateBox, u"Mixed", 60, 20, 50, 10},
    Win_TemplateControl{110, Win_ControlKind::RadioButton, u"A", 4, 34, 20, 10, kWinStyle_Group},
    Win_TemplateControl{111, Win_ControlKind::RadioButton, u"B", 28, 34, 20, 10},
    Win_TemplateControl{112, Win_ControlKind::RadioButton, u"C", 52, 34, 20, 10, kWinStyle_Group},
    Win_TemplateControl{120, Win_ControlKind::DropList, nullptr, 4, 48, 60, 40},
    Win_TemplateControl{121, Win_ControlKind::ListBox, nullptr, 70, 48, 60, 30},
    Win_TemplateControl{122, Win_ControlKind::Slider, nullptr, 4, 82, 60, 12},
    Win_TemplateControl{123, Win_ControlKind::GroupBox, u"Group", 0, 100, 130, 20},
    Win_TemplateControl{124, Win_ControlKind::Custom, nullptr, 4, 110, 20, 8, kWinStyle_Hidden},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 70, 124, 30, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 104, 124, 30, 14, kWinStyle_Disabled},
};
// The size is in dialog units and holds the buttons: Cancel ends at 104 + 30 = 134 of 140 across
// and 124 + 14 = 138 of 142 down.
constexpr Win_DialogTemplate kTemplate{901, u"Kinds", 140, 142, kControls};

class RecordingDialog : public Win_TemplateDialog {
 public:
  RecordingDialog() : Win_TemplateDialog(kTemplate, nullptr) {}
  bool OnCommand(int32_t id, int32_t code) override {
    // Noted before the base class acts, so the log has the entry even when the command ends the
    // dialog, as OK does.
    notes.emplace_back(id, code);
    return Win_TemplateDialog::OnCommand(id, code);
  }
  std::vector<std::pair<int32_t, int32_t>> notes;
};

// Looks for the pair anywhere in the log, whatever its position or number of repeats. A check
// therefore shows that a notification came at some point since the dialog was made, not that the
// last step caused it.
bool Noted(const RecordingDialog& d, int32_t id, int32_t code) {
  for (const auto& n : d.notes)
    if (n == std::make_pair(id, code)) return true;
  return false;
}

TEST(DialogTemplate, EachKindBecomesItsControlUnderItsIdInTemplateOrder) {
  RecordingDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kinds"));
  // Template measures are dialog units, so the expected pixels come from the dialog's own
  // conversion and hold for any font.
  EXPECT_EQ(dialog.size(), dialog.MapDialogRect(0, 0, 140, 142).size());
  EXPECT_TRUE(qobject_cast<QLabel*>(dialog.controlById(100)));
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.controlById(101))->text(), QStringLiteral("abc"));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.controlById(102)));
  EXPECT_TRUE(qobject_cast<QComboBox*>(dialog.controlById(120)));
  EXPECT_TRUE(qobject_cast<QListWidget*>(dialog.controlById(121)));
  EXPECT_TRUE(qobject_cast<QSlider*>(dialog.controlById(122)));
  EXPECT_TRUE(qobject_cast<QGroupBox*>(dialog.controlById(123)));
  EXPECT_TRUE(dialog.controlById(124)->isHidden());
  EXPECT_FALSE(dialog.controlById(kWinID_Cancel)->isEnabled());
  EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.controlById(kWinID_OK))->isDefault());
  // An id that the template lacks gives null, which is why the casts above can be used on the
  // result without a check just for ids known to be there.
  EXPECT_EQ(dialog.controlById(999), nullptr);
  EXPECT_EQ(Win_ControlById(dialog.controlById(123), 101), dialog.controlById(101)) << "found from a child";
  EXPECT_EQ(Win_ControlId(dialog.controlById(122)), 122);
  EXPECT_EQ(dialog.controlById(101)->geometry(), dialog.MapDialogRect(48, 4, 60, 12));
  // The label's mnemonic gives the focus to the edit that follows it.
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.controlById(100))->buddy(), dialog.controlById(101));
  // Tab order is template order.
  EXPECT_EQ(dialog.controlById(101)->nextInFocusChain(), dialog.controlById(102));
  // These are direct neighbours in Qt's focus chain, with no other widget between them, not merely
  // the next ones that take the focus.
  EXPECT_EQ(dialog.controlById(102)->nextInFocusChain(), dialog.controlById(103));
}

// A radio button with the group style starts a run and those after it join until the next such
// style: 110 starts one, 111 joins it, and 112 starts another.
TEST(DialogTemplate, RadioRunsGroupAndAThreeStateBoxCyclesCheckedThenMixed) {
  RecordingDialog dialog;
  auto* a = qobject_cast<QRadioButton*>(dialog.controlById(110));
  auto* b = qobject_cast<QRadioButton*>(dialog.controlById(111));
  auto* c = qobject_cast<QRadioButton*>(dialog.controlById(112));
  ASSERT_TRUE(a->group() && c->group());
  EXPECT_EQ(a->group(), b->group());
  EXPECT_NE(a->group(), c->group());
  // The button group uses the control ids as its button ids, so the checked button's id can be
  // read straight from the group.
  EXPECT_EQ(a->group()->id(b), 111);
  a->click();
  c->click();
  // Qt makes ungrouped radio buttons under one parent exclusive among themselves, so without
  // separate groups the click on C would have cleared A.
  EXPECT_TRUE(a->isChecked()) << "another group's click leaves this one alone";
  b->click();
  EXPECT_FALSE(a->isChecked());

  auto* box = qobject_cast<QCheckBox*>(dialog.controlById(103));
  std::vector<Qt::CheckState> states;
  for (int i = 0; i < 3; ++i) {
    box->click();
    states.push_back(box->checkState());
  }
  // Qt's own tristate box goes from unchecked to partially checked and then to checked. The
  // template's box has to change that order, with checked coming first.
  EXPECT_EQ(states, (std::vector<Qt::CheckState>{Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}));
}

TEST(DialogTemplate, ControlsReportTheirNotifications) {
  RecordingDialog dialog;
  dialog.show();
  // The focus notifications depend on real focus events, which need a window that is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.activateWindow();
  auto* edit = qobject_cast<QLineEdit*>(dialog.controlById(101));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_X);
  EXPECT_TRUE(Noted(dialog, 101, kWinEN_Change));
  EXPECT_TRUE(Noted(dialog, 101, kWinEN_SetFocus));
  qobject_cast<QCheckBox*>(dialog.controlById(102))->click();
  EXPECT_TRUE(Noted(dialog, 102, kWinBN_Clicked));
  // The edit loses the focus because another control takes it, and that is what makes it report
  // KillFocus.
  dialog.controlById(102)->setFocus();
  EXPECT_TRUE(Noted(dialog, 101, kWinEN_KillFocus));
  auto* combo = qobject_cast<QComboBox*>(dialog.controlById(120));
  // Qt opens no popup for an empty combo box, so without items there would be no DropDown to
  // report.
  combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
  combo->showPopup();
  EXPECT_TRUE(Noted(dialog, 120, kWinCBN_DropDown));
  combo->hidePopup();
  EXPECT_TRUE(Noted(dialog, 120, kWinCBN_CloseUp));
  // A value set from code is reported like a drag, so no mouse movement has to be simulated.
  qobject_cast<QSlider*>(dialog.controlById(122))->setValue(5);
  EXPECT_TRUE(Noted(dialog, 122, kWinTBN_Scroll));
  // The dialog must still be open here, so that the result checked below comes from Return and not
  // from an earlier step.
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_TRUE(Noted(dialog, kWinID_OK, kWinBN_Clicked)) << "Return presses the default button";
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DialogTemplate, AFocusableReplacementOfADrawnControlTakesItsTemplatePlaceInTheTabOrder) {
  // Static storage lets the constexpr template below refer to this row, as a constant expression
  // can't hold the address of an ordinary local.
  static constexpr std::array kRow = {
      Win_TemplateControl{201, Win_ControlKind::Edit, u"", 4, 4, 40, 12},
      Win_TemplateControl{202, Win_ControlKind::Custom, nullptr, 48, 4, 40, 12},
      Win_TemplateControl{203, Win_ControlKind::Custom, nullptr, 92, 4, 40, 12},
      Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 4, 24, 30, 14},
  };
  static constexpr Win_DialogTemplate kRowTemplate{902, u"Row", 140, 44, kRow};
  Win_TemplateDialog dialog(kRowTemplate, nullptr);
  QWidget* edit = dialog.controlById(201);
  QWidget* ok = dialog.controlById(kWinID_OK);
  // Made without a parent, as the notation windows are, then put in place.
  auto* first = new QPushButton();
  auto* second = new QPushButton();
  // The old widget is looked up by id just for the call. From then on the id leads to the
  // replacement, so a pointer to the placeholder should not be kept.
  ASSERT_TRUE(Win_ReplaceControl(dialog.controlById(202), first));
  ASSERT_TRUE(Win_ReplaceControl(dialog.controlById(203), second));
  EXPECT_EQ(dialog.controlById(202), first);
  // The next control that Tab stops at.
  auto next = [](QWidget* w) {
    // Steps at least once, so a widget is not its own successor, and passes over those that refuse
    // the focus, such as drawn controls. The chain is a ring, so the loop ends as long as one
    // widget in it takes the focus.
    do w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus);
    return w;
  };
  // The expected ring is 201, 202, 203, OK. Both replacements were created after the OK button, so
  // creation order alone would have put them behind it.
  EXPECT_EQ(next(edit), first);
  EXPECT_EQ(next(first), second);
  EXPECT_EQ(next(second), ok) << "not after the buttons";
}

}  // namespace
