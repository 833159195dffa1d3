// Transformed images: the point transformers' exact turns and angle wrapping, images of
// each kind under translations, rotations, dilations and reflections with fixed and marked
// amounts, what leaves an image undefined, the drag of an image handed to its pre-image,
// and the equivalence of fixed transformations.
#include "transfrm/transformers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <vector>

#include "calc/value_kinds.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"
#include "support/test_reports.h"
#include "transfrm/transform_data.h"

namespace {

constexpr double kTwoPi = 6.2831853071796;

TransformParams Rotation(double sine, double cosine, double cx, double cy) {
  return TransformParams{0, 0, sine, cosine, 1, cx, cy, 0, 0, 0, 0};
}

// Cells of a data thread: doubles take two cells, words one.
class Cells {
 public:
  Cells& D(double v) {
    uint32_t c[2];
    std::memcpy(c, &v, sizeof v);
    cells_.push_back(c[0]);
    cells_.push_back(c[1]);
    return *this;
  }
  Cells& W(uint32_t v) {
    cells_.push_back(v);
    return *this;
  }
  // An angle record: -sin, cos, the angle as entered, its unit and the spare word.
  Cells& Angle(double radians, double entered, uint32_t unit) {
    return D(-std::sin(radians)).D(std::cos(radians)).D(entered).W(unit).W(0);
  }
  Cells& Distance(double pixels, double entered, uint32_t unit) { return D(pixels).D(entered).W(unit).W(0); }
  WebThread Thread() const {
    WebThread t = kEmptyThread;
    for (uint32_t c : cells_) EXPECT_EQ(Web_AddCellToThread(&t, c), 1);
    return t;
  }

