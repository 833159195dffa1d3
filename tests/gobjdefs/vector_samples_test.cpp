// Samples of the basic kinds kept by a locus or an iterated image: what each records, the
// hit tests of a continuous trace and of discrete points, straights, circles and
// polygons, and printing through a temporary copy of the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/picture_vector.h"
#include "gobjdefs/point_kind.h"
#include "graphing/style_metrics.h"
#include "paths/sampler_samples.h"
#include "paths/vector_server.h"
#include "port/system/port_seams.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"

namespace {

// Tests get their samples in two steps: Owner allocates room on a new object, then
// VectorOwner_RecordSample copies the traced object's present state into one slot. A test
// therefore changes the traced object between records to make the samples differ. The Hit and
// RectHit helpers then ask a row of gVectorServers about them, with VectorOwner_EnumerateSamples
// walking the slots.
class VectorSamplesTest : public KindsTest {
 protected:
  void TearDown() override {
    // Disposal works through the owner objects, so it comes before the base fixture's teardown.
    for (GObj owner : owners_) VectorOwner_DisposeSamples(owner);
    KindsTest::TearDown();
  }
  // An owner of the kind keeping count samples of the traced object.
  GObj Owner(GObj traced, int32_t count, int32_t kind = SamplerKind, int32_t form = kVectorForm_Locus) {
    // Any kind other than SamplerKind is given the iterated image's genus, so a further sort of
    // owner would need its own case here.
    const GObj owner = FreeObject(kind, kind == SamplerKind ? Object_Genus : IterateImage_Genus);
    EXPECT_TRUE(VectorOwner_AllocateSamples(owner, traced, form, count));
    owners_.push_back(owner);
    return owner;
  }
  // A locus of the point through the locations, each with its continuity code.
  GObj Trace(std::initializer_list<std::tuple<double, double, int32_t>> samples) {
    // One point serves for the whole trace. It is moved before each record and stays at the last
    // location afterwards.
    const GObj point = PointAt(0, 0);
    const GObj owner = Owner(point, static_cast<int32_t>(samples.size()));
    int32_t i = 0;
    for (const auto& [x, y, status] : samples) {
      Point_Data(point)->location = {x, y};
      VectorOwner_RecordSample(owner, i, nullptr);
      // Recording writes a status of its own, so the continuity code has to be set after it. In
      // the other order it would be overwritten.
      LocusSample(owner, i++)->status = status;
    }
    return owner;
  }
  static PointLocusSample* LocusSample(GObj owner, int32_t i) {
    // There is no check of the index or of the sample type: the owner must hold locus samples of a
    // point, and i must be below its count.
    return GMem_Ptr<PointLocusSample>(VectorOwner_Samples(owner).buffer) + i;
  }
  template <typename Row>
  static int Hit(Row row, GObj owner, int16_t x, int16_t y) {
    return row.isHit(INT_Point{x, y}, owner, 0, VectorOwner_EnumerateSamples, nullptr);
  }
  static int RectHit(GObj owner, INT_Rect rect, int32_t row = 0) {
    return gVectorServers[row].isRectHit(&rect, owner, 0, VectorOwner_EnumerateSamples, nullptr);
  }
  // The fraction is dropped, so tests that must miss add a whole margin on top of this value.
  static int32_t Magnetism() { return static_cast<int32_t>(Sketch_GetSelectionMagnetism()); }

