// The renderers of points, straights and circles: colours and pens from the object's style,
// the drawn part of lines and rays, selection marks, and a small sketch rendered by a view's
// frame compared with a picture of it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/axis_metrics.h"
#include "graphing/style_metrics.h"
#include "port/image_window.h"
#include "paths/arc_data.h"
#include "port/render/geometry_renderers.h"
#include "port/render/render_context.h"
#include "porvane/kind_renderers.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Draws geometry objects through their kind's renderers and checks the pixels against values
// worked out from style, opacity and colours. The fixture installs the renderers, gives the sketch
// known colours and offers helpers that build a straight, style an object and draw a list of
// objects in one frame. Tests write straight into object records, so an appearance set for one
// picture is cleared before the next one that must not show it. The fade level and tick metrics
// outlive a test, so those that change them put them back. The last test goes through a view's
// offscreen buffer and compares with a stored picture.
constexpr OS_Color kDarkGreen = 0x008000;
// Colours here are COLORREFs, with red in the low byte: this is red 0, green 128, blue 255, and it
// appears as 0xFF0080FF once turned into ARGB.
constexpr OS_Color kSelection = 0xFF8000;

// Whether the pixel lies at least halfway from white towards the colour: a curve's edge
// covers its pixels only partly.
bool Tinted(QRgb pixel, OS_Color color) {
  const QRgb c = Rgb(color);
  // The allowance is half the distance from the colour to white, channel by channel. For a channel
  // of 0 the pixel may be at most 127; for a channel of 255 it must match exactly.
  const auto near = [](int p, int c) { return std::abs(p - c) * 2 <= 255 - c; };
  return near(qRed(pixel), qRed(c)) && near(qGreen(pixel), qGreen(c)) && near(qBlue(pixel), qBlue(c));
}

// Within one level on each channel: blending rounds either way.
bool Near(QRgb pixel, QRgb expected) {
  return std::abs(qRed(pixel) - qRed(expected)) <= 1 && std::abs(qGreen(pixel) - qGreen(expected)) <= 1 &&
         std::abs(qBlue(pixel) - qBlue(expected)) <= 1;
}

// Fixture that swaps in the geometry renderers for one test. The previous set is read before
// installing and put back before the base class tears down, so tests do not leak renderers into
// one another.
class GeometryRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // A white ground fixes the expected blends: a colour at half opacity is computed over 255.
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = kSelection;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // A free straight of the genus through the two points, not in any relation.
  GObj Straight(int32_t genus, DPoint p1, DPoint p2) {
    // No relation computes this object, so the derived fields are filled in by hand. For a
    // vertical straight dx is 0 and the slope is left as FreeObject made it, which avoids dividing
    // by zero.
    const GObj s = FreeObject(StraightKind, genus);
    StraightGeom& g = Straight_Data(s)->geom;
    g.p1 = p1;
    g.p2 = p2;
    g.dx = p2.x - p1.x;
    g.dy = p2.y - p1.y;
    if (g.dx != 0) g.slope = g.dy / g.dx;
    return s;
  }
  // Width, stroke and point style are indices into tables, not pixels. In these tests widths 0, 1
  // and 2 give pens of 0.5, 1 and 3, stroke 1 is dashed and 2 solid, and point styles 2 and 3 have
  // radii of 4 and 6.
  void Style(GObj g, OS_Color color, int32_t width, int32_t stroke, int32_t pointStyle = 1) {
    GObjRecord* rec = GObj_Deref(g);
    rec->color = color;
    rec->width = width;
    rec->stroke = stroke;
    rec->pointStyle = pointStyle;
  }
  // Draws the objects' renderers (or their selection renderers) in one frame of the image.
  void Draw(ImageWindow& image, std::initializer_list<GObj> objects, bool selection = false) {
    // The view colours belong to the window, so they are worked out again for the image passed in;
    // without this the selection and targeting colours would not come from the sketch.
    OS_ComputeViewColors(sketch, image.get());
    image.Begin();
    // Objects are painted in list order, so a later one covers an earlier one. With selection set
    // only the marks are drawn, not the object itself.
    for (GObj g : objects) {
      const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(g)->kind);
      (selection ? kind.selectionRender : kind.render)(image.get(), g);
    }
    image.End();
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(GeometryRenderersTest, FadeFactorsFollowTheAppearanceByte) {
  struct Case {
    uint8_t appearance;
    int32_t genus;
    uint8_t alpha;
    int32_t fadeLevel;
    float factor;
  };
  // The fade level runs from 0 to 20 and gives 1 - level / 20, so level 4 leaves 0.8 and level 20
  // nothing. In the row with alpha 51 the two factors multiply: 51 / 255 x 0.5 = 0.1.
  const Case cases[] = {
      {0, Segment_Genus, 0, 0, 1.0f},
      {kGObjAppearance_Speculative, Segment_Genus, 0, 0, 0.5f},  // half opacity
      {kGObjAppearance_Traced, Segment_Genus, 0, 0, 0.5f},
      {kGObjAppearance_Traced, CircleInt_Genus, 0, 0, 0.75f},  // a traced interior fades half as much
      {kGObjAppearance_Traced, Polygon_Genus, 0, 0, 0.75f},
      {kGObjAppearance_MidFade | kGObjAppearance_Speculative, Point_Genus, 0, 4, 0.8f},  // the fade level wins
      {kGObjAppearance_MidFade, Point_Genus, 0, 20, 0.0f},
      {kGObjAppearance_Speculative | Fading_GObjAppearance, Point_Genus, 51, 0, 0.1f},
      {kGObjAppearance_Targeted | kGObjAppearance_SelectedLook, Point_Genus, 0, 0, 1.0f},
  };
  for (const Case& c : cases) {
    OS_Render_SetFadeLevel(c.fadeLevel);
    EXPECT_FLOAT_EQ(OS_Render_AppearanceFade(c.appearance, c.genus, c.alpha), c.factor)
        << "appearance " << int(c.appearance) << " genus " << c.genus;
  }
  // A level above 20 is held to 20, which keeps the factor from going negative.
  OS_Render_SetFadeLevel(25);
  EXPECT_EQ(OS_Render_GetFadeLevel(), 20);
  // The level is shared by later drawing, which would come out faded if it were left set.
  OS_Render_SetFadeLevel(0);
}

