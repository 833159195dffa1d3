// The notation back end's own drawing of bracket signs, seen in the pixels: stretched
// glyphs beside tall contents, the radical's polyline and a parenthesis arc.
#include <gtest/gtest.h>

#include <string>

#include "port/image_window.h"
#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/os_services.h"
#include "support/core_fixture.h"

namespace {

// Turns short markup into a measured tree, renders it with the pen at (20, 60) and looks for ink
// where the tree's own metrics say the signs must be. Measured keeps the draw context in the
// fixture, so the rendering that follows uses the same style and pen as the measuring. The
// expected positions are worked out from the metrics and not written as numbers, so they hold for
// any font. The test that is handed a tree disposes of it.
class OSMFSTest : public CoreTest {
 protected:
  // Reads and measures the markup with the port's own back end, at 20 pixels.
  MemRef Measured(const std::string& markup) {
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef tree = kNullMemRef;
    EXPECT_EQ(MFS_StreamIn(&tree, markup.c_str(), &utf8), 0);
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = 20;
    context_ = MFS_MakeDrawContext(image_.get(), &style);
    context_.penX = 20;
    context_.penY = 60;
    MFS_EnsureMeasured(tree, &context_);
    return tree;
  }
  // The ink in the columns [x0, x1) of the rows [y0, y1).
  int Ink(int x0, int x1, int y0, int y1) const {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += image_.Ink(x, y);
    return ink;
  }

  ImageWindow image_{160, 120};
  MFSDrawContext context_{};
};

TEST_F(OSMFSTest, StretchedParenthesesInkBothSidesOverTheirFullHeight) {
  const MemRef tree = Measured("<(</<T'a'><T'b'>>>");
  const MFSMetrics m = MFS_Node(tree)->metrics;
  const int32_t side = MFS_KindData<MFSBraceData>(tree)->sideWidth;
  ASSERT_EQ(MFS_KindData<MFSBraceData>(tree)->drawMode, kBraceDraw_StretchedGlyphs);
  image_.Begin();
  MFS_Render(tree, &context_, nullptr);
  image_.End();
  // The pen's row is the baseline, so the ascent is subtracted for the top and the descent added
  // for the bottom. Each end of the opening sign is checked in its own quarter of the height,
  // since a glyph left unstretched would miss them.
  const int top = 60 - m.ascent, bottom = 60 + m.descent, x = 20;
  EXPECT_GT(Ink(x, x + side, top, top + (bottom - top) / 4), 0) << "the opening sign's top";
  EXPECT_GT(Ink(x, x + side, bottom - (bottom - top) / 4, bottom), 0) << "the opening sign's bottom";
  EXPECT_GT(Ink(x + m.width - side, x + m.width, top, bottom), 0) << "the closing sign";
  EXPECT_EQ(Ink(0, 160, 0, top - 2) + Ink(0, 160, bottom + 2, 120), 0) << "nothing above or below";
  MFS_DisposeSubexpression(tree);
}

TEST_F(OSMFSTest, TheRadicalIsAPolylineOverItsContents) {
  const MemRef tree = Measured("<R<T'xyz'>>");
  const MFSMetrics m = MFS_Node(tree)->metrics;
  const MFSBraceData* b = MFS_KindData<MFSBraceData>(tree);
  image_.Begin();
  MFS_Render(tree, &context_, nullptr);
  image_.End();
  const int barY = 60 + b->thickness - m.ascent;
  // The contents begin after the root sign and both gaps. Ink left of this column and below the
  // baseline can only come from the sign's foot.
  const int contentsLeft = 20 + b->sideWidth + b->leftGap + b->rightGap;
  EXPECT_GT(Ink(contentsLeft, 20 + m.width - b->rightGap, barY - 1, barY + 2), 0) << "the bar";
  EXPECT_GT(Ink(20, contentsLeft, 60, 60 + m.descent), 0) << "the root sign's foot";
  EXPECT_EQ(Ink(20 + m.width + 1, 160, 0, 120), 0) << "nothing right of the bar";
  MFS_DisposeSubexpression(tree);
}

TEST_F(OSMFSTest, AParenthesisArcBulgesAwayFromTheContents) {
  // Called only to fill in the draw context; the tree itself is not needed.
  MFS_DisposeSubexpression(Measured("<T'x'>"));
  image_.Begin();
  const INT_Rect square = {20, 20, 100, 100};
  MFS_OS_BeginRendering(&context_);
  // The circle has its centre at (60, 60) and a radius of 40. Thirty degrees either way from its
  // leftmost point reach rows 40 to 80 and columns 20 to about 25, which is why the columns from
  // 40 on and the top and bottom ten rows stay empty.
  MFS_OS_DrawParenArc(&context_, &square, 1, 2);
  MFS_OS_EndRendering(&context_);
  image_.End();
  EXPECT_GT(Ink(20, 30, 55, 65), 0) << "the arc's middle at the square's left";
  EXPECT_EQ(Ink(40, 100, 20, 100), 0) << "only the left side of the circle";
  EXPECT_EQ(Ink(20, 100, 20, 30) + Ink(20, 100, 90, 100), 0) << "sixty degrees, not the whole half";
}

}  // namespace
