// The text style dialogs through their real widgets: a size of its own in the size list,
// the check boxes of a mixed attribute, typed sizes (cut at a letter, refused outside
// 1..1638 with the dialog left open), the colour menu and its mark, the font list's recent
// fonts and separator, and the text styles dialog's kinds and apply-to boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "books/prefs.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/preferences_dialog.h"
#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_style.h"
#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_commands.h"
#include "shell/dialogs/font_dialogs.h"
#include "shell/bars/format_bar.h"
#include "shell/sheets/preferences_dialog.h"
#include "support/layout_faults.h"
#include "support/scratch_menu_bar.h"
#include "support/sketch_fixture.h"

namespace {

// The dialogs are handed the address of style, so a test reads their edits from style.attr while
// the dialog is open or after it has closed. Message boxes are caught in messages, so a refusal
// neither blocks the run nor goes unseen.
class FontDialogsTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    main.setGeometry(80, 80, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The installed main window is remembered before main replaces it, because main dies with the
    // fixture and TearDown has to put the old one back.
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // The recent fonts are shared by the whole process and add rows to the font list. They are
    // cleared here and again in TearDown, so row counts do not depend on the order of the tests.
    RecentFonts_Clear();
    // The handler keeps the text and answers 1 at once, so a refused size returns to the dialog
    // without a box waiting for a user.
    previousBox = Port_SetMessageBoxHandler([this](const Port_MessageBoxRequest& request) {
      messages.push_back(QString::fromStdU16String(request.message));
      return 1;
    });
    // For weight, slant and underline 1 is off and 2 is on, while 0 means mixed. The font value is
    // a font table entry number, here entry 2.
    style.attr[kMFSStyle_Font] = 2;
    style.attr[kMFSStyle_Size] = 12;
    style.attr[kMFSStyle_Weight] = 1;
    style.attr[kMFSStyle_Slant] = 1;
    style.attr[kMFSStyle_Underline] = 1;
  }
  void TearDown() override {
    // The message handler captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    Port_SetMessageBoxHandler(previousBox);
    Port_SetMenuExecHandler(nullptr);
    RecentFonts_Clear();
    Win_SetMainWindow(previousMain);
    SketchTest::TearDown();
  }
  // The request points at style instead of holding a copy, so a test sets the attributes it needs
  // before it builds the dialog.
  Win_DialogRequest Request() { return {kDialogKind_FontStyle, &style, nullptr, 33, 0, &main}; }
  // Runs the dialog; the act works on it while it is open, and it is cancelled unless the
  // act ended it.
  static int RunWith(CFGXDialog& dialog, const std::function<void()>& act) {
    bool ran = false;
    // No event loop runs before DoModal, so the zero timer fires inside the dialog's own modal
    // loop, once the dialog is up. An ASSERT that fails in the act leaves only the act: ran is
    // still set and the dialog is still closed, so the test cannot hang here.
    QTimer::singleShot(0, &dialog, [&dialog, &ran, act] {
      act();
      ran = true;
      // An act that pressed OK has already hidden the dialog. Rejecting it only while it is
      // visible keeps the kIDOK result for the caller.
      if (dialog.isVisible()) dialog.reject();
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran) << "the dialog ran";
    return result;
  }
  template <class T>
  static T* Control(CFGXDialog& dialog, int32_t id) {
    // The cast gives null when the control with this id is of another widget type, so a wrong id
    // shows up as a null control.
    return qobject_cast<T*>(dialog.controlById(id));
  }
  static void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    // The click lands 6 pixels from the left edge at half height, on a check box's indicator. The
    // centre of a wide check box can lie beyond its label, where Qt does not count a click.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
  }
  static void Choose(QComboBox* combo, int row) {
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand to reach the dialog's handler.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
  }

  QMainWindow main;
  QWidget* previousMain = nullptr;
  MFS_Style style{};
  std::vector<QString> messages;
  Port_MessageBoxHandler previousBox;
};

