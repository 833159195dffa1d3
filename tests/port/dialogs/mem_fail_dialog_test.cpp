// The memory stress-test dialog: it opens on Normal Operation whatever mode is in force, only
// the access word opens the failure modes again, and OK applies exactly the selected mode.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "porvane/memory/gmem.h"
#include "port/dialogs/core_dialogs.h"
#include "support/core_fixture.h"

namespace {

// Works the dialog through its control ids and reads the outcome from the global stress settings.
// A test sets a mode first and then makes the dialog, which picks up the mode in force; typing the
// access word unlocks the choices, and a direct OnCommand call stands for pressing OK or Cancel,
// so no event loop is needed. The fixture sets the word before a test and afterwards clears both
// it and the settings, which are shared by the whole program.
constexpr int32_t kPercent = 1154;
constexpr int32_t kRandom = 1161;
constexpr int32_t kNormal = 1162;
constexpr int32_t kCounted = 1163;
constexpr int32_t kAskEach = 1164;
constexpr int32_t kWord = 1165;

class MemFailDialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Win_SetStressTestWord(QStringLiteral("opensea"));
  }
  void TearDown() override {
    // A mode left on would carry over into the tests that follow.
    gMemStressRandomPercent = gMemStressCountdown = gMemStressManual = 0;
    Win_SetStressTestWord(QString());
    CoreTest::TearDown();
  }
  // The cast is unchecked, so the id must belong to a button.
  static QAbstractButton* Button(CMemFailDialog& dialog, int32_t id) {
    return static_cast<QAbstractButton*>(dialog.controlById(id));
  }
  // Sends single keystrokes, so the dialog sees the text grow letter by letter and not just the
  // final word.
  static void Type(CMemFailDialog& dialog, const QString& text) {
    auto* word = static_cast<QLineEdit*>(dialog.controlById(kWord));
    word->clear();
    QTest::keyClicks(word, text);
  }
};

TEST_F(MemFailDialogTest, OpensOnNormalAndOnlyTheWholeWordReenablesTheModeInForce) {
  gMemStressRandomPercent = 7;
  CMemFailDialog dialog(nullptr);
  EXPECT_TRUE(Button(dialog, kNormal)->isChecked());
  for (const int32_t id : {kRandom, kCounted, kAskEach}) EXPECT_FALSE(Button(dialog, id)->isEnabled()) << id;
  EXPECT_EQ(static_cast<QLineEdit*>(dialog.controlById(kPercent))->text(), QStringLiteral("7"));
  // The last of these equals the word after seven keys and stops matching at the eighth, so the
  // modes must lock again and the selection must return to Normal Operation.
  for (const QString& wrong : {QStringLiteral("opens"), QStringLiteral("OPENSEA"), QStringLiteral("opensea!")}) {
    Type(dialog, wrong);
    EXPECT_FALSE(Button(dialog, kRandom)->isEnabled()) << wrong.toStdString();
    EXPECT_TRUE(Button(dialog, kNormal)->isChecked());
  }
  Type(dialog, QStringLiteral("opensea"));
  EXPECT_TRUE(Button(dialog, kRandom)->isEnabled());
  EXPECT_TRUE(Button(dialog, kCounted)->isEnabled());
  EXPECT_TRUE(Button(dialog, kRandom)->isChecked()) << "the mode in force is shown again";
  EXPECT_FALSE(Button(dialog, kAskEach)->isEnabled()) << "asking needs a terminal on stdin";
  Button(dialog, kCounted)->click();
  auto* count = static_cast<QLineEdit*>(dialog.controlById(1155));
  count->setText(QStringLiteral("12"));
  // Random was in force at 7 and Counted is now selected with 12, so applying gives 0 for the
  // first and 12 for the second.
  dialog.OnCommand(kWinID_OK, kWinBN_Clicked);
  EXPECT_EQ(gMemStressRandomPercent, 0) << "the other modes are turned off";
  EXPECT_EQ(gMemStressCountdown, 12);
}

TEST_F(MemFailDialogTest, OKWithoutTheWordTurnsEveryModeOffAndCancelChangesNothing) {
  gMemStressCountdown = 40;
  {
    // The scope ends this dialog before the word changes and the second dialog is made.
    CMemFailDialog dialog(nullptr);
    dialog.OnCommand(kWinID_Cancel, kWinBN_Clicked);
  }
  EXPECT_EQ(gMemStressCountdown, 40);
  // Without a configured word nothing unlocks, not even the empty text.
  Win_SetStressTestWord(QString());
  CMemFailDialog dialog(nullptr);
  Type(dialog, QString());
  EXPECT_FALSE(Button(dialog, kCounted)->isEnabled());
  // Normal Operation is still selected because nothing unlocked, so OK takes the countdown from 40
  // to 0.
  dialog.OnCommand(kWinID_OK, kWinBN_Clicked);
  EXPECT_EQ(gMemStressCountdown, 0);
  EXPECT_EQ(gMemStressRandomPercent, 0);
  EXPECT_EQ(gMemStressManual, 0);
}

}  // namespace
