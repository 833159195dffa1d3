// Samplers: default sample counts by vector type, creation of loci and plots with their
// domains and buffers, resolution limits and stepping, the walk over the samples, the
// archive of the creation data, loci of loci drawn through their traced sampler, and the
// locus a single dragged point leaves alone.
#include "paths/sampler_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/gobj_archive_info.h"
#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/coord_sys.h"
#include "paths/drive_chain.h"
#include "paths/point_locus.h"
#include "paths/path_api.h"
#include "porvane/obj_cache.h"
#include "paths/path_pair.h"
#include "paths/sampler_vector.h"
#include "paths/vector_server.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/listening.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/straight_kind.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Tests build real geometry through the kinds fixture: a driver on a path, an object that depends
// on it, and a locus that traces this object while the driver runs along the path. They then read
// the sampler's record and sample buffer directly. Counts are taken from the global preferences
// when a locus is created, so a test sets those before it builds one. Preferences and default
// domains are shared by all tests, so the fixture restores the first on the way out and resets the
// second on the way in.
class SamplerTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The frame fixes the figures in the plot tests: with the origin at its centre (200, 150), 20
    // pixels a unit across and 10 down, it spans -10 to 10 and 15 to -15.
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    saved_ = gPrefs;
    // The default domains outlive the locus that set them, so without this reset a test that
    // stores 40 as the distance default would change what the next one reads.
    ParametricLocus_Debug_ResetDefaultDomains();
  }
  void TearDown() override {
    // Three fields are put back, not the whole copy. A test that changes another preference has to
    // add it here, or the change leaks into the tests after it.
    gPrefs.locusSamples = saved_.locusSamples;
    gPrefs.plotSamples = saved_.plotSamples;
    gPrefs.maxSamples = saved_.maxSamples;
    KindsTest::TearDown();
  }
  // Builds the locus the way the tests need it most often. The flag word that the constructor
  // fills is dropped, and failure shows as kNullMemRef, which callers check before they touch the
  // record.
  static GObj Locus(GObj traced, GObj driver, GObj path) {
    uint16_t predefined = 0;
    return ConstructLocusFromVitals(0, traced, driver, path, &predefined);
  }
  // A point on a segment or circle that drives the midpoint of its way to a fixed point.
  struct Drive {
    GObj path, driver, traced;
  };
  // The chain is driver, segment from the driver to (300, 200), midpoint of that segment. The
  // traced point thus depends on the driver alone, and for a circle of radius 40 about (200, 150)
  // it runs on one of radius 20 about (250, 175). The place is one number on a segment and a pair
  // on a circle, where {1, 0} is angle 0.
  Drive Driven(GObj path, std::initializer_list<double> place) {
    const GObj driver = Build(OnPath_C, {path}, place);
    const GObj traced = Build(Midpoint_C, {Build(Segment_C, {driver, PointAt(300, 200)})});
    return Drive{path, driver, traced};
  }
  Prefs saved_{};
};

TEST_F(SamplerTest, DefaultCountsFollowTheVectorTypesWeightAndQuarteredGenus) {
  // The rows show how the count is derived from 480: types 1 and 2 halve it to 240, type 3
  // quarters it to 120, types 5 and 6 take a sixteenth, 30. The circle interior gets a quarter of
  // what the circle gets, 240 / 4 = 60. With 64 a sixteenth would be 4, and the expected 5 shows
  // the lower bound.
  struct Case {
    int32_t loci;
    int32_t type;
    int32_t genus;
    int32_t expected;
  };
  const Case cases[] = {
      {480, 0, Point_Genus, 480},        {480, 1, Segment_Genus, 240},    {480, 2, Circle_Genus, 240},
      {480, 2, CircleInt_Genus, 60},     {480, 3, Polygon_Genus, 120},    {480, 4, ArcInterior_Genus, 60},
      {480, 5, PointLocus_Genus, 30},    {480, 6, ImportedPicture_Genus, 30}, {64, 5, PointLocus_Genus, 5},
      {480, 0, FunctionPlot_Genus, 750},
  };
  // Set to a figure that no share of 480 gives, so the function plot's row proves that its count
  // comes from the plot preference and not from the locus one.
  gPrefs.plotSamples = 750;
  for (const Case& c : cases) {
    gPrefs.locusSamples = c.loci;
    EXPECT_EQ(DefaultSampleCount(c.type, c.genus), c.expected) << c.type << " " << c.genus;
  }
}

TEST_F(SamplerTest, OnlyVectorisableObjectsAreOffered) {
  EXPECT_TRUE(IsVectorizable(PointAt(1, 1), 0));
  EXPECT_TRUE(IsVectorizable(CircleAt(5, 5, 2, CircleInteriorKind), 0));
  EXPECT_FALSE(IsVectorizable(FreeObject(MeasureKind, DistanceMeasure_Genus), 0));
  const GObj text = FreeObject(TextKind, Caption_Genus);
  EXPECT_FALSE(IsVectorizable(text, 0));
  EXPECT_FALSE(IsVectorizable(text, 1)) << "only pegged text is, and only for iterations";
  // The relation is written straight into the record of the same object. Kind and genus stay as
  // they were, so the changed answer below can come from the relation alone.
  GObj_Deref(text)->relation = PeggedText_C;
  EXPECT_FALSE(IsVectorizable(text, 0));
  EXPECT_TRUE(IsVectorizable(text, 1));
}

TEST_F(SamplerTest, ALocusTakesItsDomainCountAndBufferFromWhatItTraces) {
  gPrefs.locusSamples = 480;
  // A point on a segment is the plain open case: the domain runs from 0 to 1, and a traced point
  // gets the full count of 480 samples at 32 bytes each.
  const Drive onSegment = Driven(Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)}), {0.5});
  const GObj open = Locus(onSegment.traced, onSegment.driver, onSegment.path);
  ASSERT_NE(open, kNullMemRef);
  const SamplerData* s = Sampler_Data(open);
  EXPECT_EQ(s->sampleCount, 480);
  EXPECT_EQ(s->domainCurvature, 1);
  EXPECT_EQ(s->domainLow, 0);
  EXPECT_EQ(s->domainHigh, 1);
  EXPECT_EQ(s->sampleSize, 32);
  EXPECT_EQ(s->sampledKind, PointKind);
  EXPECT_NE(s->samples, kNullMemRef);
  EXPECT_EQ(s->domainArrowheads, 1);
  EXPECT_EQ(s->drawingLayer, 5) << "a continuous point locus is drawn with the lines";
  EXPECT_EQ(Sampler_GetSampleCount(open), 480);
  EXPECT_EQ(SamplerKind_SamplesPoints(open), 1);
  EXPECT_EQ(SamplerKind_DefaultColorSlot(open), 5);

  // A locus of segments: half the count, closed on a circle, no arrowheads.
  const GObj circle = CircleAt(200, 150, 40);
  // The circle serves both as the driver's path and as the locus's path. Its domain form is 0, the
  // closed loop, where the segment above gave 1.
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  const GObj seg = Build(Segment_C, {driver, PointAt(10, 10)});
  const GObj ofSegments = Locus(seg, driver, circle);
  ASSERT_NE(ofSegments, kNullMemRef);
  EXPECT_EQ(Sampler_Data(ofSegments)->sampleCount, 240);
  EXPECT_EQ(Sampler_Data(ofSegments)->domainCurvature, 0);
  EXPECT_EQ(Sampler_Data(ofSegments)->domainArrowheads, 0);
  EXPECT_EQ(SamplerKind_DefaultColorSlot(ofSegments), 15);
  EXPECT_EQ(SamplerKind_SamplesPoints(ofSegments), 0);
}

