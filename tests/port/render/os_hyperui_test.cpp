// The platform's check box inside notation, seen in the pixels: checked and unchecked,
// plain and pressed, each draws differently inside the box.
#include <gtest/gtest.h>

#include "port/image_window.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Renders a check box node into a small image of its own and judges it by its pixels. Draw makes
// the node in the given check and mouse state, measures it, works out its box from the metrics,
// renders it and hands back a copy of the image. Differing then counts the pixels that two such
// images do not share within that box.
class OSHyperUITest : public CoreTest {
 protected:
  // A check box drawn with its pen at (10, 30); its box in *box.
  QImage Draw(int32_t checkState, int32_t mouseState, QRect* box) {
    ImageWindow image(60, 40);
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = 17;
    MFSDrawContext context = MFS_MakeDrawContext(image.get(), &style);
    context.penX = 10;
    context.penY = 30;
    const MemRef node = HyperUI_NewCheckboxWidget(checkState);
    HyperUI_SetWidgetMouseState(node, mouseState);
    // The metrics read next and the rendering both depend on this measurement.
    MFS_EnsureMeasured(node, &context);
    // Both corners given to QRect are inside it: a width of 12 gives x from 11 to 20, ten pixels.
    const MFSMetrics m = MFS_Node(node)->metrics;
    *box = QRect(QPoint(11, 31 - m.alignHeight), QPoint(10 + m.width - 2, 30 + m.descent - 1));
    image.Begin();
    MFS_Render(node, &context, nullptr);
    image.End();
    MFS_DisposeSubexpression(node);
    // A deep copy, since the window and its image end with this call.
    return image.window.offWorld.copy();
  }
  static int Differing(const QImage& a, const QImage& b, const QRect& box) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

TEST_F(OSHyperUITest, CheckedAndUncheckedBoxesDifferInsideTheBox) {
  QRect box;
  const QImage unchecked = Draw(0, 0, &box);
  const QImage checked = Draw(1, 0, &box);
  const QImage pressed = Draw(0, 2, &box);
  // An empty box would leave the counts below at 0 with nothing compared.
  ASSERT_GT(box.width(), 4);
  EXPECT_GT(Differing(unchecked, checked, box), 4);
  EXPECT_GT(Differing(unchecked, pressed, box), 0);
  int ink = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) ink += unchecked.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(ink, 0) << "the unchecked box has its frame";
  int strays = 0;
  // One pixel around the box is tolerated.
  for (int y = 0; y < unchecked.height(); ++y)
    for (int x = 0; x < unchecked.width(); ++x)
      if (!box.adjusted(-1, -1, 1, 1).contains(x, y)) strays += unchecked.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_EQ(strays, 0) << "nothing is drawn outside the box";
}

TEST_F(OSHyperUITest, AnUnknownMouseStateIsAWarning) {
  QRect box;
  Draw(0, 4, &box);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "OS_HyperUI_CheckboxWidgetRenderer() - unexpected iMouseState.");
}

}  // namespace
