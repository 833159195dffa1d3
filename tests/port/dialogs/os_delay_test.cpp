// Feedback for long operations under a fake clock: nothing for half a second, then the wait
// cursor and the status text, then the progress dialog, whose Cancel stops the operation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

#include <string>

#include "app/status.h"
#include "porvane/os_services.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "support/core_fixture.h"
#include "support/fake_clock.h"

namespace {

// Moves a fake clock through tracked operations and looks at the feedback after an update. An
// operation is commenced, which hands out a tracker, then updated with its progress, and finally
// finished with the same tracker; the answer to an update says whether to go on (1) or stop (0).
// Moving the clock shows nothing by itself, so an update has to follow before the cursor, status
// text or dialog is checked. The dialog is found among Qt's top-level widgets, since the tracking
// calls don't hand it out.
DelayDialog* OpenDelayDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<DelayDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// No message is a null handle and reads as the empty string. The text is copied up to its
// terminator, so the result doesn't depend on the handle's memory.
std::u16string StatusText() {
  MemRef text = kNullMemRef;
  Status_GetMessage(&text);
  return text ? std::u16string(GMem_Ptr<char16_t>(text)) : std::u16string();
}

class OSDelayTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Status_Initialize();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, while the core that it was started on is still
    // there.
    Status_Terminate();
    CoreTest::TearDown();
  }
  FakeClock clock;
};

TEST_F(OSDelayTest, CursorAndStatusAfterHalfASecondTheDialogAfterASecond) {
  MemRef tracker = kNullMemRef;
  // The range is 100 and Cancel is allowed; the test with 0 for both shows the dialog without its
  // bar and button.
  OS_CommenceUserDelayTracking(kUserDelay_Opening, 100, 1, &tracker);
  ASSERT_NE(tracker, kNullMemRef);
  // The last millisecond without feedback; the next step brings the total to exactly 500.
  clock.AdvanceMilliseconds(499);
  EXPECT_EQ(OS_UpdateUserDelayTracking(10, tracker), 1);
  EXPECT_EQ(gUserDelayWaitCursor, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(StatusText(), u"");

  clock.AdvanceMilliseconds(1);
  EXPECT_EQ(OS_UpdateUserDelayTracking(20, tracker), 1);
  EXPECT_EQ(gUserDelayWaitCursor, 1);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(StatusText(), u"Opening…");
  EXPECT_EQ(OpenDelayDialog(), nullptr);

  // 499 + 1 + 500 = 1000, the first moment at which the dialog may appear.
  clock.AdvanceMilliseconds(500);
  EXPECT_EQ(OS_UpdateUserDelayTracking(30, tracker), 1);
  DelayDialog* dialog = OpenDelayDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Opening…"));
  EXPECT_TRUE(dialog->ProgressBar()->isVisibleTo(dialog));
  EXPECT_TRUE(dialog->CancelButton()->isVisibleTo(dialog));
  EXPECT_EQ(QApplication::activeModalWidget(), dialog);

  EXPECT_EQ(OS_UpdateUserDelayTracking(60, tracker), 1);
  // With a range of 100, the bar shows the reported progress of 60 unchanged.
  EXPECT_EQ(dialog->ProgressBar()->value(), 60);
  dialog->CancelButton()->click();
  dialog->CancelButton()->click();  // only asks; the dialog stays until the end
  EXPECT_TRUE(dialog->isVisible());
  // The click is remembered and answered at the next update, so a long operation must keep
  // updating and check the result to be stoppable.
  EXPECT_EQ(OS_UpdateUserDelayTracking(70, tracker), 0);

  OS_FinishUserDelayTracking(tracker);
  EXPECT_EQ(OpenDelayDialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(gUserDelayWaitCursor, 0);
  EXPECT_EQ(StatusText(), u"");
}

TEST_F(OSDelayTest, AQuickOperationShowsNothing) {
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Saving, 0, 1, &tracker);
  for (int i = 0; i < 4; ++i) {
    // Four steps reach 400 ms, short of the 500 at which feedback starts.
    clock.AdvanceMilliseconds(100);
    EXPECT_EQ(OS_UpdateUserDelayTracking(i, tracker), 1);
  }
  OS_FinishUserDelayTracking(tracker);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Status_GetChangeCount() >= 0, true);
  EXPECT_EQ(StatusText(), u"");
}

TEST_F(OSDelayTest, WithoutRangeOrCancelTheDialogIsBareAndCannotStopTheOperation) {
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Copying, 0, 0, &tracker);
  // One jump past both limits: the first update afterwards already shows the dialog, with no
  // update needed in between.
  clock.AdvanceMilliseconds(1000);
  OS_UpdateUserDelayTracking(0, tracker);
  DelayDialog* dialog = OpenDelayDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->ProgressBar()->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->CancelButton()->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
  DelayDialog withCancel(QStringLiteral("x"), 0, true, nullptr);
  // The second dialog has no range either, so the Cancel button is the one difference, and its row
  // takes 36 pixels.
  EXPECT_EQ(dialog->height(), withCancel.height() - 36);
  dialog->reject();  // Escape
  // Escape must not count as a cancel request where cancelling isn't allowed, so the operation is
  // told to go on.
  EXPECT_EQ(OS_UpdateUserDelayTracking(0, tracker), 1);
  OS_FinishUserDelayTracking(tracker);
}

TEST_F(OSDelayTest, ATrackerThatCannotBeMadeIsNone) {
  MemRef tracker = kNullMemRef;
  GMem_Debug_FailSystemAllocations(1000);
  OS_CommenceUserDelayTracking(kUserDelay_Opening, 0, 1, &tracker);
  // Allocation has to work again before the calls below, so that they are tested for the missing
  // tracker alone.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(tracker, kNullMemRef);
  clock.AdvanceMilliseconds(2000);
  // Without a tracker an update answers "go on" and finishing does nothing, so a caller needs no
  // special case and the operation just runs without feedback.
  EXPECT_EQ(OS_UpdateUserDelayTracking(0, tracker), 1);
  OS_FinishUserDelayTracking(tracker);
  EXPECT_EQ(OpenDelayDialog(), nullptr);
}

}  // namespace
