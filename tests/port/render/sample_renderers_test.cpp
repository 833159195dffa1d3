// The sample renderers of loci, plots and iterated images: how point samples become
// polylines of at most 400 points, split at gaps and where they leave the view; dots of
// discrete loci and their thinned selection; end marks of plotted domains; segment samples
// through the aliased pen when it gives the same pixels; polygon samples; colours per sample.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/color_commands.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_sheets.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/style_metrics.h"
#include "port/image_window.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_run.h"
#include "paths/drive_chain.h"
#include "paths/sampler_samples.h"
#include "paths/vector_server.h"
#include "port/render/geometry_renderers.h"
#include "port/render/render_context.h"
#include "port/render/sample_seams.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/kind_renderers.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

constexpr OS_Color kSelection = 0xFF8000;

struct Stroke {
  std::string what;
  std::vector<DPoint> points;
  uint32_t argb;
  float width;
};

using Segment = std::array<double, 4>;

class SampleRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.prefs.colors[kSketchColorSlot_Selection] = kSelection;
    previousSink_ = Port_SetSampleStrokeSink([this](const Port_SampleStroke& s) {
      strokes_.push_back(Stroke{s.what, std::vector<DPoint>(s.points, s.points + s.count), s.argb, s.width});
    });
  }
  void TearDown() override {
    for (GObj owner : owners_) VectorOwner_DisposeSamples(owner);
    Port_SetSampleStrokeSink(previousSink_);
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // A sampler of the traced object with room for count samples, open at both ends.
  GObj Sampler(GObj traced, int32_t count) {
    const GObj owner = FreeObject(SamplerKind, Object_Genus);
    EXPECT_TRUE(VectorOwner_AllocateSamples(owner, traced, kVectorForm_Locus, count));
    SamplerData* s = Sampler_Data(owner);
    s->domainCurvature = 1;
    s->discrete = 0;
    s->domainArrowheads = 0;
    s->startEndState = s->endEndState = 1;
    GObj_Deref(owner)->color = kBlue;
    owners_.push_back(owner);
    return owner;
  }
  // A locus of point samples (x, y, status).
  GObj PointLocus(const std::vector<std::tuple<double, double, int32_t>>& samples) {
    const GObj owner = Sampler(PointAt(0, 0), static_cast<int32_t>(samples.size()));
    auto* out = GMem_Ptr<PointLocusSample>(VectorOwner_Samples(owner).buffer);
    for (const auto& [x, y, status] : samples) *out++ = PointLocusSample{x, y, {0}, status, 0};
    return owner;
  }
  // A continuous locus of n samples along a line, the first starting the piece.
  GObj Line(int32_t n, double x0, double y0, double dx, double dy) {
    std::vector<std::tuple<double, double, int32_t>> samples;
    for (int32_t i = 0; i < n; ++i) samples.emplace_back(x0 + i * dx, y0 + i * dy, i == 0 ? 1 : 2);
    return PointLocus(samples);
  }
  // A locus of segment samples, all defined.
  GObj SegmentLocus(const std::vector<Segment>& segments) {
    const GObj straight = FreeObject(StraightKind, Segment_Genus);
    const GObj owner = Sampler(straight, static_cast<int32_t>(segments.size()));
    auto* out = GMem_Ptr<StraightSample>(VectorOwner_Samples(owner).buffer);
    for (const Segment& s : segments) *out++ = StraightSample{{s[0], s[1], s[2], s[3]}, {0, 0}, {0, 0}, 1, 0};
    return owner;
  }
  // Gives the owner's samples a colour each (red, green, blue, ... in turn).
  void ColourEachSample(GObj owner, const std::vector<OS_Color>& colours) {
    SamplerData* s = Sampler_Data(owner);
    const int32_t stride = s->sampleSize + 4;
    const MemRef wider = GMem_NewHandle(static_cast<uint32_t>(stride * s->sampleCount), kGMemFlag_Clear, "test", 0);
    for (int32_t i = 0; i < s->sampleCount; ++i) {
      unsigned char* to = GMem_Ptr<unsigned char>(wider) + i * stride;
      std::memcpy(to, GMem_Ptr<unsigned char>(s->samples) + i * s->sampleSize, s->sampleSize);
      std::memcpy(to + stride - 4, &colours[size_t(i) % colours.size()], 4);
    }
    GMem_DisposeHandle(s->samples);
    s->samples = wider;
    s->sampleSize = static_cast<uint16_t>(stride);
    s->perSampleColour = 1;
  }
  void Draw(ImageWindow& image, GObj owner, bool selection = false) {
    OS_ComputeViewColors(sketch, image.get());
    image.Begin();
    image->updateRect = image->worldRect;
    const VectorServerRow* row = Sampler_Data(owner)->vectorServer;
    (selection ? row->renderSelection : row->renderSamples)(image.get(), owner, 0, VectorOwner_EnumerateSamples,
                                                          nullptr);
    image.End();
  }
  std::vector<Stroke> Take(const std::string& what) {
    std::vector<Stroke> taken;
    for (const Stroke& s : strokes_)
      if (s.what == what) taken.push_back(s);
    strokes_.clear();
    return taken;
  }

  // The object colorized through the Colorize command by a value of 0.25, the dialog
  // answered with its settings as they stand.
  GObj Colorized(GObj object) {
    const GObj value = TestParameter(ScalarParameter_Genus, 0.25);
    DeselectAll();
    Select(value);
    Select(object);
    dialogs_.Answer(kDialogKind_UnivariateColorization, 4, [](ScriptedDialogCall&) { return 1; });
    UIC_ColorizeObject_actionProc(0);
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->relation == Colorization_C && GObj_GetParent(g, 0) == object) return g;
    ADD_FAILURE() << "Colorize made no image";
    return kNullMemRef;
  }
  // The image of the object that an iteration of the pre-image to its image at the depth
  // makes, computed.
  static GObj IteratedImage(GObj preImage, GObj image, GObj object, uint32_t depth) {
    int nonPoint = 0, point = 0, table = 0;
    const GObj map = iterMap_construct(TestThread({preImage, image}), kNullMemRef, 1, 1, depth, 0, 0, 0, 0, 0,
                                       &nonPoint, &point, &table);
    if (!map) return kNullMemRef;
    GObj_reconstrainAndRedrawGObjAndDescendents(map);
    for (GObj c : TestCells(GObj_Deref(map)->children))
      if (GObj_Deref(c)->relation == IterateImage_C && GObj_GetParent(c, 0) == object) return c;
    return kNullMemRef;
  }

  std::vector<Stroke> strokes_;
  ScriptedDialogs dialogs_;

 private:
  std::vector<GObj> owners_;
  OS_KindRenderers previous_{};
  Port_SampleStrokeSink previousSink_;
};