TEST_F(SamplerTest, ResolutionIsSteppedWithinItsLimits) {
  // The upper limit has to be set before the steps, as 900 stepped up is meant to run into it.
  gPrefs.maxSamples = 1000;
  const Drive d = Driven(Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)}), {0.5});
  const GObj locus = Locus(d.traced, d.driver, d.path);
  ASSERT_NE(locus, kNullMemRef);
  struct Case {
    int32_t from;
    int more;
    int32_t expected;
  };
  // A step up multiplies by four thirds and a step down by three quarters: 100 becomes 133, 900
  // would become 1200 and is held at 1000, and 20 would become 15 and is held at 20. The order of
  // the cases matters, because the last one leaves the count at 750 for the check that follows.
  for (const Case& c : {Case{20, 0, 20}, Case{100, 1, 133}, Case{900, 1, 1000}, Case{1000, 0, 750}}) {
    ASSERT_EQ(Sampler_SetClampedResolution(locus, c.from), 1);
    EXPECT_EQ(Sampler_StepResolution(locus, c.more), 1);
    EXPECT_EQ(Sampler_Data(locus)->sampleCount, c.expected) << c.from << (c.more ? " up" : " down");
    EXPECT_NE(Sampler_Data(locus)->samples, kNullMemRef);
  }
  // The same count changes nothing: neither the buffer nor the object.
  const MemRef buffer = Sampler_Data(locus)->samples;
  // Taken after the last step, so that the comparison below sees just the effect of asking for the
  // count the locus already has.
  const int32_t changes = GObj_Deref(locus)->changeCount;
  EXPECT_EQ(Sampler_SetResolution(locus, 750), 1);
  EXPECT_EQ(Sampler_Data(locus)->samples, buffer);
  EXPECT_EQ(GObj_Deref(locus)->changeCount, changes);
  EXPECT_EQ(Sampler_GetMinimumResolution(GObj_Deref(locus)), 20);
  // The driver is a point and no sampler, and for it the answer is 0 instead of a limit.
  EXPECT_EQ(Sampler_GetMinimumResolution(GObj_Deref(d.driver)), 0);
}

TEST_F(SamplerTest, AClosedWalkComesBackToItsFirstSample) {
  const GObj circle = CircleAt(200, 150, 40);
  const Drive closed = Driven(circle, {1, 0});
  const Drive open = Driven(Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)}), {0.5});
  // 25 samples give 25 visits on the segment, ending at index 24, but 26 on the circle, where
  // index 0 comes round again to close the figure. Code that counts visits on a closed locus must
  // allow for the extra one.
  for (const Drive& d : {closed, open}) {
    const GObj locus = Locus(d.traced, d.driver, d.path);
    ASSERT_NE(locus, kNullMemRef);
    ASSERT_EQ(Sampler_SetClampedResolution(locus, 25), 1);
    std::vector<int32_t> visits;
    const SamplerData* s = Sampler_Data(locus);
    // The visitor captures nothing and reaches its list through the data pointer. It answers 0 for
    // a null sample, which would end the walk, so the result of 1 also shows that each visit was
    // handed a sample.
    const auto visit = [](void* data, void* sample, int32_t index) -> int32_t {
      auto* v = static_cast<std::vector<int32_t>*>(data);
      v->push_back(index);
      return sample != nullptr;
    };
    EXPECT_EQ(Locus_VectorSampleWalk(s, visit, &visits), 1);
    const bool isClosed = d.path == circle;
    ASSERT_EQ(visits.size(), isClosed ? 26u : 25u);
    EXPECT_EQ(visits.back(), isClosed ? 0 : 24);
    // A visit that answers 0 ends the walk with 0.
    visits.clear();
    // This visitor refuses at index 3, well before the end, so both the open and the closed walk
    // have to stop short.
    EXPECT_EQ(Locus_VectorSampleWalk(s, [](void*, void*, int32_t index) -> int32_t { return index < 3; }, &visits),
              0);
  }
}

TEST_F(SamplerTest, AFunctionPlotWithoutAViewGetsItsFallbackDomain) {
  const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
  const GObj system = Build(CoordSys_C, {x, y});
  const GObj f = FreeObject(ExpressionKind, Function_Genus);
  gPrefs.plotSamples = 750;
  // No front-end document is set yet, so at this moment the plot has no window to take a domain
  // from.
  const GObj plot = Build(FunctionPlot_C, {f, system});
  TestReports_TakeAssertions();  // the parent rules of these least-form objects
  ASSERT_NE(plot, kNullMemRef);
  const SamplerData* s = Sampler_Data(plot);
  // The fallback domain is (10, -10); the plot's constraint put it in ascending order.
  EXPECT_EQ(s->domainLow, -10);
  EXPECT_EQ(s->domainHigh, 10);
  EXPECT_EQ(s->domainCurvature, 3);
  EXPECT_EQ(s->sampleCount, 750);
  EXPECT_EQ(SamplerKind_DefaultColorSlot(plot), 4);
  EXPECT_EQ(SamplerKind_GetFormattingAbilities_UTIL(plot), 15);
  // With a view the window decides, in the system's units.
  int document = 0;
  // The sketch now holds the address of a local variable, which must be taken back at the end of
  // the test. The checks in between are EXPECTs for that reason to hold: an ASSERT that failed
  // would return early and leave the pointer dangling.
  gSketch->frontEndDocument = &document;
  // The system was built from bare axes, so it is marked defined by hand and its frame is written
  // directly before the plot reads it.
  GObj_Deref(system)->defined = 1;
  *CoordSys_Data(system) = CoordSysData{};
  CoordSys_Data(system)->origin = DPoint{200, 150};
  CoordSys_Data(system)->horizontalUnit = 20;
  CoordSys_Data(system)->verticalUnit = 10;
  struct Case {
    int32_t form;
    double low, high;
  };
  // Form 0 takes the window's width in units, (0 - 200) / 20 = -10 to (400 - 200) / 20 = 10. Form
  // 1 takes its height, 150 / 10 = 15 at the top to -15 at the bottom, and the pair stays in that
  // descending order here. Form 2 is one full turn whatever the window, and form 3 starts at 0.
  for (const Case& c : {Case{0, -10, 10}, Case{1, 15, -15}, Case{2, 0, 6.2831853071796}, Case{3, 0, 10}}) {
    FunctionPlot_UpdateProjection(plot, c.form);
    EXPECT_DOUBLE_EQ(Sampler_Data(plot)->domainLow, c.low) << c.form;
    EXPECT_DOUBLE_EQ(Sampler_Data(plot)->domainHigh, c.high) << c.form;
    EXPECT_EQ(Sampler_Data(plot)->projection, c.form);
  }
  // With the origin at 500 the window's right edge would be (400 - 500) / 20 = -5, which is no use
  // as an upper end. Half the width, 200 / 20 = 10, is expected instead.
  CoordSys_Data(system)->origin = DPoint{500, 150};  // the window lies left of the origin
  FunctionPlot_UpdateProjection(plot, 3);
  EXPECT_DOUBLE_EQ(Sampler_Data(plot)->domainHigh, 10) << "half the window's width";
  gSketch->frontEndDocument = nullptr;
}

