// Running an iteration: building a map from a mapping, the samples of a run for one and for
// several maps, the table rows, the scratch row for images that are earlier pre-images,
// randomised points on paths under the map's seed, depths from a parameter and the undo step.
#include "iterate/iterate_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/prefs.h"
#include "books/sketch_body.h"
#include "porvane/stream.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_kind.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_map.h"
#include "porvane/random.h"
#include "undo/undo_atoms.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"

namespace {

// Runs real iterations on small constructions whose positions can be worked out by hand. Iterate
// constructs a map from a mapping and recomputes it, ImageOf finds the image belonging to one
// object among the map's children, and Samples or Xs read back what that image shows. The tests
// then compare these with the expected orbit and check that the original objects are back in
// place. As the samples are read through the display walk, changing finalIterationOnly on the map
// changes the result without a new run.
class IterateRunTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    saved_ = gPrefs.iterationSamples;
    gPrefs.iterationSamples = 100000;
  }
  void TearDown() override {
    gPrefs.iterationSamples = saved_;
    KindsTest::TearDown();
  }
  struct Made {
    GObj map;
    int nonPoint, point, table;
  };
  // A map of the mapping (pre-images, then each map's images) at the depth, computed.
  Made Iterate(std::initializer_list<GObj> mapping, uint16_t n, uint16_t m, uint32_t depth, int tabulate = 0,
               uint32_t randomize = 0, GObj depthParameter = kNullMemRef, int speculative = 0) {
    Made made{};
    made.map = iterMap_construct(TestThread(mapping), depthParameter, n, m, depth, 0, 0, tabulate, randomize,
                                 speculative, &made.nonPoint, &made.point, &made.table);
    // Recomputing the map also recomputes its descendants, the images and the table. A refused
    // mapping gives a null map, which is returned as it is for the caller to check.
    if (made.map) GObj_reconstrainAndRedrawGObjAndDescendents(made.map);
    return made;
  }
  static std::vector<GObj> Children(GObj map) { return TestCells(GObj_Deref(map)->children); }
  // The image of the object among the map's children.
  static GObj ImageOf(GObj map, GObj object) {
    for (GObj c : Children(map))
      if (GObj_Deref(c)->relation == IterateImage_C && GObj_GetParent(c, 0) == object) return c;
    return kNullMemRef;
  }
  // The x (and y) of every sample the image shows.
  static std::vector<DPoint> Samples(GObj image) {
    std::vector<DPoint> out;
    iteration_VectorSampleWalk(
        image,
        [](void* data, void* sample, int32_t) -> int32_t {
          const auto* s = static_cast<const PointSample*>(sample);
          static_cast<std::vector<DPoint>*>(data)->push_back(DPoint{s->x, s->y});
          return 1;
        },
        &out);
    return out;
  }
  static std::vector<double> Xs(GObj image) {
    std::vector<double> xs;
    for (DPoint p : Samples(image)) xs.push_back(p.x);
    return xs;
  }

 private:
  int32_t saved_ = 0;
};

TEST_F(IterateRunTest, OneMapRecordsEachLevelAndPutsTheConstructionBack) {
  const GObj p = PointAt(0, 0), a = PointAt(8, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, a})});
  const GObj distance = Build(DistanceM_C, {p, a});
  // The pre-image p goes to the midpoint. From p = 0 and a = 8 the midpoint is 4; p then takes 4,
  // 6 and 7, and the midpoints recorded are 6, 7 and 7.5.
  const Made made = Iterate({p, mid}, 1, 1, 3, 1);
  ASSERT_NE(made.map, kNullMemRef);
  EXPECT_TRUE(made.point);
  EXPECT_TRUE(made.table);
  const GObj image = ImageOf(made.map, mid);
  ASSERT_NE(image, kNullMemRef);
  EXPECT_EQ(Xs(image), (std::vector<double>{6, 7, 7.5})) << "levels 1 to 3: the midpoint of each new pre-image";
  EXPECT_EQ(iterMap_Debug_LastRunSteps(), 3);
  EXPECT_TRUE(GObj_Deref(image)->defined);
  EXPECT_EQ(IterateImage_Data(image)->finalPointDefined, 1u);
  // The image keeps the last point of the run apart from its samples.
  EXPECT_DOUBLE_EQ(IterateImage_Data(image)->finalPoint.x, 7.5);
  // The run leaves every object where the real pre-image puts it.
  EXPECT_EQ(At(p).x, 0);
  EXPECT_EQ(At(mid).x, 4);
  // The table has rows for levels 0 to 3.
  GObj table = kNullMemRef;
  for (GObj c : Children(made.map))
    if (GObj_Deref(c)->relation == IteratedValuesTable_C) table = c;
  ASSERT_NE(table, kNullMemRef);
  EXPECT_EQ(GObj_GetParent(table, 1), distance);
  EXPECT_EQ(Table_Data(table)->rowsUsed, 6) << "two header rows and levels 0 to 3";
  // Rows count from 0, so row 5 is the last of the six and holds level 3.
  EXPECT_NE(Table_GetCell(table, 5, 1), nullptr);
}

