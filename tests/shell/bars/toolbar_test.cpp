// The tool bars: the image-list bar's pictures (only picture buttons take icons; high
// contrast swaps in the strip without greyed pictures, and back), the toolbox bar built from
// the toolbox, the sub-tool palette's size, placement and answers, the press-and-hold of a
// group button, and the document's selection readout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <cstdlib>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style.h"
#include "sketch/sketch_mfs_session.h"
#include "gobjdefs/gobj.h"
#include "labels/label.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/bars/tool_menu_wnd.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Tests the tool bars at three levels: the image-list bar alone with a fake icon loader, the
// toolbox bar inside a started program, and the sub-tool palette with and without its tracking
// loop. The program fixture also serves the selection readout and the Bold command, which need a
// front document. Palettes and menus can block in their own loops, so their answers are queued or
// hooked in before the press that opens them. Commands from the bar may be posted, hence the
// processEvents calls before results are checked. Sketch calls run between a pair of
// Sketch_activate calls that restore the former sketch.
struct Loaded {
  std::vector<int32_t> ids;
};

// A picture of one flat colour lets a single pixel tell which image list is installed.
QPixmap Square(QSize size, QColor color) {
  QPixmap picture(size);
  picture.fill(color);
  return picture;
}

// Replaces the icon loader and the high-contrast source with hooks that capture this fixture. Both
// hooks are static, so TearDown must clear them before the fixture is gone.
class ImageListToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CImageListToolBar::Debug_SetIconLoader([this](int32_t id, QSize size) {
      // Recording each requested id lets a test check both which pictures were loaded and in what
      // order.
      loaded.push_back(id);
      // A negative id asks for the high-contrast strip, a single picture of 96 by 24 that the bar
      // has to cut up itself.
      if (id < 0) return Square(QSize(4 * 24, 24), QColor(0xC0, 0xC0, 0xC0));  // a strip of 4
      // The tests number normal pictures from 1000 and greyed ones from 2000, so blue means normal
      // and gray means disabled.
      return Square(size, id >= 2000 ? Qt::gray : Qt::blue);
    });
    WindowThemeData::Debug_SetHighContrastSource([this] { return highContrast; });
  }
  void TearDown() override {
    CImageListToolBar::Debug_SetIconLoader(nullptr);
    WindowThemeData::Debug_SetHighContrastSource(nullptr);
  }
  std::vector<int32_t> loaded;
  // Read by the hook each time it is asked, so a test can switch contrast in the middle of its
  // run.
  int highContrast = 0;
};

TEST_F(ImageListToolBarTest, OnlyPictureButtonsTakeIconsInOrder) {
  CImageListToolBar bar(QStringLiteral("bar"));
  // A zero marks a position without a picture. Only the nonzero entries advance the picture
  // number: positions 0, 3, 6 and 10 get pictures 0, 1, 2 and 3, which load as 1000 to 1003 with
  // 2000 to 2003 beside them.
  const uint32_t ids[] = {100, 0, 0, 101, 0, 0, 102, 0, 0, 0, 103};
  ASSERT_TRUE(bar.LoadImages(1000, 2000, 0, 0, ids, 11, QSize(31, 30), QSize(24, 24)));
  EXPECT_EQ(loaded, (std::vector<int32_t>{1000, 2000, 1001, 2001, 1002, 2002, 1003, 2003}));
  EXPECT_EQ(bar.GetButtonCount(), 11);
  EXPECT_EQ(bar.GetButtonImage(6), 2) << "the third picture button shows the third picture";
  EXPECT_EQ(bar.GetItemID(1), 0u);
  ASSERT_NE(bar.InstalledDisabledImageList(), nullptr);
  EXPECT_EQ(bar.InstalledDisabledImageList()->Count(), 4);
  EXPECT_EQ(bar.InstalledHotImageList(), nullptr);
}

