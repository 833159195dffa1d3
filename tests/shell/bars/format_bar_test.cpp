// The text format bar over a selected caption of the front document: sizes typed and
// refused, the size texts of twips, the font list with its recently used fonts, fonts
// applied by name, the swatch of a mixed colour, the colour menu, and the keys that leave
// the boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <climits>
#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_stream.h"
#include "port/text/font_table.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_front_end.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/format_bar.h"
#include "shell/views/main_frame.h"
#include "shell/bars/mfs_edit_bar.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "porvane/os/os_app.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"

namespace {

// A point is 20 twips and the text goes to the nearest half point, with a quarter going up: 245
// twips are 12.25 points and show as 12.5, 236 are 11.8 and show as 12. A negative size gives an
// empty text. INT32_MAX is there to catch an overflow while rounding.
TEST(FormatBarTextTest, TwipsShowAsWholeOrHalfPoints) {
  const struct {
    int64_t twips;
    const char* text;
  } cases[] = {{-1, ""}, {0, "0"}, {210, "10.5"}, {240, "12"}, {245, "12.5"}, {236, "12"},
               {INT32_MAX, "107374182.5"}};
  for (const auto& c : cases) EXPECT_EQ(FormatBar_TwipsToPointText(c.twips), QString::fromUtf8(c.text)) << c.twips;
  // The separator is a global that other code reads too, so it is put back before the test ends.
  const char saved = gDecimalSeparator;
  gDecimalSeparator = ',';
  EXPECT_EQ(FormatBar_TwipsToPointText(210), QStringLiteral("10,5"));
  gDecimalSeparator = saved;
}

// GetTwipSize answers in twips, with two negative answers beside them: -1 for an empty or blank
// box and -2 for text that is not a number. Blanks around a number are ignored, but a blank inside
// it, a unit or an exponent is refused. A negative number becomes 0, and a number whose twips pass
// 32 bits stops at INT32_MAX.
TEST(FormatBarTextTest, TypedSizesAreReadInTwipsWithoutWrapping) {
  CSizeComboBox box;
  box.lineEdit()->setMaxLength(32767);  // the parse itself, past what the bar lets be typed
  const struct {
    const char* text;
    int32_t twips;
  } cases[] = {{"", -1},     {" \t ", -1},     {"12", 240}, {" 12\t", 240}, {"10.5", 210}, {"12pt", -2},
               {"abc", -2},  {"1 2", -2},      {"-3", 0},   {"0", 0},       {"70000", 1400000},
               {"99999999999", INT32_MAX}, {"1e3", -2}};
  for (const auto& c : cases) {
    box.setEditText(QString::fromUtf8(c.text));
    EXPECT_EQ(box.GetTwipSize(), c.twips) << c.text;
  }
}

// Runs the whole program with its main window and keeps one 12-point caption selected, so that
// each test drives the real bar and reads the result back from the sketch with Common.
class FormatBarTest : public ::testing::Test {
 protected:
  // The order matters: the instance name is set before InitInstance, and the recent fonts are
  // cleared before the font list is rebuilt, so that the list starts without recent rows. The
  // caption comes last because it needs the front sketch that the start opens.
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-format");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    frame = app.MainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    bar = frame->FormatBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    RecentFonts_Clear();
    bar->RebuildFontList();
    // Message boxes are recorded and answered with 1 at once, so a refused entry does not stop the
    // test. The earlier handler is kept for TearDown.
    previousBox = Port_SetMessageBoxHandler([this](const Port_MessageBoxRequest& request) {
      messages.push_back(QString::fromStdU16String(request.message));
      return 1;
    });
    caption = Caption(12);
    {
      // The style goes to the selection, which is the new caption. The block ends the ActiveSketch
      // object before Sync runs.
      ActiveSketch active(gFrontmostSketch);
      MFS_Style size{};
      size.attr[kMFSStyle_Size] = 12;
      Sketch_MFS_ApplyStyle(&size, 0, 0);
    }
    Sync();
  }
  // The handlers go back first: the message recorder captures this fixture, and the menu and
  // colour handlers capture locals of a test that has already returned.
  void TearDown() override {
    Port_SetMessageBoxHandler(previousBox);
    Port_SetMenuExecHandler(nullptr);
    Port_SetColorChooserHandler(nullptr);
    RecentFonts_Clear();
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }
  // A selected caption of the front sketch at that size.
  GObj Caption(int16_t size) {
    ActiveSketch active(gFrontmostSketch);
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, "<T'ab'>", &options), 1);
    intrinsic.style.attr[kMFSStyle_Size] = size;
    // Font 1 is the default font, the one an unknown font name also leads to.
    intrinsic.style.attr[kMFSStyle_Font] = 1;
    intrinsic.left = 40;
    // Captions are placed 30 apart, the first at 40 and the second at 70.
    intrinsic.top = 40 + 30 * static_cast<int16_t>(captions++);
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(g, kNullMemRef);
    GObj_Deref(g)->defined = 1;
    GObj_UpdateTextDimensions(g, 0);
    // Select adds to the selection. After a second Caption both are selected, so a test that wants
    // to style one of them calls DeselectAll first.
    Select(g);
    return g;
  }
  // The style shared by the selected captions. An attribute on which they differ comes back as 0,
  // which the tests use as the sign of a mixed selection.
  MFS_Style Common() {
    ActiveSketch active(gFrontmostSketch);
    MFS_Style common{};
    EXPECT_EQ(Sketch_MFS_CommonStyle(&common), 1);
    return common;
  }
  // Brings the bar up to date after a change made in the sketch: stale commands first, then the
  // bar's own controls, then the events this has posted.
  void Sync() {
    UIC_UpdateStaleCommands();
    bar->SyncWithSelection(true);
    QCoreApplication::processEvents();
  }
  // Puts the text in directly and applies it as leaving the box would. This goes round the key
  // filter, so texts such as 12pt, which cannot be typed, reach the parser.
  void TypeSize(const QString& text) {
    bar->SizeBox()->setEditText(text);
    bar->ApplyFontSize(0);
  }
  // The colours of the swatch's inside, as the button draws itself.
  QSet<QRgb> SwatchColours() {
    QPushButton* button = bar->OtherColorButton();
    const QImage image = button->grab().toImage();
    QSet<QRgb> colours;
    // The margins keep the button's frame out of the count, so that the set holds little more than
    // the swatch itself.
    for (int y = 5; y < button->height() - 5; ++y)
      for (int x = 2; x < button->width() - 5; ++x) colours.insert(image.pixel(x, y));
    return colours;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  CFormatBar* bar = nullptr;
  GObj caption = kNullMemRef;
  int captions = 0;
  std::vector<QString> messages;
  Port_MessageBoxHandler previousBox;
};

