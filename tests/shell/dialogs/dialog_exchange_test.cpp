// The exchange of control entries with the controls of a dialog: each kind in both
// directions, disabled controls never read, the entry's flags on every control of it, the
// text buffer's bounds, string handles replaced only when the text changed, and typed numbers
// refused with the user told and the entry kept.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <array>
#include <cstring>
#include <numbers>
#include <string>

#include "porvane/memory/gmem.h"
#include "shell/dialogs/dialog_exchange.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/smart_edit.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Passes single DlgControl entries through Dialog_ExchangeControl against a real, shown dialog. A
// test builds an entry with Entry, lets Load fill the control from it, changes the control as a
// user would, and lets Save read it back; dx.save gives the direction. The fixture owns the
// dialog, so a test starts with fresh controls, but inside a test the controls keep what earlier
// steps left in them. Message boxes and assertions are collected by the test support and taken out
// by the step that expects them, so that the next check starts from none.
constexpr int32_t kRadio = 1300;  // three buttons: 1300-1302
constexpr int32_t kCheck = 1310;
constexpr int32_t kPush = 1311;
constexpr int32_t kList = 1312;
constexpr int32_t kCombo = 1313;
constexpr int32_t kStatic = 1314;
constexpr int32_t kSlider = 1315;
constexpr int32_t kInteger = 1316;
constexpr int32_t kNumber = 1317;
constexpr int32_t kSmart = 1318;
constexpr int32_t kText = 1319;
constexpr int32_t kNotation = 1320;
constexpr std::array kControls = {
    Win_TemplateControl{kRadio, Win_ControlKind::RadioButton, u"A", 7, 7, 30, 10, kWinStyle_Group},
    Win_TemplateControl{kRadio + 1, Win_ControlKind::RadioButton, u"B", 40, 7, 30, 10},
    Win_TemplateControl{kRadio + 2, Win_ControlKind::RadioButton, u"C", 73, 7, 30, 10},
    Win_TemplateControl{kCheck, Win_ControlKind::ThreeStateBox, u"Check", 7, 20, 50, 10},
    Win_TemplateControl{kPush, Win_ControlKind::PushButton, u"Push", 60, 20, 40, 12},
    Win_TemplateControl{kList, Win_ControlKind::ListBox, u"", 7, 34, 50, 30},
    Win_TemplateControl{kCombo, Win_ControlKind::DropList, u"", 60, 34, 50, 12},
    Win_TemplateControl{kStatic, Win_ControlKind::Static, u"", 7, 68, 80, 8},
    Win_TemplateControl{kSlider, Win_ControlKind::Slider, u"", 7, 80, 80, 12},
    Win_TemplateControl{kInteger, Win_ControlKind::Edit, u"", 7, 96, 40, 12},
    Win_TemplateControl{kNumber, Win_ControlKind::Edit, u"", 50, 96, 40, 12},
    Win_TemplateControl{kSmart, Win_ControlKind::Edit, u"", 93, 96, 40, 12},
    Win_TemplateControl{kText, Win_ControlKind::Edit, u"", 7, 112, 100, 12},
    Win_TemplateControl{kNotation, Win_ControlKind::Custom, u"", 110, 112, 25, 12},
};
constexpr Win_DialogTemplate kTemplate{961, u"Exchange", 140, 130, kControls};

// The usual flags. Tests that leave out one of the two bits look at what that bit alone does.
constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// The maximum comes before the minimum: Entry(kDlgControl_Integer, 20, 5) is the range 5 to 20.
// What the maximum means depends on the kind: the last index for the three radio buttons (2), the
// size in UTF-16 units, terminator included, for a text buffer. The entry starts zeroed, so a
// value that is not set reads as 0 or null.
DlgControl Entry(uint32_t type, int32_t maximum = 0, int32_t minimum = 0, uint16_t flags = kShown) {
  DlgControl entry{};
  entry.type = type;
  entry.flags = flags;
  entry.maximum = maximum;
  entry.minimum = minimum;
  return entry;
}