TEST_F(GeometryRenderersTest, ColoursBecomeARGBWithTheOpacityAndThinPensFade) {
  // Red and blue change places between the two layouts: 0x332211 has red 0x11 in its low byte,
  // while ARGB puts it at the high end of the colour.
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 1.0f), 0xFF112233u);
  // 0.3 x 255 = 76.5 and the fraction is dropped.
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 0.3f) >> 24, 76u);
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 0.0f), 0x00112233u);
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, 1.01f) >> 24, 255u) << "held to 1, not wrapped";
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, -0.5f) >> 24, 0u);
  // NaN fails every comparison, so a clamp written as two plain tests would let it through to an
  // undefined conversion.
  EXPECT_EQ(MakeARGBFromCOLORREF(0x332211, std::nanf("")) >> 24, 0u);
  const GObj s = Straight(Segment_Genus, {0, 0}, {10, 0});
  // No painter is bound: these functions only read colours from the window and style from the
  // object.
  OS_DrawingWindow window;
  window.targetingColor = 0x0505FA;
  window.selectionColor = kSelection;
  GObjRecord* rec = GObj_Deref(s);
  rec->color = kRed;
  rec->width = 0;  // a pen of 0.5
  rec->opacity = 0.5f;
  // The pen of 0.5 contributes a second factor of one half: 255 x 0.5 x 0.5 = 63.75, cut to 63.
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s) >> 24, 63u) << "a thin pen at half opacity: 255 x 0.25";
  EXPECT_EQ(OS_Render_GObjARGB(s), 0x7FFF0000u) << "the object's own colour keeps its opacity";
  Axis_ScaleTickMetrics(1.5f);  // the thinnest weight becomes 0.75
  rec->opacity = 1.0f;
  // 1 - 0.75 leaves a quarter, again 63; multiplying by the width itself would give 191.
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s) >> 24, 63u) << "drawn at 1 - width, not width";
  // The scale is shared state, and the following checks rely on width 1 being a pen of exactly 1.
  Axis_ScaleTickMetrics(1.0f);
  rec->width = 1;
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s), 0xFFFF0000u) << "a pen of 1 keeps the opacity";
  EXPECT_EQ(OS_Render_GObjColor(&window, s), kRed);
  uint32_t highlight = 0, clear = 1;
  EXPECT_FALSE(OS_Render_GetHighlightARGB(&window, s, 0, &highlight, &clear)) << "neither wanted nor targeted";
  EXPECT_TRUE(OS_Render_GetHighlightARGB(&window, s, 1, &highlight, &clear));
  EXPECT_EQ(highlight, 0xFF0080FFu) << "the selection colour";
  // The clear colour is the highlight with its alpha set to 0, so the two differ only in opacity.
  EXPECT_EQ(clear, 0x000080FFu);

  rec->appearance = kGObjAppearance_Targeted;
  EXPECT_FLOAT_EQ(OS_Render_GObjPenWidth(&window, s), 3.0f) << "2 wider while targeted";
  EXPECT_EQ(OS_Render_GObjPenStyle(&window, s), 2);
  EXPECT_EQ(OS_Render_GObjPenARGB(&window, s), 0xFFFA0505u) << "the targeting colour, solid and opaque";
  EXPECT_EQ(OS_Render_GObjColor(&window, s), 0x0505FAu);
  // The offset follows the widened pen: 3 for this pen of 3, where an untargeted pen of 1 gives 2
  // in the circle test.
  EXPECT_FLOAT_EQ(OS_Render_SelectionOffset(s), 3.0f);
  // Targeting is enough without asking for a highlight, and a null pointer is accepted for a clear
  // colour nobody wants.
  EXPECT_TRUE(OS_Render_GetHighlightARGB(&window, s, 0, &highlight, nullptr));
  EXPECT_EQ(highlight, 0xFFFA0505u) << "the targeting colour";
}

