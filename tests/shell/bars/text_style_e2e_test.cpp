// Text styles end to end under a real X server: a caption selected, its font, size and bold
// changed on the format bar, then again in the Text Style dialog that its command opens,
// then the Captions style changed in the preferences' Text Styles dialog; the core holds
// each change. Pictures of both dialogs are saved (DRAFTON_SCREENSHOT gives the path prefix).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/selection_commands.h"
#include "dialogs/preferences_dialog.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_stream.h"
#include "port/text/font_table.h"
#include "port/front_end/menu_set.h"
#include "porvane/os/os_front_end.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/dialogs/font_dialogs.h"
#include "shell/bars/format_bar.h"
#include "shell/views/main_frame.h"
#include "shell/sheets/preferences_dialog.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

// Drives the running program through its own widgets and reads the outcome back from the core. The
// fixture starts the main window and puts one selected caption on the front sketch; the test then
// changes it on the bar, in the command's dialog and in the preferences, checking after each
// round. Dialogs block in nested event loops, so each handler is armed with WhenOpen before the
// action that opens its dialog. Code that touches the sketch needs it active, which the helpers
// arrange through ActiveSketch.
constexpr uint32_t kID_TextStyleDialogCommand = 32894;

// Runs the command from the program's own event loop, as a menu choice runs it: the loops of
// the dialogs it opens are nested in it.
void RunCommand(const std::function<void()>& command) {
  // exec() returns once the command has returned and quit() has run, so the lambda's references to
  // locals stay valid. A dialog opened by the command keeps this call waiting until it is closed.
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    ActiveSketch active(gFrontmostSketch);
    command();
    loop.quit();
  });
  loop.exec();
}

// Writes base-name.png from the dialog itself, which must succeed, and base-name-screen.png from
// the whole screen, whose result is ignored. An empty DRAFTON_SCREENSHOT counts as unset: "font"
// then gives text-style-font.png in the private folder.
void SavePictures(QWidget& dialog, const char* name) {
  const char* prefix = std::getenv("DRAFTON_SCREENSHOT");
  const std::string base = prefix && *prefix ? prefix : std::string(Test_PrivateFolder()) + "/text-style";
  EXPECT_TRUE(dialog.grab().toImage().save(QString::fromStdString(base + "-" + name + ".png")));
  if (QScreen* screen = dialog.screen())
    screen->grabWindow(0).save(QString::fromStdString(base + "-" + name + "-screen.png"));
}

// Clicks 6 pixels in from the left edge at half height. A check box reacts only on its indicator
// and label, so the default click at the centre of a wide box with a short label could miss.
void Click(QWidget* control) {
  ASSERT_NE(control, nullptr);
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
}

// Selecting the old text first makes the typed text replace it. The combo box must be editable,
// since lineEdit() is null otherwise. No Return is sent: on the bar the caller adds it, in a
// dialog the OK button follows.
void TypeInto(QComboBox* combo, const QString& text) {
  ASSERT_NE(combo, nullptr);
  combo->setFocus();
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), text);
}

class TextStyleE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside a helper only leaves that helper, so the wrapper is what stops SetUp
    // here. The call also fills in frame.
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-text-style", frame, MainWindowWait::Active));
    RunFor(100);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }
  // Creates a "Hello" caption at (60, 60) and leaves it as the whole selection, so the common
  // style read later is this caption's alone.
  GObj SelectedCaption() {
    ActiveSketch active(gFrontmostSketch);
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, "<T'Hello'>", &options), 1);
    // Font attributes are table indexes plus one, as the checks in the test expect: 1 stands for
    // the entry at index 0.
    intrinsic.style.attr[kMFSStyle_Font] = 1;
    intrinsic.style.attr[kMFSStyle_Size] = 12;
    intrinsic.left = 60;
    intrinsic.top = 60;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(g)->defined = 1;
    GObj_UpdateTextDimensions(g, 0);
    DeselectAll();
    Select(g);
    return g;
  }
  // Activates the front sketch for the length of the call, so it can be used between event loops.
  // It fails the test when the selection has no common style.
  static MFS_Style Common() {
    ActiveSketch active(gFrontmostSketch);
    MFS_Style common{};
    EXPECT_EQ(Sketch_MFS_CommonStyle(&common), 1);
    return common;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
};

