// Picture objects: placement on points, images of pictures under transformations, bounds
// and definedness, hit tests and resize handles.
#include "gobjdefs/picture_kind.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"
#include "gobjdefs/polygon_kind.h"
#include "books/print_scale.h"
#include "gobjdefs/kind_table.h"

namespace {

// Placed builds a picture from a relation and its parents. The tests then move those parents, or
// call the kind's procedures directly, and read back corners, bounds and the defined flag.
// Pictures get their blob by direct assignment, so TearDown passes them to PictureKind_preDispose
// before the base class runs.
class PictureKindTest : public KindsTest {
 protected:
  // A 30 x 20 picture of the relation, opaque but for its left half, which is transparent.
  GObj Placed(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {}) {
    // The relation is built with sizes alone and the blob is added afterwards, so the placement
    // cannot depend on the pixels.
    PictureInitData sizes{30, 20, 30, 20};
    const GObj picture = BuildWith(relation, &sizes, parents, data);
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(0xFF204080);
    // Columns 0 to 14 are cleared and 15 to 29 stay opaque. For a picture hung at x = 100 the
    // opaque part begins at 115.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 15; ++x) image.setPixel(x, y, 0);
    Picture_Data(picture)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
    return picture;
  }
  static DPoint Corner(GObj picture, int i) { return Picture_Data(picture)->corners[i]; }
  void TearDown() override {
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
};

void ExpectCorner(GObj picture, int i, double x, double y) {
  const DPoint c = Picture_Data(picture)->corners[i];
  EXPECT_NEAR(c.x, x, 1e-9) << "corner " << i;
  EXPECT_NEAR(c.y, y, 1e-9) << "corner " << i;
}

TEST_F(PictureKindTest, PicturesHangOnOneTwoOrThreePoints) {
  // On one point: the top-left at the rounded point, the frame size; bounds grown by 4.
  const GObj p = PointAt(10.4, 20.6);
  const GObj hung = Placed(PictureHungOnOnePoint_C, {p});
  ASSERT_TRUE(GObj_Deref(hung)->defined);
  ExpectCorner(hung, 0, 10, 21);
  ExpectCorner(hung, 2, 40, 41);
  // The corners are (10, 21) and (40, 41), so growing by 4 gives 10 - 4 = 6, 21 - 4 = 17, 40 + 4 =
  // 44 and 41 + 4 = 45.
  const INT_Rect b = GObj_Deref(hung)->bounds;
  EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{6, 17, 44, 45}));
  Move(p, 100, 50);
  ExpectCorner(hung, 0, 100, 50);

  // Centred on a point, scaled 2 x 1 and turned a quarter: the centre stays on the point.
  const GObj c = PointAt(200, 200);
  const GObj centred = Placed(PictureCenteredOnOnePoint_C, {c}, {2, 1, M_PI / 2});
  ASSERT_TRUE(GObj_Deref(centred)->defined);
  const PictureKindData* d = Picture_Data(centred);
  EXPECT_NEAR((d->corners[0].x + d->corners[2].x) / 2, 200, 1e-9);
  EXPECT_NEAR((d->corners[0].y + d->corners[2].y) / 2, 200, 1e-9);
  // The top edge is the frame width times the horizontal scale, 30 * 2 = 60. After the quarter
  // turn it runs down the sketch, so the check after the round trip finds the 60 in y.
  EXPECT_NEAR(std::hypot(d->corners[1].x - d->corners[0].x, d->corners[1].y - d->corners[0].y), 60, 1e-9);
  // Reading the placement back gives the data it came from.
  PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL(centred);
  GObj_constrain(centred, nullptr, 0);
  EXPECT_NEAR(Picture_Data(centred)->corners[1].y - Picture_Data(centred)->corners[0].y, 60, 1e-9);

  // Between two points, in either order: the rectangle between them, its size the frame.
  const GObj a = PointAt(50, 60), e = PointAt(10, 20);
  const GObj between = Placed(PictureBetweenTwoPoints_C, {a, e});
  // The first parent is the bottom-right point, so the corners must come from the smaller and
  // larger coordinates and not from the order of the parents.
  ExpectCorner(between, 0, 10, 20);
  ExpectCorner(between, 2, 50, 60);
  EXPECT_EQ(Picture_Data(between)->frameWidth, 40);
  // Both points now have y = 20.
  Move(a, 50, 20);  // no height: undefined
  EXPECT_FALSE(GObj_Deref(between)->defined);