  std::vector<GObj> owners_;
};

TEST_F(VectorSamplesTest, PointSamplesRecordTheirLocationOnlyWithinTheScreensRange) {
  const GObj point = PointAt(12.5, -7);
  const double t = 0.75;
  // The limit itself is already outside: 29999.5 is kept, while 30000 and -30000 give status 0.
  // The last row is well in range but undefined, which also gives 0.
  const struct {
    double x;
    int32_t defined;
    int32_t status;
  } cases[] = {{29999.5, 1, 1}, {30000, 1, 0}, {-30000, 1, 0}, {10, 0, 0}};
  const GObj locus = Owner(point, 4);
  for (int32_t i = 0; i < 4; ++i) {
    Point_Data(point)->location.x = cases[i].x;
    GObj_Deref(point)->defined = cases[i].defined;
    VectorOwner_RecordSample(locus, i, &t);
    EXPECT_EQ(LocusSample(locus, i)->status, cases[i].status) << cases[i].x;
    // The driving value is held as raw bytes, hence the memcmp. It is recorded even for samples
    // whose status is 0.
    EXPECT_EQ(std::memcmp(LocusSample(locus, i)->drivingValue, &t, 8), 0);
  }
  EXPECT_EQ(LocusSample(locus, 0)->x, 29999.5);
  EXPECT_EQ(Sampler_GetSampleCount(locus), 4);
  // The last case left the point undefined, and the image's sample is expected to have status 1.
  GObj_Deref(point)->defined = 1;
  const GObj image = Owner(point, 1, IterateImageKind, kVectorForm_Iteration);
  VectorOwner_RecordSample(image, 0, nullptr);
  // An iteration sample takes 24 bytes against the 32 of a locus sample. The difference of 8 is
  // the length of the driving value compared above.
  EXPECT_EQ(VectorOwner_Samples(image).stride, 24);
  EXPECT_EQ(GMem_Ptr<PointSample>(VectorOwner_Samples(image).buffer)->status, 1);
  int16_t value = -1, size = 0;
  EXPECT_EQ(gVectorServers[0].getSampleSize(point, kVectorForm_Locus, &value, &size), 32);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(gVectorServers[2].getSampleSize(point, 0, &value, &size), 40);
  EXPECT_EQ(value, 8);
  // The exit happens in a child process, so the objects of this test are not affected by it.
  EXPECT_EXIT(PointVector_GetRecordSampleProc(point, 7, nullptr), ::testing::ExitedWithCode(1),
              "doesn't know what to do");
}

TEST_F(VectorSamplesTest, AContinuousTraceIsHitAlongItsRunsAndALoneSampleOnlyByAClick) {
  const VectorServerRow& row = gVectorServers[0];
  // The reach of a lone sample is the endpoint radius rounded up plus one. The edge itself still
  // counts, as the next two checks show: 100 + tolerance hits and one unit more misses.
  const int32_t tolerance = static_cast<int32_t>(std::ceil(LineWeightMetrics_Row(1).endpointRadius)) + 1;
  const GObj lone = Trace({{100, 100, kSample_Start}});
  EXPECT_EQ(Hit(row, lone, static_cast<int16_t>(100 + tolerance), 100), 1);
  EXPECT_EQ(Hit(row, lone, static_cast<int16_t>(101 + tolerance), 100), 0);
  EXPECT_EQ(RectHit(lone, {90, 90, 110, 110}), 0) << "a lone sample is no piece of the trace";

  // The first two samples fall on one integer position, yet the run goes on from there to 100. The
  // pen-up sample at 150 ends it, and a second run spans 200 to 300.
  const GObj run = Trace({{0, 0, kSample_Start}, {0.2, 0.3, kSample_Continuous}, {100, 0, kSample_Continuous},
                          {150, 0, kSample_PenUp}, {200, 0, kSample_Continuous}, {300, 0, kSample_Continuous}});
  EXPECT_EQ(Hit(row, run, 50, 1), 1);
  // Ten units beyond the magnetism is further than the line's own width can make up for.
  EXPECT_EQ(Hit(row, run, 50, static_cast<int16_t>(10 + Magnetism())), 0);
  EXPECT_EQ(Hit(row, run, 150, 0), 0) << "the pen was up between 100 and 200";
  EXPECT_EQ(Hit(row, run, 250, 0), 1);
  EXPECT_EQ(RectHit(run, {40, -5, 60, 5}), 1);
  EXPECT_EQ(RectHit(run, {140, -5, 160, 5}), 0);
  // Two samples at one integer position make no segment, not even a rectangle around it.
  const GObj still = Trace({{50, 50, kSample_Start}, {50.2, 49.9, kSample_Continuous}});
  EXPECT_EQ(RectHit(still, {45, 45, 55, 55}), 0);
}

TEST_F(VectorSamplesTest, SkippableSamplesAndBadStatusesInATrace) {
  const VectorServerRow& row = gVectorServers[0];
  // The trace goes straight from (0, 0) to (100, 0), so (50, 0) is on it and the skippable sample,
  // 30 units off, is not.
  const GObj skipping = Trace({{0, 0, kSample_Start}, {50, 30, kSample_SkippablyLinearContinuous},
                               {100, 0, kSample_Continuous}});
  EXPECT_EQ(Hit(row, skipping, 50, 30), 0) << "a skipped sample is not part of the trace";
  EXPECT_EQ(Hit(row, skipping, 50, 0), 1);
  // A trace may not open with a skippable sample, as there is nothing before it to continue from.
  // The click test and the rectangle test both end the process with code 1.
  const GObj bad = Trace({{0, 0, kSample_SkippablyLinearContinuous}});
  EXPECT_EXIT(Hit(row, bad, 0, 0), ::testing::ExitedWithCode(1), "should not start with penUp");
  EXPECT_EXIT(RectHit(bad, {0, 0, 1, 1}), ::testing::ExitedWithCode(1), "should not start with penUp");
  const GObj unknown = Trace({{0, 0, 7}});
  EXPECT_EXIT(Hit(row, unknown, 0, 0), ::testing::ExitedWithCode(1), "unknown sample status \\(7\\)");
}

TEST_F(VectorSamplesTest, DiscreteSamplesAreHitInTheirStylesSquare) {
  const GObj point = PointAt(100, 100);
  const GObj image = Owner(point, 1, IterateImageKind, kVectorForm_Iteration);
  VectorOwner_RecordSample(image, 0, nullptr);
  // The size comes from the point style of the image that owns the samples, not from that of the
  // traced point.
  const int32_t half = static_cast<int32_t>(std::ceil(PointStyleMetrics_Row(GObj_Deref(image)->pointStyle).dotRadius)) + 1;
  const VectorServerRow& row = gVectorServers[0];
  // This is the corner of the square, further from the centre than half, so a round test of the
  // same size would miss it.
  EXPECT_EQ(Hit(row, image, static_cast<int16_t>(100 + half), static_cast<int16_t>(100 - half)), 1);
  EXPECT_EQ(Hit(row, image, static_cast<int16_t>(101 + half), 100), 0);
  EXPECT_EQ(RectHit(image, {95, 95, 105, 105}), 1) << "discrete samples are points of their own";
  // A locus asked to draw separate points is tested the same way.
  const GObj locus = Trace({{100, 100, kSample_Start}});
  // The same single sample is missed by a rectangle in the continuous case. This flag alone makes
  // it a point of its own.
  Sampler_Data(locus)->discrete = 1;
  EXPECT_EQ(RectHit(locus, {95, 95, 105, 105}), 1);
}

TEST_F(VectorSamplesTest, StraightCircleAndPolygonSamples) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj segments = Owner(segment, 1);
  VectorOwner_RecordSample(segments, 0, nullptr);
  const auto* s = GMem_Ptr<StraightSample>(VectorOwner_Samples(segments).buffer);
  EXPECT_EQ(s->line[2], 100.0);
  EXPECT_EQ(Hit(gVectorServers[1], segments, 50, 1), 1);
  // The point lies on the line's extension, 50 past the end at 100, so the sample is bounded like
  // the segment it was taken from.
  EXPECT_EQ(Hit(gVectorServers[1], segments, 150, 0), 0);
  EXPECT_EQ(RectHit(segments, {40, -5, 60, 5}, 1), 1);
  EXPECT_EQ(RectHit(segments, {40, 5, 60, 15}, 1), 0);