TEST_F(SamplerTest, ParametricLociRememberTheirDomainsByKindOfParameter) {
  double domain[2];
  ParametricLocus_GetDefaultDomain(1, domain);
  EXPECT_EQ(domain[1], 6.2831853071796);
  // The unit is chosen before the distance default is read, since the figure of 100 belongs to
  // pixels.
  Sketch_SetDistanceUnit(kDistanceUnit_Pixels);
  ParametricLocus_GetDefaultDomain(2, domain);
  EXPECT_EQ(domain[0], 0);
  EXPECT_EQ(domain[1], 100) << "distances in pixels";
  // A locus whose domain is the default distance domain is remembered as that default.
  const GObj locus = FreeObject(SamplerKind, PointLocus_Genus);
  GObj_Deref(locus)->relation = ParametricLocus_C;
  Sampler_Data(locus)->isDistanceParameter = 1;
  Sampler_Data(locus)->domainLow = 0;
  Sampler_Data(locus)->domainHigh = 100;
  ParametricLocus_UpdateDefaultDomainForNextLocus(locus);
  ParametricLocus_GetDefaultDomain(2, domain);
  EXPECT_EQ(domain[1], 100);
  // A domain that differs from the default replaces it, so the next distance locus would start
  // with 0 to 40. The locus is just the messenger; the remembered value belongs to no object.
  Sampler_Data(locus)->domainHigh = 40;
  ParametricLocus_UpdateDefaultDomainForNextLocus(locus);
  ParametricLocus_GetDefaultDomain(2, domain);
  EXPECT_EQ(domain[1], 40);
}

// The 40-byte record as a document holds it.
std::vector<uint8_t> Record(double low, double high, int32_t count, int16_t projection, int16_t curvature,
                            int16_t discrete, int16_t arrows, int16_t type) {
  // Bytes that no field covers, 26 to 31 and 36 to 39, stay zero. The arrowheads begin at byte 32,
  // so a record cut to 32 bytes loses exactly the arrowheads and the parameter type, which the
  // short-record case relies on.
  std::vector<uint8_t> r(40, 0);
  Archive_ConvertDoubles(r.data(), &low, 1, 0);
  Archive_ConvertDoubles(r.data() + 8, &high, 1, 0);
  LE_Put32(r.data() + 16, static_cast<uint32_t>(count));
  LE_Put16(r.data() + 20, static_cast<uint16_t>(projection));
  LE_Put16(r.data() + 22, static_cast<uint16_t>(curvature));
  LE_Put16(r.data() + 24, static_cast<uint16_t>(discrete));
  LE_Put16(r.data() + 32, static_cast<uint16_t>(arrows));
  LE_Put16(r.data() + 34, static_cast<uint16_t>(type));
  return r;
}

// Builds a request that converts one form into another. The initializer runs first because the
// request is declared without values, and the fields set afterwards must not be overwritten by it.
ArchiveRequest Convert(ArchiveSpec source, ArchiveSpec destination) {
  ArchiveRequest r;
  DEBUG_InitializeNewArchiveRequest(&r);
  r.advancePtrs = 0;
  r.iRequest = kArchiveOp_Convert;
  r.iSource = source;
  r.oDest = destination;
  return r;
}

// The spec borrows the vector's storage and size as they are at this moment. The vector must
// outlive the request and must not be resized while the spec is in use. The version decides which
// rules apply: 4 is the usual form here, 1 the oldest.
ArchiveSpec Bytes(int32_t type, std::vector<uint8_t>* bytes, int32_t version = 4) {
  ArchiveSpec s{};
  s.archiveType = type;
  s.size = static_cast<int32_t>(bytes->size());
  s.data.address = bytes->data();
  s.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return s;
}