TEST_F(SampleRenderersTest, AThousandVisibleSamplesBecomePolylinesOf400And400And202Points) {
  ImageWindow image(1100, 200);
  Draw(image, Line(1000, 50, 100, 1, 0));
  const std::vector<Stroke> lines = Take("polyline");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points.size(), 400u);
  EXPECT_EQ(lines[1].points.size(), 400u);
  EXPECT_EQ(lines[2].points.size(), 202u);
  // Samples 1-400, 400-799, 799-1000: each polyline begins where the last one ended.
  EXPECT_EQ(lines[1].points.front().x, 50 + 399);
  EXPECT_EQ(lines[2].points.front().x, 50 + 798);
  EXPECT_EQ(lines[2].points.back().x, 50 + 999);
  EXPECT_EQ(lines[0].width, LineWeightMetrics_Row(1).penWidth);

  EXPECT_EQ(image.Pixel(500, 100), Rgb(kBlue));
  EXPECT_EQ(image.Pixel(500, 110), Rgb(kWhite));
}

TEST_F(SampleRenderersTest, AGapOrLeavingTheViewSplitsTheLocus) {
  ImageWindow image(200, 200);
  // A gap: status 0 between defined samples.
  Draw(image, PointLocus({{10, 10, 1}, {50, 10, 2}, {90, 10, 2}, {0, 0, 0}, {10, 50, 1}, {90, 50, 2}}));
  std::vector<Stroke> lines = Take("polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points.size(), 3u);
  EXPECT_EQ(lines[1].points.size(), 2u);
  EXPECT_EQ(image.Pixel(50, 30), Rgb(kWhite)) << "nothing is drawn across the gap";

  // Leaving on the left and coming back: the polyline ends at the first sample outside and
  // the next one starts at the last sample outside.
  Draw(image, PointLocus({{50, 100, 1}, {10, 100, 2}, {-20, 100, 2}, {-40, 110, 2}, {-60, 120, 2}, {-20, 130, 2},
                          {30, 130, 2}, {80, 130, 2}}));
  lines = Take("polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points.size(), 3u);
  EXPECT_EQ(lines[0].points.back().x, -20);
  EXPECT_EQ(lines[1].points.front().x, -20);
  EXPECT_EQ(lines[1].points.front().y, 130);
  EXPECT_EQ(lines[1].points.back().x, 80);
}

TEST_F(SampleRenderersTest, SamplesFarOutsideTheViewDrawNothingAndUnknownStatusesAreSkipped) {
  ImageWindow image(100, 100);
  std::vector<std::tuple<double, double, int32_t>> far;
  for (int32_t i = 0; i < 200000; ++i) far.emplace_back(-1e12 - i, 50 + i % 7, i == 0 ? 1 : 2);
  Draw(image, PointLocus(far));
  EXPECT_TRUE(Take("polyline").empty());

  Draw(image, PointLocus({{10, 10, 1}, {50, 50, 7}, {90, 10, 2}}));
  const std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].mayContinue, 1);
  EXPECT_NE(reports[0].message.find("unknown sample status (7)"), std::string::npos);
  const std::vector<Stroke> lines = Take("polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 2u) << "the sample of status 7 is left out";
}

TEST_F(SampleRenderersTest, ADiscreteSamplerIsDotsAndItsSelectionIsThinnedByItsSizeOnScreen) {
  std::vector<std::tuple<double, double, int32_t>> samples;
  for (int32_t i = 0; i < 100; ++i) samples.emplace_back(10 + (i % 10) * 3, 10 + (i / 10) * 3, 1);
  const GObj locus = PointLocus(samples);
  Sampler_Data(locus)->discrete = 1;
  GObj_Deref(locus)->bounds = INT_Rect{10, 10, 40, 40};
  ImageWindow image(60, 60);
  Draw(image, locus);
  const std::vector<Stroke> dots = Take("dot");
  ASSERT_EQ(dots.size(), 100u);
  EXPECT_EQ(dots[0].width, PointStyleMetrics_Row(1).dotRadius);

  Draw(image, locus, true);
  std::vector<int32_t> marked;
  for (const Stroke& s : Take("selectionDot")) {
    const int32_t i = static_cast<int32_t>((s.points[0].x - 10) / 3 + (s.points[0].y - 10) / 3 * 10);
    marked.push_back(i + 1);
    EXPECT_EQ(s.width, 4.5f);
  }
  EXPECT_EQ(marked, (std::vector<int32_t>{1, 20, 40, 60, 80, 100}));
  EXPECT_EQ(image.Pixel(10, 10), Rgb(kSelection));
}

TEST_F(SampleRenderersTest, APlottedDomainEndsInTheArrowAndTheSquareItAsksFor) {
  const GObj plot = Line(50, 20, 50, 2, 0);
  SamplerData* s = Sampler_Data(plot);
  s->domainArrowheads = 1;
  s->startEndState = 0;  // square
  s->endEndState = 2;    // arrow
  s->startArrowDirection = M_PI;
  s->endArrowDirection = 0;
  ImageWindow image(200, 100);
  Draw(image, plot);
  const std::vector<Stroke> squares = Take("square");
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].points[0].x, 20);
  EXPECT_EQ(squares[0].width, LineWeightMetrics_Row(1).endpointRadius);
  Draw(image, plot);
  const std::vector<Stroke> arrows = Take("arrow");
  ASSERT_EQ(arrows.size(), 1u);
  const LineWeightMetrics& w = LineWeightMetrics_Row(1);
  EXPECT_DOUBLE_EQ(arrows[0].points[0].x, 20 + 49 * 2 + w.penWidth) << "the tip lies a pen width past the end";
  EXPECT_DOUBLE_EQ(arrows[0].points[1].x, arrows[0].points[0].x - w.arrowheadRadius);
  EXPECT_DOUBLE_EQ(arrows[0].points[1].y, 50 - w.arrowheadRadius / 2);
  EXPECT_GE(255 - qRed(image.Pixel(114, 48)), 128) << "the arrowhead's barbs are filled";
  EXPECT_GE(255 - qRed(image.Pixel(114, 52)), 128);

  // Selected, or traced, no end marks.
  Draw(image, plot, true);
  GObj_Deref(plot)->appearance = kGObjAppearance_Traced;
  Draw(image, plot);
  EXPECT_TRUE(Take("arrow").empty());
}