TEST_F(TextStyleE2E, FontSizeAndBoldChangedOnTheBarAndInBothDialogsReachTheCore) {
  // The test picks the face at index 3, so the table needs at least four entries.
  ASSERT_GE(FontTable_GetSize(), 4);
  SelectedCaption();
  OS_ShowHideTextPalette(1);
  RunFor(200);
  CFormatBar* bar = frame->FormatBar();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(bar->TextEnabled()) << "a selected caption enables the bar";

  // The bar: a face typed by its beginning, a size, and Bold.
  const QString face = QString::fromUtf16(FontTable_GetEntry(3)->faceName);
  TypeInto(bar->FontBox(), face);
  QTest::keyClick(bar->FontBox(), Qt::Key_Return);
  RunFor(50);
  TypeInto(bar->SizeBox(), QStringLiteral("18"));
  QTest::keyClick(bar->SizeBox(), Qt::Key_Return);
  RunFor(50);
  // The weight is read before the click because the expected result depends on it: 2 is bold and
  // goes to 1, anything else goes to 2.
  const int16_t weight = Common().attr[kMFSStyle_Weight];
  QTest::mouseClick(bar->GetButtonWidget(bar->CommandToIndex(kID_Bold)), Qt::LeftButton);
  RunFor(100);
  MFS_Style common = Common();
  EXPECT_EQ(common.attr[kMFSStyle_Font], FontTable_FindFontIndex(FontTable_GetEntry(3)->faceName) + 1);
  EXPECT_EQ(common.attr[kMFSStyle_Size], 18);
  EXPECT_EQ(common.attr[kMFSStyle_Weight], weight == 2 ? 1 : 2);
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("18"));
  EXPECT_EQ(bar->FontBox()->currentText(), face);

  // The Text Style dialog of the command: the next face, 20 points, Bold toggled back.
  bool opened = false;
  QString chosenFace;
  // The handler and the opened flag are set up before the command is sent, because the dialog does
  // not return control until the handler has pressed OK.
  WhenOpen<CFgxFontDialog>(
      [&](CFgxFontDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        auto* fonts = qobject_cast<QComboBox*>(dialog.controlById(kFontDlg_FontList));
        EXPECT_EQ(fonts->currentText(), face);
        fonts->setFocus();
        QTest::keyClick(fonts, Qt::Key_Down);
        // The next face depends on the order of the dialog's list, so it is read back after the
        // Down key instead of being computed from the font table.
        chosenFace = fonts->currentText();
        TypeInto(qobject_cast<QComboBox*>(dialog.controlById(kFontDlg_SizeBox)), QStringLiteral("20"));
        Click(dialog.controlById(kFontDlg_Bold));
        RunFor(50);
        SavePictures(dialog, "font");
        QTest::mouseClick(dialog.controlById(kWinID_OK), Qt::LeftButton);
      },
      &opened);
  // The command makes the front page current itself, as a menu choice finds no page current.
  {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] {
      Win_SendMenuCommand(kID_TextStyleDialogCommand);
      loop.quit();
    });
    loop.exec();
  }
  ASSERT_TRUE(opened);
  RunFor(100);
  common = Common();
  // The named string keeps the UTF-16 buffer alive while c_str() is in use.
  const std::u16string chosen = chosenFace.toStdU16String();
  EXPECT_EQ(common.attr[kMFSStyle_Font], FontTable_FindFontIndex(chosen.c_str()) + 1) << chosenFace.toStdString();
  EXPECT_EQ(common.attr[kMFSStyle_Size], 20);
  // Bold has now been toggled twice. A caption that began at 2 went 2, 1, 2; any other ends at 1,
  // even if it began at 0.
  EXPECT_EQ(common.attr[kMFSStyle_Weight], weight == 2 ? 2 : 1);

  // The preferences' Text Styles dialog: the Captions style at 24 points, bold.
  bool sheetOpened = false, stylesOpened = false;
  WhenOpen<CPrefDlg>(
      [&](CPrefDlg& sheet) {
        FGXPropPage* text = nullptr;
        // SetActivePage is reached only for the page of the wanted kind, and text stays null if
        // activating it fails.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
          if (sheet.GetPage(i)->PageKind() == kPrefSheet_Text && sheet.SetActivePage(i)) text = sheet.GetPage(i);
        ASSERT_NE(text, nullptr);
        // Armed from inside the sheet's handler, before the button that opens this second dialog
        // is clicked. That click returns only after the inner OK, and then the sheet's own OK is
        // pressed.
        WhenOpen<CFgxTextStyleDialog>(
            [&](CFgxTextStyleDialog& styles) {
              ASSERT_TRUE(QTest::qWaitForWindowExposed(&styles));
              styles.activateWindow();
              QListWidget* kinds = styles.TypeList();
              // Item rectangles are in viewport coordinates, so the viewport gets the click. Row 1
              // is text type 1, the same index used for textStyles at the end.
              QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
              EXPECT_EQ(styles.TextType(), 1);
              TypeInto(qobject_cast<QComboBox*>(styles.controlById(kFontDlg_SizeBox)), QStringLiteral("24"));
              auto* bold = qobject_cast<QCheckBox*>(styles.controlById(kFontDlg_Bold));
              // A three-state box goes from unchecked to partly checked to checked, so reaching
              // the checked state can take two clicks. A box already checked gets none.
              if (bold->checkState() != Qt::Checked) Click(bold);
              if (bold->checkState() != Qt::Checked) Click(bold);
              RunFor(50);
              SavePictures(styles, "styles");
              QTest::mouseClick(styles.controlById(kWinID_OK), Qt::LeftButton);
            },
            &stylesOpened);
        QTest::mouseClick(text->controlById(kPrefID_ChangeStyles), Qt::LeftButton);
        QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton);
      },
      &sheetOpened);
  RunCommand([] { UIC_Preferences_actionProc(0); });
  ASSERT_TRUE(sheetOpened);
  ASSERT_TRUE(stylesOpened);
  // This change goes to the sketch's preferences rather than to the selected caption, so it is
  // read from the header and not through Common().
  const MFS_Style& captions = gFrontmostSketch->header.prefs.textStyles[1];
  EXPECT_EQ(captions.attr[kMFSStyle_Size], 24);
  EXPECT_EQ(captions.attr[kMFSStyle_Weight], 2);
}

}  // namespace