TEST_F(GeometryRenderersTest, TextColoursFadeTowardTheBackgroundByTheFadeLevel) {
  OS_DrawingWindow window;
  window.backgroundColor = 0xFFFFFF;
  // The top byte must survive the fade. At level 10 each channel goes halfway to white with the
  // fraction dropped: 0x20 becomes (32 + 255) / 2 = 143, or 0x8F.
  const struct {
    int32_t level;
    OS_Color in, out;
  } cases[] = {{0, 0x01204080, 0x01204080}, {10, 0x01204080, 0x018F9FBF}, {20, 0x01204080, 0x01FFFFFF}};
  for (const auto& c : cases) {
    OS_Render_SetFadeLevel(c.level);
    // The function changes the colour in place, so the table's entry is copied first.
    OS_Color color = c.in;
    OS_Render_FadeTextColor(&window, &color);
    EXPECT_EQ(color, c.out) << "level " << c.level;
  }
  OS_Render_SetFadeLevel(0);
}

TEST_F(GeometryRenderersTest, LinesAndRaysEndWhereTheyLeaveTheClippingRectangle) {
  OS_DrawingWindow window;
  window.clipRect = Win_Rect{-100, -50, 300, 250};
  struct Case {
    int32_t genus;
    DPoint p1, p2;
    DPoint first, second;
  };
  // On the diagonal y = x the top and bottom are reached before the sides, giving (-50, -50) and
  // (250, 250). When the rectangle is missed the defining points come back unchanged, and a
  // segment is not shortened even where it sticks out of the rectangle.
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
    // Exact equality is meant: an end that lies on a clipping edge must take that edge's
    // coordinate without rounding error.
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
  EXPECT_EQ(image.Pixel(20, 30), Rgb(kWhite));

  EXPECT_EQ(image.Pixel(24, 20), Rgb(kRed)) << "radius 6 at style 3";

  // Targeted, style 3 is drawn with row 2: radius 4, smaller than untargeted.
  GObj_Deref(p)->appearance = kGObjAppearance_Targeted;
  ImageWindow targeted(40, 40);
  Draw(targeted, {p});
  EXPECT_EQ(targeted.Pixel(20, 20), Win_QColorFromCOLORREF(0x0505FA).rgb());
  EXPECT_EQ(targeted.Pixel(22, 20), Win_QColorFromCOLORREF(0x0505FA).rgb());
  EXPECT_GT(targeted.Ink(24, 20), 100) << "the outline at radius 4";
  EXPECT_EQ(targeted.Pixel(26, 20), Rgb(kWhite)) << "nothing beyond it";
  // Cleared so that the ring is measured around the untargeted radius of 6.
  GObj_Deref(p)->appearance = 0;

  ImageWindow ring(40, 40);
  Draw(ring, {p}, true);
  EXPECT_EQ(ring.Pixel(20, 20), Rgb(kWhite)) << "the ring alone";
  EXPECT_EQ(ring.Pixel(20 + 9, 20), Rgb(kSelection)) << "at 6 + 1.5 + 3 / 2";
  // A second direction, so that a ring with the right radius but a wrong centre would be noticed.
  EXPECT_EQ(ring.Pixel(20, 20 - 9), Rgb(kSelection));
}