TEST_F(SampleRenderersTest, AxisParallelSegmentsTakeTheAliasedPenAndOneSlantedSegmentSendsAllToTheOther) {
  const std::vector<Segment> vertical = {{10, 10, 10, 50}, {20, 10, 20, 50}, {30, 50, 30, 10}};
  ImageWindow gdi(60, 60);
  Draw(gdi, SegmentLocus(vertical));
  EXPECT_EQ(Take("gdiLine").size(), 3u);

  // The slanted segment lies outside the view and draws nothing, but sends the others
  // through the anti-aliased interface, which gives the same pixels.
  std::vector<Segment> mixed = vertical;
  mixed.push_back({-500, -500, -400, -450});
  ImageWindow plus(60, 60);
  Draw(plus, SegmentLocus(mixed));
  EXPECT_EQ(Take("line").size(), 4u);
  // Along the segments; at their ends the anti-aliased line covers half a pixel.
  int differing = 0;
  for (int y = 11; y < 50; ++y)
    for (int x = 0; x < 60; ++x) differing += gdi.Pixel(x, y) != plus.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(gdi.Pixel(20, 30), Rgb(kBlue));

  // A dashed pen, a thin one or a horizontal segment among vertical ones: no aliased pen.
  const GObj dashed = SegmentLocus(vertical);
  GObj_Deref(dashed)->stroke = 1;
  Draw(gdi, dashed);
  const GObj thin = SegmentLocus(vertical);
  GObj_Deref(thin)->width = 0;
  Draw(gdi, thin);
  std::vector<Segment> crossed = vertical;
  crossed.push_back({10, 30, 40, 30});
  Draw(gdi, SegmentLocus(crossed));
  EXPECT_TRUE(Take("gdiLine").empty());
  Draw(gdi, SegmentLocus({{10, 30, 40, 30}, {10, 40, 40, 40}}));
  EXPECT_EQ(Take("gdiLine").size(), 2u) << "all horizontal";
}

