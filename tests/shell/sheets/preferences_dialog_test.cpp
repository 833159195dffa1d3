// The preferences sheet run by the Preferences command through its real widgets: the page it
// opens on and the page it remembers, the apply-to boxes, the id map's answers, the Color
// page's Interiors button and choosers, the opacity shown, the sampling bound that follows
// typing, the graphics and code-page lists of the System page, and a whole edit confirmed
// into the sketch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>

#include "books/prefs.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/preferences_dialog.h"
#include "port/pictures/back_buffers.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/text/pref_code_pages.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_pref_pages.h"
#include "porvane/porv_init.h"
#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "mfs/mfs_style.h"
#include "shell/dialogs/font_dialogs.h"
#include "shell/sheets/preferences_dialog.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Drives the preferences sheet as a user would, and checks the sketch, gPrefs and the sheet's
// entries afterwards. A test gives Run the command's argument and an act; the act works on the
// open sheet through its real controls, and the command returns once the sheet is closed. Dialogs
// opened from the sheet are modal too, so their answer is always set up before the click that
// opens them. The dialog makers, the main window and gPrefs are shared by the whole program, so
// they are saved before each test and put back after it.
class PrefDlgTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    Sketch_RegisterFrontmost();
    // Both makers are read before PrefDlg_Register puts the sheet's own in their place.
    plainMaker = Win_FindDialogMaker(kDialogKind_Preferences);
    advancedMaker = Win_FindDialogMaker(kDialogKind_AllPreferences);
    PrefDlg_Register();
    main.setGeometry(60, 60, 900, 640);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
    // Confirming a sheet can write gPrefs, and several tests set it up directly, so the whole
    // record is copied.
    savedPrefs = gPrefs;
  }
  void TearDown() override {
    Win_RegisterDialogMaker(kDialogKind_Preferences, plainMaker);
    Win_RegisterDialogMaker(kDialogKind_AllPreferences, advancedMaker);
    // The window set in SetUp is a member of this fixture and dies with it, so the program must
    // not keep pointing at it.
    Win_SetMainWindow(previousMain);
    gPrefs = savedPrefs;
    SketchTest::TearDown();
  }
  // Runs the command with the argument; the act works on the open sheet and ends it.
  void Run(int32_t argument, const std::function<void(CPrefDlg&)>& act) {
    bool acted = false;
    // The timer is started before the command because the command blocks until the sheet closes.
    // If no such sheet is the active modal widget, acted stays false and the check after the
    // command reports it.
    QTimer::singleShot(0, [&] {
      auto* sheet = dynamic_cast<CPrefDlg*>(QApplication::activeModalWidget());
      if (!sheet) return;
      acted = true;
      act(*sheet);
      // An act that neither confirms nor cancels ends here with a cancel; without it the command
      // would not return.
      if (sheet->isVisible()) sheet->reject();
    });
    UIC_Preferences_actionProc(argument);
    EXPECT_TRUE(acted) << "the sheet opened";
  }
  static void Ok(CPrefDlg& sheet) { QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton); }
  static void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    // Clicks near the left edge, not in the middle: a check box reacts only over its mark and
    // text, and the middle of a wide one may be empty.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
  }
  static QCheckBox* Box(FGXPropPage* page, int32_t id) { return qobject_cast<QCheckBox*>(page->controlById(id)); }
  static QComboBox* Combo(FGXPropPage* page, int32_t id) { return qobject_cast<QComboBox*>(page->controlById(id)); }
  // Leaves the open page for the page of the kind.
  static FGXPropPage* Show(CPrefDlg& sheet, int32_t kind) {
    // Searches by kind because a page's tab number depends on which sheet is open. When no page
    // has the kind, the test is marked as failed and the caller gets null.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.GetPage(i)->PageKind() == kind) {
        EXPECT_TRUE(sheet.SetActivePage(i));
        return sheet.GetPage(i);
      }
    ADD_FAILURE() << "no page of kind " << kind;
    return nullptr;
  }
  // Answers the next colour dialog: the act works on it and says whether it is confirmed.
  static void AnswerColorDialog(const std::function<bool(QColorDialog&)>& act) {
    // The act is captured by copy because the timer fires after this method has returned, when the
    // caller's temporary function is gone. The dialog must be opened by the caller's next step;
    // otherwise the timer finds the sheet as the active modal widget and fails.
    QTimer::singleShot(0, [act] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (act(*dialog))
        dialog->accept();
      else
        dialog->reject();
    });
  }

  Win_DialogMaker plainMaker, advancedMaker;
  QWidget main;
  QWidget* previousMain = nullptr;
  Prefs savedPrefs;
};