class ExchangeDialog : public CFGXDialog {
 public:
  ExchangeDialog() : CFGXDialog(kTemplate, nullptr) {
    auto* list = qobject_cast<QListWidget*>(controlById(kList));
    // Three items here and in the combo box make the indexes 0 to 2 valid, which matches the
    // maximum of 2 in the entries used with them.
    list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    auto* combo = qobject_cast<QComboBox*>(controlById(kCombo));
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // The numeric edit and the notation button are attached to controls the template has already
    // created, so this can only follow the base constructor.
    smart = AttachSmartEdit(kSmart, nullptr, false);
    notation = CMfsButton::FromDlgItem(controlById(kNotation));
  }
  // Load and Save compare this count before and after an exchange. Changes a test makes directly
  // on a control may raise it too, but they fall outside that span. The command still goes on to
  // the base class.
  bool OnCommand(int32_t id, int32_t code) override {
    // Changes only: disabling the control with the focus moves the focus, which is told.
    if (code == kWinEN_Change || code == kWinBN_Clicked || code == kWinTBN_Scroll) ++commands;
    return CFGXDialog::OnCommand(id, code);
  }
  template <class T>
  T* Get(int32_t id) {
    // Gives null when the control is missing or of another class; the tests use the result
    // unchecked, so T must fit the template's kind.
    return qobject_cast<T*>(controlById(id));
  }
  SmartEdit* smart = nullptr;
  CMfsButton* notation = nullptr;
  int commands = 0;
};

class DialogExchangeTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    dialog.show();
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on an
    // exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  // Neither direction notifies the dialog: its own exchange is no change of the user's.
  bool Load(int32_t id, DlgControl& entry) {
    const int commands = dialog.commands;
    DataExchange dx{false};
    // The first flag is the opposite of dx.save: true while filling the controls, false in Save.
    const bool result = Dialog_ExchangeControl(&dialog, id, &entry, true, true, dx);
    EXPECT_EQ(dialog.commands, commands) << id;
    return result;
  }
  // valueRequired matters for number fields: with false an emptied one is accepted, with true it
  // is refused.
  bool Save(int32_t id, DlgControl& entry, bool valueRequired = true) {
    const int commands = dialog.commands;
    DataExchange dx{true};
    const bool result = Dialog_ExchangeControl(&dialog, id, &entry, false, valueRequired, dx);
    // The result and dx.failed must tell the same story, for refusals and successes alike.
    EXPECT_EQ(dx.failed, !result) << "a refusal fails the exchange";
    EXPECT_EQ(dialog.commands, commands) << id;
    return result;
  }
  ExchangeDialog dialog;
};