TEST_F(FontDialogsTest, ASizeOfItsOwnStandsInTheListBeforeTheFirstLargerStandardSize) {
  // Size 20 is not standard and goes to row 6, between 18 and 24. Size 12 is standard and adds no
  // row. Size 100 follows 72 and lands on row 11. Size 0 means no size to show: nothing is
  // selected (-1) and the text is empty.
  const struct {
    int16_t size;
    std::vector<QString> firstItems;
    int selected;
  } cases[] = {{20, {"9", "10", "12", "14", "16", "18", "20", "24"}, 6},
               {12, {"9", "10", "12", "14"}, 2},
               {100, {"64", "72", "100"}, 11},
               {0, {"9", "10"}, -1}};
  for (const auto& c : cases) {
    style.attr[kMFSStyle_Size] = c.size;
    CFgxFontDialog dialog(Request());
    RunWith(dialog, [&] {
      auto* sizes = Control<QComboBox>(dialog, kFontDlg_SizeBox);
      const int standard = static_cast<int>(std::size(kFontSizes));
      // This holds for 20 and 100 only. The condition knows just the sizes in the table above, so
      // a new case with another standard size must be added to it.
      const bool own = c.size > 0 && c.size != 12;
      ASSERT_EQ(sizes->count(), standard + (own ? 1 : 0)) << c.size;
      // The rows for 100 are compared from row 9, so 64, 72 and 100 are expected at rows 9, 10 and
      // 11. The other cases start at row 0.
      const int offset = c.size == 100 ? 9 : 0;
      for (size_t i = 0; i < c.firstItems.size(); ++i)
        EXPECT_EQ(sizes->itemText(offset + static_cast<int>(i)), c.firstItems[i]) << c.size;
      EXPECT_EQ(sizes->currentIndex(), c.selected) << c.size;
      EXPECT_EQ(sizes->currentText(), c.size ? QString::number(c.size) : QString()) << c.size;
    });
  }
}

TEST_F(FontDialogsTest, AMixedBoxOffersTheMixedStateOnlyUntilItIsFirstClicked) {
  style.attr[kMFSStyle_Weight] = 0;
  style.attr[kMFSStyle_Slant] = 2;
  CFgxFontDialog dialog(Request());
  RunWith(dialog, [&] {
    QCheckBox* bold = Control<QCheckBox>(dialog, kFontDlg_Bold);
    EXPECT_EQ(bold->checkState(), Qt::PartiallyChecked);
    // Qt's own three-state cycle would go from partly checked to checked. Here the first click
    // clears the box (attribute 1), the second sets it (2), and the mixed state does not come back
    // in four clicks.
    const struct {
      Qt::CheckState state;
      int16_t attribute;
    } clicks[] = {{Qt::Unchecked, 1}, {Qt::Checked, 2}, {Qt::Unchecked, 1}, {Qt::Checked, 2}};
    for (const auto& c : clicks) {
      Click(bold);
      EXPECT_EQ(bold->checkState(), c.state);
      // The attribute is read while the dialog is open, so this proves that a click writes the
      // style at once and does not wait for OK.
      EXPECT_EQ(style.attr[kMFSStyle_Weight], c.attribute) << "the sample keeps the style in step";
    }
    // Slant starts at 2, a definite value, so the box opens checked and one click takes it to 1
    // without passing through the mixed state.
    QCheckBox* italic = Control<QCheckBox>(dialog, kFontDlg_Italic);
    EXPECT_EQ(italic->checkState(), Qt::Checked);
    Click(italic);
    EXPECT_EQ(italic->checkState(), Qt::Unchecked) << "a set attribute only toggles";
    EXPECT_EQ(style.attr[kMFSStyle_Slant], 1);
  });
}