TEST_F(SamplerTest, TheArchiveReadsFullShortAndDamagedRecords) {
  struct Case {
    const char* name;
    std::vector<uint8_t> external;
    int32_t version;
    int32_t result;
    int32_t arrows, angle, projection;
  };
  // Arrowheads 0 and type 2 are written and then cut off. The expected arrowheads 1 and neither an
  // angle nor a distance parameter can therefore come only from the reader's defaults.
  std::vector<uint8_t> shortRecord = Record(0, 1, 300, 4, 1, 0, 0, 2);
  shortRecord.resize(32);
  std::vector<uint8_t> of36 = shortRecord;
  of36.resize(36);
  // Four bytes beyond the 40 stand for data added later. The reader reports them, yet the fields
  // it knows must still come through, so this case goes on to the second conversion.
  std::vector<uint8_t> longer = Record(0, 1, 300, 4, 1, 0, 0, 1);
  longer.resize(44);
  std::vector<uint8_t> tiny = shortRecord;
  tiny.resize(20);
  // The same projection 7 appears twice: in version 4 it is refused as an unknown object, while in
  // version 1 it is read as projection 4. A length between 32 and 40, such as 36, counts as
  // malformed and not as a short record.
  const Case cases[] = {
      {"a whole record", Record(-2, 3, 300, 0, 3, 1, 0, 1), 4, 0, 0, 1, 0},
      {"32 bytes: arrowheads and a plain parameter", shortRecord, 4, 0, 1, 0, 4},
      {"36 bytes", of36, 4, kFileErr_Malformed, 0, 0, 0},
      {"under 32 bytes", tiny, 4, kFileErr_Malformed, 0, 0, 0},
      {"longer than 40", longer, 4, kFileErr_NewerData, 0, 1, 4},
      {"an unknown projection", Record(0, 1, 300, 7, 1, 0, 0, 0), 4, kFileErr_UnknownObject, 0, 0, 0},
      {"an unknown projection of the oldest form", Record(0, 1, 300, 7, 1, 0, 0, 0), 1, 0, 0, 0, 4},
      {"a negative projection", Record(0, 1, 300, -1, 1, 0, 0, 0), 4, kFileErr_UnknownObject, 0, 0, 0},
      {"an unknown domain form", Record(0, 1, 300, 4, 4, 0, 0, 0), 4, kFileErr_UnknownObject, 0, 0, 0},
      {"a negative domain form", Record(0, 1, 300, 4, -2, 0, 0, 0), 4, kFileErr_UnknownObject, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> external = c.external;
    // The buffer is filled with 0xEE and not with zeros, so a field that the reader forgets to
    // write shows up as a wild value in the second conversion.
    std::vector<uint8_t> internal(40, 0xEE);
    ArchiveRequest in = Convert(Bytes(kArchive_External, &external, c.version), Bytes(kArchive_Internal, &internal));
    const int32_t result = SamplerKind_NGArchive(&in, kNullMemRef);
    EXPECT_EQ(result, c.result) << c.name;
    // Two errors leave nothing to check. The newer-data result is deliberately absent from this
    // test, because that record is still decoded. Skipping before the block is allocated also
    // means there is nothing to release.
    if (result == kFileErr_Malformed || result == kFileErr_UnknownObject) continue;
    // Internal to the creation data of a new sampler.
    const MemRef block = GMem_NewHandle(sizeof(SamplerInit), kGMemFlag_Clear, "test", 0);
    // This destination is no byte range: the spec is marked intrinsic and names the block through
    // its info reference, and the converter fills a SamplerInit there.
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = sizeof(SamplerInit);
    live.data.intrinsicType = kIntrinsic_NGArchive;
    live.info.reference = block;
    ArchiveRequest out = Convert(Bytes(kArchive_Internal, &internal), live);
    EXPECT_EQ(SamplerKind_NGArchive(&out, kNullMemRef), 0) << c.name;
    const SamplerInit* init = GMem_Ptr<SamplerInit>(block);
    EXPECT_EQ(init->sampleCount, 300) << c.name;
    EXPECT_EQ(init->domainArrowheads, c.arrows) << c.name;
    EXPECT_EQ(init->isAngleParameter, c.angle) << c.name;
    EXPECT_EQ(init->projection, c.projection) << c.name;
    EXPECT_EQ(init->isDistanceParameter, 0) << c.name;
    GMem_DisposeHandle(block);
  }

  // The oldest form cannot hold a plot form it does not know.
  std::vector<uint8_t> internal = Record(0, 1, 300, 6, 1, 0, 0, 0);
  // The request reverses the direction, from internal to external, and the version 1 on the
  // destination is what makes projection 6 impossible to store.
  std::vector<uint8_t> external(40, 0xEE);
  ArchiveRequest out = Convert(Bytes(kArchive_Internal, &internal), Bytes(kArchive_External, &external, 1));
  EXPECT_EQ(SamplerKind_NGArchive(&out, kNullMemRef), kFileErr_NotStorable);
}

TEST_F(SamplerTest, AStoredCountIsClampedBeforeItsBufferIsSized) {
  gPrefs.maxSamples = 2000;
  // One value lies far above the limit and two lie below the minimum, one of them negative. At 32
  // bytes a sample, 2000000000 samples would ask for 64000000000 bytes, more than a 32-bit size
  // can hold, so the clamp has to come before the allocation. The results are 2000, 20 and 20.
  for (const int32_t stored : {2000000000, -5, 7}) {
    const Drive d = Driven(Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)}), {0.5});
    SamplerInit init{};
    init.domainHigh = 1;
    init.sampleCount = stored;
    init.domainCurvature = 1;
    init.projection = 4;
    int failure = 0;
    // The lock is held just around the search for parents and released before the result is
    // checked, because a failing ASSERT returns from the test and would leave it locked.
    Assert_Lock(0, "test");
    const WebThread parents = GetNewLocusParentThread(d.traced, d.driver, d.path, &failure, GeomLocus_C);
    Assert_Unlock(0);
    ASSERT_NE(parents, kEmptyThread);
    uint16_t flags = 0;
    // The creation data goes in as a document would supply it, past the path that takes the count
    // from the preferences. This is the way an extreme count can reach the sampler.
    const GObj locus = GObj_CreateFromRelation(GeomLocus_C, &init, parents, kEmptyThread, 1, 0, &flags);
    ASSERT_NE(locus, kNullMemRef);
    EXPECT_EQ(Sampler_Data(locus)->sampleCount, stored > 2000 ? 2000 : 20) << stored;
    EXPECT_NE(Sampler_Data(locus)->samples, kNullMemRef);
  }
}

TEST_F(SamplerTest, ALocusOfPicturesCannotBeSavedInThePreviousFormat) {
  const VectorServerRow* points = VectorServer_Row(0);
  const VectorServerRow& pictures = gVectorServers[6];
  // The first number is the major format. Each row of the vector servers answers for itself, so
  // points pass for 4 while pictures pass for 5 alone.
  GObjArchiveInfo current{5, 0}, previous{4, 0};
  EXPECT_TRUE(points->canSaveInFormat(&previous));
  EXPECT_TRUE(pictures.canSaveInFormat(&current));
  EXPECT_FALSE(pictures.canSaveInFormat(&previous));
  EXPECT_NE(VectorServer_Row(6), nullptr);
}