TEST_F(ImageListToolBarTest, HighContrastInstallsTheRecolouredStripWithoutGreyedPicturesAndBack) {
  CImageListToolBar bar(QStringLiteral("bar"));
  const uint32_t ids[] = {100, 101, 102, 103};
  ASSERT_TRUE(bar.LoadImages(1000, 2000, 0, 156, ids, 4, QSize(31, 30), QSize(24, 24)));
  // The same action is kept through both switches; only its icon is replaced, so the pointer stays
  // usable to the end of the test.
  QAction* action = bar.GetButtonAction(0);
  EXPECT_FALSE(action->icon().availableSizes(QIcon::Disabled).isEmpty());
  EXPECT_EQ(bar.InstalledImageList(), &bar.GetCurrentImageList());

  // Changing the setting alone does nothing to the bar. It asks again when a palette change
  // reaches it, which is why the event is sent by hand, here and on the way back.
  highContrast = 1;
  QEvent change(QEvent::PaletteChange);
  QApplication::sendEvent(&bar, &change);
  ASSERT_TRUE(bar.ThemeData().IsHighContrast());
  EXPECT_EQ(bar.InstalledDisabledImageList(), nullptr);
  ASSERT_EQ(bar.InstalledImageList()->Count(), 4) << "the strip is cut into pictures";
  EXPECT_EQ(bar.InstalledImageList(), &bar.GetCurrentImageList());
  EXPECT_TRUE(action->icon().availableSizes(QIcon::Disabled).isEmpty());
  // The strip's light grey became the button face.
  EXPECT_EQ(bar.InstalledImageList()->Image(0).toImage().pixelColor(0, 0), bar.palette().color(QPalette::Button));

  highContrast = 0;
  QApplication::sendEvent(&bar, &change);
  ASSERT_NE(bar.InstalledDisabledImageList(), nullptr);
  EXPECT_EQ(bar.InstalledImageList()->Image(0).toImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(action->icon().availableSizes(QIcon::Disabled).isEmpty());
}

TEST_F(ImageListToolBarTest, WithoutAStripHighContrastKeepsTheColourPictures) {
  // Set before the bar exists, so high contrast applies from the first load. With 0 in place of a
  // strip id there is nothing to swap in, and the greyed pictures stay too.
  highContrast = 1;
  CImageListToolBar bar(QStringLiteral("bar"));
  const uint32_t ids[] = {100};
  ASSERT_TRUE(bar.LoadImages(1000, 2000, 0, 0, ids, 1, QSize(31, 30), QSize(24, 24)));
  ASSERT_NE(bar.InstalledDisabledImageList(), nullptr);
  EXPECT_EQ(bar.InstalledImageList()->Image(0).toImage().pixelColor(0, 0), QColor(Qt::blue));
}

// The limits are minimums: a 24 by 24 picture needs at least 31 by 30. The case of 47 by 47 with a
// 40 by 40 picture passes with one pixel of height to spare, and the last two cases miss by one
// pixel in width and in height.
TEST_F(ImageListToolBarTest, TheButtonMustBeSevenWiderAndSixTallerThanItsPicture) {
  struct Case {
    QSize button, image;
    bool fits;
  };
  const Case cases[] = {{{47, 47}, {40, 40}, true}, {{31, 30}, {24, 24}, true}, {{30, 30}, {24, 24}, false},
                        {{31, 29}, {24, 24}, false}};
  for (const Case& c : cases) {
    CImageListToolBar bar(QStringLiteral("bar"));
    EXPECT_EQ(bar.SetSizes(c.button, c.image), c.fits) << c.button.width() << "x" << c.button.height();
    if (!c.fits) {
      // A refused size also raises exactly one assertion. Taking it here counts it and keeps it
      // from being left over for the next case.
      EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
    }
  }
}

TEST_F(ImageListToolBarTest, AMissingPictureOrStripFailsTheLoad) {
  // This loader replaces the fixture's. The first bar gets picture 1000 but not 1001; the second
  // gets its only picture but no strip, and must fail although high contrast is off. Without an id
  // array every button takes a picture.
  CImageListToolBar::Debug_SetIconLoader([](int32_t id, QSize size) { return id == 1001 || id < 0 ? QPixmap() : Square(size, Qt::red); });
  CImageListToolBar missingIcon(QStringLiteral("bar"));
  EXPECT_FALSE(missingIcon.LoadImages(1000, 0, 0, 0, nullptr, 2, QSize(31, 30), QSize(24, 24)));
  CImageListToolBar missingStrip(QStringLiteral("bar"));
  EXPECT_FALSE(missingStrip.LoadImages(1000, 0, 0, 156, nullptr, 1, QSize(31, 30), QSize(24, 24)));
}

// ---- the toolbox bar in the program's own frame

// Answers the palette once it is up (it runs its own loop, so the answer must be queued);
// a palette that never comes is noted and nothing hangs.
void WhenPaletteShows(std::function<void(CToolMenuWnd*)> answer, bool* shown) {
  // Looks for the palette every 5 ms and gives up after 200 looks, about one second, which is
  // shorter than the waits in the tests. Another kind of popup does not count, because the cast
  // gives null. The flag behind shown must outlive the polling.
  auto* poll = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, answer, shown] {
    auto* palette = qobject_cast<CToolMenuWnd*>(QApplication::activePopupWidget());
    if (!palette && ++*tries < 200) return;
    *shown = palette != nullptr;
    // The timer stops before the answer runs, as the answer may process events and would otherwise
    // be called again. It is deleted later because it owns the lambda being executed.
    poll->stop();
    poll->deleteLater();
    if (palette) answer(palette);
  });
  poll->start(5);
}

