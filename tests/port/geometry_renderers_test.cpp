// The renderers of points, straights and circles: colours and pens from the object's style,
// the drawn part of lines and rays, selection marks, and a small sketch rendered by a view's
// frame compared with a picture of it.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/straight_kind.h"
#include "image_window.h"
#include "port/geometry_renderers.h"
#include "port/render_context.h"
#include "porvane/kind_renderers.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Draws points, straights and circles through the installed kind renderers into an image in memory
// and reads single pixels back, while some tests call the pen, clipping and throttle functions
// directly. The fixture puts the geometry renderers in before each test and the earlier ones back
// after it. Objects are styled by writing their records and handed to Draw, which sets the view's
// colours and opens and closes the frame around them. The last test goes through a view's own
// rendering instead and compares the whole picture with a stored one.
constexpr OS_Color kDarkGreen = 0x008000;
constexpr OS_Color kSelection = 0xFF8000;

// Whether the pixel lies at least halfway from white towards the colour: a curve's edge
// covers its pixels only partly.
bool Tinted(QRgb pixel, OS_Color color) {
  const QRgb c = Rgb(color);
  // Each channel may be off by half its distance to white. For a green of 128 that allows 65 to
  // 191, so white's 255 fails; a channel that is 255 in the colour must match exactly.
  const auto near = [](int p, int c) { return std::abs(p - c) * 2 <= 255 - c; };
  return near(qRed(pixel), qRed(c)) && near(qGreen(pixel), qGreen(c)) && near(qBlue(pixel), qBlue(c));
}

class GeometryRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The renderers are shared by the whole process, so the current set is kept before the install
    // replaces it and TearDown can put it back for later tests.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // The pixel checks compare with these exact colours, so the sketch's own preferences are
    // overwritten before Draw computes the view's colours from the sketch.
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = kSelection;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // A free straight of the genus through the two points, not in any relation.
  GObj Straight(int32_t genus, DPoint p1, DPoint p2) {
    // With no relation to compute the geometry, the differences and the slope have to be filled in
    // here to agree with the two points.
    const GObj s = FreeObject(StraightKind, genus);
    StraightGeom& g = Straight_Data(s)->geom;
    g.p1 = p1;
    g.p2 = p2;
    g.dx = p2.x - p1.x;
    g.dy = p2.y - p1.y;
    // A vertical straight, or one with coincident points, keeps the slope it was created with,
    // since dividing by a zero dx gives no usable number.
    if (g.dx != 0) g.slope = g.dy / g.dx;
    return s;
  }
  void Style(GObj g, OS_Color color, int32_t width, int32_t stroke, int32_t pointStyle = 1) {
    GObjRecord* rec = GObj_Deref(g);
    rec->color = color;
    rec->width = width;
    rec->stroke = stroke;
    rec->pointStyle = pointStyle;
  }
  // Draws the objects' renderers (or their selection renderers) in one frame of the image.
  void Draw(ImageWindow& image, std::initializer_list<GObj> objects, bool selection = false) {
    OS_ComputeViewColors(sketch, image.get());
    image.Begin();
    for (GObj g : objects) {
      // The renderers come from the kind's row, so a drawing test also covers which renderer was
      // installed for that kind.
      const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(g)->kind);
      (selection ? kind.selectionRender : kind.render)(image.get(), g);
    }
    image.End();
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(GeometryRenderersTest, ColoursAndPenWidthsFollowTheAppearanceAndStyle) {
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 1.0f), 0xFF112233u);
  // 0.3 of 255 is 76.5, and the fraction is dropped, not rounded up.
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 0.3f) >> 24, 76u);
  const GObj s = Straight(Segment_Genus, {0, 0}, {10, 0});
  OS_DrawingWindow window;
  window.targetingColor = 0x0505FA;
  GObjRecord* rec = GObj_Deref(s);
  rec->width = 0;  // a pen of 0.5
  rec->opacity = 0.5f;
  // Two fades multiply: the 0.5 pen gives 0.5 and the opacity another 0.5, so the alpha is a
  // quarter of 255, 63.75, cut to 63.
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s) >> 24, 63u) << "a thin pen fades by 1 - width";
  rec->appearance = kGObjAppearance_Traced;
  EXPECT_FLOAT_EQ(OS_Render_GObjFadeFactor(s), 0.5f);
  rec->appearance = kGObjAppearance_Targeted;
  // The 0.5 pen grows by 2 while the object is targeted.
  EXPECT_FLOAT_EQ(OS_Render_GObjPenWidth(&window, s), 2.5f);
  EXPECT_EQ(OS_Render_GObjPenStyle(&window, s), 2);
  // The window's colour keeps red in the low byte, so 0x0505FA becomes FA0505 here. The alpha is
  // full although the record's opacity is still 0.5.
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s), 0xFFFA0505u) << "the targeting colour, solid and opaque";
  EXPECT_FLOAT_EQ(OS_Render_SelectionOffset(s), 3.0f);
  EXPECT_FLOAT_EQ(OS_Render_AppearanceFade(kGObjAppearance_Traced, CircleInt_Genus, 0), 0.75f);
  // 51 is a fifth of 255, and the expected 0.1 is half of that.
  EXPECT_FLOAT_EQ(OS_Render_AppearanceFade(kGObjAppearance_Speculative | Fading_GObjAppearance, Point_Genus, 51), 0.1f);
}