TEST_F(SamplerTest, ALocusOfALocusDrawsItsSnapshotsThroughTheTracedLocus) {
  gPrefs.locusSamples = 480;
  const GObj circle = CircleAt(200, 150, 40);
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  // The inner locus traces a midpoint as a point moves along a segment; the segment's end
  // is the driver of the outer locus.
  const GObj segment = Build(Segment_C, {driver, PointAt(300, 250)});
  // The outer driver moves an end of this segment, so every step of the outer locus changes the
  // whole inner locus, and each outer sample has to be a full picture of it.
  const Drive inner = Driven(segment, {0.25});
  const GObj innerLocus = Locus(inner.traced, inner.driver, segment);
  ASSERT_NE(innerLocus, kNullMemRef);
  // The traced object is itself a sampler, so the count falls to a sixteenth, 480 / 16 = 30, and
  // each sample is a snapshot record in place of a 32-byte point.
  const GObj outer = Locus(innerLocus, driver, circle);
  ASSERT_NE(outer, kNullMemRef);
  const SamplerData* s = Sampler_Data(outer);
  EXPECT_EQ(s->sampleSize, sizeof(SamplerSnapshot));
  EXPECT_EQ(s->sampleCount, 30);
  EXPECT_EQ(s->drawingLayer, Sampler_Data(innerLocus)->drawingLayer);
  // Snapshots of a sampler cannot go into the previous major format; the inner locus can.
  GObjArchiveInfo current{5, 0}, previous{4, 0};
  EXPECT_EQ(SamplerKind_StreamOutFilter(outer, 0, &previous, 0, nullptr), kFileErr_NotStorable);
  EXPECT_EQ(SamplerKind_StreamOutFilter(outer, 0, &current, 0, nullptr), 0);
  EXPECT_EQ(SamplerKind_StreamOutFilter(outer, 0, &previous, 1, nullptr), 0) << "only before the write";
  EXPECT_EQ(SamplerKind_StreamOutFilter(innerLocus, 0, &previous, 0, nullptr), 0);

  // Two snapshots of the inner locus as it is now.
  ASSERT_EQ(Sampler_SetClampedResolution(outer, 5), 1);
  // State and bounds are written by hand so that each snapshot has a recognizable content. The
  // bounds change between the two recordings, and the 30 found in snapshot 1 shows that it keeps
  // the values of its own moment.
  GObj_Deref(innerLocus)->defined = 1;
  GObj_Deref(innerLocus)->bounds = INT_Rect{10, 10, 20, 20};
  VectorOwner_RecordSample(outer, 0, nullptr);
  GObj_Deref(innerLocus)->bounds = INT_Rect{30, 30, 40, 40};
  VectorOwner_RecordSample(outer, 1, nullptr);
  const auto* snapshots = GMem_Ptr<SamplerSnapshot>(Sampler_Data(outer)->samples);
  EXPECT_EQ(snapshots[0].defined, 1);
  // A snapshot copies the inner locus's whole buffer, 480 samples of 32 bytes, 15360 bytes in all.
  EXPECT_EQ(snapshots[0].size, 480 * 32);
  EXPECT_EQ(snapshots[1].bounds.left, 30);
  EXPECT_EQ(snapshots[2].defined, 1) << "recorded when the outer locus was sampled";
  // The handle is remembered to show that recording the same index again writes into the block
  // already there, so repeated sampling of an unchanged size does not allocate anew.
  const MemRef copy = snapshots[0].copy;
  VectorOwner_RecordSample(outer, 0, nullptr);
  EXPECT_EQ(GMem_Ptr<SamplerSnapshot>(Sampler_Data(outer)->samples)[0].copy, copy) << "a copy of the same size is reused";

  // A walk over the snapshots lends each to the inner locus and gives everything back.
  const MemRef own = Sampler_Data(innerLocus)->samples;
  const int32_t ownCount = Sampler_Data(innerLocus)->sampleCount;
  // The outer locus gets a color of its own, because a color that was lent and not returned would
  // otherwise look the same as the inner one.
  GObj_Deref(outer)->color = 0x123456;
  const OS_Color innerColor = GObj_Deref(innerLocus)->color;
  // The update region covers the whole window, and with it the snapshots' bounds between 10 and
  // 40.
  gSketch->updateRegion = INT_Rect{0, 0, 400, 300};
  SamplerKind_Render(nullptr, outer);
  EXPECT_EQ(Sampler_Data(innerLocus)->samples, own);
  EXPECT_EQ(Sampler_Data(innerLocus)->sampleCount, ownCount);
  EXPECT_EQ(GObj_Deref(innerLocus)->color, innerColor);
  EXPECT_EQ(GObj_Deref(innerLocus)->bounds.left, 30);
  // The depth is counted up while one sampler draws through another, so it has to be back at 0
  // once the outermost drawing ends.
  EXPECT_EQ(SamplerVector_NestingDepth(), 0);
  EXPECT_EQ(GMem_Ptr<SamplerSnapshot>(Sampler_Data(outer)->samples)[0].copy, copy);
}

TEST_F(SamplerTest, OpacityAndFormattingFollowTheTracedObject) {
  const GObj circle = CircleAt(200, 150, 40);
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  const GObj a = PointAt(10, 10), b = PointAt(30, 10);
  const GObj polygon = Build(Polygon_C, {driver, a, b, driver});
  TestReports_TakeAssertions();
  const GObj ofPolygon = Locus(polygon, driver, circle);
  ASSERT_NE(ofPolygon, kNullMemRef);
  // The expected value is asked of the polygon itself, so the check states a relation and not a
  // figure: the locus offers what the polygon offers, less the two bits in 0x28.
  const int32_t own = GObjKind_Row(PolygonKind).GetFormattingAbilities(polygon);
  EXPECT_EQ(SamplerKind_GetFormattingAbilities_UTIL(ofPolygon), own & ~0x28);
  EXPECT_FLOAT_EQ(SamplerKind_getDefaultOpacity(ofPolygon), GObjKind_Row(PolygonKind).GetDefaultOpacity(polygon));

  // A discrete point locus offers the point style and no line styles.
  const Drive d = Driven(circle, {0, 1});
  const GObj points = Locus(d.traced, d.driver, circle);
  ASSERT_NE(points, kNullMemRef);
  const int32_t continuous = SamplerKind_GetFormattingAbilities_UTIL(points);
  EXPECT_EQ(continuous & 0xc, 0xc);
  // Setting the flag in the record is enough, since the abilities are worked out from it on each
  // call. No new sampling is needed.
  Sampler_Data(points)->discrete = 1;
  const int32_t discrete = SamplerKind_GetFormattingAbilities_UTIL(points);
  // The mask joins the point style bit 0x10 with the two line bits 0xc, so one comparison proves
  // that the first is set and both others are clear.
  EXPECT_EQ(discrete & 0x1c, 0x10);
}

}  // namespace

namespace {

TEST_F(SamplerTest, ALocusOnACircleSamplesItsTracedPointAndPutsTheDriverBack) {
  gPrefs.locusSamples = 100;
  const GObj circle = CircleAt(200, 150, 40);
  const Drive d = Driven(circle, {1, 0});
  // The location is copied by value, because building the locus moves the driver all round the
  // circle and a pointer would just follow it.
  const DPoint before = Point_Data(d.driver)->location;
  const GObj locus = Locus(d.traced, d.driver, circle);
  ASSERT_NE(locus, kNullMemRef);
  EXPECT_EQ(GObj_Deref(locus)->defined, 1);
  EXPECT_EQ(Point_Data(d.driver)->location.x, before.x) << "the driver is back where it was";
  EXPECT_EQ(Point_Data(d.driver)->location.y, before.y);
  const SamplerData* s = Sampler_Data(locus);
  ASSERT_EQ(s->domainCurvature, kPathDomain_ClosedLoop);
  const auto* samples = GMem_Ptr<PointLocusSample>(s->samples);
  int32_t starts = 0;
  for (int32_t i = 0; i < s->sampleCount; i++) {
    EXPECT_NE(samples[i].status, 0) << i;
    // The traced midpoint runs on the circle of radius 20 about the middle of (200, 150)
    // and (300, 200).
    EXPECT_NEAR(std::hypot(samples[i].x - 250, samples[i].y - 175), 20, 1e-6) << i;
    // Status 0 marks an undefined sample and 1 one that starts a new piece. A closed locus without
    // gaps has neither.
    starts += samples[i].status == 1;
  }
  EXPECT_EQ(starts, 0) << "a closed locus joins its first sample to its last";
  EXPECT_EQ(s->startEndState, 1);
  EXPECT_EQ(s->endEndState, 1);
  const INT_Rect& b = GObj_Deref(locus)->bounds;
  // The circle reaches from 230 to 270 across. The limits leave one pixel on each side for the
  // rounding to whole-number bounds.
  EXPECT_LE(b.left, 231);
  EXPECT_GE(b.right, 269);
}

}  // namespace