// Each refused size must give one message, bring 12 back into the box and leave the caption alone.
// 70000 guards against wrapping: it is 1400000 twips, which cut to 16 bits would be 23744, or
// about 1187 points, and would pass as valid.
TEST_F(FormatBarTest, ASizeOutsideTheRangeOrNotANumberIsReportedAndTheLastSizeComesBack) {
  ASSERT_TRUE(bar->TextEnabled());
  ASSERT_EQ(bar->SizeBox()->currentText(), QStringLiteral("12"));
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"1700", "The number must be between 1 and 1638."},
                 {"0", "The number must be between 1 and 1638."},
                 {"70000", "The number must be between 1 and 1638."},
                 {"12pt", "This is not a valid number."}};
  for (const auto& r : refused) {
    messages.clear();
    TypeSize(QString::fromUtf8(r.typed));
    ASSERT_EQ(messages.size(), 1u) << r.typed;
    EXPECT_EQ(messages[0], QString::fromUtf8(r.message)) << r.typed;
    EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("12")) << r.typed;
    EXPECT_EQ(Common().attr[kMFSStyle_Size], 12) << r.typed;
  }
  messages.clear();
  TypeSize(QString());
  EXPECT_TRUE(messages.empty()) << "an empty box does nothing";
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 12);

  TypeSize(QStringLiteral("20"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 20);
  // The box rereads the size from the selection here; 20 points are 400 twips.
  Sync();
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("20"));
  EXPECT_EQ(bar->SizeBox()->LastTwips(), 400);
}