TEST_F(GeometryRenderersTest, LinesAndRaysEndWhereTheyLeaveTheClippingRectangle) {
  OS_DrawingWindow window;
  window.clipRect = Win_Rect{-100, -50, 300, 250};
  // The points p1 and p2 define the straight; first and second are the ends expected back, in that
  // order.
  struct Case {
    int32_t genus;
    DPoint p1, p2;
    DPoint first, second;
  };
  const Case cases[] = {
      {Line_Genus, {20, 10}, {20, 30}, {20, -50}, {20, 250}},       // vertical: bottom to top
      {Line_Genus, {10, 40}, {30, 40}, {-100, 40}, {300, 40}},      // horizontal: left to right
      {Line_Genus, {0, 0}, {10, 10}, {-50, -50}, {250, 250}},
      {Line_Genus, {5, 5}, {5, 5}, {5, 5}, {5, 5}},                  // coincident points stay
      {Line_Genus, {400, 0}, {400, 10}, {400, 0}, {400, 10}},       // misses the rectangle
      {Ray_Genus, {0, 0}, {10, 0}, {0, 0}, {300, 0}},
      {Ray_Genus, {500, 0}, {600, 0}, {500, 0}, {600, 0}},          // points away: ends at p2
      {Segment_Genus, {-500, 0}, {600, 0}, {-500, 0}, {600, 0}},
  };
  for (const Case& c : cases) {
    const GObj s = Straight(c.genus, c.p1, c.p2);
    DPoint a, b;
    GetLineEndPoints(&window, s, &a, &b);
    // The ends are compared exactly, which works because the cases are chosen to have whole-number
    // crossings. The diagonal, for one, leaves at y = -50 and y = 250, where x has the same values
    // and is still inside -100 to 300.
    EXPECT_EQ(a.x, c.first.x);
    EXPECT_EQ(a.y, c.first.y);
    EXPECT_EQ(b.x, c.second.x) << c.genus << " through " << c.p2.x << "," << c.p2.y;
    EXPECT_EQ(b.y, c.second.y);
  }
}

TEST_F(GeometryRenderersTest, APointIsADiscWithAContrastOutlineAndARingWhenSelected) {
  const GObj p = PointAt(20, 20);
  Style(p, kRed, 1, 2, 3);  // radius 6, outline 1.5, ring 3
  ImageWindow image(40, 40);
  Draw(image, {p});
  EXPECT_EQ(image.Pixel(20, 20), Rgb(kRed));
  EXPECT_EQ(image.Pixel(20, 23), Rgb(kRed));
  EXPECT_GT(image.Ink(26, 20), 200) << "the black outline at the radius";
  // Ten pixels from the centre is past the radius of 6 and the whole outline of 1.5.
  EXPECT_EQ(image.Pixel(20, 30), Rgb(kWhite));

  ImageWindow ring(40, 40);
  Draw(ring, {p}, true);
  EXPECT_EQ(ring.Pixel(20, 20), Rgb(kWhite)) << "the ring alone";
  // The ring is 3 wide and starts at 7.5, so it runs to 10.5 and the pixel at 9 lies in its
  // middle, fully covered. That is why the exact colour can be expected.
  EXPECT_EQ(ring.Pixel(20 + 9, 20), Rgb(kSelection)) << "at 6 + 1.5 + 3 / 2";
  EXPECT_EQ(ring.Pixel(20, 20 - 9), Rgb(kSelection));
}

