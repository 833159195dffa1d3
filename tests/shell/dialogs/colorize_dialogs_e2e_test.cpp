// The Colorize command under a real X server: a value and a point selected, the command opens
// "Parametric Color", Grayscale redraws the three ramps on the screen before OK, a new end of
// the domain is typed and OK colours the point in grey. The picture is saved
// (DRAFTON_SCREENSHOT) so that it can be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/color_commands.h"
#include "gobjdefs/genus_table.h"
#include "port/front_end/front_end_app.h"
#include "select/selection.h"
#include "shell/dialogs/colorize_dialogs.h"
#include "support/kinds_fixture.h"
#include "support/main_window_driver.h"

// Plays a user's whole use of the colouring dialog and then checks the object it leaves in the
// sketch. The command blocks while the dialog is open, so the steps run from a timer that tries
// again until the dialog shows. Colours are read back from the screen, not from the widgets, and
// the object's stored data is compared with what was clicked and typed. The folder declared here
// takes the picture when the environment names no path.
const char* Test_PrivateFolder();

namespace {

constexpr int32_t kRamps[3] = {1218, 1217, 1216};

class ColorizeDlgsE2E : public KindsTest {
 protected:
  std::vector<GObj> Colorized() const {
    std::vector<GObj> found;
    // Goes by the relation, so the selected value and point are passed over.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == Colorization_C) found.push_back(g);
    return found;
  }
};

// What the X server shows at the middle of the ramp's value 0.5 (the middle of the domain).
QColor OnScreen(CUniColorizeDlg* dialog, int32_t ramp) {
  const QWidget* r = dialog->controlById(ramp);
  int16_t zero = 0, one = 0;
  ColorizeDlg_MarkerColumns(r->width(), &zero, &one);
  // The middle of the columns marked for 0 and 1, mapped to the dialog because the grab is
  // relative to its window.
  const QPoint at = r->mapTo(dialog, QPoint((zero + one) / 2, r->height() / 2));
  const QImage shot = dialog->screen()->grabWindow(dialog->winId(), at.x(), at.y(), 1, 1).toImage();
  return shot.pixelColor(0, 0);
}

bool Grey(const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); }

TEST_F(ColorizeDlgsE2E, GrayscaleRedrawsTheRampsAndOKColoursThePoint) {
  Sketch_RegisterFrontmost();
  QWidget main;
  main.setGeometry(80, 60, 900, 640);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  Win_SetMainWindow(&main);
  ColorizeDlgs_Register();

  const GObj value = TestParameter(ScalarParameter_Genus, 1);
  const GObj point = PointAt(40, 40);
  DeselectAll();
  Select(value);
  Select(point);

  bool played = false;
  int32_t mode = -1;
  // Named and held by reference so that it can queue itself again; it outlives the modal command
  // that runs it.
  std::function<void()> play = [&] {
    CUniColorizeDlg* dialog = Showing<CUniColorizeDlg>();
    if (!dialog) {
      QTimer::singleShot(20, play);
      return;
    }
    played = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    EXPECT_TRUE(dialog->controlById(1224)->isVisible()) << "Show Object In:";
    EXPECT_FALSE(dialog->controlById(1223)->isVisible());
    // Leaves the server time to show the first painting; the ramps must be coloured before the
    // click for the later grey to prove a redraw.
    QTest::qWait(50);
    for (const int32_t ramp : kRamps) EXPECT_FALSE(Grey(OnScreen(dialog, ramp))) << ramp;

    QTest::mouseClick(dialog->controlById(1169), Qt::LeftButton);
    bool allGrey = false;
    // Up to 50 looks 20 ms apart, so about a second, ending as soon as all three are grey in the
    // same look.
    for (int tries = 0; tries < 50 && !allGrey; ++tries) {
      QTest::qWait(20);
      allGrey = true;
      for (const int32_t ramp : kRamps) allGrey = allGrey && Grey(OnScreen(dialog, ramp));
    }
    EXPECT_TRUE(allGrey) << "the three ramps are redrawn in grey";

    QWidget* to = dialog->controlById(1170);
    to->setFocus();
    // Selecting the old text first makes the typed 2 replace it.
    QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(to, QStringLiteral("2"));
    // Remembers which mode the dialog shows, for comparison with the stored data; -1 stays if none
    // is checked.
    for (int i = 0; i < 3; ++i)
      if (qobject_cast<QAbstractButton*>(dialog->controlById(1171 + i))->isChecked()) mode = i;
    QTest::qWait(50);
    const char* path = std::getenv("DRAFTON_SCREENSHOT");
    const std::string out = path && *path ? path : std::string(Test_PrivateFolder()) + "/colorize.png";
    EXPECT_TRUE(dialog->screen()->grabWindow(dialog->winId()).save(QString::fromStdString(out)));
    QTest::mouseClick(dialog->controlById(kWinID_OK), Qt::LeftButton);
  };
  QTimer::singleShot(0, play);
  UIC_ColorizeObject_actionProc(0);
  ASSERT_TRUE(played);

  const std::vector<GObj> made = Colorized();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(GObj_GetParent(made[0], 0), point);
  EXPECT_EQ(GObj_GetParent(made[0], 1), value);
  const WebCell* cells = Web_GetThreadCells(GObj_Deref(made[0])->data);
  ASSERT_GE(mode, 0);
  // With mode 2, for example, the first cell is 34.
  EXPECT_EQ(cells[0], 16u + 16u + static_cast<uint32_t>(mode)) << "one value, grey, the mode shown";
  double end = 0;
  // The domain's end starts at the fourth cell. It is copied bytewise because a cell's address
  // need not suit a double.
  std::memcpy(&end, cells + 3, sizeof end);
  EXPECT_EQ(end, 2);
  // The main widget is local to the test, so the global pointer must not outlive it.
  Win_SetMainWindow(nullptr);
}

}  // namespace