TEST_F(SampleRenderersTest, ASelectedSegmentLocusShowsTwoParallelsOfEveryFewSegments) {
  std::vector<Segment> segments;
  for (int32_t i = 0; i < 64; ++i) segments.push_back({5.0 + i, 10, 5.0 + i, 40});
  ImageWindow image(100, 60);
  Draw(image, SegmentLocus(segments), true);
  const std::vector<Stroke> marks = Take("doubleLine");
  // 64 samples: a throttle period of 4 lets every fifth through.
  ASSERT_EQ(marks.size(), 13u);
  EXPECT_EQ(marks[1].points[0].x, 10);
  EXPECT_EQ(image->numConsecutiveSelectionRequestsToSkip, 0) << "the throttle ends with the call";
}

TEST_F(SampleRenderersTest, ColoursPerSampleColourEachSegmentAndEachPolygon) {
  const GObj locus = Line(3, 10, 20, 40, 0);
  ColourEachSample(locus, {kRed, kGreen, kYellow});
  ImageWindow image(100, 40);
  Draw(image, locus);
  const std::vector<Stroke> lines = Take("polyline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(image.Pixel(30, 20), Rgb(kGreen)) << "a segment takes the colour of the sample it ends at";
  EXPECT_EQ(image.Pixel(70, 20), Rgb(kYellow));

  const GObj a = PointAt(0, 0), b = PointAt(20, 0), c = PointAt(0, 20);
  const GObj triangle = Build(Polygon_C, {a, b, c});
  const GObj triangles = Sampler(triangle, 2);
  for (int32_t i = 0; i < 2; ++i) {
    Move(a, 5 + 40 * i, 5);
    Move(b, 35 + 40 * i, 5);
    Move(c, 5 + 40 * i, 35);
    VectorOwner_RecordSample(triangles, i, nullptr);
  }
  ColourEachSample(triangles, {kRed, kGreen});
  GObj_Deref(triangles)->opacity = 1;
  ImageWindow filled(100, 40);
  Draw(filled, triangles);
  EXPECT_EQ(Take("polygon").size(), 2u);
  EXPECT_EQ(filled.Pixel(10, 10), Rgb(kRed));
  EXPECT_EQ(filled.Pixel(50, 10), Rgb(kGreen));
  EXPECT_EQ(filled.Pixel(30, 30), Rgb(kWhite));
}

// Circles and arcs are drawn sample by sample through their own renderer: each sample of a
// colorized one takes its own colour too.
TEST_F(SampleRenderersTest, ColoursPerSampleColourEachCircleAndEachArc) {
  const GObj centre = PointAt(0, 0), on = PointAt(10, 0);
  const GObj circle = Build(Circle_C, {centre, on});
  const GObj p = PointAt(0, 0), q = PointAt(10, -10), r = PointAt(20, 0);
  const GObj arc = Build(Arc3Points_C, {p, q, r});
  struct Case {
    const char* what;
    GObj traced;
    std::function<void(double)> placeAt;  // puts the traced object's top at (x, 10)
  };
  const Case cases[] = {
      {"circle", circle, [&](double x) { Move(centre, x, 20), Move(on, x + 10, 20); }},
      {"arc", arc, [&](double x) { Move(p, x - 10, 20), Move(q, x, 10), Move(r, x + 10, 20); }},
  };
  // The strongest red or green near a point of the drawing.
  const auto strongest = [](const ImageWindow& image, int x, int y, bool red) {
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QRgb c = image.Pixel(x + dx, y + dy);
        best = std::max(best, red ? qRed(c) - qGreen(c) : qGreen(c) - qRed(c));
      }
    return best;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GObj owner = Sampler(c.traced, 2);
    for (int32_t i = 0; i < 2; ++i) {
      c.placeAt(25 + 50 * i);
      VectorOwner_RecordSample(owner, i, nullptr);
    }
    ColourEachSample(owner, {kRed, kGreen});
    GObj_Deref(owner)->width = 3;
    ImageWindow image(100, 40);
    sketch->currentRenderRect = INT_Rect{0, 0, 100, 40};  // as the sketch's drawing pass sets it
    Draw(image, owner);
    EXPECT_GT(strongest(image, 25, 10, true), 128) << "the first sample in its red";
    EXPECT_GT(strongest(image, 75, 10, false), 128) << "the second in its green";
  }
}

