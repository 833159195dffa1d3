// The notation menu: the size of an item from its expression, measuring only a dirty tree,
// an item without a tree neither measured nor drawn, the checked and greyed looks, the
// warning for a request that is not for a menu item, and the items sized through the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <array>
#include <string>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "port/front_end/mfs_menu.h"
#include "support/core_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// The length handed over leaves out the terminating zero. The caller owns the new node and must
// dispose of it, either by storing it in the fixture's tree or by hand.
MemRef Text(const char* text) {
  return MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)), kNullMemRef);
}

// The font double takes the place of real measuring and drawing. It counts the measuring passes
// and records what is drawn, so tests compare numbers instead of glyph pixels.
class MfsMenuTest : public CoreTest {
 protected:
  void TearDown() override {
    // A test that never builds a tree leaves the handle null, and nothing is disposed of. The tree
    // goes before the base class tears the core down, and while the font double is still alive.
    if (tree) MFS_DisposeSubexpression(tree);
    CoreTest::TearDown();
  }
  // Builds the same kind of owner-draw request a menu would send and returns the pixels. The item
  // fills the whole 120 x 30 image, so a test can probe fixed points in it.
  QImage Drawn(MemRef itemTree, uint32_t state) {
    QImage image(120, 30, QImage::Format_ARGB32_Premultiplied);
    // Magenta serves as the mark of an untouched pixel: wherever it survives, the item painted
    // nothing.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    Win_DrawItem item;
    item.ctlType = Win_OwnerDrawType::Menu;
    item.dc = &painter;
    item.rect = image.rect();
    item.itemState = state;
    item.itemData = itemTree;
    menu.DrawItem(item);
    painter.end();
    return image;
  }
  // Both bounds are inclusive because QRect's right() and bottom() name the last column and row.
  // For the 120 x 30 image, x runs from 0 to 119 and y from 0 to 29, which gives 3600 pixels.
  static int Count(const QImage& image, QRect area, const QColor& color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == color;
    return n;
  }

  // Declared before the menu, so it is built first and destroyed last.
  MFSMeasuringDouble fonts;
  CMfsMenu menu;
  MemRef tree = kNullMemRef;
};

TEST_F(MfsMenuTest, ItemIsTheExpressionPlusTheCheckColumnMeasuredOnlyWhenDirty) {
  tree = Text("abc");
  std::array<int32_t, 2> size{};
  CMfsMenu::MeasureExpression(tree, size);
  const MFSMetrics& m = MFS_Node(tree)->metrics;
  EXPECT_EQ(size[0], m.width + CMfsMenu::CheckMarkWidth() + 4);
  EXPECT_EQ(size[1], m.ascent + m.descent + 6);
  // The pass count is noted after the first measuring. The second call must return the same size
  // from the metrics kept in the node, without opening another pass.
  const int32_t passes = fonts.passesOpened;
  std::array<int32_t, 2> again{};
  CMfsMenu::MeasureExpression(tree, again);
  EXPECT_EQ(again, size);
  EXPECT_EQ(fonts.passesOpened, passes) << "a clean tree takes no measuring";

  Win_MeasureItem item;
  item.itemData = tree;
  menu.MeasureItem(item);
  EXPECT_EQ(item.itemWidth, size[0]);
  EXPECT_EQ(item.itemHeight, size[1]);
}

TEST_F(MfsMenuTest, ItemWithoutATreeIsNeitherMeasuredNorDrawn) {
  Win_MeasureItem item;
  // No real width is negative, so a -1 that survives shows the field was never written.
  item.itemWidth = -1;
  menu.MeasureItem(item);
  EXPECT_EQ(item.itemWidth, -1);
  // Selected is the telling state here, since an item with a tree would paint its highlight over
  // the background.
  const QImage image = Drawn(kNullMemRef, kODS_Selected);
  EXPECT_EQ(Count(image, image.rect(), Qt::magenta), image.width() * image.height());
  EXPECT_TRUE(fonts.drawn.empty());
}