TEST_F(DialogExchangeTest, EachKindFillsItsControlAndReadsItBack) {
  DlgControl radio = Entry(kDlgControl_RadioGroup, 2);
  radio.value.index = 1;
  Load(kRadio, radio);
  EXPECT_TRUE(dialog.Get<QRadioButton>(kRadio + 1)->isChecked());
  // Checking the third button unchecks the second, as the group is exclusive, so Save finds index
  // 2.
  dialog.Get<QRadioButton>(kRadio + 2)->setChecked(true);
  Save(kRadio, radio);
  EXPECT_EQ(radio.value.index, 2);

  DlgControl check = Entry(kDlgControl_Check, 1);
  // 2 is the mixed state, though the entry's maximum is 1. It does not survive the round trip: the
  // box shows it, and Save gives 1.
  check.value.index = 2;
  Load(kCheck, check);
  EXPECT_EQ(dialog.Get<QCheckBox>(kCheck)->checkState(), Qt::PartiallyChecked);
  Save(kCheck, check);
  EXPECT_EQ(check.value.index, 1) << "a mixed box reads as set";

  for (const int32_t id : {kList, kCombo}) {
    DlgControl list = Entry(id == kList ? kDlgControl_List : kDlgControl_Combo, 2);
    list.value.index = 2;
    Load(id, list);
    // Overwritten between the two calls, so that the 2 checked below can only have come from the
    // control.
    list.value.index = 0;
    Save(id, list);
    EXPECT_EQ(list.value.index, 2) << id;
  }

  // The slider takes its range from the entry, here 10 to 40, as well as its position.
  DlgControl slider = Entry(kDlgControl_Integer, 40, 10);
  slider.value.index = 25;
  Load(kSlider, slider);
  EXPECT_EQ(dialog.Get<QSlider>(kSlider)->minimum(), 10);
  EXPECT_EQ(dialog.Get<QSlider>(kSlider)->maximum(), 40);
  dialog.Get<QSlider>(kSlider)->setValue(31);
  Save(kSlider, slider);
  EXPECT_EQ(slider.value.index, 31);

  DlgControl number = Entry(kDlgControl_Number);
  // A number field holds an expression, not just digits: pi/2 is written with the sign for pi, and
  // "1/4" is worked out when read. 0.25 is exact in binary, so a plain comparison will do.
  number.value.number = std::numbers::pi / 2;
  Load(kNumber, number);
  EXPECT_EQ(dialog.Get<QLineEdit>(kNumber)->text(), QString::fromUtf16(u"\u03C0/2"));
  dialog.Get<QLineEdit>(kNumber)->setText(QStringLiteral("1/4"));
  Save(kNumber, number);
  EXPECT_EQ(number.value.number, 0.25);

  number.value.number = 2.5;
  Load(kSmart, number);
  EXPECT_EQ(dialog.smart->text(), QStringLiteral("2.5"));
  // The keys land behind the loaded text and make "2.5*2", which Save works out to 5.
  QTest::keyClicks(dialog.smart, QStringLiteral("*2"));
  Save(kSmart, number);
  EXPECT_EQ(number.value.number, 5.0);
}

TEST_F(DialogExchangeTest, DisabledControlsAreNeverRead) {
  struct Case {
    uint32_t type;
    int32_t id;
  };
  // The integer and number kinds come twice because two sorts of control take them: a slider or a
  // plain edit, and a plain or a numeric edit.
  const Case cases[] = {{kDlgControl_RadioGroup, kRadio}, {kDlgControl_Check, kCheck},
                        {kDlgControl_List, kList},        {kDlgControl_Combo, kCombo},
                        {kDlgControl_Integer, kSlider},   {kDlgControl_Integer, kInteger},
                        {kDlgControl_Number, kNumber},    {kDlgControl_Number, kSmart}};
  for (const Case& c : cases) {
    DlgControl entry = Entry(c.type, 2, 0, kDlgControlFlag_Visible);
    Load(c.id, entry);
    EXPECT_FALSE(dialog.controlById(c.id)->isEnabledTo(&dialog)) << "flag bit 0 disables";
    // memcmp looks at the whole entry, not just the value in use, so both copies must be written
    // in the same way: first the index, then the number for the number kind.
    DlgControl before = entry;
    before.value.index = 1;
    entry.value.index = 1;
    if (c.type == kDlgControl_Number) entry.value.number = before.value.number = 1.5;
    // Both texts would be refused if they were read: "12abc" is no integer, and an empty number
    // field fails when a value is required. Save returning true, with no message box after the
    // loop, shows that they were not looked at.
    dialog.Get<QLineEdit>(kInteger)->setText(QStringLiteral("12abc"));
    dialog.Get<QLineEdit>(kNumber)->setText(QString());
    EXPECT_TRUE(Save(c.id, entry)) << c.id;
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0) << c.id;
  }
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  // A radio group counts as enabled while any of its buttons is.
  DlgControl radio = Entry(kDlgControl_RadioGroup, 2);
  // The buttons' own state decides here, since this entry is not loaded first. The value starts at
  // 0, so a Save that asked the first button alone would skip the group and leave 0 instead of 2.
  dialog.Get<QRadioButton>(kRadio)->setEnabled(false);
  dialog.Get<QRadioButton>(kRadio + 1)->setEnabled(false);
  dialog.Get<QRadioButton>(kRadio + 2)->setEnabled(true);
  dialog.Get<QRadioButton>(kRadio + 2)->setChecked(true);
  Save(kRadio, radio);
  EXPECT_EQ(radio.value.index, 2);
}