  // Across three points: top-left, bottom-right and bottom-left on them in order.
  const GObj p0 = PointAt(0, 0), p1 = PointAt(60, 80), p2 = PointAt(-20, 70);
  const GObj across = Placed(PictureAcrossThreePoints_C, {p0, p1, p2});
  ASSERT_TRUE(GObj_Deref(across)->defined);
  // Three corners fix the whole picture. The fourth follows as corner 0 + corner 2 - corner 3,
  // here (0 + 60 + 20, 0 + 80 - 70) = (80, 10).
  ExpectCorner(across, 0, 0, 0);
  ExpectCorner(across, 2, 60, 80);
  ExpectCorner(across, 3, -20, 70);
  Move(p1, -20, 70);  // bottom-right on bottom-left: degenerate
  EXPECT_FALSE(GObj_Deref(across)->defined);

  // Beyond the sketch's coordinates a picture is undefined, not an error.
  Move(p, 29990, 0);
  // The right edge would lie at 29990 + 30 = 30020. Moving the point back makes the same object
  // defined again, so being undefined is a passing state.
  EXPECT_FALSE(GObj_Deref(hung)->defined);
  Move(p, 0, 0);
  EXPECT_TRUE(GObj_Deref(hung)->defined);
}

TEST_F(PictureKindTest, ATranslatedImageSharesThePictureAndFollowsIt) {
  const GObj p = PointAt(10, 10);
  const GObj hung = Placed(PictureHungOnOnePoint_C, {p});
  GObj_constrain(hung, nullptr, 0);
  const GObj image = Build(TranslatefXfY_C, {hung}, {100, 5});
  ASSERT_NE(image, kNullMemRef);
  ASSERT_EQ(GObj_Deref(image)->kind, PictureKind);
  EXPECT_EQ(Picture_Data(image)->image, Picture_Data(hung)->image) << "the image is shared";
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, Picture_Data(hung)->image), 2);
  EXPECT_EQ(Picture_Data(image)->animatable, 1) << "an image of a picture on a point moves with it";
  // The kind's transformer places the image by three mapped points.
  DPoint shift{100, 5};
  // The mapping procedure captures nothing; the shift reaches it through the untyped argument, so
  // both sides must agree that it points to a DPoint.
  const PointMapProc translate = [](const DPoint* from, DPoint* to, int32_t count, void* argument) {
    const auto* by = static_cast<const DPoint*>(argument);
    for (int32_t i = 0; i < count; ++i) to[i] = DPoint{from[i].x + by->x, from[i].y + by->y};
  };
  PictureKind_Transform(hung, image, &shift, translate);
  ASSERT_TRUE(GObj_Deref(image)->defined);
  ExpectCorner(image, 0, 110, 15);
  ExpectCorner(image, 2, 140, 35);
  const PointMapProc mirror = [](const DPoint* from, DPoint* to, int32_t count, void*) {
    for (int32_t i = 0; i < count; ++i) to[i] = DPoint{-from[i].x, from[i].y};
  };
  // The image is placed from the corners of hung, not from its own earlier placement, so the
  // translation before this call leaves no trace.
  PictureKind_Transform(hung, image, nullptr, mirror);
  // The top-right of hung is (40, 10) and maps to (-40, 10), while its top-left maps to (-10, 10).
  ExpectCorner(image, 1, -40, 10);  // mirrored: the top-right lands left of the top-left
  EXPECT_EQ(Picture_Data(hung)->animatable, 1);
  // A free picture has no point to move with, unlike hung and its image.
  EXPECT_EQ(
      Picture_Data(TestPicture(QImage(4, 4, QImage::Format_ARGB32), AffineTransform{1, 0, 0, 0, 1, 0}))->animatable, 0);
}

