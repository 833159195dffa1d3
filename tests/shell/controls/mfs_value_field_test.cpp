// The value field: the edit and the object window swap with the record's object, the focus
// stays on the field, typing on the object turns into typing a number, a value is there only
// for an object or a number, and the edit is tinted only while it has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <array>

#include "gobjdefs/constraint_table.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/mfs_value_field.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Runs a CMfsValueField over a two-entry record, a number in the first entry and an object handle
// in the second, on a dialog built from a template. Each test changes the record or the edit's
// text, calls into the field, and then looks at which widget is shown, where the focus is and what
// the record holds. Writing to the record does not move the widgets by itself: SyncDisplay has to
// follow before the display matches it.
constexpr int32_t kValueEdit = 1601;
constexpr int32_t kValueObject = 1602;
constexpr int32_t kOther = 1603;
// The first two controls share one rectangle because only one of them is shown at a time. The
// third sits below them and only serves to take the focus away.
constexpr std::array kControls = {
    Win_TemplateControl{kValueEdit, Win_ControlKind::Edit, u"", 7, 7, 60, 12},
    Win_TemplateControl{kValueObject, Win_ControlKind::Custom, u"", 7, 7, 60, 12},
    Win_TemplateControl{kOther, Win_ControlKind::Edit, u"", 7, 24, 60, 12},
};
constexpr Win_DialogTemplate kTemplate{990, u"Plot Point", 80, 44, kControls};

class ValueFieldTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    entries[0].type = kDlgControl_Number;
    entries[0].value.number = 1.5;
    entries[1].type = kDlgControl_ObjectText;
    dialog = std::make_unique<CFGXDialog>(kTemplate, nullptr);
    // The field works on the entries array in place: the tests write to it after this point and
    // read back what the field changed.
    field = std::make_unique<CMfsValueField>(dialog->controlById(kValueEdit), dialog->controlById(kValueObject),
                                             entries);
    dialog->show();
    // The focus checks need an exposed and active window, and both states arrive through the event
    // loop, so they are waited for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  void TearDown() override {
    // The field was handed widgets that belong to the dialog, so it goes first.
    field.reset();
    dialog.reset();
    KindsTest::TearDown();
  }
  GObj Length() {
    Sketch_SetDistanceUnit(1);
    return Build(LengthM_C, {Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)})});
  }
  // The edit's background, drawn.
  QRgb EditBackground() {
    // The sample is 4 pixels in from the right edge at half height, which a short text such as 1.5
    // does not reach, so it reads background and not a glyph.
    const QImage image = field->Edit()->grab().toImage();
    return image.pixel(image.width() - 4, image.height() / 2);
  }

  MFSMeasuringDouble fonts;
  DlgControl entries[2]{};
  std::unique_ptr<CFGXDialog> dialog;
  std::unique_ptr<CMfsValueField> field;
};

TEST_F(ValueFieldTest, TheFieldShowsTheNumberOrTheObjectAndKeepsTheFocus) {
  field->SyncDisplay();
  EXPECT_FALSE(field->ShowsObject());
  EXPECT_EQ(field->GetActiveControl(), field->Edit());
  EXPECT_TRUE(field->Edit()->isVisible());
  EXPECT_FALSE(field->Notation()->isVisible());
  EXPECT_EQ(field->Edit()->text(), QStringLiteral("1.5"));
  field->SetFocus();
  EXPECT_TRUE(field->HasFocus());
  // Taking the focus selects the whole number.
  EXPECT_EQ(field->Edit()->selectedText(), QStringLiteral("1.5"));

  entries[1].value.handle = Length();
  field->SyncDisplay();
  EXPECT_TRUE(field->ShowsObject());
  EXPECT_EQ(field->GetActiveControl(), field->Notation());
  EXPECT_FALSE(field->Edit()->isVisible());
  EXPECT_FALSE(field->Edit()->isEnabled());
  EXPECT_TRUE(field->Notation()->isVisible());
  EXPECT_NE(field->Notation()->Tree(), kNullMemRef);
  EXPECT_TRUE(field->Edit()->text().isEmpty());
  EXPECT_TRUE(field->HasFocus()) << "the focus moves to the part shown";
  EXPECT_TRUE(field->HasValue());
  QRect rect;
  field->GetRectInParent(&rect);
  EXPECT_EQ(rect, field->HomeRect());

  field->Clear();
  // Clear zeroes the handle in the record at once; the edit is looked for only after the next
  // SyncDisplay.
  EXPECT_EQ(entries[1].value.handle, 0u);
  field->SyncDisplay();
  EXPECT_EQ(field->GetActiveControl(), field->Edit());
  // This asks the edit itself, since the field's HasFocus is true for either part.
  EXPECT_TRUE(Wnd_HasFocus(field->Edit()));
}

