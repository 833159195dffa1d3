// The numeric edit in a dialog: what typing and pasting leave in it, the value beside the
// text, integer-only fields, validation when the focus leaves, and the dialog told of each
// change exactly once at a time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <cmath>
#include <numbers>

#include "porvane/os/os_app.h"
#include "port/system/port_seams.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/smart_edit.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Types, pastes and sets values in a SmartEdit that has taken the place of a template edit, and
// compares its text, the value it hands out and the notices its dialog gets. Most tests go through
// Open, which attaches the edit, shows the dialog and gives the edit the focus. Beeps, message
// boxes and assertions are caught by test handlers and counted. Taking the caught reports also
// empties their list, so each check sees only what came since the one before.
constexpr int32_t kNumber = 1201;
constexpr int32_t kOther = 1202;
constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Value:", 7, 9, 30, 8},
    Win_TemplateControl{kNumber, Win_ControlKind::Edit, u"", 40, 7, 80, 12},
    Win_TemplateControl{kOther, Win_ControlKind::Edit, u"", 40, 24, 80, 12},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 80, 44, 40, 14},
};
constexpr Win_DialogTemplate kTemplate{960, u"Numbers", 130, 64, kControls};

// A dialog with a change procedure that counts how deep its notifications go.
class NumberDialog : public CFGXDialog {
 public:
  // The base is built before the members, so at this point value is only an address to pass on.
  NumberDialog() : CFGXDialog(kTemplate, &value, [this](void*) { return Changed(); }, 0) {}
  void ContentsChanged() override {
    // The depth goes up on entry and down on exit, so a maxDepth above 1 would mean that one
    // notice arrived inside another.
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    ++notices;
    // A dialog that rewrites the field while it is told of a change.
    if (rewrite) edit->setText(QStringLiteral("7"));
    CFGXDialog::ContentsChanged();
    --depth;
  }
  int32_t Changed() { return 0; }
  double value = 0;
  // Has to be set before rewrite is turned on, because the notice then writes through it.
  SmartEdit* edit = nullptr;
  bool rewrite = false;
  int depth = 0, maxDepth = 0, notices = 0;
};

class SmartEditTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The handler counts beeps and makes no sound; the one it replaces is put back in TearDown.
    previousBeep = Port_SetBeepHandler([this] { ++beeps; });
    // The separator is a global that a test may change, so it is saved here for later tests.
    savedSeparator = gDecimalSeparator;
  }
  void TearDown() override {
    gDecimalSeparator = savedSeparator;
    Port_SetBeepHandler(previousBeep);
    CoreTest::TearDown();
  }
  // The dialog up with its numeric edit, which has the focus.
  SmartEdit* Open(NumberDialog& dialog, const char16_t* allowed = nullptr) {
    // With no list of allowed characters the edit takes its default set, as for a number with a
    // fraction.
    dialog.edit = dialog.AttachSmartEdit(kNumber, allowed, false);
    dialog.show();
    // An ASSERT cannot be used here, as it returns without a value and this function has to return
    // the edit.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edit->setFocus();
    return dialog.edit;
  }

  Port_BeepHandler previousBeep;
  char savedSeparator = '.';
  int beeps = 0;
};

TEST_F(SmartEditTest, TheEditTakesTheTemplateControlsPlace) {
  NumberDialog dialog;
  QWidget* old = dialog.controlById(kNumber);
  // The place is noted before attaching, since the old widget gives way to the new one.
  const QRect place = old->geometry();
  SmartEdit* edit = dialog.AttachSmartEdit(kNumber, nullptr, false);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(dialog.controlById(kNumber), edit);
  EXPECT_EQ(Win_ControlId(edit), kNumber);
  EXPECT_EQ(edit->geometry(), place);
  EXPECT_EQ(edit->parentWidget(), &dialog);
  // An id that is not in the template gives null.
  EXPECT_EQ(dialog.AttachSmartEdit(4711, nullptr, false), nullptr) << "no such control";
  dialog.show();
  EXPECT_TRUE(edit->isVisible());
}