TEST_F(PictureKindTest, HitsAreOnOpaquePixelsAndOnEdges) {
  // The preference is set first so that the expected hits do not depend on the value it had.
  gPrefs.selectionMagnetism = 1;
  const GObj p = PointAt(100, 100);
  const GObj hung = Placed(PictureHungOnOnePoint_C, {p});
  // The x of 125 falls in pixel column 25, which is opaque; 105 falls in column 5, which is clear;
  // 140 is past the right edge at 130.
  EXPECT_TRUE(PictureKind_GObjHit(INT_Point{125, 110}, hung)) << "the opaque right half";
  EXPECT_FALSE(PictureKind_GObjHit(INT_Point{105, 110}, hung)) << "the transparent left half";
  EXPECT_FALSE(PictureKind_GObjHit(INT_Point{140, 110}, hung)) << "beyond the picture";
  // The first rectangle straddles the left edge at x = 100. The second lies wholly within the
  // picture and meets no edge.
  const INT_Rect acrossLeftEdge{95, 105, 102, 108}, inside{104, 104, 110, 110}, outside{0, 0, 50, 50};
  EXPECT_TRUE(PictureKind_RectHit(&acrossLeftEdge, hung));
  EXPECT_FALSE(PictureKind_RectHit(&inside, hung)) << "only the edges count";
  EXPECT_FALSE(PictureKind_RectHit(&outside, hung));
}