namespace {

// The pointer leads into the sampler's current buffer. A change of resolution replaces that
// buffer, so the pointer has to be fetched again afterwards.
const PointLocusSample* Samples(GObj locus) { return GMem_Ptr<PointLocusSample>(Sampler_Data(locus)->samples); }

TEST_F(SamplerTest, AClosedLocusRefinesItsGapAcrossTheJoin) {
  // The traced point is where the radius to the driver crosses a short vertical segment:
  // it exists for the driver a little below angle 0 up to about 26 degrees, so the gap
  // begins between the last sample and the first.
  gPrefs.locusSamples = 100;
  const GObj centre = PointAt(200, 150);
  const GObj circle = Build(Circle_C, {centre, PointAt(240, 150)});
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  // The wall reaches half a pixel below the centre's height. The radius meets that end at atan(0.5
  // / 20), about 1.4 degrees below angle 0, and 100 samples are 3.6 degrees apart. Sample 0 is
  // thus defined and the last one, at -3.6 degrees, is not, which puts the edge of the gap exactly
  // in the join.
  const GObj wall = Build(Segment_C, {PointAt(220, 130), PointAt(220, 150.5)});
  const GObj traced = Build(InterLL_C, {Build(Segment_C, {centre, driver}), wall});
  const GObj locus = Locus(traced, driver, circle);
  ASSERT_NE(locus, kNullMemRef);
  const SamplerData* s = Sampler_Data(locus);
  ASSERT_EQ(s->domainCurvature, kPathDomain_ClosedLoop);
  const PointLocusSample* samples = Samples(locus);
  ASSERT_NE(samples[0].status, 0);
  ASSERT_EQ(samples[s->sampleCount - 1].status, 0);
  // Some defined sample was moved up to the wall's lower end, which no evenly spaced sample
  // comes within a pixel of.
  double nearest = 1e9;
  // Undefined samples are left out because their coordinates mean nothing. Sample 0 would cross
  // the wall at (220, 150), half a pixel from its end, so a distance below 0.01 takes a sample
  // that was moved by the refinement.
  for (int32_t i = 0; i < s->sampleCount; i++)
    if (samples[i].status != 0) nearest = std::min(nearest, std::hypot(samples[i].x - 220, samples[i].y - 150.5));
  EXPECT_LT(nearest, 0.01);
}

TEST_F(SamplerTest, ARayLikeDomainHasAnArrowheadOnlyAtItsFarEndAndWidensToItsDriver) {
  gPrefs.locusSamples = 50;
  const GObj ray = Build(Ray_C, {PointAt(100, 100), PointAt(200, 100)});
  const GObj driver = Build(OnPath_C, {ray}, {0.5});
  const GObj traced = Build(Midpoint_C, {Build(Segment_C, {driver, PointAt(150, 200)})});
  const GObj locus = Locus(traced, driver, ray);
  ASSERT_NE(locus, kNullMemRef);
  const SamplerData* s = Sampler_Data(locus);
  // A ray is bounded at its origin and open at the other side, so its two ends must be treated
  // differently. State 2 marks the end where the domain can be stretched.
  ASSERT_EQ(s->domainCurvature, kPathDomain_HalfLine);
  EXPECT_EQ(s->domainLow, 0);
  EXPECT_NE(s->startEndState, 2) << "the ray's own end is no place to stretch from";
  EXPECT_EQ(s->endEndState, 2);

  // The driver dragged past the far end takes the domain with it, and says so.
  static int32_t told = 0;
  // The counter is static so that the listener, which captures nothing, can reach it. It is
  // cleared here because a static keeps its value if the test runs again in the same process.
  told = 0;
  Listener* listener = Listening_ListenToShouter(&GObj_Deref(locus)->listeners, nullptr, [](void*, void*, int32_t m) {
    if (m == 6) ++told;
  });
  const double high = s->domainHigh;
  // The driver's path parameter is put 3 beyond the domain's end directly in its cell, as a drag
  // would leave it. The reconstraining that follows carries the change to the locus.
  PathData_Put(PathData_CellsOf(driver, 2), 0, high + 3);
  GObj_reconstrainAndRedrawGObjAndDescendents(driver);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainHigh, high + 3);
  // Exactly one message is expected for one widening, so a sampler that reported each step of its
  // work would fail here.
  EXPECT_EQ(told, 1);
  Listening_StopListeningToShouter(&GObj_Deref(locus)->listeners, listener);
}

TEST_F(SamplerTest, AParametricLocusSamplesItsDomainThroughTheParameter) {
  gPrefs.locusSamples = 20;
  const GObj t = TestParameter(ScalarParameter_Genus, 0);
  // The point (t, 0) of a system whose origin is (100, 100) and unit 20 pixels.
  const GObj cs = FreeObject(CoordSysKind, CoordSys_Genus);
  CoordSysData frame{};
  frame.origin = DPoint{100, 100};
  frame.horizontalUnit = frame.verticalUnit = 20;
  *CoordSys_Data(cs) = frame;
  const GObj image = Build(PlotMarkedXFixedY_C, {t, cs}, {0});
  // There is no path: the parameter itself is the driver, and this combination makes the
  // constructor choose the parametric relation checked below.
  const GObj locus = ConstructLocusFromVitals(0, image, t, kNullMemRef, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_EQ(GObj_Deref(locus)->relation, ParametricLocus_C);
  const SamplerData* s = Sampler_Data(locus);
  const PointLocusSample* samples = Samples(locus);
  for (int32_t i = 0; i < s->sampleCount; i++) {
    ASSERT_NE(samples[i].status, 0) << i;
    // Each sample keeps the parameter value it was taken at. With origin 100 and unit 20 a value
    // of 2 must lie at 140, so a sample stored with the wrong value is caught even if its place is
    // on the line.
    EXPECT_NEAR(samples[i].x, 100 + 20 * PointSample_GetT(&samples[i]), 1e-9) << i;
    EXPECT_NEAR(samples[i].y, 100, 1e-9) << i;
  }
  // Both ends are compared without tolerance: the first and last samples must hit the domain's
  // limits exactly, not a sum of steps that drifts from them.
  EXPECT_EQ(PointSample_GetT(&samples[0]), s->domainLow);
  EXPECT_EQ(PointSample_GetT(&samples[s->sampleCount - 1]), s->domainHigh);
}

}  // namespace