TEST_F(GeometryRenderersTest, AStraightIsDrawnInItsStyleAndSelectedBetweenTwoParallels) {
  const GObj solid = Straight(Segment_Genus, {5, 10}, {55, 10});
  Style(solid, kBlue, 2, 2);  // pen 3
  const GObj dashed = Straight(Segment_Genus, {5, 30}, {55, 30});
  Style(dashed, kBlue, 1, 1);  // dashes of 6 with gaps of 4
  ImageWindow image(60, 50);
  Draw(image, {solid, dashed});
  EXPECT_EQ(image.Pixel(30, 9), Rgb(kBlue));
  // A pen of 3 about y = 10 covers 8.5 to 11.5, which is rows 9 to 11.
  EXPECT_EQ(image.Pixel(30, 11), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(30, 13), Rgb(kWhite));
  // The first dash covers x from 5 to 11 and the gap after it 11 to 15, so 8 is inked and 13 is
  // not.
  EXPECT_EQ(image.Pixel(8, 30), Rgb(kBlue)) << "in the first dash";
  EXPECT_EQ(image.Pixel(13, 30), Rgb(kWhite)) << "in the first gap";

  GObj_Deref(dashed)->appearance = kGObjAppearance_Targeted;
  ImageWindow targeted(60, 50);
  Draw(targeted, {dashed});
  const QRgb targeting = Win_QColorFromCOLORREF(0x0505FA).rgb();
  EXPECT_EQ(targeted.Pixel(13, 30), targeting) << "solid while targeted";
  // The targeted pen is 1 + 2 = 3 wide and reaches row 31, which the ordinary pen of 1 leaves
  // clear.
  EXPECT_EQ(targeted.Pixel(30, 31), targeting) << "two pixels wider";

  ImageWindow marks(60, 50);
  Draw(marks, {solid}, true);
  EXPECT_EQ(marks.Pixel(30, 10), Rgb(kWhite));
  EXPECT_GT(qBlue(marks.Pixel(30, 7)), 0) << "a parallel 3 above";
  // Compared with the upper parallel rather than with a fixed colour, as the edges may cover these
  // rows only in part.
  EXPECT_EQ(marks.Pixel(30, 13), marks.Pixel(30, 7)) << "and one 3 below";
}

TEST_F(GeometryRenderersTest, ACircleSelectionOfASmallCircleShowsOnlyTheOuterRing) {
  const GObj big = CircleAt(30, 30, 20);
  const GObj small = CircleAt(30, 30, 2);
  Style(big, kDarkGreen, 1, 2);
  // The inner ring would have radius 2 - 2 = 0.
  Style(small, kDarkGreen, 1, 2);  // selection offset 2: no inner ring
  ImageWindow image(60, 60);
  Draw(image, {big});
  EXPECT_TRUE(Tinted(image.Pixel(50, 30), kDarkGreen));
  EXPECT_EQ(image.Pixel(30, 30), Rgb(kWhite));
  ImageWindow rings(60, 60);
  Draw(rings, {big}, true);
  // The rings lie at 20 + 2 and 20 - 2 from the centre, so on this row at x = 52 and x = 48.
  EXPECT_TRUE(Tinted(rings.Pixel(52, 30), kSelection));
  EXPECT_TRUE(Tinted(rings.Pixel(48, 30), kSelection));
  EXPECT_EQ(rings.Pixel(50, 30), Rgb(kWhite));
  ImageWindow one(60, 60);
  Draw(one, {small}, true);
  EXPECT_TRUE(Tinted(one.Pixel(34, 30), kSelection));
  EXPECT_EQ(one.Pixel(32, 30), Rgb(kWhite)) << "no ring inside";
  EXPECT_EQ(one.Pixel(30, 30), Rgb(kWhite)) << "nothing at the centre";
}

TEST_F(GeometryRenderersTest, ACircleInteriorIsFilledFramedWhileTargetedAndHatchedWhenSelected) {
  const GObj disc = CircleAt(30, 30, 20, CircleInteriorKind);
  Style(disc, kBlue, 1, 2);
  GObj_Deref(disc)->opacity = 0.5f;
  ImageWindow image(60, 60);
  Draw(image, {disc});
  // Red and green fall to 255 x 0.5 = 127 while blue stays at 255.
  EXPECT_TRUE(Near(image.Pixel(30, 30), qRgb(127, 127, 255))) << "blue at half opacity over white";
  EXPECT_EQ(image.Pixel(30, 55), Rgb(kWhite));

  GObj_Deref(disc)->appearance = kGObjAppearance_Targeted;
  ImageWindow targeted(60, 60);
  Draw(targeted, {disc});
  EXPECT_EQ(targeted.Pixel(50, 30), Win_QColorFromCOLORREF(0x0505FA).rgb()) << "a 3-pixel targeting frame";
  // The fill keeps its own colour while targeted; only the frame takes the targeting colour.
  EXPECT_TRUE(Near(targeted.Pixel(30, 30), qRgb(127, 127, 255)));
  GObj_Deref(disc)->appearance = 0;

  ImageWindow hatch(60, 60);
  Draw(hatch, {disc}, true);
  int marked = 0, clear = 0;
  // Only exact selection colour counts as marked. The row crosses the middle of the disc, well
  // away from its edge, so the outline does not blur the count.
  for (int x = 20; x < 40; ++x) (hatch.Pixel(x, 30) == Rgb(kSelection) ? marked : clear) += 1;
  EXPECT_GT(marked, 0) << "the hatch in the selection colour";
  EXPECT_GT(clear, marked) << "on a transparent ground";
  for (int x = 0; x < 60; ++x) EXPECT_EQ(hatch.Pixel(x, 5), Rgb(kWhite)) << "only inside the disc, at " << x;
}