TEST_F(PictureKindTest, SelectedPicturesOfferTheirCornerHandles) {
  gPrefs.selectionMagnetism = 2;
  const GObj p = PointAt(100, 100);
  const GObj hung = Placed(PictureHungOnOnePoint_C, {p});
  // The flag alone does not offer handles: the query before Select still fails.
  GObj_Deref(hung)->arrowSelectable = 1;
  int32_t first = -1, last = -1, handle = -1;
  EXPECT_FALSE(PictureGObj_GetEnabledResizeHandles(hung, &first, &last)) << "not selected";
  Select(hung);
  ASSERT_TRUE(PictureGObj_GetEnabledResizeHandles(hung, &first, &last));
  // First and last are an inclusive range of corner numbers. The top-left is fixed by the point,
  // so only the bottom-right can be dragged; the free picture below offers all four.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  // The handle sits on the corner (130, 120), and a position four units off in both directions
  // still finds it.
  EXPECT_TRUE(FindMouseHitVertex(hung, INT_Point{134, 124}, &handle));
  EXPECT_EQ(handle, 2);
  EXPECT_FALSE(FindMouseHitVertex(hung, INT_Point{100, 100}, &handle)) << "the top-left is not a handle here";
  EXPECT_TRUE(PictureKind_GObjHit(INT_Point{105, 125}, hung) == 0);
  // This position is just outside the picture, so no pixel can account for the hit. The one before
  // it is also outside, but far from the handle.
  EXPECT_TRUE(PictureKind_GObjHit(INT_Point{131, 121}, hung)) << "a handle hits even where pixels do not";

  const GObj free = TestPicture(QImage(10, 10, QImage::Format_ARGB32), AffineTransform{1, 0, 0, 0, 1, 0});
  GObj_Deref(free)->arrowSelectable = 1;
  Select(free);
  ASSERT_TRUE(PictureGObj_GetEnabledResizeHandles(free, &first, &last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  PictureGObj_DriveGeometryTo(free, 50, 60);
  EXPECT_EQ(GObj_Deref(free)->bounds.left, 50) << "the bounds' top-left goes to the point";
  // The bounds are 4 larger than the picture on each side, so the corner lands at 50 + 4 and 60 +
  // 4.
  ExpectCorner(free, 0, 54, 64);
  DeselectAll();
}

// A crop by a polygon interior: its own image of the part inside, placed where that part is;
// a polygon that misses the picture leaves the crop undefined.
TEST_F(PictureKindTest, ACropKeepsThePartInsideThePolygon) {
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(0xFF123456);
  PictureInitData sizes{20, 20, 20, 20};
  const GObj picture = BuildWith(PictureHungOnOnePoint_C, &sizes, {PointAt(100, 100)});
  GObj_Deref(picture)->genus = ImportedPicture_Genus;  // as an import makes it
  // The picture needs its image before the crop is built, because the crop cuts an image of its
  // own from it.
  Picture_Data(picture)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
  const GObj a = PointAt(110, 100), b = PointAt(120, 100), c = PointAt(120, 120);
  // The first vertex is given again at the end to close the polygon.
  const GObj triangle = Build(Polygon_C, {a, b, c, a});
  const GObj crop = BuildWith(PictureCroppedByInterior_C, nullptr, {picture, triangle});
  ASSERT_NE(crop, kNullMemRef);
  ASSERT_NE(Picture_Data(crop)->image, Picture_Data(picture)->image) << "a crop has an image of its own";
  GObj_constrain(crop, nullptr, 0);
  ASSERT_TRUE(GObj_Deref(crop)->defined);
  const PictureKindData* d = Picture_Data(crop);
  // The triangle spans x from 110 to 120 and the full height of the picture, so the crop is 10 by
  // 20 with its top-left at (110, 100).
  EXPECT_EQ(d->pixelWidth, 10);
  EXPECT_EQ(d->pixelHeight, 20);
  ExpectCorner(crop, 0, 110, 100);
  const QImage cut = PortPicture_Image(PictureGObj_GetBlob(crop));
  // Pixel (8, 2) is sketch point (118, 102). The slanted side runs from (110, 100) to (120, 120)
  // and is at x = 111 there, so the point lies inside. Pixel (1, 15) is (111, 115), left of the
  // side at 117.5.
  EXPECT_EQ(cut.pixel(8, 2), 0xFF123456u) << "inside the triangle";
  EXPECT_EQ(qAlpha(cut.pixel(1, 15)), 0) << "outside it";
  gPrefs.selectionMagnetism = 0;
  EXPECT_TRUE(PictureKind_GObjHit(INT_Point{118, 103}, crop));
  EXPECT_FALSE(PictureKind_GObjHit(INT_Point{111, 118}, crop));

  // The crop passes through other shapes while the vertices move one by one; only the state after
  // the last move is checked.
  Move(a, 300, 300);
  Move(b, 320, 300);
  Move(c, 320, 320);
  EXPECT_FALSE(GObj_Deref(crop)->defined) << "the polygon misses the picture";
}

struct PrintedPicture {
  DPoint corner;
  double tx;
  INT_Rect bounds;
};
// The render procedure has no argument for user data, so what it sees is left in a global.
PrintedPicture gPrinted;
void RecordPrinted(OS_DrawingWindow*, GObj picture) {
  // The values are copied during the call, because the picture is back in its old place by the
  // time PictureKind_PrintRender returns.
  gPrinted = PrintedPicture{Picture_Data(picture)->corners[0], Picture_Data(picture)->transform.tx,
                            GObj_Deref(picture)->bounds};
}

TEST_F(PictureKindTest, PrintingDrawsThePictureOnThePageAndPutsItBack) {
  const GObj hung = Placed(PictureHungOnOnePoint_C, {PointAt(110, 60)});
  ProcOverrides overrides;
  // The recorder takes the place of the kind's drawing and ignores the window, which lets the test
  // pass a null one.
  overrides.Kind(PictureKind).render = RecordPrinted;
  // The page's top-left is (100, 50): the picture lands at (10, 10) on it.
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-100) | (static_cast<uint32_t>(static_cast<uint16_t>(-50)) << 16)));
  const INT_Rect before = GObj_Deref(hung)->bounds;
  PictureKind_PrintRender(nullptr, hung, nullptr);
  // The page origin outlives the call, so it is cleared before anything else is checked.
  Print_SetPageOrigin(0);
  // While drawn, the corner is at 110 - 100 = 10 and 60 - 50 = 10, and the transform and bounds
  // must have moved by the same amount.
  EXPECT_EQ(gPrinted.corner.x, 10);
  EXPECT_EQ(gPrinted.corner.y, 10);
  EXPECT_EQ(gPrinted.tx, 10);
  EXPECT_EQ(gPrinted.bounds.left, before.left - 100);
  EXPECT_EQ(Corner(hung, 0).x, 110);
  EXPECT_EQ(GObj_Deref(hung)->bounds.left, before.left);
}

}  // namespace
