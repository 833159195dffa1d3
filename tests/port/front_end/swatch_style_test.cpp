// The colour menus' swatch items: 40 x 16, the colour from 12 in from the left, a frame one
// pixel wide or three when selected, greyed colours and frame when disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTest>

#include "porvane/os/os_colors.h"
#include "port/dialogs/color_chooser.h"
#include "port/front_end/swatch_style.h"

namespace {

TEST(SwatchStyleTest, SwatchesAreDrawnAtTheirSizeWithTheirFrameAndGreyedColours) {
  OS_Color colours[kOSColorTableSize] = {};
  const OS_Color* before = OS_GetColorMenuColors();
  OS_Color saved[kOSColorTableSize];
  // The old colours are copied out before the table is replaced, so they can be put back at the
  // end.
  std::copy(before, before + kOSColorTableSize, saved);
  // Red sits in the low byte and blue in the high one, so 0x0000FF is red.
  colours[0] = 0x0000FF;  // red
  colours[1] = 0x00FF00;  // green
  colours[2] = 0x000000;  // black
  Win_SetColorMenuColors(colours);

  QMenu menu;
  Win_UseSwatchMenuStyle(&menu);
  QPixmap pixmap(40, 16);
  pixmap.fill(Qt::white);
  // The ids run on from 32859 in step with the first three colours. The icons are plain white, so
  // a coloured pixel must come from the table.
  for (uint32_t i = 0; i < 3; ++i) menu.addAction(QIcon(pixmap), QString())->setData(32859 + i);
  menu.actions()[2]->setEnabled(false);
  menu.popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  // The second item is made active to get the wider frame, while the first stays plain for
  // comparison.
  menu.setActiveAction(menu.actions()[1]);
  QApplication::processEvents();
  const QRect first = menu.actionGeometry(menu.actions()[0]);
  EXPECT_EQ(first.size(), QSize(40, 16));
  const QImage image = menu.grab().toImage();
  // Takes coordinates relative to an item, so the probes hold wherever the menu places it.
  const auto at = [&](int item, int x, int y) {
    const QRect r = menu.actionGeometry(menu.actions()[item]);
    return QColor(image.pixel(r.left() + x, r.top() + y));
  };
  EXPECT_EQ(at(0, 20, 8), QColor(255, 0, 0));
  // The colour begins at x = 12, so a one-pixel frame lies at 11 and leaves 10 blank. The selected
  // frame covers 9 to 11.
  EXPECT_EQ(at(0, 11, 8), QColor(Qt::black)) << "a one-pixel frame";
  EXPECT_NE(at(0, 10, 8), QColor(Qt::black));
  EXPECT_EQ(at(1, 9, 8), QColor(Qt::black)) << "three pixels when selected";
  EXPECT_EQ(at(1, 20, 8), QColor(0, 255, 0));
  // For black this is (0 + 2 x 192) / 3 = 128 in each channel, while the frame itself turns to
  // 192.
  EXPECT_EQ(at(2, 20, 8), QColor(128, 128, 128)) << "greyed: (c + 2 x 192) / 3";
  EXPECT_EQ(at(2, 11, 8), QColor(192, 192, 192));
  menu.hide();
  // The table is shared by the colour menus, so the saved colours go back before the test ends.
  Win_SetColorMenuColors(saved);
}

}  // namespace