TEST_F(GeometryRenderersTest, APolygonIsFilledFramedOnRequestAndHatchedFromItsFirstVertex) {
  const GObj square = Build(Polygon_C, {PointAt(10, 10), PointAt(50, 10), PointAt(50, 50), PointAt(10, 50)});
  Style(square, kRed, 2, 2);  // a frame of 3
  // Bit 0 of the style flags asks for the frame. It is cleared here so that the result does not
  // depend on the object's default.
  GObj_Deref(square)->styleFlags &= ~1;
  GObj_Deref(square)->opacity = 0.5f;
  ImageWindow image(60, 60);
  Draw(image, {square});
  EXPECT_TRUE(Near(image.Pixel(30, 30), qRgb(255, 127, 127))) << "filled in its colour at its opacity";
  // The fill starts at x = 10, so pixel 9 can be inked only by a frame, which at 3 wide reaches
  // from 8.5 to 11.5.
  EXPECT_EQ(image.Pixel(9, 30), Rgb(kWhite)) << "no frame without the flag";

  GObj_Deref(square)->styleFlags |= 1;
  GObj_Deref(square)->opacity = 0.25f;
  ImageWindow framed(60, 60);
  Draw(framed, {square});
  EXPECT_EQ(framed.Pixel(9, 30), Rgb(kRed)) << "the frame at full opacity, 3 wide";
  // A quarter of red over white leaves 255 x 0.75 = 191 in green and blue; the frame ignores this
  // opacity.
  EXPECT_TRUE(Near(framed.Pixel(30, 30), qRgb(255, 191, 191))) << "the fill at a quarter";

  GObj_Deref(square)->appearance = kGObjAppearance_Targeted;
  ImageWindow targeted(60, 60);
  Draw(targeted, {square});
  EXPECT_EQ(targeted.Pixel(10, 30), Win_QColorFromCOLORREF(0x0505FA).rgb()) << "the targeting frame on top";
  GObj_Deref(square)->appearance = 0;

  // The hatch is anchored at the first vertex: the pattern moves with the polygon.
  ImageWindow hatch(60, 60);
  Draw(hatch, {square}, true);
  // The four parents are the vertices in the order given to Build. They all move 3 to the right,
  // so the shape is unchanged and only the anchor shifts.
  Move(GObj_GetParent(square, 0), 13, 10);
  Move(GObj_GetParent(square, 1), 53, 10);
  Move(GObj_GetParent(square, 2), 53, 50);
  Move(GObj_GetParent(square, 3), 13, 50);
  ImageWindow moved(60, 60);
  Draw(moved, {square}, true);
  int marked = 0;
  // The range stays 5 pixels inside the square, and x + 3 stays inside the moved one, so edges
  // play no part.
  for (int y = 15; y < 45; ++y)
    for (int x = 15; x < 45; ++x) {
      EXPECT_EQ(hatch.Pixel(x, y), moved.Pixel(x + 3, y)) << x << "," << y;
      marked += hatch.Pixel(x, y) == Rgb(kSelection);
    }
  // Two blank pictures would also match pixel for pixel; asking for more than 90 marked pixels out
  // of 900 rules that out.
  EXPECT_GT(marked, 30 * 30 / 10);
}

TEST_F(GeometryRenderersTest, NotationFramesAreRoundedTargetingOrSelectionRectangles) {
  const GObj p = PointAt(0, 0);
  const INT_Rect rect{10, 10, 40, 30};
  ImageWindow image(60, 50);
  OS_ComputeViewColors(sketch, image.get());
  image.Begin();
  // The last argument chooses the look: 0 is the filled targeting frame, 1 the selection frame,
  // and 2 is unknown.
  OS_Render_Rect(image.get(), p, &rect, 0, 0);
  image.End();
  const QRgb targeting = Win_QColorFromCOLORREF(0x0505FA).rgb();
  EXPECT_EQ(image.Pixel(25, 9), targeting) << "the top edge one pixel out";
  EXPECT_EQ(image.Pixel(25, 30), targeting) << "the bottom edge stays";
  // The targeting colour has 5 in green and blue, so 255 - 250 x 0.3 = 180. Red comes out about
  // one level under 255, which Near allows.
  EXPECT_TRUE(Near(image.Pixel(25, 20), qRgb(255, 180, 180))) << "filled at 0.3";

  ImageWindow selected(60, 50);
  OS_ComputeViewColors(sketch, selected.get());
  selected.Begin();
  OS_Render_Rect(selected.get(), p, &rect, 0, 1);
  OS_Render_Rect(selected.get(), p, &rect, 0, 2);
  selected.End();
  // Exactly one report, so the valid kind drawn just before raised none.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u) << "an unknown kind is a warning";
  EXPECT_EQ(selected.Pixel(9, 20), Rgb(kSelection));
  EXPECT_EQ(selected.Pixel(25, 20), Rgb(kWhite)) << "not filled";
}