// Starts the whole program for each test and takes the toolbox bar from the main frame. The frame
// must be shown and its events processed before buttons can be pressed or measured.
class ToolBoxBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-toolbar");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    bar = qobject_cast<FGXToolBar*>(app.MainFrame()->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    app.MainFrame()->show();
    QCoreApplication::processEvents();
    bar->UpdateButtonStates();  // as the idle pass does
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }
  int32_t IndexOf(uint32_t id) const { return bar->CommandToIndex(id); }

  CFGXApp app;
  FGXToolBar* bar = nullptr;
};

TEST_F(ToolBoxBarTest, TheBuiltInToolboxGivesNineButtonsWithTheirPicturesAndDropDowns) {
  // The order of the buttons is not the order of the command numbers: 34019 comes after 34024. The
  // positions in this table are the ones other tests use directly, such as 3 for the straightedges
  // and 4 for the polygons.
  const uint32_t ids[] = {34008, 34011, 34012, 34013, 34018, 34020, 34024, 34019, 34021};
  const int32_t images[] = {1, 6, 8, 11, 21, 24, 32, 22, 27};
  const bool dropDown[] = {true, false, false, true, true, false, false, false, true};
  ASSERT_EQ(bar->GetButtonCount(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(bar->GetItemID(i), ids[i]) << i;
    EXPECT_EQ(bar->GetButtonImage(i), images[i]) << i;
    EXPECT_EQ((bar->GetButtonStyle(i) & kTBStyle_DropDown) != 0, dropDown[i]) << i;
  }
  EXPECT_EQ(bar->GetButtonAction(1)->toolTip(), QStringLiteral("Point Tool"));
  EXPECT_EQ(bar->GetButtonAction(1)->statusTip(), QStringLiteral("Construct points"));
  EXPECT_EQ(bar->GetButtonWidget(0)->size(), QSize(47, 47));
}

// Group numbers are not button positions: the straightedges are group 4 but button 3. Indexes
// inside a group start at 1, which leaves 0 for the palette cell of the group's own tool.
TEST_F(ToolBoxBarTest, FindToolLocatesOnlyToolsInsideGroups) {
  uint16_t group = 0, index = 0;
  EXPECT_FALSE(FGXToolBar_FindTool(kTool_Point, &group, &index)) << "a top-level tool";
  ASSERT_TRUE(FGXToolBar_FindTool(kTool_Segment, &group, &index));
  EXPECT_EQ(group, 4);
  EXPECT_EQ(index, 1);
  ASSERT_TRUE(FGXToolBar_FindTool(kTool_Ray, &group, &index));
  EXPECT_EQ(group, 4);
  EXPECT_EQ(index, 2);
}

TEST_F(ToolBoxBarTest, ChoosingTheRayToolShowsItOnTheGroupButtonAndChecksIt) {
  // The group's button takes over the id and picture of the chosen tool: button 3 goes from 34013
  // with picture 11 to 34014 with picture 13.
  app.MainFrame()->OnCommand(34014);
  EXPECT_EQ(gCurrentToolKind, kTool_Ray);
  const int32_t button = 3;
  EXPECT_EQ(bar->GetItemID(button), 34014u);
  EXPECT_EQ(bar->GetButtonImage(button), 13);
  QCoreApplication::processEvents();  // the posted refresh
  bar->UpdateButtonStates();
  EXPECT_TRUE(bar->GetButtonAction(button)->isChecked());
  EXPECT_FALSE(bar->GetButtonAction(0)->isChecked());

  // A click on the point button selects the point tool.
  QTest::mouseClick(bar->GetButtonWidget(1), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(gCurrentToolKind, kTool_Point);
}

// The release follows the press at once, before the hold time can run out, so the button acts as a
// plain one and selects the tool it shows.
TEST_F(ToolBoxBarTest, AShortPressOnAGroupButtonSelectsItsToolWithoutAPalette) {
  QToolButton* straightedges = bar->GetButtonWidget(3);
  QTest::mousePress(straightedges, Qt::LeftButton);
  EXPECT_TRUE(straightedges->isDown()) << "shown pressed while held";
  QTest::mouseRelease(straightedges, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(gCurrentToolKind, kTool_Segment);
  EXPECT_FALSE(straightedges->isDown());
}

TEST_F(ToolBoxBarTest, TheActiveGroupsPaletteOpensAtOnceAndItsChoiceIsSelected) {
  // With its group already active, a press on the button does not wait for the hold time. The
  // handler must therefore be ready before the press.
  app.MainFrame()->OnCommand(34013);  // the straightedge group is active
  QCoreApplication::processEvents();
  QToolButton* straightedges = bar->GetButtonWidget(3);
  bool paletteShown = false;
  WhenPaletteShows(
      [](CToolMenuWnd* palette) {
        // The pointer slides onto the group's second tool (the ray) and the button is released.
        const QPoint ray(kToolMenuInset + 2 * 47 + 10, 20);
        // The event is built by hand to carry the left button as held while naming no button as
        // changed, as in a drag. Past the inset, x is 2 * 47 + 10 = 104, and 104 / 47 gives cell
        // 2, the ray.
        QMouseEvent move(QEvent::MouseMove, ray, palette->mapToGlobal(ray), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(palette, &move);
        QTest::mouseRelease(palette, Qt::LeftButton, Qt::NoModifier, ray);
      },
      &paletteShown);
  QTest::mousePress(straightedges, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paletteShown; }, 2000));
  QCoreApplication::processEvents();
  EXPECT_EQ(gCurrentToolKind, kTool_Ray);
  EXPECT_EQ(bar->GetItemID(3), 34014u);
}

TEST_F(ToolBoxBarTest, ReleasingAfterDraggingOffTheButtonSelectsNothing) {
  QToolButton* straightedges = bar->GetButtonWidget(3);
  // A point 120 pixels to the right of the button, given in the button's own coordinates because
  // the pressed button goes on receiving the move and the release.
  const QPoint outside = straightedges->rect().bottomRight() + QPoint(120, 0);
  QTest::mousePress(straightedges, Qt::LeftButton);
  QMouseEvent away(QEvent::MouseMove, outside, straightedges->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(straightedges, &away);
  EXPECT_FALSE(straightedges->isDown()) << "the pressed look goes while the pointer is away";
  QTest::qWait(500);  // longer than the hold: no palette while outside
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::mouseRelease(straightedges, Qt::LeftButton, Qt::NoModifier, outside);
  QCoreApplication::processEvents();
  // Neither the press nor the release changed the tool, so the one in use at the start is still
  // current.
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
}

TEST_F(ToolBoxBarTest, AnUprightBarAtTheRightOpensThePaletteToTheLeft) {
  app.MainFrame()->addToolBar(Qt::RightToolBarArea, bar);
  app.MainFrame()->OnCommand(34013);
  QCoreApplication::processEvents();
  QToolButton* straightedges = bar->GetButtonWidget(3);
  // No palette direction is -1, so a handler that never ran cannot pass for a result. Direction
  // and position are copied inside the handler, while the palette still exists.
  int32_t direction = -1;
  QPoint at;
  bool paletteShown = false;
  WhenPaletteShows(
      [&](CToolMenuWnd* palette) {
        direction = palette->m_direction;
        at = palette->pos();
        QTest::keyClick(palette, Qt::Key_Escape);
      },
      &paletteShown);
  QTest::mousePress(straightedges, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paletteShown; }, 2000));
  EXPECT_EQ(direction, 1);
  EXPECT_LT(at.x(), straightedges->mapToGlobal(QPoint(0, 0)).x());
  // Escape answers with the group's own tool, so the segment tool stays current.
  EXPECT_EQ(gCurrentToolKind, kTool_Segment);
}

TEST_F(ToolBoxBarTest, TheCustomToolMenuOpensBesideItsButtonWhereverTheWindowIs) {
  QToolButton* custom = bar->GetButtonWidget(IndexOf(34021));
  ASSERT_NE(custom, nullptr);
  // With the window in the screen's corner, window and screen coordinates nearly agree. The second
  // place pulls them apart, so a menu position computed in the wrong system would show.
  const QPoint places[] = {{0, 0}, {260, 140}};
  for (const QPoint& place : places) {
    app.MainFrame()->move(place);
    QCoreApplication::processEvents();
    QPoint at(-1, -1);
    int menus = 0;
    // The hook stands in for showing the menu: it notes the position and returns null, meaning
    // nothing was chosen. It refers to locals of this pass, so the former handler is put back
    // before they go out of scope.
    const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu*, const QPoint& where) -> QAction* {
      ++menus;
      at = where;
      return nullptr;
    });
    // Without a current custom tool the menu opens as soon as the button is pressed.
    QTest::mousePress(custom, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menus > 0; }, 2000));
    QTest::mouseRelease(custom, Qt::LeftButton);
    QCoreApplication::processEvents();
    Port_SetMenuExecHandler(previous);
    // The bar stands upright at the left: the menu's corner is at the button's top right.
    EXPECT_EQ(at, custom->mapToGlobal(QPoint(custom->width(), 0))) << "window at " << place.x() << "," << place.y();
  }
}

