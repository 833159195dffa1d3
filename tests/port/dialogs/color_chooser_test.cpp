// The colour chooser: its custom colours are the colour menu's both ways, and the text
// colour choosers start from the colour the menu shows or the style's own.
#include <gtest/gtest.h>

#include <QColorDialog>

#include "mfs/mfs_style.h"
#include "porvane/os/os_bars.h"
#include "porvane/os_services.h"
#include "port/dialogs/color_chooser.h"
#include "port/render/drawing_window.h"
#include "port/system/port_seams.h"
#include "support/core_fixture.h"

namespace {

// Runs the text colour choosers and the colour dialog's helpers without a person at the screen. A
// handler installed before a test takes the chooser's place: it notes the colour it was handed,
// then answers with a fixed one, so the tests can compare the starting colours with the result.
// The handler captures the fixture, so it is removed before the fixture goes away, and the menu's
// shown colour is cleared so that it can't become the next test's starting colour.
class ColorChooserTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Port_SetColorChooserHandler([this](uint32_t* color, void (*)(uint32_t, void*), void*) {
      startedFrom.push_back(*color);
      *color = 0x123456;
      return 1;
    });
  }
  void TearDown() override {
    Port_SetColorChooserHandler(nullptr);
    OS_UpdateColorMenu(0, nullptr);
    CoreTest::TearDown();
  }
  std::vector<OS_Color> startedFrom;
};

TEST_F(ColorChooserTest, TheMenuColoursAreTheDialogsCustomColoursAndAddedOnesComeBack) {
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  QColorDialog dialog;
  // A COLORREF keeps red in its low byte, so 0x0000FF is pure red, QColor(255, 0, 0).
  Win_PrepareColorDialog(&dialog, 0x0000FF);
  EXPECT_TRUE(dialog.testOption(QColorDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.currentColor(), QColor(255, 0, 0));
  for (int i = 0; i < kOSColorTableSize; ++i)
    EXPECT_EQ(Win_COLORREFFromQColor(QColorDialog::customColor(i)), OS_GetColorMenuColors()[i]) << i;
  QColorDialog::setCustomColor(3, QColor(1, 2, 3));
  Win_TakeColorDialogCustomColors();
  // Red is the low byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
  EXPECT_EQ(OS_GetColorMenuColors()[3], 0x030201u) << "the next colour menu shows it as a swatch";
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
}

TEST_F(ColorChooserTest, TextColourChoosersStartFromTheShownOrTheStylesColour) {
  OS_Color color = 0;
  const OS_Color shown = 0x00AA00;
  OS_UpdateColorMenu(1, &shown);
  EXPECT_EQ(ChooseTextColorFromMenu(nullptr, &color), 1);
  OS_UpdateColorMenu(1, nullptr);
  ChooseTextColorFromMenu(nullptr, &color);
  MFS_Style style{};
  OS_SetStyleColor(0x0000CC, &style);
  ChooseOtherTextColor(nullptr, &style, &color);
  // A zeroed style has no colour set, unlike the one above, so the chooser falls back to black.
  MFS_Style plain{};
  ChooseOtherTextColor(nullptr, &plain, &color);
  EXPECT_EQ(startedFrom, (std::vector<OS_Color>{0x00AA00, 0x000000, 0x0000CC, 0x000000}))
      << "without a shown or style colour: the text colour of the front sketch, black without one";
  EXPECT_EQ(color, 0x123456u);
}

}  // namespace