TEST_F(FormatBarTest, WithoutACommonSizeARefusedOrEscapedSizeLeavesTheBoxEmpty) {
  // The bar showed 12 before: that size must not come back for a selection of two sizes.
  const GObj larger = Caption(20);
  {
    ActiveSketch active(gFrontmostSketch);
    // Both captions are selected at this point, and without this the size 20 would go to the first
    // one as well.
    DeselectAll();
    Select(larger);
    MFS_Style size{};
    size.attr[kMFSStyle_Size] = 20;
    Sketch_MFS_ApplyStyle(&size, 0, 0);
    Select(caption);
    Select(larger);
  }
  Sync();
  ASSERT_EQ(Common().attr[kMFSStyle_Size], 0) << "two captions of different sizes";
  ASSERT_TRUE(bar->SizeBox()->currentText().isEmpty());
  TypeSize(QStringLiteral("1700"));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(bar->SizeBox()->currentText().isEmpty()) << "not the 12 of the earlier selection";
  // The box is empty now, so this second apply must neither change a caption nor add a message.
  bar->ApplyFontSize(0);
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 0) << "leaving the box again applies no size to both";

  // A widget gets the keyboard focus only in the active window, and the keys below depend on it.
  QApplication::setActiveWindow(frame);
  bar->SizeBox()->setFocus();
  QTest::keyClicks(bar->SizeBox(), QStringLiteral("30"));
  QTest::keyClick(bar->SizeBox(), Qt::Key_Escape);
  EXPECT_TRUE(bar->SizeBox()->currentText().isEmpty());
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 0);

  // Still the one message from 1700: Escape drops the typed 30 without checking or applying it.
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FormatBarTest, TheDropDownListsTheStandardSizesAndKeepsTheShownSize) {
  bar->OnSizeDropDown();
  ASSERT_EQ(bar->SizeBox()->count(), static_cast<int>(std::size(kFontSizes)));
  EXPECT_EQ(bar->SizeBox()->itemText(0), QStringLiteral("9"));
  EXPECT_EQ(bar->SizeBox()->itemText(10), QStringLiteral("72"));
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("12"));
  // The text is not applied before the list drops down, so the drop-down itself has to check it,
  // report it and put 12 back.
  bar->SizeBox()->setEditText(QStringLiteral("5000"));
  bar->OnSizeDropDown();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("12")) << "a refused size gives way to the last one";
}

TEST_F(FormatBarTest, RecentFontsComeFirstThenASeparatorThatRestoresTheFont) {
  ASSERT_GE(FontTable_GetSize(), 4) << "the test needs three faces";
  CFontComboBox* box = bar->FontBox();
  // The table's first entry is not counted among the listed faces.
  const int tableFaces = FontTable_GetSize() - 1;
  EXPECT_EQ(box->count(), tableFaces) << "no recent fonts, no separator";
  // Noted out of order on purpose: the rows must come out as 1, 2, 3, not in order of use. Three
  // recent rows and the separator make the 4 added below.
  for (const int32_t index : {3, 1, 2}) FontTable_NoteRecentFont(index);
  ASSERT_EQ(box->count(), tableFaces + 4) << "the list follows the recent fonts by itself";
  for (int row = 0; row < 3; ++row) {
    // A row's data is one less than the face's number in the table: row 0 holds 1 and shows entry
    // 2.
    EXPECT_EQ(box->itemData(row).toInt(), row + 1) << "in the order of their keys";
    EXPECT_EQ(box->itemText(row), QString::fromUtf16(FontTable_GetEntry(row + 2)->faceName));
  }
  EXPECT_TRUE(box->itemText(3).isEmpty());
  EXPECT_EQ(box->itemData(3).toInt(), 0);

  const QString current = bar->CurrentFontName();
  ASSERT_FALSE(current.isEmpty()) << "the caption's font is shown";
  const MFS_Style before = Common();
  // Row 3 is the separator, with no text and data 0.
  box->setCurrentIndex(3);
  bar->ApplyFontName(0);
  EXPECT_EQ(box->currentText(), current) << "the separator shows the current font again";
  EXPECT_EQ(Common().attr[kMFSStyle_Font], before.attr[kMFSStyle_Font]) << "and applies nothing";
}