TEST_F(FontDialogsTest, TypedSizesAreCutAtALetterAndRefusedOutsideTheRangeWithTheDialogOpen) {
  CFgxFontDialog dialog(Request());
  const int result = RunWith(dialog, [&] {
    auto* sizes = Control<QComboBox>(dialog, kFontDlg_SizeBox);
    sizes->setFocus();
    // The box opens with 12 in it. Selecting the text first makes the typed keys replace it
    // instead of adding to it.
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("14pt"));
    EXPECT_EQ(sizes->currentText(), QStringLiteral("14")) << "the text is cut at its first letter";

    // 0 and 1639 lie one step outside the two ends of the range. 70000 does not fit in 16 bits and
    // would turn into 4464 if it were cut down before the range check.
    for (const char* refused : {"70000", "0", "1639"}) {
      // Emptying the list in each round lets the count of one prove that this press of OK, and no
      // earlier one, raised the message.
      messages.clear();
      sizes->setEditText(QString::fromUtf8(refused));
      Click(dialog.controlById(kWinID_OK));
      ASSERT_EQ(messages.size(), 1u) << refused;
      EXPECT_EQ(messages[0], QStringLiteral("The number must be between 1 and 1638.")) << refused;
      EXPECT_TRUE(dialog.isVisible()) << refused;
      // The style still holds 12 although 14 was typed before, so neither the typed text nor a
      // refused OK has reached it.
      EXPECT_EQ(style.attr[kMFSStyle_Size], 12) << "not wrapped into a size: " << refused;
    }
    messages.clear();
    // Text that is no number gets a message of its own. An empty box is a different case, which OK
    // accepts.
    sizes->setEditText(QStringLiteral("x"));
    Click(dialog.controlById(kWinID_OK));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("You must enter a valid number."));
    EXPECT_TRUE(dialog.isVisible());

    messages.clear();
    // The upper limit itself is accepted. This OK ends the dialog, so RunWith does not cancel it
    // and the result checked below is kIDOK.
    sizes->setEditText(QStringLiteral("1638"));
    Click(dialog.controlById(kWinID_OK));
    EXPECT_TRUE(messages.empty());
  });
  EXPECT_EQ(result, kIDOK);
  EXPECT_EQ(style.attr[kMFSStyle_Size], 1638);
}

TEST_F(FontDialogsTest, AnEmptySizeLeavesTheSizeAlone) {
  // Size 0 opens with an empty box. OK has to leave the 0 in place without complaint, since there
  // is no number to store.
  style.attr[kMFSStyle_Size] = 0;
  CFgxFontDialog dialog(Request());
  EXPECT_EQ(RunWith(dialog, [&] { Click(dialog.controlById(kWinID_OK)); }), kIDOK);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(style.attr[kMFSStyle_Size], 0);
}

TEST_F(FontDialogsTest, TheColourMenuMarksTheContrastColourAndAColourTouchesOnlyTheColour) {
  // A bar of the test's own: one made on the dialog's window would go with the window and
  // leave the installed bar pointing at nothing for the tests after this one.
  ScratchMenuBar menus;
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  // The document gets the default colour table before the menu colours are read, so the row of
  // black is looked up among known colours.
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  const OS_Color* colours = OS_GetColorMenuColors();
  int black = -1;
  // The loop stops at the first black entry. black stays -1 when there is none, which the
  // assertion below reports.
  for (int i = 0; i < kOSColorTableSize && black < 0; ++i)
    if (OS_ColorsEqual(colours[i], 0)) black = i;
  ASSERT_GE(black, 0) << "the default colours hold black";
  const MFS_Style before = style;
  int checked = -1;
  // The handler stands in for the menu on the screen. It notes the row of the checked action, then
  // answers with row 5; value(5) gives null instead of reading past the end when the menu has
  // fewer than six actions.
  Port_SetMenuExecHandler([&checked](QMenu* menu, const QPoint&) -> QAction* {
    for (int i = 0; i < menu->actions().size(); ++i)
      if (menu->actions()[i]->isChecked()) checked = i;
    return menu->actions().value(5);
  });
  CFgxFontDialog dialog(Request());
  RunWith(dialog, [&] {
    ASSERT_NE(dialog.ColorButton(), nullptr);
    QTest::mouseClick(dialog.ColorButton(), Qt::LeftButton);
  });
  EXPECT_EQ(checked, black) << "a style without colour marks the sketch's contrast colour";
  OS_Color color = 0;
  ASSERT_EQ(OS_GetStyleColor(&style, &color), 1);
  EXPECT_EQ(color, colours[5]);
  // Red to blue form one run of attribute numbers, and only that run may differ. Each attribute
  // outside it is compared with the copy taken before the dialog ran.
  for (int i = 0; i < kMFSStyleAttributeCount; ++i) {
    if (i < kMFSStyle_Red || i > kMFSStyle_Blue) {
      EXPECT_EQ(style.attr[i], before.attr[i]) << i;
    }
  }
}