  for (const int32_t kind : {CircleKind, CircleInteriorKind}) {
    const GObj circle = CircleAt(200, 200, 50, kind);
    const GObj circles = Owner(circle, 2);
    VectorOwner_RecordSample(circles, 0, nullptr);
    // The second sample is recorded while the circle is undefined, so the hit tests have to get
    // past a slot without a circle.
    GObj_Deref(circle)->defined = 0;
    VectorOwner_RecordSample(circles, 1, nullptr);
    const bool interior = kind == CircleInteriorKind;
    // The centre tells the two kinds apart: an interior is hit anywhere inside, a circle only near
    // its rim. At (250, 200), exactly one radius out, both are hit.
    EXPECT_EQ(Hit(gVectorServers[2], circles, 200, 200), interior ? 1 : 0) << kind;
    EXPECT_EQ(Hit(gVectorServers[2], circles, 250, 200), 1) << kind;
    EXPECT_EQ(Hit(gVectorServers[2], circles, 260 + Magnetism(), 200), 0) << kind;
  }

  const GObj triangle = Build(Polygon_C, {a, b, c});
  const GObj triangles = Owner(triangle, 1);
  // A polygon's stride depends on the traced object: 4 bytes and then 4 for each vertex, 16 for
  // this triangle.
  EXPECT_EQ(VectorOwner_Samples(triangles).stride, 4 + 4 * 3);
  VectorOwner_RecordSample(triangles, 0, nullptr);
  EXPECT_EQ(Hit(gVectorServers[3], triangles, 20, 20), 1);
  // (80, 80) is within the triangle's bounding box but past its slanted side, where x + y is 100,
  // so the box alone does not decide.
  EXPECT_EQ(Hit(gVectorServers[3], triangles, 80, 80), 0);
}

