// Arcs and arc interiors: the three constructions and their degenerate cases, the path
// parameter around a sector, user values and shortest ways, transformations, bounds, hit
// tests, the geometry archive with its damaged and old forms, and the picture they draw.
#include "paths/arc_kind.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "paths/arc_data.h"
#include "paths/arc_path.h"
#include "paths/path_api.h"
#include "porvane/memory/gmem.h"
#include "paths/vector_server.h"
#include "paths/sampler_samples.h"
#include "paths/drive_chain.h"
#include "paths/arc_samples.h"
#include "porvane/byte_order.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"

#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ArcTest : public KindsTest {
 protected:
  GObj Arc3(DPoint p, DPoint q, DPoint r) {
    return Build(Arc3Points_C, {PointAt(p.x, p.y), PointAt(q.x, q.y), PointAt(r.x, r.y)});
  }
  // The quarter from the right of (100, 100) to its top, radius 40, around the centre.
  GObj Quarter() {
    // The parents are the centre, the start and the end, in that order. Screen y grows downwards,
    // so the top of the circle is at y = 60.
    return Build(ArcAroundPoint_C, {PointAt(100, 100), PointAt(140, 100), PointAt(100, 60)});
  }
  static bool Defined(GObj g) { return GObj_Deref(g)->defined != 0; }
  // Evaluates the path at a parameter from 0 to 1. The exists flag is dropped, so a failed
  // evaluation can't be told from a real point; callers first make sure that the arc is defined.
  static DPoint At(GObj arc, double t) {
    DPoint p{};
    int exists = 0;
    ArcPath_getPointByParameter(arc, t, &p, &exists);
    return p;
  }
};

// Orientation tells the outcomes apart: it is nonzero for a round arc and 0 for a straight one,
// which is still defined and has a path. Three points fail to make an arc when they are collinear
// with the middle one outside the ends, or when the first and last coincide.
TEST_F(ArcTest, ThreePointsMakeAnArcAStraightArcOrNothing) {
  const GObj round = Arc3({100, 100}, {150, 50}, {200, 100});
  ASSERT_TRUE(Defined(round));
  const ArcData* a = Arc_Data(round);
  EXPECT_NE(a->orientation, 0);
  EXPECT_NEAR(a->centre.x, 150, 1e-9);
  EXPECT_NEAR(a->centre.y, 100, 1e-9);
  EXPECT_NEAR(a->radius, 50, 1e-9);
  EXPECT_NEAR(At(round, 0).x, 100, 1e-9) << "the path starts at the first point";
  EXPECT_NEAR(At(round, 1).x, 200, 1e-9);
  EXPECT_NEAR(At(round, 0.5).y, 50, 1e-9) << "through the middle point";

  struct Case {
    const char* name;
    DPoint p, q, r;
    bool defined;
  };
  // The case with the large radius isn't exactly collinear. A chord of 1000 with a rise of 0.001
  // gives a radius of about 500 * 500 / 0.002 = 125,000,000, far over 30000, so the arc is treated
  // as straight.
  for (const Case& c : {Case{"collinear, middle between", {0, 0}, {50, 50}, {100, 100}, true},
                        Case{"collinear, middle outside", {0, 0}, {150, 150}, {100, 100}, false},
                        Case{"vertical, middle between", {10, 0}, {10, 5}, {10, 30}, true},
                        Case{"radius over 30000", {0, 0}, {500, 0.001}, {1000, 0}, true},
                        Case{"first and last coincide", {5, 5}, {50, 9}, {5, 5}, false}}) {
    const GObj arc = Arc3(c.p, c.q, c.r);
    EXPECT_EQ(Defined(arc), c.defined) << c.name;
    // An undefined arc has no geometry to compare, so the checks of its ends are skipped.
    if (!c.defined) continue;
    EXPECT_EQ(Arc_Data(arc)->orientation, 0) << c.name;
    EXPECT_NEAR(At(arc, 0).x, c.p.x, 1e-9) << c.name;
    EXPECT_NEAR(At(arc, 1).y, c.r.y, 1e-9) << c.name;
  }
}