namespace {

// A locus as a path: the traced midpoint of a point on the circle about (200, 150) of radius
// 40 and the point (300, 200) runs on the circle of radius 20 about (250, 175); driver angle
// theta gives (250 + 20 cos theta, 175 - 20 sin theta).
class LocusPathTest : public SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    // The count comes before the locus is built, which is when it is read. 100 samples make a step
    // of 3.6 degrees, which the tests below calculate with.
    gPrefs.locusSamples = 100;
    circle = CircleAt(200, 150, 40);
    d = Driven(circle, {1, 0});
    // Walks back up the chain from the traced midpoint to its segment and on to the segment's
    // second end, the point at (300, 200). Moving it shifts the whole locus without touching the
    // driver.
    fixed = GObj_GetParent(GObj_GetParent(d.traced, 0), 1);
    locus = Locus(d.traced, d.driver, circle);
    ASSERT_NE(locus, kNullMemRef);
  }
  // Makes an intersection point with the simple path as f and the locus as g. The index is stored
  // in a cell exactly as given, even if negative or too large, so limiting it is left to the
  // constraint. The point is constrained at once so that its place can be read.
  GObj Crossing(GObj f, GObj g, int32_t index) {
    WebThread cell = kEmptyThread;
    EXPECT_EQ(Web_AddCellToThread(&cell, static_cast<WebCell>(index)), 1);
    uint16_t flags = 0;
    const GObj x = GObj_CreateFromRelation(InterApproxPathStitchedPath_C, nullptr, TestThread({f, g}), cell, 1, 0, &flags);
    EXPECT_NE(x, kNullMemRef);
    GObj_constrain(x, nullptr, 0);
    return x;
  }
  GObj circle = kNullMemRef, fixed = kNullMemRef, locus = kNullMemRef;
  Drive d{};
};

TEST_F(LocusPathTest, PairsAreOrderedWithTheSimplePathFirstAndTwoLociAreNotRecommended) {
  const GObj segment = Build(Segment_C, {PointAt(200, 175), PointAt(300, 175)});
  GObj a = locus, b = segment;
  // Both arguments are passed by address and may be exchanged. The second call, with the segment
  // already in front, shows that a correct order is left alone.
  EXPECT_EQ(PathPair_OrderAndCheckIntersectable(&a, &b), 1);
  EXPECT_EQ(a, segment) << "the straight is F";
  a = segment;
  b = locus;
  EXPECT_EQ(PathPair_OrderAndCheckIntersectable(&a, &b), 1);
  EXPECT_EQ(a, segment);
  // The second locus shares driver and circle and differs in its fixed point. The answer of 0
  // therefore depends on both being loci, not on how they were driven.
  const GObj other = Locus(Build(Midpoint_C, {Build(Segment_C, {d.driver, PointAt(100, 100)})}), d.driver, circle);
  a = locus;
  b = other;
  EXPECT_EQ(PathPair_OrderAndCheckIntersectable(&a, &b), 0);
}

TEST_F(LocusPathTest, APointOnALocusKeepsItsPlaceAsTheLocusChanges) {
  // The domain is the circle's full turn, so 0.25 is a driver angle of 90 degrees and the place is
  // (250, 175 - 20) = (250, 155). After the move to (300, 300) the centre is (250, 225), and the
  // same parameter gives 225 - 20 = 205.
  const GObj on = Build(OnPath_C, {locus}, {0.25});
  const DPoint driverBefore = Point_Data(d.driver)->location;
  ASSERT_EQ(GObj_Deref(on)->defined, 1);
  EXPECT_NEAR(Point_Data(on)->location.x, 250, 1e-9);
  EXPECT_NEAR(Point_Data(on)->location.y, 155, 1e-9);
  Move(fixed, 300, 300);
  EXPECT_NEAR(Point_Data(on)->location.x, 250, 1e-9);
  EXPECT_NEAR(Point_Data(on)->location.y, 205, 1e-9) << "the same u on the moved locus";
  EXPECT_EQ(Point_Data(d.driver)->location.x, driverBefore.x) << "the driver is back";
}

TEST_F(LocusPathTest, TheNearestPointOfAClosedLocusIsFoundAcrossItsJoin) {
  // The target lies 0.3 of a step before angle 0, between sample 99 and sample 0. A search that
  // stops at the last stored sample would miss this stretch.
  const double step = 2 * 3.14159265358979 / 100, theta = -0.3 * step;
  const DPoint target{250 + 20 * std::cos(theta), 175 - 20 * std::sin(theta)};
  DPoint nearest{};
  // The parameter starts outside the domain, so a call that leaves it unset cannot pass for a
  // result.
  double u = -1;
  PathAPI_RowOf(locus)->getNearestPoint(locus, &target, &nearest, &u, nullptr);
  // The chord between two neighboring samples runs about 0.008 pixels inside the circle at this
  // place. A tolerance of 0.0001 is met by a refined point on the curve, not by one on the chord.
  EXPECT_NEAR(nearest.x, target.x, 1e-4);
  EXPECT_NEAR(nearest.y, target.y, 1e-4);
  EXPECT_NEAR(u, 1 - 0.3 / 100, 1e-4) << "just before the end of the domain";
}

TEST_F(LocusPathTest, ALocusDrivenAlongALocusWalksItInBatchesAndLeavesBothDriversBack) {
  // Q is the midpoint of a point on the locus and (350, 175): it runs on the circle of
  // radius 10 about (300, 175). 150 samples take three batches.
  gPrefs.locusSamples = 150;
  // A point on a locus gets its place by way of the inner driver, so each outer sample has to move
  // two drivers: this point and the one on the circle.
  const GObj on = Build(OnPath_C, {locus}, {0.1});
  const GObj q = Build(Midpoint_C, {Build(Segment_C, {on, PointAt(350, 175)})});
  const DPoint onBefore = Point_Data(on)->location, driverBefore = Point_Data(d.driver)->location;
  const GObj outer = Locus(q, on, locus);
  ASSERT_NE(outer, kNullMemRef);
  ASSERT_EQ(GObj_Deref(outer)->defined, 1);
  const SamplerData* s = Sampler_Data(outer);
  ASSERT_EQ(s->sampleCount, 150);
  const auto* samples = GMem_Ptr<PointLocusSample>(s->samples);
  for (int32_t i = 0; i < s->sampleCount; i++) {
    ASSERT_NE(samples[i].status, 0) << i;
    // With 150 samples over a locus of 100, most fall between stored samples. Places read off the
    // chords would miss the radius by about 0.004, so the tolerance shows that the inner chain was
    // evaluated for each.
    EXPECT_NEAR(std::hypot(samples[i].x - 300, samples[i].y - 175), 10, 1e-6) << i;
  }
  EXPECT_EQ(Point_Data(on)->location.x, onBefore.x) << "the outer driver is back";
  EXPECT_EQ(Point_Data(d.driver)->location.x, driverBefore.x) << "and the inner one";
}