TEST_F(IterateRunTest, TwoMapsRecordTheTreeInPreorder) {
  const GObj p = PointAt(8, 0);
  const GObj left = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(0, 0)})});
  const GObj right = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(64, 0)})});
  // One pre-image and two maps: the mapping lists p, then the image under map 1, then the image
  // under map 2.
  const Made made = Iterate({p, left, right}, 1, 2, 3);
  ASSERT_NE(made.map, kNullMemRef);
  const GObj image = ImageOf(made.map, left);
  // Map 1 halves x, map 2 moves it halfway to 64; the image is the left midpoint of each
  // node, in preorder: 1, 11, 111, 112, 12, 121, 122, 2, 21, 211, 212, 22, 221, 222.
  std::vector<double> orbit, last;
  // Works out the expected orbit without the iteration code. From x = 8, map 1 gives p = 4 and
  // records 2, then its own first child gives p = 2 and records 1; map 2 gives p = 36 and records
  // 18. A node is recorded before its children, which is what makes the order preorder. The lambda
  // receives itself as an argument so that it can recurse.
  const auto walk = [&orbit, &last](auto&& self, double x, int level) -> void {
    for (const double next : {x / 2, (x + 64) / 2}) {
      orbit.push_back(next / 2);
      if (level == 3) last.push_back(next / 2);
      if (level < 3) self(self, next, level + 1);
    }
  };
  walk(walk, 8, 1);
  ASSERT_EQ(orbit.size(), 14u);
  EXPECT_EQ(Xs(image), orbit);
  // One step for each node of the tree: 2 + 4 + 8.
  EXPECT_EQ(iterMap_Debug_LastRunSteps(), 14);
  Map_Data(made.map)->finalIterationOnly = 1;
  EXPECT_EQ(Xs(image), last);
  EXPECT_EQ(last.size(), 8u);
}

TEST_F(IterateRunTest, AnImageThatIsAnEarlierPreImageMovesThroughTheScratchRow) {
  const GObj p = PointAt(0, 0), q = PointAt(8, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, q})});
  // p takes the midpoint, q takes p's old place: the new midpoint is halfway to 0.
  const Made made = Iterate({p, q, mid, p}, 2, 1, 2);
  ASSERT_NE(made.map, kNullMemRef);
  EXPECT_TRUE(iterMap_imagesOverlapPreImages(made.map, 1));
  EXPECT_EQ(Xs(ImageOf(made.map, mid)), (std::vector<double>{2, 3}));
  EXPECT_EQ(At(q).x, 8);
}

TEST_F(IterateRunTest, RandomisedPointsOnPathsRepeatUnderTheMapsSeedAndComeBack) {
  const GObj p = PointAt(0, 0);
  const GObj circle = Build(Circle_C, {p, PointAt(10, 0)});
  const GObj on = Build(OnPath_C, {circle}, {0, 1});  // a quarter turn: (cos, sin)
  const DPoint before = At(on);
  const Made made = Iterate({p, on}, 1, 1, 5, 0, 1);
  ASSERT_NE(made.map, kNullMemRef);
  EXPECT_GT(Map_Data(made.map)->locationBufferSize, 0u);
  const GObj image = ImageOf(made.map, on);
  // A seed set between the two runs shows two things at once: the second run does not depend on
  // the generator's present state, and it leaves that state as it found it.
  Random_SetSeed("test", 12345);
  const std::vector<DPoint> first = Samples(image);
  ASSERT_EQ(first.size(), 5u);
  // The first samples were copied out above, because this run records into the image again.
  GObj_reconstrainAndRedrawGObjAndDescendents(made.map);
  EXPECT_EQ(Random_GetSeed("test"), 12345u) << "the run restores the generator's seed";
  const std::vector<DPoint> second = Samples(image);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
  }
  // Without randomising, the point would keep its quarter turn straight above a centre at x = 0,
  // and each sample would have x = 0.
  EXPECT_NE(first[0].x, first[1].x) << "the points moved to new locations";
  EXPECT_DOUBLE_EQ(At(on).x, before.x);
  EXPECT_DOUBLE_EQ(At(on).y, before.y);
}