TEST_F(VectorSamplesTest, NearnessOfASegmentDoesNotOverflowAcrossTheScreen) {
  // Width 2 reaches 1 + the magnetism from the line, not as far as that.
  const auto reach = static_cast<int16_t>(std::ceil(1 + Sketch_GetSelectionMagnetism()));
  // With a magnetism of 4, for example, the reach would be 5: a distance of 4 hits and a distance
  // of 5 misses.
  EXPECT_EQ(isPointNearSegment_UTIL({0, 0}, {100, 0}, {50, static_cast<int16_t>(reach - 1)}, 2), 1);
  EXPECT_EQ(isPointNearSegment_UTIL({0, 0}, {100, 0}, {50, reach}, 2), 0);
  EXPECT_EQ(isPointNearSegment_UTIL({7, 7}, {7, 7}, {7, 7}, 2), 0) << "no length, never near";
  // Products of 16-bit coordinates pass 32 bits and their squares 63: a point well away
  // from a long diagonal stays away.
  EXPECT_EQ(isPointNearSegment_UTIL({-32768, -32768}, {32767, 32767}, {0, 30000}, 2), 0);
  // This point is on the diagonal and must still hit, so the miss just above is not the result of
  // refusing all long segments. That one, (0, 30000), is about 21213 units away from the line.
  EXPECT_EQ(isPointNearSegment_UTIL({-32768, -32768}, {32767, 32767}, {1000, 1000}, 2), 1);
}

TEST_F(VectorSamplesTest, PrintingMapsACopyOfTheSamplesAndPutsThemBack) {
  PointLocusSample sample = {150, 80, {0}, 1, 0};
  // The offset is added before the scale is applied: x becomes (150 - 100) * 2 = 100 and y becomes
  // (80 - 50) * 2 = 60.
  VectorPrintMapping mapping = {2, -100, -50, kVectorForm_Locus, 0};
  PointVector_PrintTransformSample(&mapping, &sample);
  EXPECT_EQ(sample.x, 100);
  EXPECT_EQ(sample.y, 60);
  // The far end would map to (20000 - 100) * 2 = 39800, which is past the limit and so is held at
  // 30000.
  StraightSample line = {{150, 80, 0, 0}, {150, 80}, {20000, 0}, 1, 0};
  StraightVector_PrintTransformSample(&mapping, &line);
  EXPECT_EQ(line.visibleEnd1.x, 100);
  EXPECT_EQ(line.visibleEnd2.x, 30000) << "ends are held to the page's coordinates";

  const GObj locus = Trace({{150, 80, kSample_Start}, {160, 90, kSample_Continuous}});
  const MemRef before = VectorOwner_Samples(locus).buffer;
  std::vector<std::string> drawn;
  // The sink takes the place of real drawing and notes the renderer's name. It refers to the local
  // list, so the previous sink must be back before this test ends.
  const Port_SampleRenderSink previous =
      Port_SetSampleRenderSink([&drawn](const char* renderer, OS_DrawingWindow*, uint32_t owner) {
        drawn.push_back(renderer);
        EXPECT_NE(VectorOwner_Samples(owner).buffer, kNullMemRef);
      });
  EXPECT_EQ(gVectorServers[0].print(nullptr, locus, 0, VectorOwner_EnumerateSamples, nullptr), 1);
  Port_SetSampleRenderSink(previous);
  EXPECT_EQ(drawn, std::vector<std::string>{"pointSamples"});
  EXPECT_EQ(VectorOwner_Samples(locus).buffer, before) << "the owner has its own samples back";
  // The mapping was applied to the copy only: the owner's sample still has the coordinate it was
  // recorded with.
  EXPECT_EQ(LocusSample(locus, 1)->x, 160);
  // A plain point is neither a locus nor an iterated image, so it has no samples to duplicate and
  // the call ends the process.
  EXPECT_EXIT(InstallTempDuplicateOfVectorSamples(PointAt(1, 1), nullptr), ::testing::ExitedWithCode(1),
              "doesn't recognize this VectorOwner");
}