// The first run leaves the sheet on Text with OK, and the second must open there. Argument 2 goes
// to the System page whatever was remembered, while argument 1 opens the page last on view, here
// Sampling.
TEST_F(PrefDlgTest, TheSheetOpensOnThePageTheRecordNamesAndRemembersThePageOnView) {
  Run(0, [](CPrefDlg& sheet) {
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Preferences"));
    ASSERT_EQ(sheet.GetPageCount(), 4);
    EXPECT_EQ(sheet.GetPage(3)->Title(), QStringLiteral("Tools"));
    Show(sheet, kPrefSheet_Text);
    Ok(sheet);
  });
  Run(0, [](CPrefDlg& sheet) {
    EXPECT_EQ(sheet.Record()->firstSheet, kPrefSheet_Text);
    EXPECT_EQ(sheet.TabControl()->currentIndex(), 2);
    EXPECT_EQ(sheet.GetActivePage()->Title(), QStringLiteral("Text"));
  });

  Run(2, [](CPrefDlg& sheet) {
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Advanced Preferences"));
    ASSERT_EQ(sheet.GetPageCount(), 3) << "Export, Sampling, System";
    EXPECT_EQ(sheet.TabControl()->currentIndex(), 2) << "the System page is the third tab";
    EXPECT_EQ(sheet.GetActivePage()->PageKind(), kPrefSheet_System);
    Show(sheet, kPrefSheet_Sample);
    // Cancel too records the page on view.
  });
  // The act ended without OK, so Run cancelled the sheet, and the page was still recorded.
  EXPECT_EQ(gPrefSheets.firstSheet, kPrefSheet_Sample);
  Run(1, [](CPrefDlg& sheet) { EXPECT_EQ(sheet.GetActivePage()->PageKind(), kPrefSheet_Sample); });
}

TEST_F(PrefDlgTest, EveryPageOfBothSheetsShowsItsTextsWholeWithNoBandOfNothing) {
  // Argument 0 opens the sheet of four pages and 2 the advanced one of three, so all seven pages
  // are measured.
  for (const int32_t argument : {0, 2})
    Run(argument, [](CPrefDlg& sheet) {
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        ASSERT_TRUE(sheet.SetActivePage(i));
        QCoreApplication::processEvents();  // the page grows the sheet to its extent
        const std::string title = sheet.GetPage(i)->Title().toStdString();
        // Measured over the whole sheet, so that the tabs and buttons are checked along with the
        // page.
        EXPECT_THAT(Test_LayoutFaults(&sheet), ::testing::IsEmpty()) << title;
        // The sheet is as tall as the page needs: no page keeps a band of nothing above the
        // tab control's foot.
        EXPECT_THAT(Test_EmptyBands(sheet.GetPage(i)), ::testing::IsEmpty()) << title;
      }
    });
}

