// Path markers and angle marks in pixels: where the marks of each style lie, the selection
// quadrilateral under them, the tracking wedge against a marker's open arc, arrowheads that
// fit and that do not, and the right-angle square's shortened side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "port/image_window.h"
#include "paths/path_marker.h"
#include "port/render/geometry_renderers.h"
#include "port/render/marker_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/os/os_angle_marks.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr OS_Color kDarkGreen = 0x008000;
constexpr OS_Color kSelection = 0xFF8000;
constexpr OS_Color kTargeting = 0x0505FA;
constexpr double kPi = std::numbers::pi;

bool White(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }
// At least halfway from white toward the colour on every channel.
bool Tinted(QRgb pixel, OS_Color color) {
  const QRgb c = Rgb(color);
  const auto near = [](int p, int c) { return std::abs(p - c) * 2 <= 255 - c; };
  return near(qRed(pixel), qRed(c)) && near(qGreen(pixel), qGreen(c)) && near(qBlue(pixel), qBlue(c));
}

class MarkerRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = kSelection;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // A free marker at (30, 30) whose axis is the tangent (10, 0) (one mark 10 pixels long).
  GObj Marker(int32_t style, int32_t count) {
    const GObj m = FreeObject(PathMarkerKind, PathMarker_Genus);
    GObj_Deref(m)->color = kDarkGreen;
    PathMarkerData* d = PathMarker_Data(m);
    d->def.style = style;
    d->def.numTicks = count;
    d->location = DPoint{30, 30};
    d->tangent = DPoint{10, 0};
    const INT_Point quad[4] = {{16, 16}, {44, 16}, {44, 44}, {16, 44}};
    for (int i = 0; i < 4; ++i) d->outline[i] = quad[i];
    return m;
  }
  void Draw(ImageWindow& image, GObj g, bool selection = false) {
    OS_ComputeViewColors(sketch, image.get());
    image.Begin();
    const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(g)->kind);
    (selection ? kind.selectionRender : kind.render)(image.get(), g);
    image.End();
    if (const char* dir = std::getenv("DRAFTON_TEST_PICTURES")) image->offWorld.scaled(240, 240).save(QString(dir) + "/" + QString::number(n_++) + ".png");
  }
  // To look at the pictures: DRAFTON_TEST_PICTURES=folder.
  static inline int n_ = 0;
  template <typename F>
  void Frame(ImageWindow& image, F draw) {
    OS_ComputeViewColors(sketch, image.get());
    image.Begin();
    draw(image.get());
    image.End();
    if (const char* dir = std::getenv("DRAFTON_TEST_PICTURES")) image->offWorld.scaled(240, 240).save(QString(dir) + "/" + QString::number(n_++) + ".png");
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(MarkerRenderersTest, EachStyleLaysItsMarksOutAlongTheAxis) {
  // One solid arrow: its tip at the location, its body one mark back, filled.
  ImageWindow solid(60, 60);
  Draw(solid, Marker(kPathMarkerStyle_SolidArrow, 1));
  EXPECT_TRUE(Tinted(solid.Pixel(24, 30), kDarkGreen));
  EXPECT_TRUE(White(solid.Pixel(33, 30))) << "nothing beyond the tip";
  EXPECT_TRUE(White(solid.Pixel(17, 30))) << "nothing behind the barbs";

  // A hollow arrow is filled with the background inside its outline.
  ImageWindow hollow(60, 60);
  Draw(hollow, Marker(kPathMarkerStyle_HollowArrow, 1));
  EXPECT_TRUE(White(hollow.Pixel(24, 30)));
  EXPECT_TRUE(Tinted(hollow.Pixel(20, 30), kDarkGreen));

  // Two crossbars half a mark apart, the first a whole mark back: at x 25 and 30, each three
  // quarters of a mark to either side.
  ImageWindow bars(60, 60);
  Draw(bars, Marker(kPathMarkerStyle_Crossbar, 2));
  for (const int x : {25, 30}) {
    EXPECT_TRUE(Tinted(bars.Pixel(x, 24), kDarkGreen)) << x;
    EXPECT_TRUE(Tinted(bars.Pixel(x, 36), kDarkGreen)) << x;
  }
  EXPECT_TRUE(White(bars.Pixel(20, 30)));
  EXPECT_TRUE(White(bars.Pixel(35, 30)));
  EXPECT_TRUE(White(bars.Pixel(25, 40))) << "a bar ends 7.5 pixels off the axis";

  // An unknown style is warned about and drawn as crossbars.
  ImageWindow unknown(60, 60);
  Draw(unknown, Marker(9, 1));
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].mayContinue, 1);
  EXPECT_EQ(reports[0].message, "PathMarkerKind_RenderProc() unexpected style; defaulting to CrossSlash.");
  // One bar half a mark back, at x 27.5.
  EXPECT_FALSE(White(unknown.Pixel(27, 24)));
  EXPECT_FALSE(White(unknown.Pixel(28, 24)));
  EXPECT_TRUE(White(unknown.Pixel(30, 24)));
}

