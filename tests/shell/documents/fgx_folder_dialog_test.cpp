// The folder chooser behind FolderPicker_Run, driven as a user would: OK takes the folder
// selected in the list, else the one shown, and hands the check box back; Cancel leaves the
// request as it was; a request without check-box text shows none; a folder whose path the
// request cannot hold is refused with a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <string>

#include "port/dialogs/folder_picker.h"
#include "port/front_end/front_end_app.h"
#include "shell/documents/fgx_folder_dialog.h"
#include "support/test_reports.h"

// Runs the folder picker against a real dialog and reads the outcome from one shared request
// record. The fixture puts its own main window and the real dialog's runner in place, builds a
// small folder tree and points the request at it. Pick queues the user's part before making the
// blocking call, so that part runs inside the dialog's own event loop, where Button and
// SelectInList reach the widgets. The tests then check the returned 1 or 0 and what the record
// holds.
const char* Test_PrivateFolder();

namespace {

QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/folders"); }

class FolderDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    previousRunner = Win_SetFolderDialogRunner(&CFgxFolderDialog::Run);
    // Clears what an earlier test left, such as the very deep tree, so that the lists and the
    // absent folder are the same in each run.
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder() + "/start/Tools");
    QDir().mkpath(Folder() + "/start/Other");
    SetPath(Folder() + "/start");
  }
  // The window is a member of the fixture, so the global pointer to it has to be put back before
  // the fixture is destroyed.
  void TearDown() override {
    Win_SetFolderDialogRunner(previousRunner);
    Win_SetMainWindow(previousMain);
  }
  // Copies one byte more than the text to take the terminating zero along. The path has to fit
  // request.path with that byte.
  void SetPath(const QString& path) {
    const QByteArray bytes = path.toUtf8();
    std::memcpy(request.path, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
  }

  // FolderPicker_Run with the user's part played once the dialog shows.
  int Pick(const std::function<void(CFgxFolderDialog&)>& user) {
    // Queued first because FolderPicker_Run does not return until the dialog closes; the timer
    // fires once an event loop runs. The lambda holds its own copy of user.
    QTimer::singleShot(0, [user] {
      CFgxFolderDialog* dialog = nullptr;
      (void)QTest::qWaitFor([&dialog] {
        dialog = qobject_cast<CFgxFolderDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr && dialog->isVisible();
      });
      if (!dialog) {
        ADD_FAILURE() << "no folder dialog came up";
        return;
      }
      user(*dialog);
      // A failed ASSERT in user leaves only that function, with the dialog still up. Rejecting it
      // lets the blocked call return instead of hanging the test.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        dialog->reject();
      }
    });
    return FolderPicker_Run(&request);
  }

  QWidget main;
  QWidget* previousMain = nullptr;
  Win_FolderDialogRunner previousRunner = nullptr;
  // Built anew for each test, but kept between Pick calls within one, so a second call starts from
  // what the first wrote back.
  FolderPickerRecord request{u"Choose Tool Folder", u"Choose a folder for your standard custom tools.",
                             u"Create Example Tools document in chosen Tool Folder", 0, u"Choose", {}};
};

// Looks the button up by its standard role, since its label comes from the request. Gives null
// when the box or the button is absent.
QPushButton* Button(CFgxFolderDialog& dialog, QDialogButtonBox::StandardButton which) {
  auto* buttons = dialog.FolderView()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  return buttons ? buttons->button(which) : nullptr;
}

// Selects the entry of the shown folder's list, once the list holds it.
void SelectInList(CFgxFolderDialog& dialog, const QString& name) {
  auto* list = dialog.FolderView()->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  QModelIndex found;
  // The list fills in after the dialog shows, so the rows are searched again on each poll until
  // the name turns up.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
      if (list->model()->index(row, 0, root).data().toString() == name) found = list->model()->index(row, 0, root);
    return found.isValid();
  }));
  list->setFocus();
  // Item views take mouse events on their viewport, and visualRect is in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found).center());
}