TEST_F(FormatBarTest, AFontIsAppliedByItsNameOrPrefixAndAnUnknownNameGivesTheDefaultFont) {
  ASSERT_GE(FontTable_GetSize(), 3);
  const QString face = QString::fromUtf16(FontTable_GetEntry(3)->faceName);
  CFontComboBox* box = bar->FontBox();
  box->setEditText(face.left(face.size() - 1));
  bar->ApplyFontName(0);
  EXPECT_EQ(Common().attr[kMFSStyle_Font], 3) << "the first face beginning with the text";
  EXPECT_EQ(bar->CurrentFontName(), box->itemText(box->currentIndex()));
  ASSERT_EQ(RecentFonts_GetCount(), 1) << "a chosen font is a recent font";
  // Recent fonts count from one lower than the style attribute, so style font 3 is recorded as
  // font 2.
  EXPECT_EQ(RecentFonts_GetSortedEntry(0)->fontNumber, 2);

  box->setEditText(QStringLiteral("No Such Face \u2603"));
  bar->ApplyFontName(0);
  EXPECT_EQ(Common().attr[kMFSStyle_Font], 1) << "the default font";

  Sync();
  box->setEditText(QString());
  bar->ApplyFontName(0);
  EXPECT_EQ(box->currentText(), bar->CurrentFontName()) << "an empty box shows the current font again";
  EXPECT_EQ(Common().attr[kMFSStyle_Font], 1);
}

TEST_F(FormatBarTest, TheSwatchIsStripedForMixedColoursSolidForOneAndEmptyWhenDisabled) {
  const GObj red = Caption(12);
  {
    ActiveSketch active(gFrontmostSketch);
    DeselectAll();
    Select(red);
    Sketch_MFS_ApplyColor(0x0000FF, 0);
    Select(caption);
  }
  Sync();
  ASSERT_EQ(Common().attr[kMFSStyle_Red], 0) << "two captions of different colours";
  EXPECT_GE(SwatchColours().size(), 3) << "the striped swatch";

  {
    ActiveSketch active(gFrontmostSketch);
    DeselectAll();
    Select(caption);
  }
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  // This style sets nothing but the colour. Green reads the same in either byte order, so the
  // check against qRgb does not depend on how OS_Color is laid out.
  bar->ApplyStyle([] {
    MFS_Style s{};
    OS_SetStyleColor(0x00FF00, &s);
    return s;
  }(), 0, 0);
  Sync();
  const QSet<QRgb> solid = SwatchColours();
  EXPECT_TRUE(solid.contains(qRgb(0, 255, 0)));
  EXPECT_LE(solid.size(), 2) << "one colour, with the face's edge at most";

  bar->SyncWithSelection(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(SwatchColours().contains(qRgb(0, 255, 0))) << "a disabled bar shows an empty face";
  EXPECT_FALSE(bar->FontBox()->isEnabled());
  EXPECT_TRUE(bar->SizeBox()->currentText().isEmpty() || !bar->SizeBox()->isEnabled());
}

TEST_F(FormatBarTest, TheColourMenuMarksTheTextColourAndAppliesTheChoiceOnly) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  const OS_Color* colours = OS_GetColorMenuColors();
  {
    ActiveSketch active(gFrontmostSketch);
    Sketch_MFS_ApplyColor(colours[2], 0);
  }
  Sync();
  const MFS_Style before = Common();
  // Starts at -1 so that a menu without a check mark is not mistaken for one that marks its first
  // swatch.
  int checked = -1;
  // Stands in for the open menu: it notes which action is checked and chooses action 6. Actions
  // and colours share their index, hence colours[2] marked and colours[6] applied.
  Port_SetMenuExecHandler([&checked](QMenu* menu, const QPoint&) -> QAction* {
    for (int i = 0; i < menu->actions().size(); ++i)
      if (menu->actions()[i]->isChecked()) checked = i;
    return menu->actions().value(6);
  });
  QTest::mouseClick(bar->ColorButton(), Qt::LeftButton);
  EXPECT_EQ(checked, 2) << "the swatch of the text's colour";
  const MFS_Style after = Common();
  OS_Color color = 0;
  ASSERT_EQ(OS_GetStyleColor(&after, &color), 1);
  EXPECT_EQ(color, colours[6]);
  // Apart from the attributes from red to blue, the style must be as it was, so choosing a colour
  // does not disturb font or size.
  for (int i = 0; i < kMFSStyleAttributeCount; ++i) {
    if (i < kMFSStyle_Red || i > kMFSStyle_Blue) {
      EXPECT_EQ(after.attr[i], before.attr[i]) << i;
    }
  }

  // The other-colour button asks the chooser, starting from the text's colour.
  OS_Color offered = 0;
  // The chooser receives the current colour through the pointer, writes the chosen one back there
  // and returns 1 to accept it.
  Port_SetColorChooserHandler([&offered](uint32_t* c, void (*)(uint32_t, void*), void*) {
    offered = *c;
    *c = 0x123456;
    return 1;
  });
  QTest::mouseClick(bar->OtherColorButton(), Qt::LeftButton);
  EXPECT_EQ(offered, colours[6]);
  const MFS_Style chosen = Common();
  ASSERT_EQ(OS_GetStyleColor(&chosen, &color), 1);
  EXPECT_EQ(color, 0x123456u);
}