TEST_F(IterateRunTest, ADepthParameterTruncatesAndBelowZeroDrawsNothing) {
  struct Case {
    double value;
    uint32_t maps, depth;
  };
  // The fraction is dropped, so 2.9 gives 2, and a negative value gives 0. One map is held to the
  // 100000 samples of the preference. Two maps stop at the fixed cap of 20, although the sample
  // limit alone would allow only 15, so this function does not apply the image count to several
  // maps.
  for (const Case c : {Case{2.9, 1, 2}, Case{-1, 1, 0}, Case{1e9, 1, 100000}, Case{30, 2, 20}}) {
    const GObj parameter = TestParameter(64, c.value);
    EXPECT_EQ(Iterate_DepthFromParameter(parameter, c.maps), c.depth) << c.value;
  }
  const GObj p = PointAt(0, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  const GObj parameter = TestParameter(64, 2.9);
  // The depth of 7 passed here gives way to the parameter, which yields two samples.
  const Made made = Iterate({p, mid}, 1, 1, 7, 0, 0, parameter);
  ASSERT_NE(made.map, kNullMemRef);
  EXPECT_EQ(GObj_Deref(made.map)->relation, IterateMapByParametricDepth_C);
  EXPECT_EQ(Xs(ImageOf(made.map, mid)).size(), 2u);
  ASSERT_TRUE(Param_SetValueAndUnits(parameter, -1, 0));
  // Recomputing from the parameter reaches the map because the map is its descendant. The depth of
  // 0 then empties the image.
  GObj_reconstrainAndRedrawGObjAndDescendents(parameter);
  EXPECT_EQ(Map_Data(made.map)->depth, 0u);
  EXPECT_TRUE(Samples(ImageOf(made.map, mid)).empty());
}

TEST_F(IterateRunTest, TheConstructionIsOneUndoStepAndPrunesItsChain) {
  const GObj p = PointAt(0, 0);
  const GObj segment = Build(Segment_C, {p, PointAt(8, 0)});
  const GObj mid = Build(Midpoint_C, {segment});
  const GObj unusedSegment = Build(Segment_C, {p, PointAt(0, 8)});
  const GObj unused = Build(Midpoint_C, {unusedSegment});
  // Both objects depend on p, so without the hiding they would be candidates for iteration like
  // the visible midpoint.
  GObj_Deref(unusedSegment)->hidden = GObj_Deref(unused)->hidden = 2;
  const Made made = Iterate({p, mid}, 1, 1, 3);
  ASSERT_NE(made.map, kNullMemRef);
  const std::vector<GObj> parents = TestCells(GObj_Deref(made.map)->parents);
  // The first two cells are the mapping, p and its image mid. The rest is the chain to recompute
  // at each step, parents before children; mid appears again because it is part of that chain as
  // well.
  EXPECT_EQ(parents, (std::vector<GObj>{p, mid, segment, mid})) << "the hidden objects are not needed";
  const GObj image = ImageOf(made.map, mid);
  // Argument 1 undoes and 0 redoes. One step takes both the map and its image off the list, yet
  // the objects still exist, so their handles can be read and redo can list the same ones again.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(made.map)));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(image)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(made.map)));
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(image)));
}

TEST_F(IterateRunTest, PreImagesThatDependOnEachOtherMakeNoMap) {
  const GObj p = PointAt(0, 0);
  const GObj q = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, q})});
  // q is built on p, so moving p would also move q, and the two cannot be placed independently as
  // pre-images.
  EXPECT_EQ(Iterate({p, q, mid, mid}, 2, 1, 3).map, kNullMemRef);
  // A speculative construction is tentative and is never hit.
  const Made preview = Iterate({p, mid}, 1, 1, 3, 0, 0, kNullMemRef, 1);
  ASSERT_NE(preview.map, kNullMemRef);
  const GObj image = ImageOf(preview.map, mid);
  EXPECT_TRUE(GObj_Deref(image)->appearance & kGObjAppearance_Speculative);
  // The third sample of this preview lies at about 5.47, roughly half a unit from the probe.
  EXPECT_FALSE(IterateImageKind_isHit(INT_Point{6, 0}, image));
  iterMap_disposeConstruction(preview.map);
  // Disposing the preview must also detach it from the objects it was built on, leaving mid
  // without children.
  EXPECT_EQ(TestCells(GObj_Deref(mid)->children), std::vector<GObj>{});
}