TEST_F(GeometryRenderersTest, AStraightIsDrawnInItsStyleAndSelectedBetweenTwoParallels) {
  const GObj solid = Straight(Segment_Genus, {5, 10}, {55, 10});
  Style(solid, kBlue, 2, 2);  // pen 3
  const GObj dashed = Straight(Segment_Genus, {5, 30}, {55, 30});
  Style(dashed, kBlue, 1, 1);  // dashes of 6 with gaps of 4
  ImageWindow image(60, 50);
  Draw(image, {solid, dashed});
  // A pen of 3 about y = 10 reaches 1.5 to each side, so rows 9 and 11 are covered and row 13 is
  // clear.
  EXPECT_EQ(image.Pixel(30, 9), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(30, 11), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(30, 13), Rgb(kWhite));
  EXPECT_EQ(image.Pixel(8, 30), Rgb(kBlue)) << "in the first dash";
  // The dashes start at the first end, x = 5: the first dash runs to 11 and the gap from there to
  // 15, so 8 is inked and 13 is not.
  EXPECT_EQ(image.Pixel(13, 30), Rgb(kWhite)) << "in the first gap";

  GObj_Deref(dashed)->appearance = kGObjAppearance_Targeted;
  ImageWindow targeted(60, 50);
  Draw(targeted, {dashed});
  const QRgb targeting = Win_QColorFromCOLORREF(0x0505FA).rgb();
  EXPECT_EQ(targeted.Pixel(13, 30), targeting) << "solid while targeted";
  EXPECT_EQ(targeted.Pixel(30, 31), targeting) << "two pixels wider";

  ImageWindow marks(60, 50);
  Draw(marks, {solid}, true);
  EXPECT_EQ(marks.Pixel(30, 10), Rgb(kWhite));
  EXPECT_GT(qBlue(marks.Pixel(30, 7)), 0) << "a parallel 3 above";
  EXPECT_EQ(marks.Pixel(30, 13), marks.Pixel(30, 7)) << "and one 3 below";
}

TEST_F(GeometryRenderersTest, ACircleSelectionOfASmallCircleShowsOnlyTheOuterRing) {
  const GObj big = CircleAt(30, 30, 20);
  const GObj small = CircleAt(30, 30, 2);
  Style(big, kDarkGreen, 1, 2);
  Style(small, kDarkGreen, 1, 2);  // selection offset 2: no inner ring
  ImageWindow image(60, 60);
  Draw(image, {big});
  // A circle's edge covers its pixels only partly, so the colour is tested with Tinted and not for
  // equality.
  EXPECT_TRUE(Tinted(image.Pixel(50, 30), kDarkGreen));
  EXPECT_EQ(image.Pixel(30, 30), Rgb(kWhite));
  ImageWindow rings(60, 60);
  Draw(rings, {big}, true);
  // The rings lie 2 outside and 2 inside the radius of 20, at 22 and 18 from the centre, and the
  // circle's own line between them is left undrawn.
  EXPECT_TRUE(Tinted(rings.Pixel(52, 30), kSelection));
  EXPECT_TRUE(Tinted(rings.Pixel(48, 30), kSelection));
  EXPECT_EQ(rings.Pixel(50, 30), Rgb(kWhite));
  ImageWindow one(60, 60);
  Draw(one, {small}, true);
  // For the radius of 2 the outer ring is at 4, while the inner one would have a radius of 0.
  EXPECT_TRUE(Tinted(one.Pixel(34, 30), kSelection));
  EXPECT_EQ(one.Pixel(32, 30), Rgb(kWhite)) << "no ring inside";
  EXPECT_EQ(one.Pixel(30, 30), Rgb(kWhite)) << "nothing at the centre";
}