// The polygon group is not active, so its palette opens only after the hold time. Escape then
// selects the tool of cell 0 instead of leaving the former tool in place.
TEST_F(ToolBoxBarTest, HoldingAnotherGroupsButtonOpensItsPaletteAndAKeyKeepsItsOwnTool) {
  QToolButton* polygons = bar->GetButtonWidget(4);
  bool paletteShown = false;
  WhenPaletteShows([](CToolMenuWnd* palette) { QTest::keyClick(palette, Qt::Key_Escape); }, &paletteShown);
  QTest::mousePress(polygons, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paletteShown; }, 3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(gCurrentToolKind, kTool_PolygonInterior) << "the key answers the group's own cell: not a cancellation";
  EXPECT_FALSE(polygons->isDown());
}

TEST_F(ToolBoxBarTest, HidingTheBarFlipsTheShowHideToolboxCommandOnTheNextUpdate) {
  // Searches the items of the top-level menus by the part of the text that does not change; the
  // ampersand marks the shortcut letter. If nothing matches, the empty string fails the startsWith
  // checks.
  const auto toolboxItemText = [] {
    QMenuBar* menus = CMainFrame::GetMainFrame()->menuBar();
    for (QAction* title : menus->actions())
      if (QMenu* menu = title->menu())
        for (QAction* item : menu->actions())
          if (item->text().contains(QStringLiteral("Toolb&ox"))) return item->text();
    return QString();
  };
  // The item's text is recomputed by this update, not by showing or hiding the bar, so each change
  // is followed by another call before the text is read.
  UIC_UpdateStaleCommands();
  ASSERT_TRUE(toolboxItemText().startsWith(QStringLiteral("Hide"))) << toolboxItemText().toStdString();
  bar->hide();
  QCoreApplication::processEvents();
  UIC_UpdateStaleCommands();
  EXPECT_TRUE(toolboxItemText().startsWith(QStringLiteral("Show"))) << toolboxItemText().toStdString();
  bar->show();
  QCoreApplication::processEvents();
  UIC_UpdateStaleCommands();
  EXPECT_TRUE(toolboxItemText().startsWith(QStringLiteral("Hide")));
}

