// The "Missing Assumed Objects" dialog: a message that fits keeps the template's size, a long
// one makes the dialog taller by exactly what is missing with the buttons below it, and the
// dialog reopens where it was closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "dialogs/dlg_item.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/os/os_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "shell/controls/mfs_button.h"
#include "shell/dialogs/missing_givens_dialog.h"
#include "support/core_fixture.h"

namespace {

// The length passed is in bytes. The caller owns the tree returned, and Show disposes of it once
// the dialog has closed.
MemRef TextTree(const std::string& text) {
  return MFS_NewTextNodeA(text.c_str(), static_cast<int32_t>(text.size()), kNullMemRef);
}

// Tests run the dialog registered under number 20 over a real main window. The maker and main
// window found at the start are put back at the end, so other tests are not affected.
class MissingGivensDialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Read before registering, since afterwards the lookup could return the new maker and there
    // would be nothing to restore.
    previousMaker = Win_FindDialogMaker(20);
    MissingGivensDialog_Register();
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
  }
  void TearDown() override {
    Win_RegisterDialogMaker(20, previousMaker);
    // The window is a member that is destroyed after TearDown, so the global pointer has to let go
    // of it here.
    Win_SetMainWindow(previousMain);
    CoreTest::TearDown();
  }
  // Shows the message through the core's opener and hands the open dialog to the check.
  void Show(const std::string& text, std::function<void(CMissingGivens*)> check) {
    DlgItem item = DlgItem_Make(kDlgItem_Notation, kDlgItemState_Enabled);
    const MemRef tree = TextTree(text);
    item.SetWord(tree);
    // Queued before the dialog is invoked, because that call returns only when the dialog closes.
    // The timer fires inside the dialog's own event loop, runs the check and then presses Return.
    QTimer::singleShot(0, [check] {
      auto* dialog = dynamic_cast<CMissingGivens*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      check(dialog);
      QTest::keyClick(dialog, Qt::Key_Return);  // Continue
    });
    EXPECT_EQ(OS_InvokeDialog(20, &item, nullptr, 58, 0), 1);
    // The record must still hold the same tree, which is then disposed of exactly once below.
    EXPECT_EQ(item.Word(), tree) << "the dialog showed a copy; the record keeps its tree";
    MFS_DisposeSubexpression(tree);
  }

  Win_DialogMaker previousMaker;
  QWidget main;
  QWidget* previousMain = nullptr;
};

TEST_F(MissingGivensDialogTest, TheDialogGrowsByExactlyWhatTheMessageLacks) {
  Show("A point labeled P is missing.", [](CMissingGivens* dialog) {
    EXPECT_EQ(dialog->size(), dialog->TemplateSize()) << "a message that fits";
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Missing Assumed Objects"));
  });

  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "The tool assumes a point labeled P" + std::to_string(i) + ". ";
  Show(longText, [](CMissingGivens* dialog) {
    CMfsButton* message = dialog->Message();
    ASSERT_NE(message, nullptr);
    // The template's rectangle is in dialog units, and mapping it gives the height in pixels that
    // the message opens with.
    const int openMessage = dialog->MapDialogRect(7, 7, 246, 64).height();
    // If the text needs 300 pixels and the message opened with 120, 180 are missing, and both the
    // dialog and the message must grow by 180.
    const int missing = message->GetNeededSize().height() - openMessage;
    ASSERT_GT(missing, 0);
    EXPECT_EQ(dialog->height(), dialog->TemplateSize().height() + missing);
    EXPECT_EQ(message->height(), openMessage + missing) << "the message takes the whole growth";
    EXPECT_EQ(message->width(), dialog->MapDialogRect(7, 7, 246, 64).width());
    // Drawn at the size it was measured at: the text reaches down to the button's foot.
    const QImage shot = message->grab().toImage();
    // A pixel near the corner serves as the background colour. The loop then leaves in lowest the
    // last row holding any other colour.
    const QRgb ground = shot.pixel(1, 1);
    int lowest = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != ground) lowest = y;
    // The picture is in device pixels, so the margin of 16 is scaled too: at a ratio of 2 and a
    // height of 400, the row must lie below 368.
    EXPECT_GT(lowest, shot.height() - 16 * shot.devicePixelRatio());
    for (const int32_t button : {kWinID_OK, kWinID_Help}) {
      QWidget* control = dialog->controlById(button);
      EXPECT_GT(control->geometry().top(), message->geometry().bottom()) << button;
      EXPECT_LE(control->geometry().bottom(), dialog->height());
    }
  });
}

TEST_F(MissingGivensDialogTest, ItReopensWhereItWasClosed) {
  QPoint closedAt;
  Show("P is missing.", [&](CMissingGivens* dialog) {
    // Moved by an uneven offset, so that a dialog opening at its default place would not match by
    // chance. The position is kept for the second dialog, which is opened after this one has
    // closed.
    dialog->move(dialog->pos() + QPoint(37, 21));
    closedAt = dialog->pos();
  });
  Show("Q is missing.", [&](CMissingGivens* dialog) { EXPECT_EQ(dialog->pos(), closedAt); });
}

}  // namespace