TEST_F(GeometryRenderersTest, AnArcRunsFromItsInitialAngleAndADegenerateOneIsItsStraightPiece) {
  const GObj arc = FreeObject(ArcKind, SimpleArc_Genus);
  Style(arc, kDarkGreen, 1, 2);
  ArcData* a = Arc_Data(arc);
  a->centre = DPoint{30, 30};
  a->radius = 20;
  a->initialAngle = 0;
  a->finalAngle = M_PI / 2;  // clockwise on the screen: from the right down to the bottom
  a->orientation = 1;
  ImageWindow image(60, 60);
  Draw(image, {arc});
  // Halfway along the quarter: (14, 14) from the centre is a distance of 19.8, on the stroke at
  // radius 20. The next probe is the opposite point, which only a wrong sweep would reach.
  EXPECT_TRUE(Tinted(image.Pixel(44, 44), kDarkGreen));
  EXPECT_EQ(image.Pixel(16, 16), Rgb(kWhite));
  ImageWindow rings(60, 60);
  Draw(rings, {arc}, true);
  // Probed at row 31, just past the arc's start on row 30, where the end of the stroke would cover
  // the pixel only in part.
  EXPECT_TRUE(Tinted(rings.Pixel(52, 31), kSelection));
  EXPECT_TRUE(Tinted(rings.Pixel(48, 31), kSelection));
  EXPECT_EQ(rings.Pixel(50, 31), Rgb(kWhite));

  // A throttled series draws one arc in two.
  ImageWindow throttled(60, 60);
  throttled->numConsecutiveSelectionRequestsToSkip = 1;
  throttled->throttleCount = 1;
  Draw(throttled, {arc, arc});
  EXPECT_EQ(throttled->throttleCount, 2) << "the second arc was skipped";

  // With orientation 0 the arc is drawn as the straight piece set on the next line, not from its
  // angles.
  a->orientation = 0;
  Arc_SetStraightEnds(a, DPoint{10, 30}, DPoint{50, 30});
  ImageWindow straight(60, 60);
  Draw(straight, {arc});
  EXPECT_TRUE(Tinted(straight.Pixel(30, 30), kDarkGreen));
  EXPECT_EQ(straight.Pixel(30, 40), Rgb(kWhite)) << "no part of a circle";
  ImageWindow parallels(60, 60);
  Draw(parallels, {arc}, true);
  // The marks become two parallels at the same offset of 2 that the rings had.
  EXPECT_TRUE(Tinted(parallels.Pixel(30, 28), kSelection));
  EXPECT_TRUE(Tinted(parallels.Pixel(30, 32), kSelection));
  EXPECT_EQ(parallels.Pixel(30, 30), Rgb(kWhite));
}

TEST_F(GeometryRenderersTest, ASectorIsFilledToItsCentreAndASegmentToItsChord) {
  // Both genera get the same quarter circle, so differences between the pictures come from the
  // genus alone.
  for (const int32_t genus : {ArcSector_Genus, ArcSegment_Genus}) {
    const GObj interior = FreeObject(ArcInteriorKind, genus);
    Style(interior, kBlue, 1, 2);
    // Full opacity lets the colours be compared exactly.
    GObj_Deref(interior)->opacity = 1;
    ArcData* a = Arc_Data(interior);
    a->centre = DPoint{30, 30};
    a->radius = 20;
    a->initialAngle = 0;
    a->finalAngle = M_PI / 2;
    a->orientation = 1;
    ImageWindow image(60, 60);
    Draw(image, {interior});
    // The chord from (50, 30) to (30, 50) is x + y = 80. At 84 this pixel lies beyond it, yet only
    // 17 from the centre, so both shapes cover it.
    EXPECT_EQ(image.Pixel(42, 42), Rgb(kBlue)) << genus;
    // At 70 this pixel is on the centre's side of the chord, which only the sector fills.
    EXPECT_EQ(image.Pixel(35, 35), genus == ArcSector_Genus ? Rgb(kBlue) : Rgb(kWhite)) << genus;
    EXPECT_EQ(image.Pixel(20, 20), Rgb(kWhite)) << genus;
    GObj_Deref(interior)->appearance = kGObjAppearance_Targeted;
    ImageWindow targeted(60, 60);
    Draw(targeted, {interior});
    // The pixel lies on the radius from (30, 30) down to (30, 50); the segment's outline has no
    // edge there.
    EXPECT_EQ(targeted.Pixel(30, 40) == Win_QColorFromCOLORREF(0x0505FA).rgb(), genus == ArcSector_Genus)
        << "only a sector is framed along its radius, " << genus;
  }
}