TEST_F(ArcTest, AnArcOnACircleEndsAtItsSecondPointsProjection) {
  const GObj centre = PointAt(0, 0);
  const GObj circle = Build(Circle_C, {centre, PointAt(50, 0)});
  const GObj first = PointAt(50, 0);
  // The last point lies 100 from the centre, twice the radius, and only its direction counts: the
  // arc ends at (0, -50).
  const GObj arc = Build(ArcOnCircle_C, {circle, first, PointAt(0, -100)});
  ASSERT_TRUE(Defined(arc));
  EXPECT_NEAR(At(arc, 0).x, 50, 1e-9);
  EXPECT_NEAR(At(arc, 1).y, -50, 1e-9);
  EXPECT_NEAR(Arc_Data(arc)->sweep, kPi / 2, 1e-9) << "counter-clockwise on the screen";
  // The centre has no direction to project along, and a second point equal to the first leaves no
  // sweep. Both make the arc undefined.
  EXPECT_FALSE(Defined(Build(ArcOnCircle_C, {circle, first, centre}))) << "second point at the centre";
  EXPECT_FALSE(Defined(Build(ArcOnCircle_C, {circle, first, PointAt(50, 0)}))) << "first and second coincide";
}

TEST_F(ArcTest, ASectorsPathRunsFromItsCentreRoundTheArcAndBack) {
  const GObj sector = Build(ArcSector_C, {Quarter()});
  ASSERT_TRUE(Defined(sector));
  // Called before the path fields, arcStart and pathLength, are read from the data.
  Arc_VerifyTertiaryConstraints(sector);
  const ArcData* a = Arc_Data(sector);
  const double r = 40;
  // The closed path is radius, arc, radius: 40 + 62.83 + 40 = 142.83. Parameters are fractions of
  // that length, so the arc starts at 40 / 142.83, about 0.28.
  EXPECT_NEAR(a->arcStart, r / (2 * r + kPi * r / 2), 1e-12);
  EXPECT_NEAR(At(sector, 0).x, 100, 1e-9);
  EXPECT_NEAR(At(sector, 0).y, 100, 1e-9);
  // The two radii are equally long, so the middle of the whole path is also the middle of the arc,
  // where the horizontal and vertical distances from the centre are equal.
  const DPoint middle = At(sector, 0.5);
  EXPECT_NEAR(std::hypot(middle.x - 100, middle.y - 100), r, 1e-9);
  EXPECT_NEAR(middle.x - 100, 100 - middle.y, 1e-9) << "halfway round the quarter";

  const PathKindProcs* row = PathAPI_RowOf(sector);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->getDomainType(sector), kPathDomain_ClosedLoop);
  int32_t status = -1;
  DPoint wrapped{}, direct{};
  // The path is a closed loop, so user values wrap by whole turns: 1.2 must give the same point as
  // 0.2.
  const double value = 1.2, fraction = 0.2;
  row->getPointFromUserValue(sector, &value, &status, &wrapped);
  row->getPointFromUserValue(sector, &fraction, &status, &direct);
  EXPECT_NEAR(wrapped.x, direct.x, 1e-9);
  EXPECT_NEAR(wrapped.y, direct.y, 1e-9);

  double interval[2] = {}, length = 0;
  int forward = -1;
  // From 0.9 to 0.1 there are two ways: back over 0.8 of the path, or forward across the closing
  // point over 0.2. The shorter one wins, and its length is given in path length, not as a
  // fraction.
  row->getShortestPathInterval(sector, 0.9, 0.1, interval, &length, &forward);
  EXPECT_EQ(forward, 1) << "forward through 0";
  EXPECT_NEAR(length, 0.2 * a->pathLength, 1e-9);

  // The nearest point of a target beside the first radius lies on that radius.
  DPoint nearest{};
  double t = -1;
  // The foot of this target is (120, 100), 20 along a first radius of 40, so the parameter is half
  // of arcStart.
  const DPoint target{120, 110};
  row->getNearestPoint(sector, &target, &nearest, &t, nullptr);
  EXPECT_NEAR(nearest.y, 100, 1e-9);
  EXPECT_NEAR(t, 0.5 * a->arcStart, 1e-9);
}