TEST_F(SmartEditTest, TypedCharactersAreSubstitutedOrRefused) {
  gDecimalSeparator = ',';
  struct Case {
    const char* typed;
    const char16_t* shown;
    int beeps;
  };
  const Case cases[] = {
      {"1.5", u"1,5", 0},       // a full stop is the user's separator
      {"p/2", u"\u03C0/2", 0},  // p is pi
      {"2t", u"2", 1},          // t is theta, which a number field refuses
      {"3x", u"3", 1},
  };
  for (const Case& c : cases) {
    // Each case gets a new dialog, so no text is left over from the case before.
    NumberDialog dialog;
    SmartEdit* edit = Open(dialog);
    // Reset after Open, so that only beeps from the typing count.
    beeps = 0;
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf16(c.shown)) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
  }
}

TEST_F(SmartEditTest, APastedTextLosesWhatTheFieldRefusesWithOneBeep) {
  NumberDialog dialog;
  SmartEdit* edit = Open(dialog);
  QApplication::clipboard()->setText(QStringLiteral("2a"));
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  EXPECT_EQ(beeps, 1);
  // The caret ends behind the 2 that was kept, not where the full pasted text would have ended.
  EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(SmartEditTest, TheSetValueStandsForItsTextUntilTheTextChanges) {
  NumberDialog dialog;
  SmartEdit* edit = Open(dialog);
  // Three decimals are shown, but the full value is kept and handed out for as long as the text
  // stays as it was set.
  edit->SetVal(0.123456);
  EXPECT_EQ(edit->text(), QStringLiteral("0.123"));
  double out = 0;
  EXPECT_TRUE(edit->ExchangeValue(&out, nullptr));
  EXPECT_EQ(out, 0.123456) << "showing fewer decimals does not round the value";
  // The 9 goes to the end of the shown text, making 0.1239. From here the value comes from the
  // text, and the digits beyond the third decimal of the old value no longer count.
  QTest::keyClicks(edit, QStringLiteral("9"));
  EXPECT_TRUE(edit->ExchangeValue(&out, nullptr));
  EXPECT_DOUBLE_EQ(out, 0.1239);
  EXPECT_EQ(edit->GetDecimalPlaces(), 4);
  EXPECT_EQ(edit->Value(), 0.123456) << "parsing leaves the set value";

  edit->SetVal(-1.25);
  // -1.25 has an exact binary form, so this is a true half and goes to -1.3, not -1.2.
  edit->RoundToDecimals(1);
  EXPECT_EQ(edit->Value(), -1.3) << "halves round away from zero";
  edit->setText(QStringLiteral("pi/4"));  // the letters are filtered: nothing parses
  EXPECT_FALSE(edit->HasValidNumber());
  edit->setText(QString::fromUtf16(u"\u03C0/4"));
  EXPECT_TRUE(edit->HasValidNumber());
  EXPECT_TRUE(edit->ExchangeValue(&out, nullptr));
  EXPECT_NEAR(out, std::numbers::pi / 4, 1e-12);
}

TEST_F(SmartEditTest, AnIntegerFieldShowsNoFractionAndWarnsWhenItDropsOne) {
  NumberDialog dialog;
  // The allowed characters include no decimal separator, and the edit then shows 3 where other
  // number fields show a decimal, as in 4.0.
  SmartEdit* edit = Open(dialog, u"0123456789-");
  edit->SetVal(3);
  EXPECT_EQ(edit->text(), QStringLiteral("3"));
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  edit->SetVal(2.5);
  // The fraction is cut off, not rounded: 2.5 gives 2. The loss is reported as an assertion that
  // lets the program continue.
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "SmartEdit::SetVal is truncating a non-zero fraction.");
  EXPECT_EQ(reports[0].mayContinue, 1);
  edit->SetVal(0.25);
  EXPECT_EQ(edit->text(), QStringLiteral("0"));
  // Takes the report made for 0.25 so that it is not left behind for a later check.
  TestReports_TakeAssertions();
}