TEST_F(DialogExchangeTest, TheFlagsDriveEveryButtonOfAGroupAndNothingCheckedKeepsTheValue) {
  // Enabled without visible: the buttons must be hidden, the third as well as the first.
  DlgControl radio = Entry(kDlgControl_RadioGroup, 2, 0, kDlgControlFlag_Enabled);
  radio.value.index = 5;  // no such button: none is checked
  Load(kRadio, radio);
  for (int32_t i = 0; i < 3; ++i) {
    auto* button = dialog.Get<QRadioButton>(kRadio + i);
    EXPECT_FALSE(button->isChecked()) << i;
    EXPECT_TRUE(button->isHidden()) << i;
  }
  // The reverse case: visible but disabled, so the buttons that were just hidden must come back.
  radio.flags = kDlgControlFlag_Visible;
  Load(kRadio, radio);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(dialog.Get<QRadioButton>(kRadio + i)->isHidden()) << i;
    EXPECT_FALSE(dialog.Get<QRadioButton>(kRadio + i)->isEnabled()) << i;
  }
  // Enabled again, so that Save does look at the group. The 5 then stays because no button is
  // checked, not because the group was skipped.
  radio.flags = kShown;
  Load(kRadio, radio);
  Save(kRadio, radio);
  EXPECT_EQ(radio.value.index, 5) << "with no button checked the value stays";
  // The group stays exclusive for the user.
  QTest::mouseClick(dialog.Get<QRadioButton>(kRadio), Qt::LeftButton);
  // The first click has checked the first button; the second must take that away, even after the
  // group has been left with nothing checked.
  QTest::mouseClick(dialog.Get<QRadioButton>(kRadio + 1), Qt::LeftButton);
  EXPECT_FALSE(dialog.Get<QRadioButton>(kRadio)->isChecked());
}

TEST_F(DialogExchangeTest, ButtonsAndStaticTextsAreShownButNeverRead) {
  DlgControl push = Entry(kDlgControl_Check, 1);
  push.value.index = 1;
  Load(kPush, push);
  push.value.index = 0;
  Save(kPush, push);
  EXPECT_EQ(push.value.index, 0);

  DlgControl shown = Entry(kDlgControl_StaticText);
  shown.value.text = u"Length: 3 cm";
  Load(kStatic, shown);
  EXPECT_EQ(dialog.Get<QLabel>(kStatic)->text(), QStringLiteral("Length: 3 cm"));

  // The same label also takes a text buffer entry. From an edit control that kind would be written
  // back; from a label it must not be.
  char16_t buffer[8] = u"label";
  DlgControl text = Entry(kDlgControl_TextBuffer, 8);
  text.value.buffer = buffer;
  Load(kStatic, text);
  dialog.Get<QLabel>(kStatic)->setText(QStringLiteral("changed"));
  Save(kStatic, text);
  EXPECT_EQ(std::u16string(buffer), u"label") << "a static control is not read back";
}