TEST_F(ValueFieldTest, TypingOnTheObjectDropsItForTheTypedNumber) {
  entries[1].value.handle = Length();
  field->SyncDisplay();
  field->BeginTyping(u'7');
  // No SyncDisplay comes between: BeginTyping zeroes the handle, swaps the widgets and puts the
  // character in with the caret behind it.
  EXPECT_FALSE(field->ShowsObject());
  EXPECT_EQ(entries[1].value.handle, 0u);
  EXPECT_EQ(field->Edit()->text(), QStringLiteral("7"));
  EXPECT_EQ(field->Edit()->cursorPosition(), 1);

  entries[1].value.handle = Length();
  field->SyncDisplay();
  field->BeginTyping(u'q');
  EXPECT_FALSE(field->ShowsObject()) << "a character the edit refuses still drops the object";
  EXPECT_TRUE(field->Edit()->text().isEmpty());
}

TEST_F(ValueFieldTest, AValueIsThereOnlyForANumberAndBadTextIsRefusedSilently) {
  field->SyncDisplay();
  struct Case {
    const char* text;
    bool hasValue;
  };
  // Empty text, a sum without its second term and an open bracket give no value, while 2/8 parses
  // to 0.25.
  for (const Case& c : {Case{"", false}, Case{"2+", false}, Case{"(", false}, Case{"2/8", true}}) {
    field->Edit()->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(field->HasValue(), c.hasValue) << c.text;
    DataExchange dx{true};
    field->GetValue(dx);
    // A refused text leaves the 1.5 that was in the record, so an unchanged number shows that
    // nothing was written.
    EXPECT_EQ(entries[0].value.number, c.hasValue ? 0.25 : 1.5) << c.text;
    entries[0].value.number = 1.5;
  }
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(ValueFieldTest, TheEditIsTintedOnlyWhileItHasTheFocus) {
  field->SyncDisplay();
  dialog->controlById(kOther)->setFocus();
  QTRY_VERIFY(!field->HasFocus());
  EXPECT_EQ(qRed(EditBackground()), 255);
  EXPECT_EQ(qGreen(EditBackground()), 255);
  QColor color;
  EXPECT_TRUE(field->OnCtlColor(field->Edit(), kWinCtlColor_Edit, &color));
  EXPECT_EQ(color, QColor(Qt::white));
  EXPECT_FALSE(field->OnCtlColor(field->Edit(), 6, &color)) << "a static's colours are the dialog's";
  // The notification code is the right one here, but the control is not the field's own edit, so
  // the colour is left to others.
  EXPECT_FALSE(field->OnCtlColor(dialog->controlById(kOther), kWinCtlColor_Edit, &color));

  field->SetFocus();
  QTRY_VERIFY(field->HasFocus());
  const QRgb tinted = EditBackground();
  EXPECT_EQ(qRed(tinted), 0xFF);
  // Green and blue drop from 255 to 208 while red stays full, which the two checks for 255 above
  // tell apart from plain white.
  EXPECT_EQ(qGreen(tinted), 0xD0);
  EXPECT_EQ(qBlue(tinted), 0xD0);
}

}  // namespace