// ---- the palette by itself

TEST_F(ToolBoxBarTest, AThreeToolPaletteMeasuresFourCellsAndItsFrame) {
  // The palette is shown directly, without the tracking loop. Group, anchor and direction must be
  // set before ShowAtAnchor, and the test hides the palette itself.
  CToolMenuWnd palette(bar);
  palette.m_group = 4;
  palette.m_anchor = QPoint(100, 300);
  palette.m_direction = 0;
  palette.ShowAtAnchor();
  const int f = kToolMenuFrameMetric;
  // Three tools and the cell of the group's own tool make four cells of 47, with a border of f + 3
  // on each side.
  EXPECT_EQ(palette.size(), QSize(4 * 47 + 2 * (f + 3), 47 + 2 * (f + 3)));
  // The expression reduces to 300 - (f + 3): the palette moves up by its border so that its cells
  // line up with a button whose top is at the anchor.
  EXPECT_EQ(palette.pos(), QPoint(100, 300 - (47 + 2 * (f + 3) - 47) / 2));
  // Before the pointer moves, the hover is on the group's own cell, so a release at once picks
  // that tool.
  EXPECT_EQ(palette.m_hover, 0);

  // The hover of points in and beside the palette (the division truncates toward zero).
  struct Case {
    QPoint at;
    int32_t hover;
  };
  // Points count from the corner of the first cell, without the inset. Truncation makes -46 / 47
  // equal 0, so nearly a cell's width to the left still counts as cell 0, while -47 gives -1. On
  // the right, 142 / 47 is 3, the last cell, and 188 / 47 is 4, which is outside. The height
  // allows 0 to 46 only.
  const Case cases[] = {{{5, 5}, 0}, {{-46, 5}, 0}, {{-47, 5}, -1}, {{47, 5}, 1}, {{3 * 47 + 1, 10}, 3},
                        {{4 * 47, 10}, -1}, {{10, -1}, -1}, {{10, 46}, 0}, {{10, 47}, -1}};
  for (const Case& c : cases) EXPECT_EQ(palette.HoverAt(c.at), c.hover) << c.at.x() << "," << c.at.y();
  // Going leftward the cells are counted from the other end: x = 5 lies in the first cell from the
  // left, and 3 - 0 gives 3.
  palette.m_direction = 1;
  EXPECT_EQ(palette.HoverAt({5, 5}), 3) << "leftward, the last tool lies at the far left";
  palette.m_direction = 2;
  EXPECT_EQ(palette.HoverAt({50, 5}), 0) << "downward, up to 3 beyond the cell still counts";
  EXPECT_EQ(palette.HoverAt({51, 5}), -1);
  palette.hide();
}