 private:
  std::vector<uint32_t> cells_;
};

TEST(PointTransformers, QuarterTurnsAreExactAndAnglesWrapIntoOneTurn) {
  // A quarter turn counter-clockwise on screen (sine slot -1): a point right of the centre
  // goes straight up, exactly.
  TransformParams quarter = Rotation(-1, 0, 5, 7);
  DPoint p{6, 7};
  Transform_RotatePoints(&p, &p, 1, &quarter);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  TransformParams half = Rotation(0, -1, 5, 7);
  DPoint q{6.25, 9};
  Transform_RotatePoints(&q, &q, 1, &half);
  EXPECT_EQ(q.x, 3.75);
  EXPECT_EQ(q.y, 5);

  // One radian counter-clockwise turns an angle of -3 past -pi, and back by the written 2 pi.
  TransformParams one = Rotation(-std::sin(1.0), std::cos(1.0), 0, 0);
  DPoint angle{-3, 0};
  Transform_RotatePoints(&angle, &angle, -1, &one);
  EXPECT_DOUBLE_EQ(angle.x, -4 + kTwoPi);
  DPoint length{4, 0};
  Transform_RotatePoints(&length, &length, 0, &one);
  EXPECT_EQ(length.x, 4);

  // Reflection in the diagonal through the origin: points swap coordinates, the direction 0
  // turns to a quarter turn, lengths stay.
  TransformParams mirror{0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 2};
  DPoint r{3, 1};
  Transform_ReflectPoints(&r, &r, 1, &mirror);
  EXPECT_NEAR(r.x, 1, 1e-12);
  EXPECT_NEAR(r.y, 3, 1e-12);
  DPoint direction{0, 0};
  Transform_ReflectPoints(&direction, &direction, -1, &mirror);
  EXPECT_NEAR(direction.x, std::atan(1.0) * 2, 1e-12);

  TransformParams twice = Rotation(0, 1, 1, 1);
  twice.ratio = 2;
  DPoint d{3, 2}, len{5, 0};
  Transform_DilatePoints(&d, &d, 1, &twice);
  Transform_DilatePoints(&len, &len, 0, &twice);
  EXPECT_EQ(d.x, 5);
  EXPECT_EQ(d.y, 3);
  EXPECT_EQ(len.x, 10);
  EXPECT_EQ(gTransformers[kTransformType_Reflect], Transform_ReflectPoints);
  EXPECT_EQ(gTransformers[kTransformType_Colorize], Transform_CopyPoints);
}

class TransformedImagesTest : public KindsTest {
 protected:
  GObj Image(int32_t relation, std::initializer_list<GObj> parents, const Cells& data = Cells()) {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, nullptr, TestThread(parents), data.Thread(), 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  static bool Defined(GObj g) { return GObj_Deref(g)->defined != 0; }
  static void ExpectAt(DPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
  }
  void TearDown() override {
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
};

TEST_F(TransformedImagesTest, ImagesOfEachKindFollowTheirPreImage) {
  const GObj from = PointAt(0, 0), to = PointAt(10, 5);
  const GObj a = PointAt(1, 1), b = PointAt(4, 5);
  const GObj seg = Build(Segment_C, {a, b});
  const GObj circle = Build(Circle_C, {a, b});
  const GObj poly = Build(Polygon_C, {a, b, PointAt(1, 5)});
  const GObj picture = TestPicture(QImage(4, 2, QImage::Format_ARGB32), AffineTransform{1, 0, 20, 0, 1, 30});

  const GObj pointImage = Image(TranslateVector_C, {a, from, to});
  const GObj segImage = Image(TranslateVector_C, {seg, from, to});
  const GObj circleImage = Image(TranslateVector_C, {circle, from, to});
  const GObj polyImage = Image(TranslateVector_C, {poly, from, to});
  const GObj pictureImage = Image(TranslateVector_C, {picture, from, to});
  for (GObj g : {pointImage, segImage, circleImage, polyImage, pictureImage}) ASSERT_TRUE(Defined(g));
  EXPECT_EQ(GObj_Deref(polyImage)->kind, PolygonKind);
  ExpectAt(At(pointImage), 11, 6);
  ExpectAt(Straight_Data(segImage)->geom.p2, 14, 10);
  ExpectAt(Circle_Data(circleImage)->geom.center, 11, 6);
  EXPECT_DOUBLE_EQ(Circle_Data(circleImage)->geom.radius, 5);
  ExpectAt(GMem_Ptr<DPoint>(Polygon_Data(polyImage)->geomFloatVertices)[2], 11, 10);
  ExpectAt(Picture_Data(pictureImage)->corners[2], 34, 37);

  // The vector's end moves: every image is recomputed from its pre-image.
  Move(to, 0, -10);
  ExpectAt(At(pointImage), 1, -9);
  ExpectAt(Straight_Data(segImage)->geom.p1, 1, -9);
  ExpectAt(GMem_Ptr<DPoint>(Polygon_Data(polyImage)->geomFloatVertices)[0], 1, -9);
  EXPECT_EQ(GObj_Deref(pointImage)->bounds.top, -9);
}

TEST_F(TransformedImagesTest, FixedAndMarkedAmountsGiveTheSameMaps) {
  Sketch_SetAngleUnit(kAngleUnit_Degrees);
  Sketch_SetDistanceUnit(kDistanceUnit_Pixels);
  const GObj centre = PointAt(10, 10), p = PointAt(11, 10);
  const double quarter = std::atan(1.0) * 2;
  // A fixed rotation by exactly 90 degrees, and one by a marked 90 degrees.
  Cells exact;
  exact.D(-1).D(0).D(90).W(kAngleUnit_Degrees).W(0);
  ExpectAt(At(Image(RotatefA_C, {p, centre}, exact)), 10, 9);
  ExpectAt(At(Image(RotateByMarkedAngleMeasure_C, {p, centre, TestParameter(66, 90)})), 10, 9);
  // Three points: the angle at B from A to C, a quarter turn up the screen.
  ExpectAt(At(Image(Rotate3A_C, {p, centre, PointAt(5, 0), PointAt(0, 0), PointAt(0, -5)})), 10, 9);

  // A fixed polar translation of 100 pixels at 90 degrees moves up the screen.
  Cells polar;
  polar.Angle(quarter, 90, kAngleUnit_Degrees).Distance(100, 100, kDistanceUnit_Pixels);
  ExpectAt(At(Image(TranslatefDfA_C, {p}, polar)), 11, -90);
  // Fixed and marked rectangular amounts: y counts up the screen.
  Cells xy;
  xy.Distance(30, 30, 0).Distance(40, 40, 0);
  ExpectAt(At(Image(TranslatefXfY_C, {p}, xy)), 41, -30);
  ExpectAt(At(Image(TranslatemXmY_C, {p, TestParameter(65, 30), TestParameter(65, 40)})), 41, -30);

  // Ratios: fixed, from three points (the projection of the third on the first two), from
  // two segments, and a reflection.
  Cells half;
  half.D(0.5);
  ExpectAt(At(Image(DilatefR_C, {PointAt(20, 30), centre}, half)), 15, 20);
  ExpectAt(At(Image(Dilate3R_C, {PointAt(20, 30), centre, PointAt(0, 0), PointAt(10, 0), PointAt(5, 3)})), 15, 20);
  const GObj longSeg = Build(Segment_C, {PointAt(0, 0), PointAt(6, 0)});
  const GObj shortSeg = Build(Segment_C, {PointAt(0, 0), PointAt(0, 3)});
  ExpectAt(At(Image(Dilate2R_C, {PointAt(20, 30), centre, longSeg, shortSeg})), 30, 50);
  const GObj mirror = Build(Line_C, {PointAt(0, 0), PointAt(1, 1)});
  ExpectAt(At(Image(Reflect_C, {PointAt(3, 1), mirror})), 1, 3);
}

TEST_F(TransformedImagesTest, DegenerateAmountsLeaveTheImageUndefined) {
  const GObj centre = PointAt(10, 10), a = PointAt(20, 10), b = PointAt(30, 20);
  const GObj seg = Build(Segment_C, {a, b});
  // A marked ratio of 0 keeps a point, at the centre, but collapses a segment.
  const GObj zero = TestParameter(64, 0);
  const GObj pointImage = Image(DilatemR_C, {a, centre, zero});
  ASSERT_TRUE(Defined(pointImage));
  ExpectAt(At(pointImage), 10, 10);
  EXPECT_FALSE(Defined(Image(DilatemR_C, {seg, centre, zero})));
  // Coincident points make no angle; a zero-length second segment no ratio.
  EXPECT_FALSE(Defined(Image(Rotate3A_C, {a, centre, centre, centre, b})));
  const GObj flat = Build(Segment_C, {centre, PointAt(10, 10)});
  EXPECT_FALSE(Defined(Image(Dilate2R_C, {a, centre, seg, flat})));
  // An undefined parent undefines the image, which comes back with it.
  const GObj image = Image(TranslateVector_C, {seg, centre, a});
  ASSERT_TRUE(Defined(image));
  Move(b, 20, 10);  // the segment's ends meet
  EXPECT_FALSE(Defined(seg));
  EXPECT_FALSE(Defined(image));
  Move(b, 20, 20);
  EXPECT_TRUE(Defined(image));
  ExpectAt(Straight_Data(image)->geom.p2, 30, 20);
}

TEST_F(TransformedImagesTest, DamagedDataAndWrongParentsNeverReadPastWhatIsThere) {
  const GObj centre = PointAt(0, 0), p = PointAt(5, 0);
  // An image whose data thread lost its cells is left undefined.
  Cells shortData;
  shortData.D(1);
  const GObj image = Image(RotatefA_C, {p, centre}, shortData);
  EXPECT_FALSE(Defined(image));
  TestReports_TakeAssertions();
  // A centre that is not a point.
  Cells exact;
  exact.D(-1).D(0).D(90).W(1).W(0);
  const GObj good = Image(RotatefA_C, {p, centre}, exact);
  ASSERT_TRUE(Defined(good));
  TransformParams params;
  const GObj notAPoint[2] = {p, CircleAt(0, 0, 3)};
  EXPECT_EQ(InitializeTransformers(good, notAPoint, &params), 0);
}

TEST_F(TransformedImagesTest, DraggingAnImageDragsItsPreImageThroughTheInverse) {
  const GObj centre = PointAt(10, 10), p = PointAt(11, 10);
  Cells exact;
  exact.D(-1).D(0).D(90).W(1).W(0);
  const GObj rotated = Image(RotatefA_C, {p, centre}, exact);
  // Ten pixels right on the image of a quarter turn is ten pixels down on the pre-image.
  TransformParams drag{10, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  Transform_MapPointForDrag(0, rotated, GObj_Deref(rotated)->parents, &drag);
  EXPECT_NEAR(drag.dx, 0, 1e-12);
  EXPECT_NEAR(drag.dy, 10, 1e-12);

  Cells twice;
  twice.D(2);
  const GObj dilated = Image(DilatefR_C, {p, centre}, twice);
  TransformParams scaled{10, 4, 0, 1, 1, 30, 10, 0, 0, 0, 0};
  Transform_MapPointForDrag(0, dilated, GObj_Deref(dilated)->parents, &scaled);
  EXPECT_EQ(scaled.dx, 5);
  EXPECT_EQ(scaled.dy, 2);
  Transform_MapPointForDrag(2, dilated, GObj_Deref(dilated)->parents, &scaled);
  EXPECT_EQ(scaled.centreX, 20);  // the drag's centre pulled halfway to the dilation's

  // Rotating the image of a reflection about a centre rotates the pre-image the other way
  // about the mirrored centre.
  const GObj reflected = Image(Reflect_C, {p, Build(Line_C, {PointAt(0, 0), PointAt(1, 1)})});
  TransformParams spin{0, 0, 0.6, 0.8, 1, 3, 1, 0, 0, 0, 0};
  Transform_MapPointForDrag(1, reflected, GObj_Deref(reflected)->parents, &spin);
  EXPECT_NEAR(spin.centreX, 1, 1e-12);
  EXPECT_NEAR(spin.centreY, 3, 1e-12);
  EXPECT_EQ(spin.sine, -0.6);
  // A drag of something that is no image is left as it is.
  TransformParams plain{10, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  Transform_MapPointForDrag(0, p, GObj_Deref(p)->parents, &plain);
  EXPECT_EQ(plain.dx, 10);
}

TEST_F(TransformedImagesTest, AnIdenticalFixedImageIsFoundInsteadOfMade) {
  const GObj centre = PointAt(0, 0), p = PointAt(5, 0);
  const double quarter = std::atan(1.0) * 2;
  const GObj first = Image(RotatefA_C, {p, centre}, Cells().Angle(quarter, 90, kAngleUnit_Degrees));
  // The same turn entered in radians is the same image; another turn is a new one.
  uint16_t flags = 0;
  const GObj again = GObj_CreateFromRelation(RotatefA_C, nullptr, TestThread({p, centre}),
                                             Cells().Angle(quarter, quarter, kAngleUnit_Radians).Thread(), 1, 0, &flags);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(flags & kConstructFlag_Existing);
  const GObj other = GObj_CreateFromRelation(RotatefA_C, nullptr, TestThread({p, centre}),
                                             Cells().Angle(1, 1, kAngleUnit_Radians).Thread(), 1, 0, &flags);
  EXPECT_NE(other, first);
  EXPECT_FALSE(flags & kConstructFlag_Existing);
}

TEST_F(TransformedImagesTest, FixedTransformsCompareByWhatTheyDo) {
  const double quarter = std::atan(1.0) * 2;
  struct Case {
    const char* what;
    int32_t index;
    Cells a, b;
    int equivalent;
  };
  std::vector<Case> cases;
  cases.push_back({"angle entered in other units", 15, Cells().Angle(quarter, 90, 1),
                   Cells().Angle(quarter, quarter, 0), 1});
  cases.push_back({"another angle", 15, Cells().Angle(quarter, 90, 1), Cells().Angle(1, 90, 1), 0});
  cases.push_back({"distance in other units", 1, Cells().Distance(96, 1, 2).Distance(10, 10, 0),
                   Cells().Distance(96, 96, 0).Distance(10, 10, 0), 1});
  cases.push_back({"another second distance", 1, Cells().Distance(96, 1, 2).Distance(10, 10, 0),
                   Cells().Distance(96, 1, 2).Distance(11, 10, 0), 0});
  cases.push_back({"ratio", 20, Cells().D(2), Cells().D(2), 1});
  cases.push_back({"a thread too short", 20, Cells().D(2), Cells().W(0), 0});
  for (const Case& c : cases) {
    WebThread a = c.a.Thread(), b = c.b.Thread();
    EXPECT_EQ(TransformDataThreadsEquivalent(c.index, a, b), c.equivalent) << c.what;
    Web_DisposeThread(&a);
    Web_DisposeThread(&b);
  }
}

}  // namespace

namespace {

class ColorizedImagesTest : public TransformedImagesTest {
 protected:
  // The colourisation's data: the scheme word and the range's two ends.
  static Cells Scheme(uint32_t scheme, double start, double end) { return Cells().W(scheme).D(start).D(end); }
  static uint32_t Rgb(GObj g) { return GObj_Deref(g)->color & 0xFFFFFF; }
};

TEST_F(ColorizedImagesTest, ValuesColourACopyOfThePreImage) {
  const GObj a = PointAt(3, 4), b = PointAt(9, 4);
  const GObj seg = Build(Segment_C, {a, b});
  const GObj value = TestParameter(64, 0);
  // One value, scheme form 1: the spectrum, violet at the range start; form 2 grey.
  const GObj spectrum = Image(Colorization_C, {a, value}, Scheme(0x10, 0, 1));
  const GObj grey = Image(Colorization_C, {seg, value}, Scheme(0x20, -1, 1));
  ASSERT_TRUE(Defined(spectrum));
  ASSERT_TRUE(Defined(grey));
  ExpectAt(At(spectrum), 3, 4);
  ExpectAt(Straight_Data(grey)->geom.p2, 9, 4);
  EXPECT_EQ(Rgb(spectrum), 0xFF00E9u);
  EXPECT_EQ(Rgb(grey), 0x7F7F7Fu);

  // Three values, form 3: red, green and blue; the first parent value is blue.
  const GObj full = TestParameter(64, 1), none = TestParameter(64, 0), half = TestParameter(64, 0.5);
  const GObj rgb = Image(Colorization_C, {a, full, none, half}, Scheme(0x30, 0, 1));
  ASSERT_TRUE(Defined(rgb));
  EXPECT_EQ(Rgb(rgb), 0xFF007Fu);

  // A chain of colourisations starts from the uncoloured point.
  const GObj again = Image(Colorization_C, {spectrum, full}, Scheme(0x10, 0, 1));
  EXPECT_EQ(Rgb(again), 0x0000FFu);
  Move(a, 20, 21);
  ExpectAt(At(again), 20, 21);
}

TEST_F(ColorizedImagesTest, MissingValuesAndDamagedDataLeaveItUndefined) {
  const GObj a = PointAt(3, 4), v = TestParameter(64, 0.5);
  const GObj unset = TestParameter(64, 0.5);
  Value_Data(unset)->valueDefined = 0;
  // Two values (neither one nor three), a value that is not set, a short data thread.
  EXPECT_FALSE(Defined(Image(Colorization_C, {a, v, v}, Scheme(0x10, 0, 1))));
  EXPECT_FALSE(Defined(Image(Colorization_C, {a, unset}, Scheme(0x10, 0, 1))));
  EXPECT_FALSE(Defined(Image(Colorization_C, {a, v}, Cells().W(0x10))));
  // An empty range colours with the range start rather than with no number.
  const GObj empty = Image(Colorization_C, {PointAt(5, 5), v}, Scheme(0x20, 2, 2));
  ASSERT_TRUE(Defined(empty));
  EXPECT_EQ(Rgb(empty), 0u);
}

}  // namespace