TEST_F(GeometryRenderersTest, AThrottleOfPeriodThreeLetsEveryFourthCallThrough) {
  OS_DrawingWindow window;
  EXPECT_TRUE(OS_Draw_ThrottleTick(&window)) << "no period: every call";
  window.numConsecutiveSelectionRequestsToSkip = 3;
  // A count of 1 lets the very next call through, so a series starts by drawing. Three skipped
  // calls follow, which makes calls 1, 5 and 9 pass.
  window.throttleCount = 1;
  std::string passed;
  for (int call = 1; call <= 9; ++call) passed += OS_Draw_ThrottleTick(&window) ? '1' : '0';
  EXPECT_EQ(passed, "100010001");
  EXPECT_EQ(window.throttleCount, 4);
  OS_Draw_ClearThrottle(&window);
  EXPECT_EQ(window.numConsecutiveSelectionRequestsToSkip, 0);

  // A series prepared for an object of another kind has no period; preparing a second
  // series while one runs is a warning.
  const GObj p = PointAt(0, 0);
  PrepVectorSelectionLimitedSampleRendering(&window, p);
  EXPECT_EQ(window.throttleCount, 1);
  EXPECT_EQ(window.numConsecutiveSelectionRequestsToSkip, 0);
  // A period other than 0 stands for a series still running, which the next call must complain
  // about.
  window.numConsecutiveSelectionRequestsToSkip = 3;
  PrepVectorSelectionLimitedSampleRendering(&window, p);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("Not re-entrant"), std::string::npos);
}

TEST_F(GeometryRenderersTest, ALayerBracketRestoresWhatItSavedAndRefusesAnUnbalancedRestore) {
  ImageWindow image(10, 10);
  image.Begin();
  QPainter* painter = image->binding->graphics;
  OS_PrepareSelectionLayerRenderer(image.get(), 3, 1);
  // Changed inside the bracket so that the restore has something to undo; an opacity of 1
  // afterwards shows that it did.
  painter->setOpacity(0.25);
  OS_PrepareSelectionLayerRenderer(image.get(), 3, 0);
  EXPECT_EQ(painter->opacity(), 1.0);
  EXPECT_EQ(image->api, kDrawAPI_GDIPlus);
  // The one save has already been used up, so this restore has no partner and must be reported
  // instead of popping someone else's state.
  OS_PrepareSelectionLayerRenderer(image.get(), 3, 0);
  OS_PrepareSelectionLayerRenderer(image.get(), 12, 1);
  OS_PrepareSelectionLayerRenderer(image.get(), 12, 0);
  image.End();
  const auto reports = TestReports_TakeAssertions();
  // One report comes from the extra restore and a single one from the pair of calls on layer 12.
  ASSERT_EQ(reports.size(), 2u);
  // A search from the end that may match only at position 0 is a test for a prefix; the line
  // number after it is left open.
  EXPECT_EQ(reports[0].message.rfind("RestoreDC failed in render_w, line ", 0), 0u);
  EXPECT_EQ(reports[1].message, "OS_PrepareSelectionLayerRenderer called for a layer it doesn't know about.");
}

TEST_F(GeometryRenderersTest, ADrawingWindowOverAPlainPainterTakesTheSystemColours) {
  const QPalette saved = QGuiApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::Highlight, QColor(255, 0, 0));  // pure red
  palette.setColor(QPalette::Base, QColor(250, 250, 240));
  QGuiApplication::setPalette(palette);
  OffscreenDC offscreen(nullptr, 20, 10);
  ASSERT_NE(offscreen.dc, nullptr);
  EXPECT_EQ(offscreen.Image().pixel(19, 9), Rgb(kWhite)) << "starts white";
  OS_DrawingWindow window;
  // A value to be wiped: without it, the later check for 0 could not tell a cleared record from an
  // untouched one.
  window.selectionColor = kSelection;
  OS_Draw_InitDrawingWindowForDC(&window, offscreen.dc);
  // The palette belongs to the whole application. The colours were copied into the window by the
  // call above, so the old palette can return before the checks.
  QGuiApplication::setPalette(saved);
  // Halfway from (255, 0, 0) to white is (255, 127, 127), written as a COLORREF with red in the
  // low byte.
  EXPECT_EQ(window.selectionFillColor, 0x7F7FFFu) << "the highlight halfway to white";
  EXPECT_EQ(window.backgroundColor, 0xF0FAFAu);
  EXPECT_EQ(window.selectionColor, 0u) << "the rest of the record is cleared";
  EXPECT_EQ(window.api, kDrawAPI_GDI);
  {
    // The context switches the window to GDI+ for its lifetime, and the closing brace switches it
    // back to GDI.
    GObjRenderContext context(&window, PointAt(0, 0));
    context.Session().FillRect(0, 0, 5, 5, QBrush(Qt::black));
  }
  EXPECT_EQ(window.api, kDrawAPI_GDI) << "the session gives the interface back";
  OS_Draw_DisposeDrawingWindowForDC(&window);
  EXPECT_EQ(window.api, kDrawAPI_None);
  EXPECT_EQ(offscreen.Image().pixel(2, 2), qRgb(0, 0, 0)) << "drawn onto the painter's image";

  // A size with a zero side yields a null painter, so callers have to test dc before drawing.
  OffscreenDC none(nullptr, 0, 10);
  EXPECT_EQ(none.dc, nullptr);
}