TEST_F(ToolBoxBarTest, AReleaseOrAKeyWithoutMovingAnswersTheGroupsOwnTool) {
  for (const bool key : {false, true}) {
    // Queued first, because the tracking call below runs its own loop and returns only when the
    // palette has been answered.
    QTimer::singleShot(0, [key] {
      QWidget* palette = QApplication::activePopupWidget();
      ASSERT_NE(palette, nullptr);
      if (key)
        QTest::keyClick(palette, Qt::Key_Escape);
      else
        QTest::mouseRelease(palette, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    });
    // The 0 is an answer, not a failure: it names the cell of the group's own tool, for the
    // release as well as for the key.
    EXPECT_EQ(ToolMenu_TrackSubToolPalette(bar, 4, QPoint(100, 300), 0), 0) << (key ? "key" : "release");
  }
}

TEST_F(ToolBoxBarTest, ADownwardPaletteThatWouldLeaveTheWorkAreaIsMovedUp) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  CToolMenuWnd palette(bar);
  palette.m_group = 4;
  // The anchor is 20 pixels above the bottom of the work area, while four cells downward take at
  // least 188. The palette must slide up until its bottom edge meets that of the work area.
  palette.m_anchor = QPoint(100, work.bottom() - 20);
  palette.m_direction = 2;
  palette.ShowAtAnchor();
  EXPECT_EQ(palette.geometry().bottom(), work.bottom());
  EXPECT_EQ(palette.height(), 4 * 47 + 2 * (kToolMenuFrameMetric + 3));
  palette.hide();
}