TEST_F(MfsMenuTest, CheckedItemShowsTheMarkAndAGreyedOneDrawsInGrey) {
  tree = Text("x");
  const QPalette colors = QApplication::palette("QMenu");
  const QColor text = colors.color(QPalette::Active, QPalette::WindowText);
  // With a mark width of w, this covers x from 2 to w and y from 4 to w + 2, the part of the item
  // left of the text.
  const QRect checkColumn(2, 4, CMfsMenu::CheckMarkWidth() - 1, CMfsMenu::CheckMarkWidth() - 1);

  const QImage plain = Drawn(tree, 0);
  // The point (100, 2) lies near the top right, far from the check column, so it shows the item's
  // background.
  EXPECT_EQ(plain.pixelColor(100, 2), colors.color(QPalette::Active, QPalette::Window));
  EXPECT_EQ(Count(plain, checkColumn, text), 0);
  ASSERT_EQ(fonts.drawn.size(), 1u);
  // The measured width has 4 pixels beyond the text and the check column. Starting the text 3
  // after the column leaves 1 of them on its right.
  EXPECT_EQ(fonts.drawn[0].x, CMfsMenu::CheckMarkWidth() + 3);
  // The recorded value is expected to be the palette's red plus one, so a red of 0 reads as 1.
  EXPECT_EQ(fonts.drawn[0].red, text.red() + 1);

  // Without clearing, drawn[0] would still be the record of the earlier drawing.
  fonts.Clear();
  const QImage checked = Drawn(tree, kODS_Checked);
  // Only the presence of the mark is tested, not its shape: a few pixels in the text colour are
  // enough, where the plain item had none.
  EXPECT_GT(Count(checked, checkColumn, text), 3);

  fonts.Clear();
  Drawn(tree, kODS_Grayed);
  ASSERT_EQ(fonts.drawn.size(), 1u);
  EXPECT_EQ(fonts.drawn[0].red, colors.color(QPalette::Disabled, QPalette::Text).red() + 1);

  fonts.Clear();
  const QImage selected = Drawn(tree, kODS_Selected);
  EXPECT_EQ(selected.pixelColor(100, 2), colors.color(QPalette::Active, QPalette::Highlight));
  EXPECT_EQ(fonts.drawn[0].red, colors.color(QPalette::Active, QPalette::HighlightedText).red() + 1);
}

TEST_F(MfsMenuTest, RequestForAnotherControlWarnsAndGoesOn) {
  tree = Text("x");
  Win_MeasureItem item;
  item.ctlType = Win_OwnerDrawType::ListBox;
  item.itemData = tree;
  menu.MeasureItem(item);
  // The wrong control type is reported, yet the size is still worked out from the tree.
  EXPECT_GT(item.itemHeight, 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "CMfsMenu::DrawItem called unexpectedly.");
}

TEST_F(MfsMenuTest, MenuSizesItsItemsFromTheirExpressionsAndKeepsTheirIds) {
  tree = Text("a");
  // The fixture disposes of one tree only, so this second one is released by hand at the end.
  const MemRef tall = Text("b");
  QAction* first = menu.AppendItem(0x6001, tree);
  // The last two arguments are the enabled and checked states, as the checks below show: this item
  // is greyed and carries a mark.
  QAction* second = menu.AppendItem(0x6002, tall, false, true);
  EXPECT_EQ(CMfsMenu::ItemId(second), 0x6002);
  EXPECT_EQ(CMfsMenu::ItemTree(first), tree);
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(second->isEnabled());
  std::array<int32_t, 2> size{};
  CMfsMenu::MeasureExpression(tree, size);
  // Polishing and adjusting make the menu lay out its items without being shown. The action
  // geometry is read only after that.
  menu.ensurePolished();
  menu.adjustSize();
  EXPECT_EQ(menu.actionGeometry(first).height(), size[1]);
  // The height is the item's own, but a menu's items share the width of the widest one, so the
  // width is only bounded from below.
  EXPECT_GE(menu.actionGeometry(first).width(), size[0]);
  fonts.Clear();
  menu.grab();
  EXPECT_EQ(fonts.drawn.size(), 2u) << "both items drawn through the menu's style";
  // The second item still refers to this tree, so it may go only after the last drawing.
  MFS_DisposeSubexpression(tall);
}

}  // namespace