TEST_F(PrefDlgTest, ChangeIndividualStylesOpensTheTextStylesDialogWhoseOKReachesTheSketch) {
  // A copy, not a reference: the record it comes from is what the sheet writes.
  const MFS_Style before = sketch->header.prefs.textStyles[0];
  // Edits the Labels style in the dialog the button opens, ending it with OK or Cancel.
  const auto editLabels = [](FGXPropPage* text, bool ok) {
    bool opened = false;
    // Capturing opened by reference works because the click below returns only after the dialog
    // has closed, while the variable still lives.
    QTimer::singleShot(0, [&opened, ok] {
      auto* dialog = dynamic_cast<CFgxTextStyleDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      opened = true;
      EXPECT_EQ(dialog->TextType(), 0);
      auto* sizes = qobject_cast<QComboBox*>(dialog->controlById(kFontDlg_SizeBox));
      sizes->setEditText(QStringLiteral("40"));
      Click(dialog->controlById(kFontDlg_Bold));
      QTest::mouseClick(dialog->controlById(ok ? kWinID_OK : kWinID_Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(text->controlById(kPrefID_ChangeStyles), Qt::LeftButton);
    EXPECT_TRUE(opened);
  };
  Run(0, [&](CPrefDlg& sheet) {
    FGXPropPage* text = Show(sheet, kPrefSheet_Text);
    ASSERT_NE(text, nullptr);
    // The sheet itself is confirmed while the dialog was cancelled, so an edit leaking out of the
    // cancelled dialog would reach the sketch and be seen.
    editLabels(text, false);
    Ok(sheet);
  });
  EXPECT_TRUE(MFS_Style_Equal(&sketch->header.prefs.textStyles[0], &before)) << "a cancelled dialog changes nothing";
  Run(0, [&](CPrefDlg& sheet) {
    editLabels(Show(sheet, kPrefSheet_Text), true);
    Ok(sheet);
  });
  EXPECT_EQ(sketch->header.prefs.textStyles[0].attr[kMFSStyle_Size], 40);
  // The click on Bold toggles the weight, so the expected value depends on the start: 2 becomes 1,
  // and any other weight becomes 2.
  EXPECT_EQ(sketch->header.prefs.textStyles[0].attr[kMFSStyle_Weight], before.attr[kMFSStyle_Weight] == 2 ? 1 : 2);
}

TEST_F(PrefDlgTest, OneApplyToBoxStaysCheckedAndWithoutASketchBothAreDisabled) {
  Run(0, [](CPrefDlg& sheet) {
    FGXPropPage* units = sheet.GetActivePage();
    QCheckBox* thisSketch = Box(units, kPrefID_ThisSketch);
    QCheckBox* newSketches = Box(units, kPrefID_NewSketches);
    ASSERT_TRUE(thisSketch && newSketches);
    EXPECT_TRUE(thisSketch->isChecked() && thisSketch->isEnabled());
    EXPECT_FALSE(newSketches->isChecked());
    // From "this sketch" alone, the first click moves the check to the other box, and the second
    // adds this one again, which gives the scope of both.
    Click(thisSketch);
    EXPECT_FALSE(thisSketch->isChecked());
    EXPECT_TRUE(newSketches->isChecked()) << "unchecking the only box checks the other";
    Click(thisSketch);
    EXPECT_EQ(PrefDlg_GetApplyScope(units), kPrefApply_Both);
    // The Color page shows the scope the Units page left.
    FGXPropPage* color = Show(sheet, kPrefSheet_Color);
    EXPECT_TRUE(Box(color, kPrefID_ThisSketch)->isChecked() && Box(color, kPrefID_NewSketches)->isChecked());
    // The scope is kept in a global and not in the page, which is how one page's choice can appear
    // on another.
    EXPECT_EQ(gPrefApplyScope, kPrefApply_Both);
  });

  // Takes the sketch away by hand: it is deactivated and detached from its book before it is
  // disposed of. The fixture's pointer and both frontmost globals are then cleared, so that
  // nothing still refers to it when the command runs.
  Sketch_activate(nullptr, nullptr);
  sketch->book = nullptr;
  Sketch_Dispose(sketch);
  sketch = nullptr;
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
  Run(0, [](CPrefDlg& sheet) {
    FGXPropPage* units = sheet.GetActivePage();
    EXPECT_FALSE(Box(units, kPrefID_ThisSketch)->isEnabled());
    EXPECT_FALSE(Box(units, kPrefID_NewSketches)->isEnabled());
    EXPECT_FALSE(Box(units, kPrefID_ThisSketch)->isChecked());
    EXPECT_TRUE(Box(units, kPrefID_NewSketches)->isChecked());
    // With no sketch to apply to, the only scope left is new sketches, and the disabled boxes keep
    // the user from changing it.
    EXPECT_EQ(PrefDlg_GetApplyScope(units), kPrefApply_NewSketches);
  });
}

TEST_F(PrefDlgTest, TheIdMapWarnsOnlyForPairsNoPageHas) {
  struct Case {
    int32_t kind, index, id;
    bool warns;
  };
  // An id of 0 has two meanings here. For {1, 12}, {1, 18} and {6, 4} the pair is known but has no
  // control, so there is no warning; for {1, 19} or {7, 0} the pair itself is unknown and one
  // warning is due.
  const Case cases[] = {
      {0, 0, 1110, false}, {0, 4, 1115, false}, {1, 1, 1166, false}, {1, 12, 0, false}, {1, 18, 0, false},
      {3, 6, 1557, false}, {6, 7, 1700, false}, {6, 4, 0, false},    {1, 19, 0, true},   {7, 0, 0, true},
      {0, 5, 0, true},     {-1, 0, 0, true},    {5, 4, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrefCtrlID(c.kind, c.index), c.id) << c.kind << ", " << c.index;
    // Taking the reports empties the list, so each count belongs to its own case. Otherwise the
    // second unknown pair would find two.
    const auto warnings = TestReports_TakeAssertions();
    ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.kind << ", " << c.index;
    if (c.warns) {
      EXPECT_EQ(warnings[0].message, "PrefDlg: PrefCtrlID doesn't know what value to return.");
    }
  }
}

TEST_F(PrefDlgTest, RandomInteriorsGreyTheInteriorsButtonAtOnce) {
  // Starts with the button enabled, so that the first click on the box greys it and the second
  // brings it back.
  sketch->header.prefs.randomInteriors = 0;
  Run(0, [](CPrefDlg& sheet) {
    FGXPropPage* color = Show(sheet, kPrefSheet_Color);
    QWidget* interiors = color->controlById(kPrefID_InteriorsButton);
    ASSERT_NE(interiors, nullptr);
    // Grabs the button anew on each call, since its frame is redrawn when it is enabled or
    // disabled. The pixel at column 0, half way down, belongs to the frame.
    const auto frame = [interiors] { return QColor(interiors->grab().toImage().pixel(0, interiors->height() / 2)); };
    EXPECT_TRUE(interiors->isEnabled());
    EXPECT_EQ(frame(), QColor(Qt::black));
    Click(Box(color, kPrefID_RandomInteriors));
    EXPECT_FALSE(interiors->isEnabled());
    EXPECT_FALSE(color->controlById(kPrefID_InteriorsLabel)->isEnabled());
    EXPECT_EQ(frame(), QColor(192, 192, 192));
    Click(Box(color, kPrefID_RandomInteriors));
    EXPECT_TRUE(interiors->isEnabled());
    EXPECT_EQ(frame(), QColor(Qt::black));
  });
}

TEST_F(PrefDlgTest, TheColourChooserChangesTheColourMenuOnlyOnOK) {
  // Gives the menu a known table to start from; the null reference at the end of the test takes it
  // away again.
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  OS_Color menu[kOSColorTableSize];
  // The colours are copied because the menu is compared with them after the chooser has been used.
  std::copy_n(OS_GetColorMenuColors(), kOSColorTableSize, menu);
  const OS_Color points = sketch->header.prefs.colors[kColorSlot_Points];
  Run(0, [&](CPrefDlg& sheet) {
    FGXPropPage* color = Show(sheet, kPrefSheet_Color);
    QWidget* button = color->controlById(kPrefID_FirstColorButton);
    AnswerColorDialog([](QColorDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color Picker"));
      // Custom colours are static in QColorDialog and not part of one dialog, so cancelling does
      // not undo this one by itself. The check after the click proves that it is not carried into
      // the menu.
      QColorDialog::setCustomColor(0, QColor(1, 2, 3));
      dialog.setCurrentColor(QColor(200, 10, 20));
      return false;
    });
    Click(button);
    EXPECT_TRUE(std::equal(menu, menu + kOSColorTableSize, OS_GetColorMenuColors())) << "Cancel keeps the menu";
    EXPECT_EQ(color->Entries()[4].value.handle, points);

    AnswerColorDialog([](QColorDialog& dialog) {
      QColorDialog::setCustomColor(1, QColor(4, 5, 6));
      dialog.setCurrentColor(QColor(200, 10, 20));
      return true;
    });
    Click(button);
    // Slot 1 received red 4, green 5, blue 6; with red in the low byte that is 0x060504. The sheet
    // is still open here: the menu follows the chooser's own OK.
    EXPECT_EQ(OS_GetColorMenuColors()[1], 0x060504u);
    // 200, 10 and 20 are 0xC8, 0x0A and 0x14, stored with blue highest as 0x140AC8. The entry
    // holds the colour while the sheet is open, and the sketch is checked after the sheet's OK.
    EXPECT_EQ(color->Entries()[4].value.handle, 0x140AC8u);
    Ok(sheet);
  });
  EXPECT_EQ(sketch->header.prefs.colors[kColorSlot_Points], 0x140AC8u);
  OS_SetDocumentColorTable(kNullMemRef);
}

TEST_F(PrefDlgTest, TheOpacityShowsOneDecimal) {
  // The record holds a fraction and the field shows a percentage: 0.33333 is 33.333 percent, shown
  // as 33.3.
  gPrefs.newPolygonOpacity = 0.33333f;
  Run(0, [](CPrefDlg& sheet) {
    FGXPropPage* tools = Show(sheet, kPrefSheet_Tools);
    auto* opacity = qobject_cast<QLineEdit*>(tools->controlById(kPrefID_Opacity));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->text(), QStringLiteral("33.3"));
    const auto items = [tools](int32_t id) {
      QStringList texts;
      for (int i = 0; i < Combo(tools, id)->count(); ++i) texts << Combo(tools, id)->itemText(i);
      return texts;
    };
    // The order of the texts matters as well as their presence, since the lists are compared
    // whole.
    EXPECT_EQ(items(1442), (QStringList{"Low", "Medium", "High"}));
    EXPECT_EQ(items(1556), (QStringList{"Smooth Curves", "Brush Strokes", "Automatic"}));
  });
}

TEST_F(PrefDlgTest, TheSampleBoundsFollowTheMaximumAsItIsTyped) {
  Run(1, [](CPrefDlg& sheet) {
    FGXPropPage* sampling = Show(sheet, kPrefSheet_Sample);
    auto* maximum = qobject_cast<QLineEdit*>(sampling->controlById(kPrefID_MaxSamples));
    ASSERT_NE(maximum, nullptr);
    maximum->setFocus();
    maximum->selectAll();
    // Typed key by key, so the page handles each partial number as it would for a user.
    QTest::keyClicks(maximum, QStringLiteral("1000"));
    // "1", "10" and "100" were below the least maximum and were not taken.
    EXPECT_EQ(sampling->Entries()[2].value.index, 1000);
    // Entries 0 and 1 are the two sample counts; their upper bound is the value of entry 2, the
    // maximum being typed.
    EXPECT_EQ(sampling->Entries()[0].maximum, 1000);
    EXPECT_EQ(sampling->Entries()[1].maximum, 1000);
    EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "no message while typing";
    QTest::keyClick(maximum, Qt::Key_Backspace);
    // The key removes the last zero, so the field reads 100 and the bound drops from 1000 to 100
    // without leaving the field.
    EXPECT_EQ(sampling->Entries()[0].maximum, 100);
    // OK checks both counts against the maximum as typed: the loci count typed above it and
    // the plot count the sheet opened with (750).
    auto* loci = qobject_cast<QLineEdit*>(sampling->controlById(1256));
    loci->setFocus();
    loci->selectAll();
    QTest::keyClicks(loci, QStringLiteral("150"));
    Ok(sheet);
    EXPECT_TRUE(sheet.isVisible()) << "a count above the maximum keeps the sheet open";
    const auto boxes = TestReports_TakeMessageBoxes();
    // One box for each count above 100: the 150 typed and the 750 the sheet opened with. Each
    // field is then set to the bound, 100. The sheet is still open, and Run cancels it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].message, u"Please type a value between 20 and 100.");
    EXPECT_EQ(loci->text(), QStringLiteral("100"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(sampling->controlById(1257))->text(), QStringLiteral("100"));
  });
}

TEST_F(PrefDlgTest, TheGraphicsListOffersOpenGLAndFallsBackWhenItCannotStart) {
  // The two entries counted below depend on this: the list is checked for a machine without this
  // back buffer.
  ASSERT_FALSE(DXBackBuffer_IsAvailable());
  // The stored number is not the position in the list: 2 is OpenGL, which stands at index 1.
  gPrefs.pictureBackEnd = 2;
  Run(2, [](CPrefDlg& sheet) {
    FGXPropPage* system = sheet.GetActivePage();
    QComboBox* graphics = Combo(system, kPrefID_Graphics);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->count(), 2);
    EXPECT_EQ(graphics->itemText(0), QStringLiteral("none"));
    EXPECT_EQ(graphics->itemText(1), QStringLiteral("OpenGL"));
    EXPECT_EQ(graphics->currentText(), QStringLiteral("OpenGL"));
    graphics->setCurrentIndex(0);
    Ok(sheet);
  });
  EXPECT_EQ(gPrefs.pictureBackEnd, 0);

  // The Direct3D-style choice (drawn with the painter here) shows as none and stays.
  gPrefs.pictureBackEnd = 1;
  Run(2, [](CPrefDlg& sheet) {
    EXPECT_EQ(Combo(sheet.GetActivePage(), kPrefID_Graphics)->currentIndex(), 0);
    Ok(sheet);
  });
  // The list showed "none", whose own number is 0, yet OK left the 1 alone because the user had
  // not touched the list.
  EXPECT_EQ(gPrefs.pictureBackEnd, 1);

  Run(2, [](CPrefDlg& sheet) {
    FGXPropPage* system = sheet.GetActivePage();
    QComboBox* graphics = Combo(system, kPrefID_Graphics);
    graphics->setFocus();
    // A key press makes QComboBox report a choice by the user, which setCurrentIndex does not, so
    // this exercises the attempt to start OpenGL.
    QTest::keyClick(graphics, Qt::Key_Down);  // the user chooses OpenGL
    // Whether OpenGL starts depends on the machine. Both branches leave OpenGL selected when the
    // sheet is confirmed, so the check after the run holds either way.
    if (OS_OpenGL_CreateBackBufferWindow()) {
      EXPECT_EQ(graphics->currentIndex(), 1);
      Ok(sheet);
      return;
    }
    TestReports_TakeAssertions();  // the back end logs why it could not start
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Accelerated Graphics Problem");
    EXPECT_EQ(graphics->currentIndex(), 0) << "back to the entry above";
    // Selected from code after the fallback, so that OK has OpenGL to store on a machine that
    // cannot start it too.
    graphics->setCurrentIndex(1);
    Ok(sheet);
  });
  EXPECT_EQ(gPrefs.pictureBackEnd, 2) << "OpenGL is stored as 2";
}

TEST_F(PrefDlgTest, TheCodePageListIsInNaturalOrderWithSharedCodePagesTwice) {
  const auto& list = PrefSystemPage_GetCodePageList();
  ASSERT_GT(list.size(), 2u);
  const auto named = [&list](uint32_t codePage) {
    // Counts entries and not distinct code pages, because one code page may be listed under two
    // names.
    return std::count_if(list.begin(), list.end(), [codePage](const PrefCodePage& e) { return e.codePage == codePage; });
  };
  EXPECT_EQ(named(10006), 2) << "two encodings share the code page";
  EXPECT_EQ(named(1252), 1);
  const auto at = [&list](uint32_t codePage) {
    return std::find_if(list.begin(), list.end(), [codePage](const PrefCodePage& e) { return e.codePage == codePage; });
  };
  // The iterators stand for positions in the list. Compared as text, "1250" would come before
  // "437".
  EXPECT_LT(at(437), at(1250)) << "437 before 1250: numbers compare by value";
  EXPECT_LT(at(1250), at(10000));
  // Equal neighbours are allowed, since a code page that occurs twice keeps its two entries side
  // by side.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].codePage, list[i].codePage) << list[i].name.toStdString();
  // The list's size is one past its last index, and such an index gives the default encoding.
  EXPECT_EQ(PrefSystemPage_CodePageAtIndex(static_cast<int32_t>(list.size())), gDefaultTextEncoding);

  Run(2, [&list](CPrefDlg& sheet) {
    QComboBox* encodings = Combo(sheet.GetActivePage(), kPrefID_Encodings);
    ASSERT_EQ(encodings->count(), static_cast<int>(list.size()));
    for (int i = 0; i < encodings->count(); ++i) EXPECT_EQ(encodings->itemText(i), list[static_cast<size_t>(i)].name);
    QCheckBox* override = Box(sheet.GetActivePage(), kPrefID_EncodingOverride);
    // The box may open in either state. It is first brought to checked, so that the next click is
    // sure to uncheck it.
    if (!override->isChecked()) Click(override);
    EXPECT_TRUE(encodings->isEnabled());
    Click(override);
    EXPECT_FALSE(encodings->isEnabled()) << "the list follows the box at once";
  });
}

TEST_F(PrefDlgTest, UnitsAColourAndPrecisionTypedAndClickedReachTheSketch) {
  // Start values from which each key press leads to a known entry: one step down from centimetres
  // is inches, and two steps down from 1 decimal place is 3.
  sketch->header.prefs.distanceUnit = kDistanceUnit_Centimeters;
  sketch->header.prefs.precision[0] = 1;
  Run(0, [this](CPrefDlg& sheet) {
    FGXPropPage* units = sheet.GetActivePage();
    QComboBox* unit = Combo(units, kPrefID_DistanceUnit);
    QComboBox* precision = Combo(units, kPrefID_DistancePrecision);
    ASSERT_TRUE(unit && precision);
    EXPECT_EQ(unit->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(precision->currentText(), QStringLiteral("tenths"));
    EXPECT_EQ(units->controlById(1109)->property("text").toString(), QStringLiteral("Distance:"));
    // The list needs the focus before the key is sent. The keys act as a user's choice, which
    // setting the index from code would not.
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Down);  // inches
    precision->setFocus();
    QTest::keyClick(precision, Qt::Key_Down);
    QTest::keyClick(precision, Qt::Key_Down);  // thousandths
    // The Units page is left with its edits unconfirmed; the single OK later has to store that
    // page as well as this one.
    FGXPropPage* color = Show(sheet, kPrefSheet_Color);
    AnswerColorDialog([](QColorDialog& dialog) {
      dialog.setCurrentColor(QColor(0, 128, 255));
      return true;
    });
    Click(color->controlById(1009));  // lines
    Ok(sheet);
    EXPECT_FALSE(sheet.isVisible());
    (void)this;
  });
  EXPECT_EQ(sketch->header.prefs.distanceUnit, kDistanceUnit_Inches);
  EXPECT_EQ(sketch->header.prefs.precision[0], 3);
  // Blue 255 is the high byte, green 128 is 0x80 and red is 0, which gives 0xFF8000.
  EXPECT_EQ(sketch->header.prefs.colors[kColorSlot_Straights], 0xFF8000u);
}

}  // namespace

namespace {

TEST_F(PrefDlgTest, TheColourMenuEditorWritesTheSheetsTableOnlyOnOK) {
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  const OS_Color first = OS_GetColorMenuColors()[0];
  Run(2, [first](CPrefDlg& sheet) {
    FGXPropPage* system = sheet.GetActivePage();
    // The editor works on this table, held by the page's entry, and not on the menu itself, which
    // is why the two can differ until the sheet is confirmed.
    const MemRef table = system->Entries()[4].value.handle;
    ASSERT_NE(table, kNullMemRef);
    const auto tableColor = [table](int i) {
      OS_Color c = 0;
      // The colours start 4 bytes into the block, so colour 2 is at 4 + 2 * sizeof(OS_Color). The
      // block's address is asked for on each call and not kept across the editor's runs.
      std::memcpy(&c, GMem_Ptr<unsigned char>(table) + 4 + i * sizeof(OS_Color), sizeof c);
      return c;
    };
    AnswerColorDialog([first](QColorDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Color Menu"));
      EXPECT_EQ(Win_COLORREFFromQColor(dialog.currentColor()), first) << "starts from the first menu colour";
      QColorDialog::setCustomColor(2, QColor(9, 8, 7));
      return false;
    });
    Click(system->controlById(kPrefID_EditColorMenu));
    // Cancelling the editor must leave even the sheet's table alone. The colour (9, 8, 7) would
    // have been 0x070809 there.
    EXPECT_NE(tableColor(2), 0x070809u);
    AnswerColorDialog([](QColorDialog&) {
      QColorDialog::setCustomColor(2, QColor(9, 8, 7));
      return true;
    });
    Click(system->controlById(kPrefID_EditColorMenu));
    EXPECT_EQ(tableColor(2), 0x070809u);
    // Set New Color puts the colour being made into the menu's next slot.
    AnswerColorDialog([](QColorDialog& dialog) {
      QPushButton* set = nullptr;
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (Win_ControlId(button) == 712) set = button;
      // An EXPECT with a return, not an ASSERT: this function returns a bool, and an ASSERT can
      // only leave a function returning void.
      EXPECT_NE(set, nullptr);
      if (!set) return false;
      EXPECT_EQ(set->text(), QStringLiteral("Set &New Color"));
      const QStringList labels = [&dialog] {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
        return texts;
      }();
      EXPECT_TRUE(labels.contains(QStringLiteral("&Menu Colors:")));
      dialog.setCurrentColor(QColor(30, 40, 50));
      QTest::mouseClick(set, Qt::LeftButton);
      return true;
    });
    Click(system->controlById(kPrefID_EditColorMenu));
    // The next slot is the first one here: 30, 40 and 50 are 0x1E, 0x28 and 0x32, so slot 0 holds
    // 0x32281E.
    EXPECT_EQ(tableColor(0), 0x32281Eu);
    // Slot 2 was confirmed in the editor two runs ago and is in the table, but the sheet is still
    // open.
    EXPECT_NE(OS_GetColorMenuColors()[2], 0x070809u) << "the menu changes when the sheet is confirmed";
    Ok(sheet);
  });
  EXPECT_EQ(OS_GetColorMenuColors()[2], 0x070809u);
  OS_SetDocumentColorTable(kNullMemRef);
}

TEST_F(PrefDlgTest, TheColourMenuEditorsHelpOpensItsTopicAndKeepsTheChooserOpen) {
  const std::string help = std::string(Test_PrivateFolder()) + "/help";
  QDir().mkpath(QString::fromStdString(help + "/Reference Center"));
  QFile page(QString::fromStdString(help + "/Reference Center/color_menu.htm"));
  // Opening for writing creates the topic as an empty file; only its name matters to the test.
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  Port_SetHelpFolder(help);
  std::vector<std::u16string> opened;
  // Records each link instead of opening it. The handler refers to the local list, so the previous
  // handler must be back before the test ends.
  const Port_LinkHandler previous = Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  const auto helpButton = [](QColorDialog& dialog) -> QPushButton* {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (Win_ControlId(button) == 1038) return button;
    return nullptr;
  };
  Run(2, [&](CPrefDlg& sheet) {
    FGXPropPage* system = sheet.GetActivePage();
    AnswerColorDialog([&](QColorDialog& dialog) {
      QPushButton* help = helpButton(dialog);
      EXPECT_NE(help, nullptr);
      if (!help) return false;
      EXPECT_EQ(help->text(), QStringLiteral("&Help"));
      QTest::mouseClick(help, Qt::LeftButton);
      EXPECT_TRUE(dialog.isVisible()) << "help leaves the chooser open";
      // Cancels the chooser, which the help button left open; the timer that answers it rejects it
      // on false.
      return false;
    });
    Click(system->controlById(kPrefID_EditColorMenu));
    Ok(sheet);
  });
  Run(0, [&](CPrefDlg& sheet) {
    FGXPropPage* color = Show(sheet, kPrefSheet_Color);
    AnswerColorDialog([&](QColorDialog& dialog) {
      EXPECT_EQ(helpButton(dialog), nullptr) << "the colour picker has no help of its own";
      // The same chooser class serves both uses, so the buttons added for the menu editor must be
      // absent when a single colour is picked.
      for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_NE(button->text(), QStringLiteral("Set &New Color")) << "its custom colours are not the menu's";
      return false;
    });
    Click(color->controlById(kPrefID_FirstColorButton));
    Ok(sheet);
  });
  Port_SetLinkHandler(previous);
  Port_SetHelpFolder({});
  // Exactly one link, from the one click on Help in the menu editor.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(QString::fromStdU16String(opened[0]).endsWith(QStringLiteral("color_menu.htm")));
}

TEST_F(PrefDlgTest, ResetAllShowsTheFactoryValuesOnTheSystemPageAtOnce) {
  Prefs factory{};
  Prefs_SetToFactoryDefaults(&factory, 0);
  // Starts from a value that differs from the factory's, so that the reset shows: a factory 2
  // starts at 0, and anything else starts at 2.
  gPrefs.pictureBackEnd = factory.pictureBackEnd == 2 ? 0 : 2;
  gPrefs.sketch.distanceUnit = kDistanceUnit_Centimeters;
  Run(2, [&factory](CPrefDlg& sheet) {
    FGXPropPage* system = sheet.GetActivePage();
    QComboBox* graphics = Combo(system, kPrefID_Graphics);
    EXPECT_NE(graphics->currentIndex(), factory.pictureBackEnd == 2 ? 1 : 0);
    Click(system->controlById(kPrefID_ResetAll));
    // The list changes on the click, before OK. The factory's 2 is index 1, and any other value
    // shows as index 0.
    EXPECT_EQ(graphics->currentIndex(), factory.pictureBackEnd == 2 ? 1 : 0);
    // The entry holds the stored number itself and not the index in the list.
    EXPECT_EQ(system->Entries()[7].value.index, factory.pictureBackEnd);
    // Resetting everything widens the scope to this sketch and new ones, whatever it was before.
    EXPECT_EQ(gPrefApplyScope, kPrefApply_Both);
    Ok(sheet);
  });
  EXPECT_EQ(gPrefs.pictureBackEnd, factory.pictureBackEnd);
}

}  // namespace