TEST_F(ToolBoxBarTest, AQuitWhileThePaletteIsUpKeepsTheExitCode) {
  // The block runs in a child process. Its outer loop starts the palette, whose nested loop is
  // running when exit(7) comes 30 ms later. The 7 has to pass through the nested loop to the outer
  // exec(), whose result becomes the exit code; _Exit skips the normal cleanup.
  EXPECT_EXIT(
      {
        QTimer::singleShot(0, [this] { ToolMenu_TrackSubToolPalette(bar, 4, QPoint(100, 300), 0); });
        QTimer::singleShot(30, [] { QCoreApplication::exit(7); });
        std::_Exit(QCoreApplication::exec());
      },
      ::testing::ExitedWithCode(7), "");
}

// ---- the selection readout

TEST_F(ToolBoxBarTest, TheReadoutListsAtMostTwentyLabelsNewestFirst) {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(document, nullptr);
  Sketch* sketch = document->GetFrontSketch();
  Sketch* previous = nullptr;
  // The sketch is active only while objects are made or selected, and the former one is restored
  // before each readout. Doc_SelectionReadout gets its sketch as an argument and must not depend
  // on the active one.
  Sketch_activate(sketch, &previous);
  std::vector<GObj> points;
  for (int i = 0; i < 25; ++i) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    // The 25 labels run from Pa for i = 0 to Py for i = 24.
    const std::u16string label = u"P" + std::u16string(1, static_cast<char16_t>(u'a' + i));
    Label_SetUserLabelString(g, label.c_str(), 0);
    points.push_back(g);
  }
  for (int i = 0; i < 3; ++i) Select(points[static_cast<size_t>(i)]);
  Sketch_activate(previous, nullptr);
  // Each label is followed by a comma and a space, the last one too.
  EXPECT_EQ(Doc_SelectionReadout(sketch), QStringLiteral("Pc, Pb, Pa, "));

  Sketch_activate(sketch, &previous);
  for (int i = 3; i < 20; ++i) Select(points[static_cast<size_t>(i)]);
  Sketch_activate(previous, nullptr);
  EXPECT_TRUE(Doc_SelectionReadout(sketch).endsWith(QStringLiteral("Pb, Pa, ..."))) << "exactly 20 also ends so";

  Sketch_activate(sketch, &previous);
  for (int i = 20; i < 25; ++i) Select(points[static_cast<size_t>(i)]);
  Sketch_activate(previous, nullptr);
  // With all 25 selected, the list runs from Py back to Pf, which is 20 labels, so Pe to Pa are
  // dropped. The 20 separators counted below confirm it.
  const QString readout = Doc_SelectionReadout(sketch);
  EXPECT_TRUE(readout.startsWith(QStringLiteral("Py, Px, ")));
  EXPECT_TRUE(readout.endsWith(QStringLiteral("Pg, Pf, ...")));
  EXPECT_EQ(readout.count(QStringLiteral(", ")), 20);

  // The command puts the same text in the status bar.
  document->OnShowSelections();
  EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(), readout);
}