TEST_F(DialogExchangeTest, ATextBufferIsReadWithinItsSizeAndKeepsItsTerminator) {
  struct Case {
    const char16_t* typed;
    int32_t maximum;
    const char16_t* read;
  };
  // The maximum counts the terminator, so 4 leaves room for three UTF-16 units. U+1D465 takes two:
  // "ab" and the pair make four, one too many, and the pair is dropped whole rather than cut in
  // half; "a" and the pair make three and fit.
  const Case cases[] = {
      {u"abcdef", 4, u"abc"},
      {u"abc", 4, u"abc"},
      {u"ab\U0001D465", 4, u"ab"},  // the pair would not fit whole
      {u"a\U0001D465", 4, u"a\U0001D465"},
  };
  for (const Case& c : cases) {
    // Six units are filled but at most 4 are offered, so buffer[4] shows a write past the limit.
    // As no unit is zero beforehand, the string comparison also relies on Save writing the
    // terminator.
    char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    DlgControl text = Entry(kDlgControl_TextBuffer, c.maximum);
    text.value.buffer = buffer;
    dialog.Get<QLineEdit>(kText)->setText(QString::fromUtf16(c.typed));
    Save(kText, text);
    EXPECT_EQ(std::u16string(buffer), c.read);
    EXPECT_EQ(buffer[c.maximum], u'#') << "nothing is written past the buffer";
  }
}

TEST_F(DialogExchangeTest, AStringHandleIsReplacedOnlyWhenItsTextChanged) {
  // The handle is null at first, which loads as an empty field.
  DlgControl block = Entry(kDlgControl_TextBlock);
  Load(kText, block);
  EXPECT_EQ(dialog.Get<QLineEdit>(kText)->text(), QString());
  Save(kText, block);
  EXPECT_EQ(block.value.handle, kNullMemRef) << "no handle and no text: unchanged";

  dialog.Get<QLineEdit>(kText)->setText(QStringLiteral("Point A"));
  Save(kText, block);
  const MemRef first = block.value.handle;
  ASSERT_NE(first, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(first)), u"Point A");
  // Seven characters and the terminator, so 8 units.
  EXPECT_EQ(GMem_GetHandleSize(first), 8u * sizeof(char16_t));
  Load(kText, block);
  Save(kText, block);
  EXPECT_EQ(block.value.handle, first) << "the same text keeps its handle";

  // A refused block leaves the old text and fails the exchange, with no message.
  dialog.Get<QLineEdit>(kText)->setText(QStringLiteral("B"));
  // Makes the next memory request fail, which Save needs for the new text. It must be back at 0
  // before Save is tried again.
  gMemStressCountdown = 1;
  EXPECT_FALSE(Save(kText, block));
  gMemStressCountdown = 0;
  EXPECT_EQ(block.value.handle, first);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  // The field still holds "B" after the failure, so simply repeating the call is enough.
  Save(kText, block);
  EXPECT_NE(block.value.handle, first);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(block.value.handle)), u"B");
  // The entry does not release its handle; whoever holds the entry must, here the test.
  GMem_DisposeHandle(block.value.handle);
}

TEST_F(DialogExchangeTest, AnIntegerFieldRefusesWhatIsNotANumberInItsRange) {
  auto* edit = dialog.Get<QLineEdit>(kInteger);
  DlgControl integer = Entry(kDlgControl_Integer, 20, 5);
  integer.value.index = 8;
  Load(kInteger, integer);
  EXPECT_EQ(edit->text(), QStringLiteral("8"));

  edit->clear();
  // Succeeds although Save asks for a value by default; an empty number field is refused in that
  // case.
  EXPECT_TRUE(Save(kInteger, integer));
  EXPECT_EQ(integer.value.index, 8) << "an empty field keeps its value";
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  struct Case {
    const char* typed;
    const char* shown;
    int32_t stored;
  };
  // Text that is no number brings back the old 8. A number out of range is moved to the nearer
  // limit in both the field and the entry (31 to 20, 2 to 5), yet the exchange still fails and the
  // user is told. " 17" is accepted, and its leading space stays in the field.
  const Case cases[] = {{"12abc", "8", 8}, {"31", "20", 20}, {"2", "5", 5}, {" 17", " 17", 17}};
  for (const Case& c : cases) {
    // Set anew for each case, as the out-of-range ones write a limit into the entry.
    integer.value.index = 8;
    edit->setText(QString::fromLatin1(c.typed));
    const bool inRange = c.stored == 17;
    EXPECT_EQ(Save(kInteger, integer), inRange) << c.typed;
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(integer.value.index, c.stored) << c.typed;
    const auto boxes = TestReports_TakeMessageBoxes();
    // Fatal, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), inRange ? 0u : 1u) << c.typed;
    if (!inRange) {
      EXPECT_EQ(boxes[0].title, u"Value Needed");
      EXPECT_EQ(boxes[0].message, u"Please type a value between 5 and 20.");
    }
  }
}

