// The Rotate command under a real X server: a point selected and a centre marked, the
// dialog opened by the command, 30 typed into its angle field and Rotate pressed; the core
// holds the rotated image, and undo takes it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/dialog_commands.h"
#include "dialogs/transform_dialog.h"
#include "port/front_end/front_end_app.h"
#include "select/selection.h"
#include "shell/views/main_frame.h"
#include "shell/controls/mfs_button.h"
#include "shell/dialogs/transform_dialog.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/main_window_driver.h"
#include "support/mfs_describe.h"
#include "ui/back_track.h"
#include "undo/undo_command.h"

// Names the folder that takes the picture when the environment gives no path.
const char* Test_PrivateFolder();

namespace {

class TransformDlgsE2E : public KindsTest {
 protected:
  // Follows the sketch's own list from its head until a null link. The order is kept, and the
  // tests rely on it when they take the last entry as the newest object.
  std::vector<GObj> Objects() const {
    std::vector<GObj> found;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) found.push_back(g);
    return found;
  }
};

TEST_F(TransformDlgsE2E, TypingThirtyAndPressingRotateRotatesThePoint) {
  Sketch_RegisterFrontmost();
  // The main frame keeps the back-click registration of the dialog.
  CMainFrame main;
  main.setWindowTitle(QStringLiteral("Drafton"));
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);
  TransformDlgs_Register();

  const GObj centre = PointAt(0, 0);
  const GObj p = PointAt(100, 0);
  Role_MarkObject(kRole_Center, centre, kNullMemRef, 0);
  DeselectAll();
  Select(p);
  // Counted after both points exist, so any growth from here on is the rotated image.
  const size_t before = Objects().size();

  bool played = false;
  // A named std::function, because the lambda has to queue itself again: the dialog may not be up
  // when the first timer fires, so it looks again every 20 ms.
  std::function<void()> play = [&] {
    CRotateDlg* dialog = Showing<CRotateDlg>();
    if (!dialog) {
      QTimer::singleShot(20, play);
      return;
    }
    played = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    QWidget* edit = dialog->controlById(1032);
    edit->setFocus();
    // Selecting everything first makes 30 replace the angle already in the field instead of being
    // added to its digits.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("30"));
    // The image is in the sketch before Rotate is pressed, and the count after the command is the
    // same, so pressing it must not leave a second image.
    EXPECT_EQ(Objects().size(), before + 1) << "the preview follows the typing";
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    const std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/rotate.png";
    EXPECT_TRUE(dialog->grab().toImage().save(QString::fromStdString(out)));
    QTest::mouseClick(dialog->controlById(kWinID_OK), Qt::LeftButton);
  };
  QTimer::singleShot(0, play);
  // Returns after the dialog has closed, so play has to be queued before this call.
  UIC_Transform_actionProc(kTransform_Rotate);
  ASSERT_TRUE(played);

  const std::vector<GObj> objects = Objects();
  ASSERT_EQ(objects.size(), before + 1);
  const DPoint image = At(objects.back());
  EXPECT_NEAR(std::hypot(image.x, image.y), 100.0, 1e-6);
  // Turning (100, 0) about the origin keeps its distance of 100 and leaves an angle of pi/6 in
  // size. The sign is dropped, so the check does not depend on which way the y axis runs.
  EXPECT_NEAR(std::fabs(std::atan2(image.y, image.x)), M_PI / 6, 1e-6) << "30 degrees";
  // The field was typed in degrees, but after the command the record holds radians: 30 becomes
  // about 0.5236.
  EXPECT_NEAR(sketch->transformDialog.control[kTransformCtl_RotationAngle].value.number, M_PI / 6, 1e-9);
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(Objects().size(), before) << "undo removes the image";
  // The frame is local to this test, so the global pointer to it is cleared before it is
  // destroyed.
  Win_SetMainWindow(nullptr);
}

TEST_F(TransformDlgsE2E, APointClickedWhileRotateIsOpenBecomesTheCentre) {
  Sketch_RegisterFrontmost();
  CMainFrame main;
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);
  TransformDlgs_Register();

  Role_MarkObject(kRole_Center, PointAt(0, 0), kNullMemRef, 0);
  // Left unselected, so it can serve as the new centre without being rotated itself.
  const GObj q = PointAt(200, 0);
  const GObj p = PointAt(100, 0);
  DeselectAll();
  Select(p);

  bool played = false;
  std::function<void()> play = [&] {
    CRotateDlg* dialog = Showing<CRotateDlg>();
    if (!dialog) {
      QTimer::singleShot(20, play);
      return;
    }
    played = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const auto* center = dynamic_cast<CMfsButton*>(dialog->controlById(1035));
    ASSERT_NE(center, nullptr);
    const std::string before = MFS_PlainText(center->Tree());
    int32_t value = 0;
    // Plays the click on q without a mouse; the value it yields is then handed to the dialog,
    // which makes q the centre.
    ASSERT_TRUE(BackTrack_ClickObject(q, &value));
    dialog->ApplyWith(value);
    EXPECT_NE(MFS_PlainText(center->Tree()), before) << "the button names the new centre";
    QWidget* edit = dialog->controlById(1032);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("90"));
    QTest::mouseClick(dialog->controlById(kWinID_OK), Qt::LeftButton);
  };
  QTimer::singleShot(0, play);
  UIC_Transform_actionProc(kTransform_Rotate);
  ASSERT_TRUE(played);

  const std::vector<GObj> objects = Objects();
  const DPoint image = At(objects.back());
  // The point (100, 0) lies 100 to the left of (200, 0), so a quarter turn puts it 100 above or
  // below that centre, at x = 200. About the old centre, x would have been 0.
  EXPECT_NEAR(image.x, 200.0, 1e-6) << "a quarter turn about (200, 0)";
  EXPECT_NEAR(std::fabs(image.y), 100.0, 1e-6);
  Win_SetMainWindow(nullptr);
}

}  // namespace