TEST_F(GeometryRenderersTest, NothingIsDrawnOutsideAFrame) {
  const GObj p = PointAt(5, 5);
  // A window outside a frame has no valid interface. The renderers must return before opening a
  // session, since retargeting from that state ends the process.
  OS_DrawingWindow unbound;
  Win_RenderPoint(&unbound, p);
  Win_RenderCircleSelection(&unbound, p);
  EXPECT_EQ(unbound.api, kDrawAPI_None);
}

// The small sketch as a view draws it: two points, the segment between them, the circle
// about the first through the second and that circle's interior, the second point and the
// segment selected.
TEST_F(GeometryRenderersTest, ASmallSketchLooksAsItsPicture) {
  // The points are 60 apart, which becomes the circle's radius.
  const GObj a = PointAt(60, 70), b = PointAt(120, 70);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  const GObj disc = Build(CircleInterior_C, {circle});
  Style(a, kRed, 1, 2, 2);
  Style(b, kRed, 1, 2, 3);
  Style(segment, kBlue, 2, 2);
  Style(circle, kDarkGreen, 1, 1);
  Style(disc, kYellow, 1, 2);
  GObj_Deref(disc)->opacity = 0.25f;
  Select(b);
  Select(segment);

  OS_DrawingWindow window;
  OS_ComputeViewColors(sketch, &window);
  // The window stands alone without an image helper, so its own offscreen buffer must exist before
  // the frame is rendered into it.
  Win_Draw_RebuildOffscreenBuffers(&window, 200, 140);
  ASSERT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 199, 139}));
  const QImage actual = window.offWorld.convertToFormat(QImage::Format_RGB32);

  // The selection marks: the point's ring at 6 + 1.5 + 3 / 2 around it, and the segment's
  // two parallels 3 pixels either side of it, over the interior.
  EXPECT_EQ(actual.pixel(129, 70), Rgb(kSelection));
  EXPECT_EQ(actual.pixel(120, 61), Rgb(kSelection));
  EXPECT_EQ(actual.pixel(90, 67), Rgb(kSelection));
  EXPECT_EQ(actual.pixel(90, 73), Rgb(kSelection));
  EXPECT_EQ(actual.pixel(90, 70), Rgb(kBlue)) << "the segment between its marks";
  // Yellow has no blue, so at a quarter opacity only blue drops, to 255 x 0.75 = 191. The pixel is
  // 30 below the centre, inside the radius of 60 and away from the other shapes.
  EXPECT_TRUE(Near(actual.pixel(60, 100), qRgb(255, 255, 191))) << "the interior at a quarter opacity";
  EXPECT_EQ(actual.pixel(60, 61), actual.pixel(60, 100)) << "an unselected point has no ring";

  const std::string fixture = std::string(DRAFTON_FIXTURES_DIR) + "/small_sketch.png";
  // With the variable set, the picture is rewritten from this run and then compared with itself,
  // so a changed look has to be judged by eye before the new picture is kept.
  if (std::getenv("DRAFTON_UPDATE_FIXTURES")) {
    ASSERT_TRUE(actual.save(QString::fromStdString(fixture)));
  }
  const QImage expected = QImage(QString::fromStdString(fixture)).convertToFormat(QImage::Format_RGB32);
  // A missing file gives a null image of size 0 x 0 and stops the test here; going on with another
  // size would read pixels out of range.
  ASSERT_EQ(expected.size(), actual.size()) << fixture;
  // Anti-aliased edges may differ by a few levels between rasterisers; shapes may not.
  int differing = 0;
  int largest = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb e = expected.pixel(x, y), g = actual.pixel(x, y);
      // The worst channel decides, so a shift in one colour is not averaged away by the other two.
      const int d = std::max({std::abs(qRed(e) - qRed(g)), std::abs(qGreen(e) - qGreen(g)), std::abs(qBlue(e) - qBlue(g))});
      largest = std::max(largest, d);
      if (d > 16) ++differing;
    }
  // Kept even when the count stays within the limit, so small differences can still be looked at.
  if (differing > 0) actual.save(QString(Test_PrivateFolder()) + "/small_sketch_actual.png");
  // One pixel in 200 may differ by more than 16 levels: 200 x 140 / 200 = 140 pixels.
  EXPECT_LE(differing, actual.width() * actual.height() / 200) << "largest difference " << largest;
}

}  // namespace