TEST_F(DialogExchangeTest, AnEmptiedNumberFieldIsRefusedWhenAValueIsRequired) {
  auto* edit = dialog.Get<QLineEdit>(kNumber);
  DlgControl number = Entry(kDlgControl_Number);
  number.value.number = 1.5;
  Load(kNumber, number);
  edit->clear();
  EXPECT_TRUE(Save(kNumber, number, false)) << "an optional field may stay empty";
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  // Nothing at all and an unfinished expression are treated alike.
  for (const QString& typed : {QString(), QStringLiteral("2+")}) {
    edit->setText(typed);
    EXPECT_FALSE(Save(kNumber, number));
    EXPECT_EQ(number.value.number, 1.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1.5")) << "the old value comes back";
    // The restored text is selected, so that the user's next typing replaces it.
    EXPECT_EQ(edit->selectedText(), edit->text());
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, u"Please type a valid number.");
  }

  // A numeric edit tells its own message and the entry keeps its value.
  number.value.number = 3;
  Load(kSmart, number);
  dialog.smart->setText(QStringLiteral("3*"));
  EXPECT_FALSE(Save(kSmart, number));
  EXPECT_EQ(number.value.number, 3);
  const auto boxes = TestReports_TakeMessageBoxes();
  // Exactly one box: the numeric edit's own message stands in place of the one a plain number
  // field gives, not beside it.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, u"Please enter a valid expression.");
}

TEST_F(DialogExchangeTest, ANotationButtonShowsACopyOfTheTree) {
  // The test owns this tree and disposes of it at the end. It keeps its own variable for that,
  // because the entry's handle is set to null on the way.
  const MemRef tree = MFS_NewTextNodeA("x+1", 3, kNullMemRef);
  DlgControl notation = Entry(kDlgControl_Notation);
  notation.value.handle = tree;
  Load(kNotation, notation);
  ASSERT_NE(dialog.notation->Tree(), kNullMemRef);
  EXPECT_NE(dialog.notation->Tree(), tree) << "the record keeps its own tree";
  // The button holds a different tree by now, so an unchanged handle shows that Save does not take
  // the button's copy into the record.
  Save(kNotation, notation);
  EXPECT_EQ(notation.value.handle, tree);
  // A null handle empties the button instead of leaving the former notation in it.
  notation.value.handle = kNullMemRef;
  Load(kNotation, notation);
  EXPECT_EQ(dialog.notation->Tree(), kNullMemRef);
  MFS_DisposeSubexpression(tree);
}

TEST_F(DialogExchangeTest, ObjectTextWarnsAndOtherKindsAndMissingControlsDoNothing) {
  DlgControl text = Entry(kDlgControl_ObjectText);
  // The warning is an assertion report, not a failure: the exchange still returns true.
  EXPECT_TRUE(Load(kText, text));
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Dialog_ExchangeControl cannot display gobj text until it knows about math formatting.");
  // These kinds carry nothing to exchange here, so both directions simply succeed.
  for (const uint32_t kind : {kDlgControl_Drawn, kDlgControl_ColorButton, kDlgControl_StyleButton}) {
    DlgControl entry = Entry(kind);
    EXPECT_TRUE(Load(kText, entry));
    EXPECT_TRUE(Save(kText, entry));
  }
  DlgControl entry = Entry(kDlgControl_Check, 1);
  // The template has neither id, so there is no control to find; that counts as success and does
  // not stop the exchange.
  EXPECT_TRUE(Load(0, entry));
  EXPECT_TRUE(Save(4711, entry));
}

}  // namespace