TEST_F(FormatBarTest, EnterAndTabLeaveTheBoxesForTheViewAndEscapeRestoresTheSize) {
  CFGXView* view = CFGXAppDoc::GetFrontDocument()->GetCurrentView();
  ASSERT_NE(view, nullptr);
  QApplication::setActiveWindow(frame);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
    bar->FontBox()->setFocus();
    ASSERT_TRUE(bar->FontBox()->hasFocus());
    QTest::keyClick(bar->FontBox(), key);
    EXPECT_FALSE(bar->FontBox()->hasFocus()) << key;
    EXPECT_TRUE(view->hasFocus()) << key;
  }

  bar->SizeBox()->setFocus();
  // The box already shows 12 and the typed 3 is added at its end; the letter and the point are
  // dropped. Escape then discards 123 without applying it.
  QTest::keyClicks(bar->SizeBox(), QStringLiteral("3x."));
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("123")) << "only digits are typed";
  QTest::keyClick(bar->SizeBox(), Qt::Key_Escape);
  EXPECT_EQ(bar->SizeBox()->currentText(), QStringLiteral("12"));
  EXPECT_TRUE(view->hasFocus());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 12);

  // A size typed and left with Enter is applied as the box loses the focus.
  bar->SizeBox()->setFocus();
  // Emptied first, because the keys add to the text: 12 followed by 30 would be 1230, a size
  // within the range that would be applied without a message.
  bar->SizeBox()->setEditText(QString());
  QTest::keyClicks(bar->SizeBox(), QStringLiteral("30"));
  QTest::keyClick(bar->SizeBox(), Qt::Key_Return);
  EXPECT_EQ(Common().attr[kMFSStyle_Size], 30);
}

TEST_F(FormatBarTest, TheBarsControlsShowWholeAndDoNotOverlap) {
  EXPECT_THAT(Test_LayoutFaults(bar), ::testing::IsEmpty());
}

TEST_F(FormatBarTest, HidingTheBarRecordsTheNotationPaletteAsHiddenWithoutHidingIt) {
  QWidget* palette = frame->NotationPalette();
  ASSERT_NE(palette, nullptr);
  frame->OnCommand(kID_ToggleNotationPalette);
  ASSERT_TRUE(palette->isVisible());
  // Set by hand so that the 0 expected below can come only from hiding the bar.
  gNotationPaletteWanted = 1;
  bar->hide();
  EXPECT_EQ(gNotationPaletteWanted, 0) << "recorded as hidden";
  EXPECT_TRUE(palette->isVisible()) << "the window is left alone";
}

}  // namespace