// A map that reflects in the vertical line x = 100, or dilates by -1 about (100, 100).
struct Map {
  bool reflect;
  // The mode selects what is mapped: 1 a point, 0 a single value in x whose sign the dilation
  // flips, anything else an angle in x. The dilation leaves angles alone and signals its half turn
  // through the negative value, so the transform has to turn 40 into a radius of 40 with the angle
  // moved by pi.
  static void Apply(const DPoint* from, DPoint* to, int32_t mode, void* data) {
    const bool reflect = static_cast<Map*>(data)->reflect;
    if (mode == 1) {
      *to = reflect ? DPoint{200 - from->x, from->y} : DPoint{200 - from->x, 200 - from->y};
    } else if (mode == 0) {
      *to = reflect ? *from : DPoint{-from->x, from->y};
    } else {
      // Reflection in a vertical line sends an angle a to pi - a. For inputs from -pi to pi the
      // result lies between 0 and 2 pi, so one subtraction is enough: -pi/2 becomes 3 pi/2 and
      // wraps back to -pi/2.
      double a = reflect ? kPi - from->x : from->x;
      if (a > kPi) a -= 2 * kPi;
      *to = DPoint{a, 0};
    }
  }
};

TEST_F(ArcTest, TransformationsKeepThePathRunningFromTheImageOfItsFirstEnd) {
  const GObj quarter = Quarter();
  const DPoint start = At(quarter, 0), end = At(quarter, 1);
  const GObj reflected = Build(Reflect_C, {quarter, Build(Line_C, {PointAt(100, 0), PointAt(100, 10)})});
  TestReports_TakeAssertions();  // the reflection's own constraint is another Part's
  // The transform is tried by itself here, so the target object is declared defined by hand.
  GObj_Deref(reflected)->defined = 1;
  Map reflect{true};
  Arc_TransformGeometry(quarter, reflected, &reflect, Map::Apply);
  const ArcData* r = Arc_Data(reflected);
  // A mirror image runs the other way round. The orientation has to flip so that parameter 0 still
  // gives the image of the first end: (140, 100) goes to (60, 100).
  EXPECT_EQ(r->orientation, -Arc_Data(quarter)->orientation);
  EXPECT_NEAR(At(reflected, 0).x, 200 - start.x, 1e-9);
  EXPECT_NEAR(At(reflected, 1).y, end.y, 1e-9);

  const GObj dilated = FreeObject(ArcKind, SimpleArc_Genus);
  Map half{false};
  Arc_TransformGeometry(quarter, dilated, &half, Map::Apply);
  const ArcData* d = Arc_Data(dilated);
  EXPECT_NEAR(d->radius, 40, 1e-9);
  // The remainder folds the difference to the nearest multiple of a full turn, so the check holds
  // whichever equivalent angle was stored.
  EXPECT_NEAR(std::remainder(d->initialAngle - Arc_Data(quarter)->initialAngle - kPi, 2 * kPi), 0, 1e-9);
  EXPECT_NEAR(At(dilated, 0).x, 200 - start.x, 1e-9);
  EXPECT_NEAR(At(dilated, 0).y, 200 - start.y, 1e-9);
}

