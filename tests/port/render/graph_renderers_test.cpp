// Pictures of coordinate systems: a square and a polar system with their axes and labels
// rendered by a view's frame, checked at grid lines, crossings, ticks and labels; selection
// renders; a dashed axis drawn in two halves.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gobjdefs/gobj_create.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "port/render/geometry_renderers.h"
#include "port/render/render_context.h"
#include "porvane/kind_renderers.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "port/image_window.h"

namespace {

constexpr OS_Color kGridColor = 0x00A000;   // green
constexpr OS_Color kAxisColor = 0xC00000;   // blue
constexpr double kPi = 3.14159265358979323846;

// Whether the pixel is the colour laid over white at some coverage: the thin grid pens and
// anti-aliased edges cover their pixels only partly.
bool Inked(QRgb pixel, OS_Color color) {
  const QRgb c = Rgb(color);
  const int p[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)}, k[3] = {qRed(c), qGreen(c), qBlue(c)};
  double low = 1, high = 0;
  for (int i = 0; i < 3; ++i) {
    if (k[i] > 245) {
      if (p[i] < 235) return false;
      continue;
    }
    const double a = (255.0 - p[i]) / (255.0 - k[i]);
    low = std::min(low, a);
    high = std::max(high, a);
  }
  return low > 0.15 && high - low < 0.25;
}
bool White(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }

class GraphRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  TestCoordSys System(DPoint origin, double unit, int32_t form, int32_t style = kGridStyle_Lines) {
    TestCoordSys t = CoordSysAt(origin, unit, unit, form, style);
    GObj_Deref(t.system)->color = kGridColor;
    GObj_Deref(t.system)->width = 1;
    for (GObj axis : {t.xAxis, t.yAxis}) {
      GObj_Deref(axis)->color = kAxisColor;
      GObj_Deref(axis)->width = 1;
      GObj_Deref(axis)->stroke = 2;
    }
    // The points are drawn too; keep them out of the way of what is checked.
    for (GObj p : {t.origin, t.xUnit, t.yUnit}) GObj_alterVisibility(p, 1, 0);
    return t;
  }
  QImage Render(int32_t width, int32_t height, const char* name) {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, width, height);
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, static_cast<INT_Coord>(width - 1),
                                                              static_cast<INT_Coord>(height - 1)}));
    QImage image = window.offWorld.convertToFormat(QImage::Format_RGB32);
    // To look at the pictures: DRAFTON_TEST_PICTURES=folder.
    if (const char* folder = std::getenv("DRAFTON_TEST_PICTURES"))
      image.save(QString(folder) + "/" + name + ".png");
    return image;
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(GraphRenderersTest, SquareSystemDrawsGridLinesTicksAndLabels) {
  System(DPoint{200, 200}, 50, kGridForm_Square);
  const QImage image = Render(400, 400, "square_system");
  // Grid lines every 50 pixels, away from the axes; nothing between them.
  EXPECT_TRUE(Inked(image.pixel(250, 120), kGridColor));
  EXPECT_TRUE(Inked(image.pixel(330, 100), kGridColor));
  EXPECT_TRUE(White(image.pixel(225, 120)));
  EXPECT_TRUE(White(image.pixel(275, 130)));
  // The axes over the grid.
  EXPECT_TRUE(Inked(image.pixel(120, 200), kAxisColor));
  EXPECT_TRUE(Inked(image.pixel(200, 330), kAxisColor));
  // Ticks every 25 pixels (5 intervals of 0.1 unit), 5 pixels either side of the line; the
  // small intervals between them are not marked.
  EXPECT_TRUE(Inked(image.pixel(225, 196), kAxisColor));
  EXPECT_TRUE(Inked(image.pixel(175, 204), kAxisColor));
  EXPECT_TRUE(White(image.pixel(215, 204)));
  EXPECT_TRUE(White(image.pixel(225, 207)));
  EXPECT_TRUE(Inked(image.pixel(196, 175), kAxisColor));  // the vertical axis's ticks
  // Labels: "2" under x = 300 (a label every 2 units), "1" left of y = 150 (every unit on
  // a vertical axis); none at the origin.
  int labelInk = 0, besideInk = 0, originInk = 0;
  for (int y = 208; y < 226; ++y)
    for (int x = 290; x < 310; ++x) labelInk += !White(image.pixel(x, y));
  for (int y = 140; y < 160; ++y)
    for (int x = 175; x < 193; ++x) besideInk += !White(image.pixel(x, y));
  for (int y = 208; y < 222; ++y)
    for (int x = 203; x < 215; ++x) originInk += !White(image.pixel(x, y)) && !Inked(image.pixel(x, y), kGridColor);
  EXPECT_GT(labelInk, 8);
  EXPECT_GT(besideInk, 8);
  EXPECT_EQ(originInk, 0);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(GraphRenderersTest, PolarSystemDrawsRingsAndFifteenDegreeRays) {
  const TestCoordSys t = System(DPoint{200, 200}, 60, kGridForm_Polar);
  const double s = CoordSys_Data(t.system)->horizontalSpacing;
  const QImage image = Render(400, 400, "polar_system");
  const auto at = [&](double rings, double degrees) {
    const double a = degrees * kPi / 180;
    return image.pixel(static_cast<int>(std::lround(200 + rings * s * std::cos(a))),
                       static_cast<int>(std::lround(200 - rings * s * std::sin(a))));
  };
  EXPECT_TRUE(Inked(at(2, 7.5), kGridColor)) << "a ring between rays";
  EXPECT_TRUE(Inked(at(2.5, 30), kGridColor)) << "a ray between rings";
  EXPECT_TRUE(Inked(at(1.5, 75), kGridColor));
  EXPECT_TRUE(White(at(2.5, 7.5))) << "between rings and rays";
  EXPECT_TRUE(Inked(image.pixel(120, 200), kAxisColor));
}

TEST_F(GraphRenderersTest, DottedGridsAndSelectionsGrowTheirDots) {
  const TestCoordSys t = System(DPoint{200, 200}, 50, kGridForm_Square, kGridStyle_Dotted);
  GObj_Deref(t.system)->pointStyle = 1;  // dot radius 1.5, highlighted 2.25
  for (GObj axis : {t.xAxis, t.yAxis}) GObj_alterVisibility(axis, 1, 0);
  ImageWindow image(400, 400);
  OS_ComputeViewColors(sketch, image.get());
  image->clipRect = Win_Rect{0, 0, 399, 399};
  image->updateRect = image->clipRect;
  image.Begin();
  OS_Render_CoordSys(image.get(), t.system);
  image.End();
  EXPECT_TRUE(Inked(image.Pixel(250, 150), kGridColor)) << "a dot on a crossing";
  EXPECT_TRUE(White(image.Pixel(275, 150))) << "no line between dots";
  EXPECT_TRUE(White(image.Pixel(253, 150)));
  ImageWindow selected(400, 400);
  OS_ComputeViewColors(sketch, selected.get());
  selected->clipRect = Win_Rect{0, 0, 399, 399};
  selected->updateRect = selected->clipRect;
  selected.Begin();
  OS_Render_CoordSysSelection(selected.get(), t.system);
  selected.End();
  EXPECT_FALSE(White(selected.Pixel(252, 150))) << "the highlighted dot is larger";
}

TEST_F(GraphRenderersTest, ADashedAxisDrawnInTwoHalvesJoinsItsDashes) {
  const TestCoordSys t = System(DPoint{200, 200}, 50, kGridForm_Square);
  GObj_alterVisibility(t.system, 1, 0);
  GObj_alterVisibility(t.yAxis, 1, 0);
  GObj_Deref(t.xAxis)->stroke = 1;
  ImageWindow whole(400, 400), halves(400, 400);
  for (ImageWindow* w : {&whole, &halves}) {
    OS_ComputeViewColors(sketch, w->get());
    w->Begin();
  }
  whole->clipRect = Win_Rect{0, 0, 399, 399};
  OS_Render_Axis(whole.get(), t.xAxis);
  halves->clipRect = Win_Rect{0, 0, 199, 399};
  OS_Render_Axis(halves.get(), t.xAxis);
  halves->clipRect = Win_Rect{200, 0, 399, 399};
  OS_Render_Axis(halves.get(), t.xAxis);
  whole.End();
  halves.End();
  int dashes = 0;
  for (int x = 0; x < 400; ++x) {
    EXPECT_EQ(Inked(whole.Pixel(x, 200), kAxisColor), Inked(halves.Pixel(x, 200), kAxisColor)) << x;
    dashes += Inked(whole.Pixel(x, 200), kAxisColor) && !Inked(whole.Pixel(x + 1, 200), kAxisColor);
  }
  EXPECT_GT(dashes, 10);
}

}  // namespace