// ---- text styles

TEST_F(ToolBoxBarTest, BoldTogglesTheCommonWeightOfTheSelectedCaptionAndItsCheckFollows) {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  Sketch* sketch = document->GetFrontSketch();
  Sketch* previous = nullptr;
  Sketch_activate(sketch, &previous);
  // The caption is built directly in the core, then marked as defined and measured before it is
  // selected.
  TextIntrinsic intrinsic{};
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  ASSERT_LE(MFS_StreamIn(&intrinsic.root, "<T'ab'>", &options), 1);
  intrinsic.style.attr[kMFSStyle_Size] = 12;
  intrinsic.left = 40;
  intrinsic.top = 40;
  GObjAllocSpec spec{};
  spec.kind = TextKind;
  spec.genus = Caption_Genus;
  spec.opacity = 1.0f;
  uint16_t flags = 0;
  const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  ASSERT_NE(caption, kNullMemRef);
  GObj_Deref(caption)->defined = 1;
  GObj_UpdateTextDimensions(caption, 0);
  Select(caption);
  // The former sketch is restored before the document's handlers are called, so they have to find
  // their own sketch.
  Sketch_activate(previous, nullptr);

  // Activates the sketch just for the query and puts the former one back. It returns -1 when the
  // selection has no common style, which no comparison with 1 or 2 can match.
  const auto commonWeight = [sketch] {
    Sketch* before = nullptr;
    Sketch_activate(sketch, &before);
    MFS_Style common{};
    const int has = Sketch_MFS_CommonStyle(&common);
    Sketch_activate(before, nullptr);
    return has ? common.attr[kMFSStyle_Weight] : -1;
  };
  bool enabled = false, checked = false;
  ASSERT_LE(commonWeight(), 1) << "not bold yet";
  // The update handler answers through the two pointers: whether the command can be used and
  // whether it shows a check mark.
  document->OnUpdateTextStyle(32882, &enabled, &checked);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(checked);

  document->OnTextStyle(32882);
  EXPECT_EQ(commonWeight(), 2);
  document->OnUpdateTextStyle(32882, &enabled, &checked);
  EXPECT_TRUE(checked);
  document->OnTextStyle(32882);
  // Turning bold off sets the weight to 1, the plain value, rather than 0.
  EXPECT_EQ(commonWeight(), 1) << "bold on a bold selection turns it off";
  document->OnUpdateTextStyle(32882, &enabled, &checked);
  EXPECT_FALSE(checked);

  // Without a selection there is no common style: the commands are greyed.
  Sketch_activate(sketch, &previous);
  DeselectAll();
  Sketch_activate(previous, nullptr);
  // A different style command is asked here. Since enabled was true after the earlier updates, the
  // handler has to clear it.
  document->OnUpdateTextStyle(32881, &enabled, &checked);
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(checked);
}

}  // namespace