TEST_F(ArcTest, BoundsFollowTheSweepAndHitsStayOnTheArc) {
  // From the left of (100, 100) down through the bottom to the right: the bottom is reached.
  const GObj lower = Build(ArcAroundPoint_C, {PointAt(100, 100), PointAt(60, 100), PointAt(140, 100)});
  ASSERT_TRUE(Defined(lower));
  // The lowest point of the circle is inside the sweep though it is neither end, so it has to
  // widen the bounds: 100 + 40, plus one. The top of the circle isn't reached, and the bounds stop
  // at the height of the ends.
  EXPECT_EQ(GObj_Deref(lower)->bounds.bottom, 100 + 40 + 1);
  EXPECT_EQ(GObj_Deref(lower)->bounds.top, 100);

  const GObj quarter = Quarter();  // right to top
  EXPECT_TRUE(Arc_IsHit(INT_Point{128, 72}, quarter));
  EXPECT_FALSE(Arc_IsHit(INT_Point{72, 128}, quarter)) << "on the circle but not the arc";
  const GObj sector = Build(ArcSector_C, {quarter});
  const GObj segment = Build(ArcSegment_C, {quarter});
  // The chord of the quarter passes about 28 from the centre. (110, 90) is about 14 away and so
  // belongs to the sector but not to the segment; (125, 75) is about 35 away, between chord and
  // arc, and belongs to the segment.
  EXPECT_TRUE(ArcInterior_IsHit(INT_Point{110, 90}, sector));
  EXPECT_FALSE(ArcInterior_IsHit(INT_Point{110, 90}, segment)) << "between the chord and the centre";
  EXPECT_TRUE(ArcInterior_IsHit(INT_Point{125, 75}, segment));
  EXPECT_FALSE(ArcInterior_IsHit(INT_Point{90, 110}, sector));
  EXPECT_TRUE(ArcInterior_IsEdgeHit(INT_Point{120, 100}, sector)) << "on the first radius";
  // An edge hit is narrower than a hit: this point is well inside the sector but near neither the
  // radii nor the arc.
  EXPECT_FALSE(ArcInterior_IsEdgeHit(INT_Point{112, 88}, sector));
  // The farthest corner of the first rectangle is about 18 from the centre, so it never reaches
  // the arc at 40. The sector is still met, because its filled inside counts.
  const INT_Rect inside{105, 85, 110, 90}, beyond{150, 150, 160, 160};
  EXPECT_TRUE(Arc_IntersectsRect(&inside, sector));
  EXPECT_FALSE(Arc_IntersectsRect(&inside, quarter)) << "the rectangle lies inside the circle";
  EXPECT_FALSE(Arc_IntersectsRect(&beyond, sector));
}