TEST_F(IterateRunTest, AnIterationIsSavedAndReadBackWithItsDepthAndDisplay) {
  const GObj p = PointAt(0, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  const Made made = Iterate({p, mid}, 1, 1, 4);
  ASSERT_NE(made.map, kNullMemRef);
  Map_Data(made.map)->finalIterationOnly = 1;

  StreamID out = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  ASSERT_EQ(SaveSketchPage(out, sketch, 0, kNullMemRef, kDocFormat_Current), 0);
  uint32_t length = 0, copied = 0;
  StreamGetLength(out, &length);
  std::vector<uint8_t> bytes(length);
  // The bytes are copied out before the stream is closed and disposed of, and reading starts from
  // a new stream over them.
  StreamCopyToBuffer(out, bytes.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);

  StreamID in = 0;
  ASSERT_EQ(PtrCopyToStream(bytes.data(), length, 1, &in), 0);
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, kDocFormat_Current);
  info.componentType = kBookComponent_Page;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kBookComponent_Page, 1);
  Sketch* read = nullptr;
  const int32_t result = LoadSketchOrScript(in, &read, nullptr, nullptr, 0, &info, kNullMemRef, 0);
  StreamClose(in, nullptr);
  StreamDispose(in);
  ASSERT_EQ(result, 0);
  ASSERT_NE(read, nullptr);
  // The loaded sketch is made the active one before its objects are recomputed.
  Sketch_activate(read, nullptr);
  GObj map = kNullMemRef, image = kNullMemRef;
  for (GObj g = read->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObj_constrain(g, nullptr, 0);
    if (GObj_Deref(g)->kind == MapKind) map = g;
    // The segment is iterated too and has its own image, so the test on the parent's kind picks
    // out the midpoint's.
    if (GObj_Deref(g)->relation == IterateImage_C && GObj_Deref(GObj_GetParent(g, 0))->kind == PointKind) image = g;
  }
  ASSERT_NE(map, kNullMemRef);
  ASSERT_NE(image, kNullMemRef);
  EXPECT_EQ(Map_Data(map)->depth, 4u);
  EXPECT_EQ(Map_Data(map)->finalIterationOnly, 1u);
  EXPECT_EQ(Xs(image), std::vector<double>{7.75}) << "only the last of 6, 7, 7.5, 7.75";
  // All four samples are present after loading although only the last was shown: the flag limits
  // the display, not what is recorded.
  Map_Data(map)->finalIterationOnly = 0;
  EXPECT_EQ(Xs(image), (std::vector<double>{6, 7, 7.5, 7.75}));
  read->book = nullptr;
  Sketch_Dispose(read);
  // The fixture's own sketch becomes active again, since the loaded one has just been disposed of.
  Sketch_activate(sketch, nullptr);
}

TEST_F(IterateRunTest, ImagesDrawThroughTheirObjectOnlyTheSamplesTheyShow) {
  const GObj p = PointAt(0, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {p, PointAt(8, 0)})});
  const GObj circle = Build(Circle_C, {mid, p});
  const Made made = Iterate({p, mid}, 1, 1, 3);
  ASSERT_NE(made.map, kNullMemRef);
  const GObj image = ImageOf(made.map, circle);
  ASSERT_NE(image, kNullMemRef);
  // Each call has a fresh recorder, so the two renderings cannot mix. The render rectangle is wide
  // enough for the largest circle, centre 6 and radius 2. The first geometry value of a circle
  // call is its centre's x.
  const auto centres = [image, circle] {
    RenderRecorder recorder;
    gSketch->currentRenderRect = INT_Rect{-100, -100, 100, 100};
    IterateImageKind_Render(nullptr, image);
    std::vector<double> xs;
    for (const RenderedCall& call : recorder.Take())
      if (call.gobj == circle) xs.push_back(call.geometry[0]);
    return xs;
  };
  EXPECT_EQ(centres(), (std::vector<double>{6, 7, 7.5}));
  Map_Data(made.map)->finalIterationOnly = 1;
  EXPECT_EQ(centres(), std::vector<double>{7.5});
  EXPECT_EQ(Circle_Data(circle)->geom.center.x, 4) << "the circle itself is where the real pre-image puts it";
}

}  // namespace