TEST_F(GeometryRenderersTest, AThrottleOfPeriodThreeLetsEveryFourthCallThrough) {
  OS_DrawingWindow window;
  EXPECT_TRUE(OS_Draw_ThrottleTick(&window)) << "no period: every call";
  window.numConsecutiveSelectionRequestsToSkip = 3;
  // Starting from 1 lets the very first call through; the next three are held back before the
  // fifth passes.
  window.throttleCount = 1;
  std::string passed;
  for (int call = 1; call <= 9; ++call) passed += OS_Draw_ThrottleTick(&window) ? '1' : '0';
  EXPECT_EQ(passed, "100010001");
  // The ninth call was let through, and such a call leaves the count at the period plus one.
  EXPECT_EQ(window.throttleCount, 4);
  OS_Draw_ClearThrottle(&window);
  EXPECT_EQ(window.numConsecutiveSelectionRequestsToSkip, 0);
}

TEST_F(GeometryRenderersTest, NothingIsDrawnOutsideAFrame) {
  const GObj p = PointAt(5, 5);
  OS_DrawingWindow unbound;
  // No frame was begun on this window, so the calls must return without one and leave the api as
  // it was.
  Win_RenderPoint(&unbound, p);
  Win_RenderCircleSelection(&unbound, p);
  EXPECT_EQ(unbound.api, kDrawAPI_None);
}

// The small sketch as a view draws it: two points, the segment between them and the circle
// about the first through the second, one point selected.
TEST_F(GeometryRenderersTest, ASmallSketchLooksAsItsPicture) {
  // The circle has radius 60 about (60, 70), so it spans x from 0 to 120 and y from 10 to 130 and
  // fits the 200 by 140 view.
  const GObj a = PointAt(60, 70), b = PointAt(120, 70);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  Style(a, kRed, 1, 2, 2);
  Style(b, kRed, 1, 2, 3);
  Style(segment, kBlue, 2, 2);
  Style(circle, kDarkGreen, 1, 1);
  Select(b);

  OS_DrawingWindow window;
  OS_ComputeViewColors(sketch, &window);
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 140);
  // The rectangle names its last column and row, 199 and 139, to cover the whole buffer.
  ASSERT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 199, 139}));
  const QImage actual = window.offWorld.convertToFormat(QImage::Format_RGB32);

  const std::string fixture = std::string(DRAFTON_FIXTURES_DIR) + "/small_sketch.png";
  // Setting the variable to anything, even nothing, rewrites the stored picture. The comparison
  // below then reads back what was just saved, so a new picture has to be judged by eye.
  if (std::getenv("DRAFTON_UPDATE_FIXTURES")) {
    ASSERT_TRUE(actual.save(QString::fromStdString(fixture)));
  }
  const QImage expected = QImage(QString::fromStdString(fixture)).convertToFormat(QImage::Format_RGB32);
  // A fixture that cannot be loaded gives an image of size 0 by 0 and stops here, before the loop
  // would read pixels outside it.
  ASSERT_EQ(expected.size(), actual.size()) << fixture;
  // Anti-aliased edges may differ by a few levels between rasterisers; shapes may not.
  int differing = 0;
  int largest = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb e = expected.pixel(x, y), g = actual.pixel(x, y);
      const int d = std::max({std::abs(qRed(e) - qRed(g)), std::abs(qGreen(e) - qGreen(g)), std::abs(qBlue(e) - qBlue(g))});
      largest = std::max(largest, d);
      if (d > 16) ++differing;
    }
  // The drawn picture is kept as soon as one pixel differs, even when the count stays within the
  // limit below.
  if (differing > 0) actual.save(QString(Test_PrivateFolder()) + "/small_sketch_actual.png");
  // At most one pixel in 200 may differ, which is 140 of the 28,000 here.
  EXPECT_LE(differing, actual.width() * actual.height() / 200) << "largest difference " << largest;
}

}  // namespace