TEST_F(VectorSamplesTest, CircleSamplesAreDrawnThroughTheCircleAndItComesBackUnchanged) {
  const GObj circle = CircleAt(0, 0, 3);
  const GObj circles = Owner(circle, 3);
  int32_t i = 0;
  for (const auto& [x, r, defined] : {std::tuple{10.0, 5.0, 1}, std::tuple{99.0, 9.0, 0}, std::tuple{20.0, 6.0, 1}}) {
    Circle_Data(circle)->geom = CircleGeom{DPoint{x, x}, r};
    GObj_Deref(circle)->defined = defined;
    // The geometry is assigned directly, so the integer geometry has to be brought up to date
    // before the sample is taken.
    Circle_UpdateIntGeometry(circle);
    VectorOwner_RecordSample(circles, i++, nullptr);
  }
  // The circle gets a placement that none of the samples has, so a sample's values left behind by
  // the drawing would show in the radius check at the end.
  Circle_Data(circle)->geom = CircleGeom{DPoint{0, 0}, 3};
  GObj_Deref(circle)->defined = 1;
  GObj_Deref(circles)->color = 0x123456;
  RenderRecorder recorder;
  gSketch->currentRenderRect = INT_Rect{0, 0, 100, 100};
  EXPECT_EQ(gVectorServers[2].renderSamples(nullptr, circles, 0, VectorOwner_EnumerateSamples, nullptr), 1);
  const std::vector<RenderedCall> calls = recorder.Take();
  ASSERT_EQ(calls.size(), 2u) << "the sample that does not exist is skipped";
  // The circle at (10, 10) with radius 5 begins at 5 and reaches into this rectangle. The one at
  // (20, 20) with radius 6 begins at 14, beyond its edge at 12.
  gSketch->currentRenderRect = INT_Rect{0, 0, 12, 12};
  gVectorServers[2].renderSamples(nullptr, circles, 0, VectorOwner_EnumerateSamples, nullptr);
  EXPECT_EQ(recorder.Take().size(), 1u) << "a sample outside the rectangle being drawn is not drawn";
  // The recorded call names the traced circle, not the owner: each sample is lent to the circle
  // for the time of its drawing.
  EXPECT_EQ(calls[0].gobj, circle);
  EXPECT_EQ(calls[0].geometry[0], 10);
  EXPECT_EQ(calls[1].geometry[2], 6);
  EXPECT_EQ(Circle_Data(circle)->geom.radius, 3);
  EXPECT_NE(GObj_Deref(circle)->color, 0x123456u) << "the circle shows its own colour again";
}

TEST_F(VectorSamplesTest, PictureSamplesAreHitInsideTheirPlacedGridAndLeaveThePictureAsItWas) {
  const GObj picture = FreeObject(PictureKind, ImportedPicture_Genus);
  PictureKindData* d = Picture_Data(picture);
  // Frame and pixel sizes are equal, so one unit of the upright picture is one pixel of its grid.
  d->frameWidth = d->pixelWidth = 40;
  d->frameHeight = d->pixelHeight = 20;
  const GObj pictures = Owner(picture, 3);
  // Upright at (0, 0), an undefined one, then turned a quarter about (200, 200).
  PictureGObj_SetTransformFromRect(picture, 0, 0, 40, 20);
  VectorOwner_RecordSample(pictures, 0, nullptr);
  PictureGObj_SetTransformFromRect(picture, 100, 100, 140, 120);
  GObj_Deref(picture)->defined = 0;
  VectorOwner_RecordSample(pictures, 1, nullptr);
  // A picture point (u, v) lands at (200 - v, 200 + u), so the 40 by 20 grid covers x from 180 to
  // 200 and y from 200 to 240.
  Picture_Data(picture)->transform = AffineTransform{0, -1, 200, 1, 0, 200};
  // The transform was written directly, so corners and bounds must be recomputed before the
  // record. PictureGObj_SetTransformFromRect is not involved this time.
  PictureGObj_UpdateCornersAndBounds(picture);
  VectorOwner_RecordSample(pictures, 2, nullptr);
  const auto& row = gVectorServers[6];
  EXPECT_TRUE(Hit(row, pictures, 30, 10));
  // The point is inside the rectangle from (100, 100) to (140, 120) where the second sample was
  // placed, so only its undefined state makes this a miss.
  EXPECT_FALSE(Hit(row, pictures, 110, 110)) << "an undefined sample";
  // Turned back, (190, 230) is u = 30 and v = 10, within 40 by 20. (230, 210) gives v = -30 and
  // falls outside.
  EXPECT_TRUE(Hit(row, pictures, 190, 230));   // inside the turned grid
  EXPECT_FALSE(Hit(row, pictures, 230, 210));  // in its box's old orientation only

  // Drawing the samples puts the picture's own placement back.
  PictureGObj_SetTransformFromRect(picture, 300, 300, 340, 320);
  gSketch->currentRenderRect = INT_Rect{0, 0, 400, 400};
  EXPECT_EQ(row.renderSamples(nullptr, pictures, 0, VectorOwner_EnumerateSamples, nullptr), 1);
  // The samples have offsets of 0, 100 and 200, so 300 can only be the placement made just before
  // drawing. The corner at 340 shows that the derived corners came back along with the transform.
  EXPECT_EQ(Picture_Data(picture)->transform.tx, 300);
  EXPECT_EQ(Picture_Data(picture)->corners[2].x, 340);
}

}  // namespace