TEST_F(FolderDialogTest, OKTakesTheSelectedFolderElseTheShownOneWithTheCheckBox) {
  ASSERT_EQ(Pick([](CFgxFolderDialog& dialog) {
              EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Tool Folder"));
              ASSERT_NE(dialog.CheckBox(), nullptr);
              EXPECT_EQ(dialog.CheckBox()->text(), QStringLiteral("Create Example Tools document in chosen Tool Folder"));
              EXPECT_FALSE(dialog.CheckBox()->isChecked());
              QPushButton* ok = Button(dialog, QDialogButtonBox::Open);
              ASSERT_NE(ok, nullptr);
              EXPECT_EQ(ok->text(), QStringLiteral("Choose"));
              SelectInList(dialog, QStringLiteral("Tools"));
              QTest::mouseClick(dialog.CheckBox(), Qt::LeftButton);
              QTest::mouseClick(ok, Qt::LeftButton);
            }),
            1);
  EXPECT_STREQ(request.path, (Folder() + "/start/Tools").toUtf8().constData());
  EXPECT_EQ(request.checked, 1);

  // Nothing selected: the folder shown; the box starts as it was left.
  SetPath(Folder() + "/start/Other");
  // The last run left checked at 1, so the box opens ticked; one click clears it and 0 comes back.
  ASSERT_EQ(Pick([](CFgxFolderDialog& dialog) {
              EXPECT_TRUE(dialog.CheckBox()->isChecked());
              QTest::mouseClick(dialog.CheckBox(), Qt::LeftButton);
              QTest::mouseClick(Button(dialog, QDialogButtonBox::Open), Qt::LeftButton);
            }),
            1);
  EXPECT_STREQ(request.path, (Folder() + "/start/Other").toUtf8().constData());
  EXPECT_EQ(request.checked, 0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(FolderDialogTest, CancelLeavesTheRequestAsItWas) {
  // Starts at 1 so that the click below would show up as 0 if Cancel wrote the box back.
  request.checked = 1;
  EXPECT_EQ(Pick([](CFgxFolderDialog& dialog) {
              SelectInList(dialog, QStringLiteral("Tools"));
              QTest::mouseClick(dialog.CheckBox(), Qt::LeftButton);
              QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
            }),
            0);
  EXPECT_STREQ(request.path, (Folder() + "/start").toUtf8().constData());
  EXPECT_EQ(request.checked, 1);
}

TEST_F(FolderDialogTest, NoCheckBoxTextShowsNoCheckBoxAndAMissingFolderStartsAtHome) {
  request.checkBoxText = nullptr;
  request.buttonText = u"";
  SetPath(Folder() + "/gone");
  ASSERT_EQ(Pick([](CFgxFolderDialog& dialog) {
              EXPECT_EQ(dialog.CheckBox(), nullptr);
              EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty());
              EXPECT_EQ(dialog.ChosenFolder(), QDir::homePath());
              // Changes the folder shown without selecting an entry, so the button takes the shown
              // folder itself.
              dialog.FolderView()->setDirectory(Folder() + "/start");
              QTest::mouseClick(Button(dialog, QDialogButtonBox::Open), Qt::LeftButton);
            }),
            1);
  EXPECT_STREQ(request.path, (Folder() + "/start").toUtf8().constData());
  EXPECT_EQ(request.checked, 0);
}

TEST_F(FolderDialogTest, AFolderWhosePathDoesNotFitIsRefusedNotCut) {
  // A path of more than 2047 bytes, made of folders the system takes one at a time.
  QString deep = Folder() + "/start";
  while (deep.toUtf8().size() < kFolderPickerPathBytes) deep += "/" + QString(100, QChar(0x00e9));
  // Each é is two bytes in UTF-8, so a turn of the loop adds 201 bytes with the slash. From a
  // start of 60 bytes, ten turns give 2070, past the limit, while each name stays at 200 bytes.
  ASSERT_TRUE(QDir().mkpath(deep));
  ASSERT_EQ(Pick([&deep](CFgxFolderDialog& dialog) {
              dialog.FolderView()->setDirectory(deep);
              QTest::mouseClick(Button(dialog, QDialogButtonBox::Open), Qt::LeftButton);
              // Taken while the dialog is still up, to tie the message to this refusal; the dialog
              // then accepts a shorter path.
              const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_TRUE(QString::fromStdU16String(boxes[0].message).contains("too long"));
              EXPECT_TRUE(dialog.isVisible());
              dialog.FolderView()->setDirectory(Folder() + "/start/Tools");
              QTest::mouseClick(Button(dialog, QDialogButtonBox::Open), Qt::LeftButton);
            }),
            1);
  EXPECT_STREQ(request.path, (Folder() + "/start/Tools").toUtf8().constData());
}

TEST_F(FolderDialogTest, WithoutAVisibleMainWindowOrADialogTheRequestIsCancelled) {
  // Calls the picker directly, as Pick would report a failure when no dialog appears.
  main.hide();
  EXPECT_EQ(FolderPicker_Run(&request), 0);
  // Shown again so that the missing runner alone accounts for the second 0.
  main.show();
  Win_SetFolderDialogRunner(nullptr);
  EXPECT_EQ(FolderPicker_Run(&request), 0);
  EXPECT_STREQ(request.path, (Folder() + "/start").toUtf8().constData());
}

}  // namespace