TEST_F(FontDialogsTest, TheFontListShowsRecentFontsAboveASeparatorThatBringsTheLastFontBack) {
  // The font table is shared, and an earlier test may have filled it. It is set up only when it is
  // too short for entries 2 and 4, which are used below.
  if (FontTable_GetSize() < 4) {
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
  }
  ASSERT_GE(FontTable_GetSize(), 4);
  CFgxFontDialog dialog(Request());
  RunWith(dialog, [&] {
    auto* fonts = Control<QComboBox>(dialog, kFontDlg_FontList);
    // The list holds one row fewer than the table's size. With a table of 10 that is 9 rows, and
    // 11 once a recent font and the separator stand on top.
    const int faces = FontTable_GetSize() - 1;
    EXPECT_EQ(fonts->count(), faces) << "no recent fonts, no separator";
    const QString first = QString::fromUtf16(FontTable_GetEntry(2)->faceName);
    EXPECT_EQ(fonts->currentText(), first);
    EXPECT_EQ(dialog.LastFontName(), first);

    const QString chosen = QString::fromUtf16(FontTable_GetEntry(4)->faceName);
    // The row is found by name because the choice itself moves rows: afterwards the same font is
    // at row 0 and the separator at row 1.
    Choose(fonts, fonts->findText(chosen));
    EXPECT_EQ(style.attr[kMFSStyle_Font], 4);
    ASSERT_EQ(fonts->count(), faces + 2) << "the chosen font on top, then the separator";
    EXPECT_EQ(fonts->itemText(0), chosen);
    EXPECT_TRUE(fonts->itemText(1).isEmpty());
    EXPECT_EQ(fonts->currentText(), chosen);

    // The separator can be picked like any row but has no name. The dialog must go back to the
    // last font and leave the style's entry number at 4.
    Choose(fonts, 1);
    EXPECT_EQ(fonts->currentText(), chosen) << "the separator brings the last font back";
    EXPECT_EQ(style.attr[kMFSStyle_Font], 4);
  });
}

TEST_F(FontDialogsTest, TheTextStylesDialogKeepsEachKindsEditsAndItsApplyToBoxesReachThePage) {
  DlgPrefTextSheetRecord contents{};
  for (int kind = 0; kind < kTextTypeStyleCount; ++kind) {
    contents.styles[kind] = style;
    // The kinds get sizes 10, 11, 12 and so on, so the size box alone tells which kind is being
    // shown.
    contents.styles[kind].attr[kMFSStyle_Size] = static_cast<int16_t>(10 + kind);
  }
  // Both globals outlive the test. They are set before the dialog is built and put back to 0 at
  // the end, which is reached even if an assertion inside the act fails.
  gPrefHasCurrentSketch = 1;
  gPrefApplyScope = 0;
  CFgxTextStyleDialog dialog(&contents, nullptr);
  const int result = RunWith(dialog, [&] {
    QListWidget* kinds = dialog.TypeList();
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->count(), 6);
    EXPECT_EQ(kinds->item(0)->text(), QStringLiteral("Labels"));
    EXPECT_EQ(kinds->item(5)->text(), QStringLiteral("Axis Tick Numbers"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Styles"));
    auto* sizes = Control<QComboBox>(dialog, kFontDlg_SizeBox);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("10"));

    Click(Control<QCheckBox>(dialog, kFontDlg_Bold));
    sizes->setEditText(QStringLiteral("30"));
    // Changing the row has to store the bold and the 30 under kind 0 before kind 1 is loaded.
    // Otherwise the return to row 0 below would show 10 and an empty box.
    kinds->setCurrentRow(1);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("11")) << "the Captions style";
    EXPECT_EQ(Control<QCheckBox>(dialog, kFontDlg_Bold)->checkState(), Qt::Unchecked);
    kinds->setCurrentRow(0);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("30")) << "the Labels edits are kept";
    EXPECT_EQ(Control<QCheckBox>(dialog, kFontDlg_Bold)->checkState(), Qt::Checked);

    // A size that cannot be kept holds the list on its kind.
    messages.clear();
    sizes->setEditText(QStringLiteral("5000"));
    kinds->setCurrentRow(2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(kinds->currentRow(), 0);
    // The size is made valid again, since OK would refuse 5000 just as the change of row did.
    sizes->setEditText(QStringLiteral("30"));

    QCheckBox* newSketches = Control<QCheckBox>(dialog, kPrefID_NewSketches);
    ASSERT_NE(newSketches, nullptr);
    EXPECT_FALSE(newSketches->isChecked());
    Click(newSketches);
    // The scope goes from 0 to 2 on the click itself, before OK is pressed.
    EXPECT_EQ(gPrefApplyScope, 2);
    Click(dialog.controlById(kWinID_OK));
  });
  EXPECT_EQ(result, kIDOK);
  EXPECT_EQ(contents.styles[0].attr[kMFSStyle_Size], 30);
  EXPECT_EQ(contents.styles[0].attr[kMFSStyle_Weight], 2);
  // Kind 1 was shown but not edited, so it must keep its 11 and its weight of 1; a leak from kind
  // 0 would show here as 30 or 2.
  EXPECT_EQ(contents.styles[1].attr[kMFSStyle_Size], 11);
  EXPECT_EQ(contents.styles[1].attr[kMFSStyle_Weight], 1);
  gPrefHasCurrentSketch = 0;
  gPrefApplyScope = 0;
}