// A colorized point's locus and iteration, made as their commands make them: each sample
// carries its colour word after it, so every other record is only 4-byte aligned. They are
// recorded, hit and drawn in the point's colour.
TEST_F(SampleRenderersTest, ALocusAndAnIterationOfAColorizedPointAreRecordedHitAndDrawn) {
  const GObj circle = CircleAt(50, 20, 15);
  const GObj driver = Build(OnPath_C, {circle}, {0});
  const GObj colorized = Colorized(driver);
  ASSERT_NE(colorized, kNullMemRef);
  // A value of 0.25 on the spectrum: blue, far from the owners' own colours.
  const auto inItsColour = [](QRgb c) { return qBlue(c) - qRed(c) > 128; };

  const GObj locus = ConstructLocusFromVitals(0, colorized, driver, circle, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_EQ(Sampler_Data(locus)->perSampleColour, 1);
  ASSERT_GT(Sampler_Data(locus)->sampleCount, 2);
  GObj_Deref(locus)->color = kRed;  // what the samples' own colours must win over
  const VectorServerRow* row = Sampler_Data(locus)->vectorServer;
  EXPECT_TRUE(row->isHit(INT_Point{35, 20}, locus, 0, VectorOwner_EnumerateSamples, nullptr));
  EXPECT_FALSE(row->isHit(INT_Point{50, 20}, locus, 0, VectorOwner_EnumerateSamples, nullptr));
  {
    ImageWindow image(100, 40);
    sketch->currentRenderRect = INT_Rect{0, 0, 100, 40};
    Draw(image, locus);
    EXPECT_TRUE(inItsColour(image.Pixel(35, 20))) << "the circle's left end, in the colorized point's colour";
    EXPECT_EQ(image.Pixel(50, 20), Rgb(kWhite));
  }

  // Halfway to (90, 20) at each level: dots at 50, 70 and 80.
  const GObj start = PointAt(10, 20);
  const GObj next = Build(Midpoint_C, {Build(Segment_C, {start, PointAt(90, 20)})});
  const GObj dots = Colorized(start);
  const GObj iterated = IteratedImage(start, next, dots, 3);
  ASSERT_NE(iterated, kNullMemRef);
  EXPECT_TRUE(IterateImageKind_isHit(INT_Point{70, 20}, iterated));
  EXPECT_FALSE(IterateImageKind_isHit(INT_Point{60, 20}, iterated));
  GObj_Deref(iterated)->color = kRed;
  ImageWindow image(100, 40);
  sketch->currentRenderRect = INT_Rect{0, 0, 100, 40};
  OS_ComputeViewColors(sketch, image.get());
  image.Begin();
  image->updateRect = image->worldRect;
  IterateImageKind_Render(image.get(), iterated);
  image.End();
  for (const int x : {50, 70, 80}) EXPECT_TRUE(inItsColour(image.Pixel(x, 20))) << x;
  EXPECT_EQ(image.Pixel(60, 20), Rgb(kWhite));
}

// A colorized polygon's samples end in their colour word, which is no vertex: an iterated
// triangle is hit where the triangle is and nowhere else. The triangle spans most of the
// coordinate range, so that a colour word read as one more vertex changes a wide region.
TEST_F(SampleRenderersTest, AnIteratedColorizedPolygonIsHitWhereItsSampleLies) {
  const GObj a = PointAt(10000, -30000), b = PointAt(0, 30000), c = PointAt(-30000, -30000);
  const GObj triangle = Build(Polygon_C, {a, b, c});
  const GObj colorized = Colorized(triangle);
  ASSERT_NE(colorized, kNullMemRef);
  const GObj next = Build(Midpoint_C, {Build(Segment_C, {a, PointAt(50000, -30000)})});
  const GObj iterated = IteratedImage(a, next, colorized, 1);
  ASSERT_NE(iterated, kNullMemRef);
  const INT_Point sampled[3] = {{30000, -30000}, {0, 30000}, {-30000, -30000}};  // a's image first
  int32_t wrong = 0, hits = 0;
  for (int y = -32000; y <= 32000; y += 1000)
    for (int x = -32000; x <= 32000; x += 1000) {
      const INT_Point at = {static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)};
      const bool hit = IterateImageKind_isHit(at, iterated) != 0;
      hits += hit ? 1 : 0;
      if (hit != (PointInPolygon_UTIL(at, sampled, 3) != 0)) ++wrong;
    }
  EXPECT_GT(hits, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