TEST_F(SmartEditTest, LeavingWithABadTextTellsTheUserAndKeepsTheValue) {
  NumberDialog dialog;
  SmartEdit* edit = Open(dialog);
  edit->SetVal(4);
  // The sum lacks its second term, so the text does not parse.
  edit->setText(QStringLiteral("1+"));
  dialog.controlById(kOther)->setFocus();
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Value Needed");
  EXPECT_EQ(boxes[0].message, u"Please enter a valid expression.");
  EXPECT_EQ(edit->text(), QStringLiteral("1+")) << "a text that is not empty stays for the user to mend";
  double out = 0;
  EXPECT_FALSE(edit->ExchangeValue(&out, nullptr));
  // The call fails but still writes the last good value: out was 0 and is now 4.
  EXPECT_EQ(out, 4);
  // The focus comes back through the event loop, after the other edit has had it, so the check has
  // to wait.
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  // Drops whatever was reported during the wait, so that the next count starts from none.
  TestReports_TakeMessageBoxes();

  // An empty text is told too, and the last value comes back.
  edit->clear();
  dialog.controlById(kOther)->setFocus();
  ASSERT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  EXPECT_EQ(edit->text(), QStringLiteral("4.0"));
  // The restored text is selected, so the next typed character replaces it.
  EXPECT_EQ(edit->selectedText(), edit->text());
  QTRY_COMPARE(QApplication::focusWidget(), edit);
  TestReports_TakeMessageBoxes();
}

TEST_F(SmartEditTest, WithoutTheErrorDialogABadTextIsRefusedSilently) {
  NumberDialog dialog;
  SmartEdit* edit = Open(dialog);
  edit->SetNoErrorDialog(true);
  edit->SetVal(4);
  edit->setText(QStringLiteral("1+"));
  dialog.controlById(kOther)->setFocus();
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  double out = 0;
  DataExchange dx{true};
  // The refusal shows only in the return value: the exchange is not marked as failed, and out gets
  // the last good value.
  EXPECT_FALSE(edit->ExchangeValue(&out, &dx));
  EXPECT_FALSE(dx.failed);
  EXPECT_EQ(out, 4);
}

TEST_F(SmartEditTest, TheDialogIsToldOfEachChangeAndNeverWhileItIsBeingTold) {
  NumberDialog dialog;
  SmartEdit* edit = Open(dialog);
  QTest::keyClicks(edit, QStringLiteral("12"));
  // One notice for each typed character.
  EXPECT_EQ(dialog.notices, 2);
  dialog.rewrite = true;
  dialog.notices = 0;
  // The typed 3 causes a notice, during which the dialog sets the text to 7. That second change is
  // not reported, so there is one notice and the depth stays at 1.
  QTest::keyClicks(edit, QStringLiteral("3"));
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  EXPECT_EQ(dialog.notices, 1) << "the rewrite inside the notice is not told again";
  EXPECT_EQ(dialog.maxDepth, 1);
  // The flag must be down again after the notice, or later changes would go unreported.
  EXPECT_FALSE(edit->Notifying());
}

TEST_F(SmartEditTest, EscapeLeavesTheFieldWhenAsked) {
  QWidget main;
  main.setFocusPolicy(Qt::StrongFocus);
  QWidget* previous = Win_GetMainWindow();
  Win_SetMainWindow(&main);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  NumberDialog dialog;
  // Open passes false as the last argument; true is what makes Escape give up the focus here.
  dialog.edit = dialog.AttachSmartEdit(kNumber, nullptr, true);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.edit->setFocus();
  QTest::keyClick(dialog.edit, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible()) << "Escape is the field's, not the dialog's";
  // Only leaving the edit is required, not which widget gets the focus, and the move may take a
  // turn of the event loop.
  QTRY_VERIFY(QApplication::focusWidget() != dialog.edit);
  // main is a local variable, so the earlier window is put back before main is destroyed.
  Win_SetMainWindow(previous);
}

}  // namespace
