// The main frame's notation commands in a caption's edit session: the inserts of the
// palette, the symbol pop-up's choice and the overbar styles reach the session's text.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_stream.h"
#include "shell/views/main_frame.h"
#include "porvane/os_services.h"
#include "port/system/port_seams.h"
#include "support/scratch_menu_bar.h"
#include <QCoreApplication>
#include <QMenu>
#include "shell/bars/symbol_palette.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// The fixture holds one caption with the text "ab" in an open edit session beside a CMainFrame, so
// a test sends command ids to the frame and reads the effect back from the session. The frame is
// made after the base class has set up and is destroyed before the base class tears down.
class FrameNotationTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    sketch->header.windowFrame = INT_Rect{0, 0, 900, 600};
    frame = std::make_unique<CMainFrame>();
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    // Any result up to 1 is accepted; a greater one stops the set-up before the text is used.
    ASSERT_LE(MFS_StreamIn(&intrinsic.root, "<T'ab'>", &options), 1);
    TextType_GetStyle(&intrinsic.style, kTextType_Caption, gSketch);
    intrinsic.left = 100;
    intrinsic.top = 100;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(caption)->defined = 1;
    GObj_UpdateTextDimensions(caption, 0);
    ASSERT_EQ(Sketch_MFS_StartGObjSession(caption, 0, kSketchMFS_TextSession, 0), 0);
  }
  void TearDown() override {
    // A test that stops at a failed assertion can leave a drag or the session open, so both are
    // ended before the frame goes. The session is checked first because a test may already have
    // terminated it.
    SketchAbortCurrentMouseTracking();
    if (sketch->editSession) SketchMFS_TerminateSession(1);
    frame.reset();
    KindsTest::TearDown();
  }
  // Describes the running edit's whole tree as a string. It dereferences the running edit
  // unchecked, so a session must be open.
  static std::string Edited() { return MFS_Describe(SketchMFS_RunningEdit()->root); }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place for
  // the caption's creation and for the session's end.
  MFSMeasuringDouble fonts;
  std::unique_ptr<CMainFrame> frame;
  GObj caption = kNullMemRef;
};

TEST_F(FrameNotationTest, InsertCommandsAndTheSymbolPopUpPutTheirPartsAtTheCaret) {
  const std::string before = Edited();
  EXPECT_TRUE(frame->OnCommand(32813));  // pi
  const std::string withPi = Edited();
  EXPECT_NE(withPi, before);
  EXPECT_NE(withPi.find("!112"), std::string::npos) << withPi;
  EXPECT_TRUE(frame->OnCommand(32804));  // a fraction
  EXPECT_NE(Edited().find("frac("), std::string::npos) << Edited();

  // The click is queued first because the palette command returns only after the pop-up has
  // closed; the timer then fires while the pop-up is waiting. A failed ASSERT in here leaves the
  // lambda, not the test.
  QTimer::singleShot(0, frame.get(), [this] {
    auto* popup = frame->findChild<CSymbolPopup*>();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->Item(165), Qt::LeftButton);
  });
  frame->OnCommand(kID_SymbolPalette);
  EXPECT_NE(Edited().find("!165"), std::string::npos) << "infinity chosen in the pop-up: " << Edited();
}

TEST_F(FrameNotationTest, TheNotationItemsAreEnabledWithASessionAndShowTheOverlineKind) {
  QMenu menu;
  // The first five ids are the frame's and end up at indexes 0 to 4. The last, 12345, is a foreign
  // item at index 5, which must stay enabled without a session.
  for (const int id : {32800, 32801, 32813, kID_SymbolPalette, kID_ToggleNotationPalette, 12345})
    menu.addAction(QString::number(id))->setData(id);
  MFS_Edit_SelectAll(SketchMFS_RunningEdit());
  frame->OnCommand(32801);
  frame->OnInitMenuPopup(&menu);
  const QList<QAction*> items = menu.actions();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(items[i]->isEnabled()) << i;
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked()) << "the overline kind 3 of 32801";
  EXPECT_FALSE(items[4]->isChecked()) << "the palette is hidden";
  // Ending the session does not touch the menu by itself; the second OnInitMenuPopup has to work
  // out the states again for the same actions.
  SketchMFS_TerminateSession(1);
  frame->OnInitMenuPopup(&menu);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(items[i]->isEnabled()) << i;
  EXPECT_TRUE(items[5]->isEnabled()) << "other items are not the frame's";
}

TEST_F(FrameNotationTest, AnOverbarCommandTogglesTheOverlineKind) {
  MFS_Edit_SelectAll(SketchMFS_RunningEdit());
  EXPECT_TRUE(frame->OnCommand(32801));
  MFS_Style common{};
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  EXPECT_EQ(common.attr[kMFSStyle_Overline], 3);
  frame->OnCommand(32801);
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  // Only the absence of kind 3 is required, so the test does not depend on which value means no
  // overline.
  EXPECT_NE(common.attr[kMFSStyle_Overline], 3) << "the same kind again takes it off";
}

TEST_F(FrameNotationTest, TheColourDropDownChecksTheTextsColourAndAppliesTheChosenSwatch) {
  ScratchMenuBar scratch;
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  MFS_Edit_SelectAll(SketchMFS_RunningEdit());
  // Three different swatches tell the stages apart: 2 is applied directly and must show as
  // checked, 5 is chosen in the menu, and 7 is applied last.
  Sketch_MFS_ApplyColor(OS_GetColorMenuColors()[2], 0);
  int checked = -1;
  // The handler takes the place of the menu's own loop: it notes the checked index and returns the
  // action to be treated as chosen. It holds a reference to a local, so it is removed right after
  // the command.
  Port_SetMenuExecHandler([&checked](QMenu* menu, const QPoint&) -> QAction* {
    for (int i = 0; i < menu->actions().size(); ++i)
      if (menu->actions()[i]->isChecked()) checked = i;
    return menu->actions().value(5);
  });
  frame->OnCommand(kID_ColorButton);
  Port_SetMenuExecHandler(nullptr);
  EXPECT_EQ(checked, 2) << "the swatch of the text's colour";
  MFS_Style common{};
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  OS_Color color = 0;
  ASSERT_EQ(OS_GetStyleColor(&common, &color), 1);
  EXPECT_EQ(color, OS_GetColorMenuColors()[5]);
  // A choice that also went out as a swatch command of its own would land now.
  Sketch_MFS_ApplyColor(OS_GetColorMenuColors()[7], 0);
  // Runs whatever the choice left in the queue. A second application of swatch 5 would replace 7
  // here and fail the last comparison.
  QCoreApplication::processEvents();
  ASSERT_EQ(Sketch_MFS_CommonStyle(&common), 1);
  ASSERT_EQ(OS_GetStyleColor(&common, &color), 1);
  EXPECT_EQ(color, OS_GetColorMenuColors()[7]) << "the choice is applied once";
}

}  // namespace