TEST_F(FontDialogsTest, BothDialogsShowEveryTextWholeAndNoControlsOverlap) {
  CFgxFontDialog font(Request());
  RunWith(font, [&] { EXPECT_THAT(Test_LayoutFaults(&font), ::testing::IsEmpty()); });
  DlgPrefTextSheetRecord contents{};
  // Zeroed styles would open with mixed boxes and an empty size, so each kind gets the fixture's
  // style and the layout is measured with ordinary content.
  for (MFS_Style& kind : contents.styles) kind = style;
  CFgxTextStyleDialog styles(&contents, nullptr);
  RunWith(styles, [&] { EXPECT_THAT(Test_LayoutFaults(&styles), ::testing::IsEmpty()); });
}

// A large size shows its sample whole: the sample and its frame grow for the line, what lies
// under them moves down, and a small size gives the room back.
TEST_F(FontDialogsTest, TheSampleMakesRoomForALargeSizeAndGivesItBack) {
  DlgPrefTextSheetRecord contents{};
  for (MFS_Style& kind : contents.styles) kind = style;
  contents.styles[1].attr[kMFSStyle_Size] = 36;  // the captions' kind
  CFgxTextStyleDialog styles(&contents, nullptr);
  RunWith(styles, [&] {
    // The height is taken while the first kind, at 12 points, is shown. It is the measure for both
    // the growth and the return.
    const int small = styles.height();
    auto* kinds = qobject_cast<QListWidget*>(styles.controlById(kTextStyleDlg_TypeList));
    ASSERT_NE(kinds, nullptr);
    // Item views take mouse events on their viewport, and visualItemRect answers in viewport
    // coordinates, so the click goes there and not to the list itself.
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
    COwnerDrawButton* sample = styles.Sample();
    const MFS_Style shown = contents.styles[1];
    // The pixel height of 36 points depends on the screen and the font, so it is measured from a
    // font made from the same style.
    const int line = QFontMetrics(MakeMFSFont(&shown, nullptr)).height();
    EXPECT_GE(sample->height(), line) << "the 36-point line is not cut";
    EXPECT_GT(styles.height(), small);
    EXPECT_TRUE(styles.controlById(kFontDlg_SampleFrame)->geometry().contains(sample->geometry()));
    EXPECT_THAT(Test_LayoutFaults(&styles), ::testing::IsEmpty());
    // Coming back must give exactly the first height, so growth cannot add up as the user moves
    // between kinds.
    QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(0)).center());
    EXPECT_EQ(styles.height(), small) << "a 12-point sample fits the template's room";
  });
}

}  // namespace