TEST_F(MarkerRenderersTest, ASelectedMarkerLiesOnItsLightlyFilledQuadrilateral) {
  ImageWindow image(60, 60);
  Draw(image, Marker(kPathMarkerStyle_SolidArrow, 1), true);
  const QRgb inside = image.Pixel(38, 40);
  EXPECT_FALSE(White(inside)) << "the quadrilateral is filled";
  EXPECT_GT(qBlue(inside), qRed(inside)) << "in the selection colour at a quarter";
  EXPECT_GT(qRed(inside), 150) << "only a quarter";
  EXPECT_TRUE(Tinted(image.Pixel(24, 30), kDarkGreen)) << "the marker on top";
  EXPECT_TRUE(White(image.Pixel(10, 10)));
}

TEST_F(MarkerRenderersTest, TheTrackingWedgeIsAPieOutlineAndAMarkersArcIsOpen) {
  const DPoint vertex{30, 30};
  const OS_AngleMarkColors own{kDarkGreen, kDarkGreen, 0};
  ImageWindow wedge(60, 60), arc(60, 60);
  Frame(wedge, [&](OS_DrawingWindow* w) {
    OS_AngleMouse_RenderAngleArc(w, &vertex, 20, 0, kPi / 2, 0, 1, 0, kRenderAngleMarker_MouseWedgeStyleAndColorSentinel,
                                 0);
  });
  Frame(arc, [&](OS_DrawingWindow* w) { OS_AngleMouse_RenderAngleArc(w, &vertex, 20, 0, kPi / 2, 0, 1, 0, &own, 0); });
  EXPECT_TRUE(Tinted(wedge.Pixel(40, 30), kSelection)) << "the wedge's radius";
  EXPECT_TRUE(White(arc.Pixel(40, 30))) << "an arc has no radii";
  const int x = 30 + static_cast<int>(20 * std::cos(kPi / 4)), y = x;
  EXPECT_TRUE(Tinted(arc.Pixel(x, y), kDarkGreen));

  // Targeted, the arc turns to the targeting colour.
  ImageWindow targeted(60, 60);
  Frame(targeted, [&](OS_DrawingWindow* w) {
    OS_AngleMouse_RenderAngleArc(w, &vertex, 20, 0, kPi / 2, 0, 1, 0, &own, kGObjAppearance_Targeted);
  });
  EXPECT_TRUE(Tinted(targeted.Pixel(x, y), kTargeting));

  // A filled first mark: the sector in the colour at the opacity.
  ImageWindow filled(60, 60);
  Frame(filled, [&](OS_DrawingWindow* w) { OS_AngleMouse_RenderAngleArc(w, &vertex, 20, 0, kPi / 2, 0, 1, 1, &own, 0); });
  EXPECT_TRUE(Tinted(filled.Pixel(38, 38), kDarkGreen));
  EXPECT_TRUE(White(filled.Pixel(22, 22)));
}

TEST_F(MarkerRenderersTest, AnArrowheadIsDrawnOnlyWhereTheSweepHasRoomForIt) {
  // Radius 20: the head takes 10 / 20 = 0.5 radians. Its pie at the tip (30, 50) reaches back
  // along the arc to about (37, 48).
  const DPoint vertex{30, 30};
  const OS_AngleMarkColors own{kDarkGreen, kDarkGreen, 0};
  ImageWindow roomy(60, 60), tight(60, 60);
  Frame(roomy, [&](OS_DrawingWindow* w) { OS_AngleMouse_RenderAngleArc(w, &vertex, 20, 0, kPi / 2, 1, 1, 0, &own, 0); });
  Frame(tight, [&](OS_DrawingWindow* w) {
    OS_AngleMouse_RenderAngleArc(w, &vertex, 20, kPi / 2 - 0.2, kPi / 2, 1, 1, 0, &own, 0);
  });
  EXPECT_TRUE(Tinted(roomy.Pixel(36, 48), kDarkGreen)) << "the head, filled";
  EXPECT_TRUE(White(tight.Pixel(36, 47))) << "no head on a sweep of 0.2";
  EXPECT_FALSE(White(tight.Pixel(30, 50))) << "and the arc not shortened";
}

TEST_F(MarkerRenderersTest, ARightAngleArrowShortensItsSideAndEndsInAHead) {
  // The vertex (10, 50), the first ray up, the second to the right; the square 20 wide.
  const DPoint corners[4] = {{10, 50}, {10, 30}, {30, 30}, {30, 50}};
  const OS_AngleMarkColors own{kDarkGreen, kDarkGreen, 0};
  ImageWindow plain(60, 60), arrow(60, 60);
  Frame(plain, [&](OS_DrawingWindow* w) { OS_AngleMouse_RenderRightAngleMarker(w, corners, 0, 1, 0, &own, 0); });
  Frame(arrow, [&](OS_DrawingWindow* w) { OS_AngleMouse_RenderRightAngleMarker(w, corners, 1, 1, 0, &own, 0); });
  EXPECT_TRUE(Tinted(plain.Pixel(20, 30), kDarkGreen));
  EXPECT_TRUE(Tinted(plain.Pixel(30, 40), kDarkGreen));
  EXPECT_TRUE(White(plain.Pixel(20, 50))) << "the square's two sides on the rays are not drawn";
  // The arrow's side runs three quarters of the way to (30, 50); the head fills the rest.
  EXPECT_TRUE(Tinted(arrow.Pixel(30, 40), kDarkGreen));
  EXPECT_TRUE(Tinted(arrow.Pixel(31, 43), kDarkGreen)) << "the head, wider than the side";
  EXPECT_TRUE(White(plain.Pixel(31, 43)));
}

}  // namespace