TEST_F(LocusPathTest, ASegmentCrossingALocusGivesRefinedIntersectionPoints) {
  const GObj segment = Build(Segment_C, {PointAt(200, 175), PointAt(300, 175)});
  // The segment passes through the samples at driver angles 0 and pi, where two stitches
  // meet: each crossing is kept once.
  EXPECT_EQ(Path_GetNumCurrentStitchIntersections(segment, locus), 2);
  const DPoint driverBefore = Point_Data(d.driver)->location;
  // Index 0 is the crossing nearer the segment's first end, at (200, 175). The order follows the
  // segment and not the driver's angle, under which the right one, at angle 0, would come first.
  const GObj left = Crossing(segment, locus, 0), right = Crossing(segment, locus, 1);
  ASSERT_EQ(GObj_Deref(left)->defined, 1);
  EXPECT_NEAR(Point_Data(left)->location.x, 230, 1e-6) << "sorted along the segment";
  EXPECT_NEAR(Point_Data(left)->location.y, 175, 1e-6);
  EXPECT_NEAR(Point_Data(right)->location.x, 270, 1e-6);
  EXPECT_EQ(Point_Data(d.driver)->location.x, driverBefore.x) << "the locus's driver is put back";
  // An index beyond the crossings takes the last; one below 0 the first.
  EXPECT_NEAR(Point_Data(Crossing(segment, locus, 7))->location.x, 270, 1e-6);
  EXPECT_NEAR(Point_Data(Crossing(segment, locus, -3))->location.x, 230, 1e-6);

  // The crossing's index is what a document keeps of the point: one plain cell.
  std::vector<uint8_t> sized;
  // The archiver is asked twice: first for the size alone, then to write into a buffer of that
  // size.
  ArchiveRequest size = GeomRequest(right, true, &sized, kArchive_External, kArchiveOp_SizeDest);
  ASSERT_EQ(Constraint_Row(InterApproxPathStitchedPath_C).dataArchiver(&size, right), 0);
  std::vector<uint8_t> image(static_cast<size_t>(size.oDest.size));
  ArchiveRequest out = GeomRequest(right, true, &image);
  ASSERT_EQ(Constraint_Row(InterApproxPathStitchedPath_C).dataArchiver(&out, right), 0);
  ASSERT_EQ(image.size(), 8u);
  // The second half of the eight bytes holds the index, 1 for the right crossing.
  EXPECT_EQ(LE_Get32(image.data() + 4), 1u);

  // A segment whose bounds do not meet the locus's gives no point and builds no cache.
  const GObj far = Build(Segment_C, {PointAt(10, 10), PointAt(20, 10)});
  const GObj none = Crossing(far, locus, 0);
  EXPECT_EQ(GObj_Deref(none)->defined, 0);
  EXPECT_EQ(ObjCache_CountGObjEntries(far), 0);
}

}  // namespace

namespace {

// The samples of loci over varied drive chains come out the same, to the bit, as they always
// have: the walk is tuned for speed, and the figures below were taken from the plain one.
// The chains run through segments, a ray, a line and an intersection with gaps, and the
// locus's bounds, the driver and the chain after the walk are compared too.
uint64_t Fold(uint64_t hash, const void* bytes, size_t size) {
  // Each byte is mixed in and the product wraps at 64 bits, which is well defined for unsigned
  // numbers. Since every step builds on the one before, the order of the fields counts as much as
  // their values.
  for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211u;
  return hash;
}

TEST_F(SamplerTest, LociOfVariedChainsComeOutTheSameSampleBySample) {
  gPrefs.locusSamples = 1000;
  const GObj circle = Build(Circle_C, {PointAt(200, 150), PointAt(260, 150)});
  // One driver serves the whole chain, and all three loci below run it round the same circle.
  const GObj driver = Build(OnPath_C, {circle}, {1, 0});
  const GObj m1 = Build(Midpoint_C, {Build(Segment_C, {driver, PointAt(400, 50)})});
  const GObj m2 = Build(Midpoint_C, {Build(Segment_C, {m1, PointAt(50, 120.5)})});
  const GObj ray = Build(Ray_C, {m1, PointAt(210.25, 149.5)});
  const GObj line = Build(Line_C, {driver, m2});
  const GObj wall = Build(Segment_C, {PointAt(150, 100), PointAt(250, 130)});
  const GObj meet = Build(InterLL_C, {ray, wall});
  // The perpendicular is built from m2 and a line that itself passes through m2, so the crossing
  // falls on m2 up to rounding. This sends the same place through a longer calculation, where a
  // difference in the last bits would show.
  const GObj across = Build(InterLL_C, {line, Build(Perpend_C, {m2, line})});
  const std::vector<GObj> chain{driver, m1, m2, ray, line, meet, across};
  uint64_t hash = 14695981039346656037u;
  // The hash runs on across the three loci, so their order is part of the expected figure. The
  // chain is folded in after each one, which also records the state that every walk leaves behind.
  for (GObj traced : {m2, meet, across}) {
    const GObj locus = Locus(traced, driver, circle);
    ASSERT_NE(locus, kNullMemRef);
    const SamplerData* s = Sampler_Data(locus);
    const PointLocusSample* samples = Samples(locus);
    for (int32_t i = 0; i < s->sampleCount; i++) {
      // Fields are folded one at a time and not as a whole record, so any padding between them
      // stays out of the hash.
      hash = Fold(hash, samples[i].drivingValue, sizeof samples[i].drivingValue);
      hash = Fold(hash, &samples[i].status, sizeof samples[i].status);
      // An undefined sample's place is whatever the buffer held.
      if (samples[i].status == 0) continue;
      hash = Fold(hash, &samples[i].x, sizeof samples[i].x);
      hash = Fold(hash, &samples[i].y, sizeof samples[i].y);
    }
    const GObjRecord* rec = GObj_Deref(locus);
    hash = Fold(hash, &s->sampleCount, sizeof s->sampleCount);
    hash = Fold(hash, &rec->defined, sizeof rec->defined);
    hash = Fold(hash, &rec->bounds, sizeof rec->bounds);
    hash = Fold(hash, &rec->secondBounds, sizeof rec->secondBounds);
    for (GObj g : chain) {
      const GObjRecord* c = GObj_Deref(g);
      hash = Fold(hash, &c->defined, sizeof c->defined);
      hash = Fold(hash, &c->bounds, sizeof c->bounds);
      // An undefined object keeps whatever its last evaluation wrote, and the refinements of
      // the sampler's chunks move the chain in no fixed order.
      if (!c->defined) continue;
      if (c->kind == PointKind) {
        hash = Fold(hash, GObj_RecordData<DPoint>(c), sizeof(DPoint));
        continue;
      }
      // Whatever is not a point is read as a straight. The chain may therefore hold points,
      // segments, rays and lines, and an object of another kind would need a branch of its own.
      const StraightData* d = GObj_RecordData<StraightData>(c);
      hash = Fold(hash, &d->geom.p1, sizeof d->geom.p1);
      hash = Fold(hash, &d->geom.p2, sizeof d->geom.p2);
      hash = Fold(hash, &d->geom.dx, sizeof d->geom.dx);
      hash = Fold(hash, &d->geom.dy, sizeof d->geom.dy);
      // The slope is written only when dx is not 0.
      if (d->geom.dx != 0.0) hash = Fold(hash, &d->geom.slope, sizeof d->geom.slope);
      hash = Fold(hash, &d->visibleEnd1, sizeof d->visibleEnd1);
      hash = Fold(hash, &d->visibleEnd2, sizeof d->visibleEnd2);
    }
  }
  // One figure stands for all samples, so a mismatch says that something changed but not where.
  // Reordering a calculation, changing the count or folding another field alters it just as a
  // wrong sample does.
  EXPECT_EQ(hash, 16863546497380398086u);
}

}  // namespace