TEST_F(ArcTest, TheGeometryArchiveReadsFortyTwoBytesAndRefusesTheRest) {
  const GObj quarter = Quarter();
  std::vector<uint8_t> image(kArcExternalGeomBytes);
  ArchiveRequest out = GeomRequest(quarter, true, &image);
  ASSERT_EQ(ArcKind_geomArchive(&out, quarter), 0);
  // The orientation is the last field, two little-endian bytes at offset 40, which makes the
  // record 42 bytes long.
  EXPECT_EQ(static_cast<int16_t>(LE_Get16(image.data() + 40)), Arc_Data(quarter)->orientation);

  const GObj copy = FreeObject(ArcKind, SimpleArc_Genus);
  ArchiveRequest in = GeomRequest(copy, false, &image);
  ASSERT_EQ(ArcKind_geomArchive(&in, copy), 0);
  EXPECT_TRUE(Defined(copy));
  // The end points aren't in the record. Reading has to rebuild them, and the bounds too, from the
  // stored centre, radius and angles.
  EXPECT_NEAR(Arc_Data(copy)->initialPoint.x, Arc_Data(quarter)->initialPoint.x, 1e-9) << "the ends from the angles";
  EXPECT_EQ(GObj_Deref(copy)->bounds.right, GObj_Deref(quarter)->bounds.right);

  // Length errors are told apart: one byte too few is damage, while one too many is taken as data
  // from a newer format.
  std::vector<uint8_t> shorter(image.begin(), image.end() - 1), longer(image);
  longer.push_back(0);
  ArchiveRequest tooShort = GeomRequest(copy, false, &shorter);
  EXPECT_EQ(ArcKind_geomArchive(&tooShort, copy), kArchiveErr_Malformed);
  ArchiveRequest tooLong = GeomRequest(copy, false, &longer);
  EXPECT_EQ(ArcKind_geomArchive(&tooLong, copy), kArchiveErr_NewerData);

  // The oldest documents hold no arcs: left out on writing, damage on reading.
  ArchiveRequest old = GeomRequest(quarter, true, &image);
  old.oDest.info.version.componentVersion = 1;
  EXPECT_EQ(ArcKind_geomArchive(&old, quarter), kFileErr_NotStorable);
  ArchiveRequest oldIn = GeomRequest(copy, false, &image);
  oldIn.iSource.info.version.componentVersion = 1;
  EXPECT_EQ(ArcKind_geomArchive(&oldIn, copy), kArchiveErr_Malformed);

  // Damaged values leave the arc undefined.
  std::vector<uint8_t> damaged(image);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  uint64_t bits;
  std::memcpy(&bits, &nan, sizeof bits);
  for (int i = 0; i < 8; i++) damaged[16 + i] = static_cast<uint8_t>(bits >> (8 * i));  // the radius
  ArchiveRequest bad = GeomRequest(copy, false, &damaged);
  // A damaged value isn't an archive error: the call still returns 0, and the object is kept but
  // undefined. Callers must look at the defined flag as well as the result.
  EXPECT_EQ(ArcKind_geomArchive(&bad, copy), 0);
  EXPECT_FALSE(Defined(copy));
  // Angles some turns away are the same directions; beyond any sensible number of turns they
  // are damage.
  const auto withAngles = [&](double initial, double final) {
    std::vector<uint8_t> turned(image);
    for (const auto& [offset, value] : {std::pair{24, initial}, std::pair{32, final}}) {
      uint64_t b;
      std::memcpy(&b, &value, sizeof b);
      for (int i = 0; i < 8; i++) turned[offset + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    // The previous read left the object undefined. Setting the flag first means that an undefined
    // object afterwards was made so by this read.
    GObj_Deref(copy)->defined = 1;
    ArchiveRequest request = GeomRequest(copy, false, &turned);
    EXPECT_EQ(ArcKind_geomArchive(&request, copy), 0);
  };
  const ArcData* q = Arc_Data(quarter);
  // Eight turns are added to the first angle and two taken from the last. The directions are
  // unchanged, so the sweep must still be a quarter and not the raw difference of the angles.
  withAngles(q->initialAngle + 16 * kPi, q->finalAngle - 4 * kPi);
  ASSERT_TRUE(Defined(copy));
  Arc_VerifyTertiaryConstraints(copy);
  EXPECT_NEAR(Arc_Data(copy)->sweep, kPi / 2, 1e-9);
  EXPECT_NEAR(At(copy, 1).y, At(quarter, 1).y, 1e-9);
  // Doubles of this size are spaced far wider than a full turn, so no direction can be recovered
  // from the value.
  withAngles(1e300, 0);
  EXPECT_FALSE(Defined(copy));

  const GObj sector = FreeObject(ArcInteriorKind, ArcSector_Genus);
  std::vector<uint8_t> straight(image);
  // Clears the orientation, which stands for a straight arc. An arc object may be straight, but an
  // interior needs an area, so this one becomes undefined.
  straight[40] = straight[41] = 0;
  ArchiveRequest flat = GeomRequest(sector, false, &straight);
  EXPECT_EQ(ArcKind_geomArchive(&flat, sector), 0);
  EXPECT_FALSE(Defined(sector)) << "an interior bounded by a straight arc";
}

TEST_F(ArcTest, ALocusOfArcsKeepsEachArcAsASample) {
  // The arc through a point moving on a circle and two fixed points.
  const GObj circle = CircleAt(150, 150, 30);
  const GObj moving = Build(OnPath_C, {circle}, {1, 0});
  // The line through the two fixed points passes about 67 from the circle's centre, more than its
  // radius of 30. The moving point therefore never lines up with them, and the arc exists at every
  // position, which the count of defined samples relies on.
  const GObj arc = Build(Arc3Points_C, {moving, PointAt(150, 60), PointAt(250, 150)});
  ASSERT_TRUE(Defined(arc));
  ASSERT_TRUE(IsVectorizable(arc, 0));
  const GObj locus = ConstructLocusFromVitals(0, arc, moving, circle, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_TRUE(Defined(locus));
  const SamplerData* s = Sampler_Data(locus);
  // The element size is checked before the block is viewed as an array of arc samples; with any
  // other size the indexing below would read wrong memory.
  ASSERT_EQ(s->sampleSize, sizeof(ArcSample));
  const auto* samples = GMem_Ptr<ArcSample>(s->samples);
  int32_t defined = 0;
  for (int32_t i = 0; i < s->sampleCount; i++) defined += samples[i].defined;
  EXPECT_EQ(defined, s->sampleCount);
  EXPECT_EQ(samples[0].real, 1);
  // Every sample's arc ends at the fixed last point, which the locus is hit at.
  EXPECT_TRUE(GObjKind_Row(SamplerKind).isHit(INT_Point{250, 150}, locus));
  // A point away from the arcs misses, so the hit at the shared end isn't just a locus that
  // answers yes everywhere.
  EXPECT_FALSE(GObjKind_Row(SamplerKind).isHit(INT_Point{20, 280}, locus));
}

class ArcPictureTest : public ArcTest {
 protected:
  void SetUp() override {
    ArcTest::SetUp();
    // The renderers are global to the program. The current set is kept here and put back in the
    // tear-down, so later tests find what they had before.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // A white background makes the ink measure start at 0 wherever nothing is drawn.
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    ArcTest::TearDown();
  }
  // The order matters: the view colors are computed and the buffer is built at 300 by 200 before
  // anything is rendered into it. The rectangle names the last column and row, 299 and 199. The
  // result is converted to a fixed format for reading pixels.
  QImage Picture() {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 300, 200);
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 299, 199}));
    return window.offWorld.convertToFormat(QImage::Format_RGB32);
  }
  // Returns the darkest value in the three by three block around the point, 0 for white and 255
  // for black. The neighbourhood forgives a line that falls a pixel to the side. The point must
  // lie at least one pixel inside the image, or the reads go out of range.
  static int Ink(const QImage& image, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, 255 - qGray(image.pixel(x + dx, y + dy)));
    return most;
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(ArcPictureTest, AnArcAndASectorAreDrawn) {
  const GObj arc = Quarter();
  GObj_Deref(arc)->color = 0x000000;
  const GObj sector = Build(ArcSector_C, {Build(ArcAroundPoint_C, {PointAt(220, 100), PointAt(260, 100), PointAt(220, 60)})});
  GObj_Deref(sector)->color = 0x0000FF;
  for (GObj g : {arc, sector}) ASSERT_TRUE(Defined(g));
  const QImage picture = Picture();
  // The picture is saved for viewing when the environment variable names a directory; the checks
  // don't depend on it.
  if (const char* dir = std::getenv("DRAFTON_PICTURES")) picture.save(QString(dir) + "/arcs.png");
  EXPECT_GT(Ink(picture, 128, 72), 100) << "on the quarter arc";
  EXPECT_LT(Ink(picture, 72, 128), 30) << "the rest of its circle is not drawn";
  // (232, 88) is 12 right of and 12 above the sector's centre, about 17 away and inside the filled
  // quarter. (208, 112) is its mirror point through the centre: inside the full circle but outside
  // the sector.
  EXPECT_GT(Ink(picture, 232, 88), 30) << "inside the sector";
  EXPECT_LT(Ink(picture, 208, 112), 30) << "outside the sector, inside its circle";
}

TEST_F(ArcPictureTest, ALocusOfArcsIsDrawnArcByArc) {
  // Has to be set before the locus is constructed below for its sampling to use the smaller
  // number.
  gPrefs.locusSamples = 12;
  const GObj circle = CircleAt(60, 100, 30);
  const GObj moving = Build(OnPath_C, {circle}, {1, 0});
  const GObj arc = Build(Arc3Points_C, {moving, PointAt(150, 40), PointAt(240, 100)});
  const GObj locus = ConstructLocusFromVitals(0, arc, moving, circle, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  GObj_Deref(locus)->color = 0x000000;
  // The circle that the point moves on is hidden, so its outline can't add ink to the picture.
  GObj_Deref(circle)->hidden = 1;
  const QImage picture = Picture();
  if (const char* dir = std::getenv("DRAFTON_PICTURES")) picture.save(QString(dir) + "/arc_locus.png");
  EXPECT_GT(Ink(picture, 240, 100), 30) << "every arc of the locus ends at the last point";
  // The arcs bend upwards through (150, 40), so this spot far below them must stay blank.
  EXPECT_LT(Ink(picture, 150, 190), 30);
}

}  // namespace
