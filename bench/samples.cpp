// Hover hit tests run on every mouse move over a locus: a continuous point locus of 10,000
// samples and a locus of 1,000 circles, each tested at a point that no sample is near, so
// that every sample is looked at. A sampling pass records 10,000 point samples into a
// sampler's buffer, and a walk visits them as every renderer and hit test does. Nothing is
// allocated per sample.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/sampler_kind.h"
#include "paths/vector_server.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

// Times hit tests over recorded samples, and a pass that records samples and then walks them. Each
// benchmark makes a traced object and a sampler, allocates the sampler's buffer for that object,
// then repeatedly changes the traced object's geometry and records it under the next index. The
// hit tests do this once before the loop and measure only the test; the third benchmark records
// within the loop.
GObj Free(int32_t kind, int32_t genus) {
  const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, kind, genus);
  uint16_t flags = 0;
  return GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
}

class Scene {
 public:
  Scene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
  }
  ~Scene() {
    // Runs while the sketch still exists, and without a null check: every benchmark here gives
    // owner_ a sampler with allocated samples.
    VectorOwner_DisposeSamples(owner_);
    Sketch_activate(nullptr, nullptr);
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  GObj owner_ = kNullMemRef;

 private:
  Sketch* sketch_;
};

void BM_PointLocusHitTest(benchmark::State& state) {
  Scene scene;
  const GObj point = Free(PointKind, Point_Genus);
  scene.owner_ = Free(SamplerKind, Object_Genus);
  constexpr int32_t kSamples = 10000;
  VectorOwner_AllocateSamples(scene.owner_, point, kVectorForm_Locus, kSamples);
  for (int32_t i = 0; i < kSamples; ++i) {
    const double t = i * 0.001;
    // The samples lie on a circle of radius 300 about (400, 400). The parameter ends at 9.999
    // radians, so they go round about 1.6 times.
    Point_Data(point)->location = {400 + 300 * std::cos(t), 400 + 300 * std::sin(t)};
    VectorOwner_RecordSample(scene.owner_, i, &t);
    GMem_Ptr<PointLocusSample>(VectorOwner_Samples(scene.owner_).buffer)[i].status =
        i == 0 ? kSample_Start : kSample_Continuous;
  }
  // The tested point is the centre of that circle, 300 away from every sample, so no early hit can
  // end the search.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PointVector_isHit(INT_Point{400, 400}, scene.owner_, 0, VectorOwner_EnumerateSamples, nullptr));
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PointLocusHitTest);

void BM_CircleLocusHitTest(benchmark::State& state) {
  Scene scene;
  const GObj circle = Free(CircleKind, Circle_Genus);
  scene.owner_ = Free(SamplerKind, Object_Genus);
  constexpr int32_t kSamples = 1000;
  VectorOwner_AllocateSamples(scene.owner_, circle, kVectorForm_Locus, kSamples);
  for (int32_t i = 0; i < kSamples; ++i) {
    // Centres run from x = 100 to 1099 at y = 300. The closest circle to the tested point (600,
    // 400) is number 500, centred at (600, 300): the distance is 100 and the radius 40, which
    // leaves a gap of 60.
    Circle_Data(circle)->geom = CircleGeom{DPoint{100.0 + i, 300}, 40};
    // The geometry was written directly, so the integer form has to be brought in line with it
    // before the circle is recorded.
    Circle_UpdateIntGeometry(circle);
    VectorOwner_RecordSample(scene.owner_, i, nullptr);
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        CircleVector_isHit(INT_Point{600, 400}, scene.owner_, 0, VectorOwner_EnumerateSamples, nullptr));
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_CircleLocusHitTest);

void BM_RecordAndWalkPointLocusSamples(benchmark::State& state) {
  Scene scene;
  const GObj point = Free(PointKind, Point_Genus);
  scene.owner_ = Free(SamplerKind, Object_Genus);
  constexpr int32_t kSamples = 10000;
  VectorOwner_AllocateSamples(scene.owner_, point, kVectorForm_Locus, kSamples);
  // Taken after the buffer exists, so that only blocks added by the timed passes change the count.
  const int32_t blocks = GMem_GetBlockCount();
  int32_t visited = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kSamples; ++i) {
      const double t = i * 0.001;
      Point_Data(point)->location = {400 + 300 * std::cos(t), 400 + 300 * std::sin(t)};
      VectorOwner_RecordSample(scene.owner_, i, &t);
    }
    Locus_VectorSampleWalk(
        Sampler_Data(scene.owner_),
        [](void* data, void*, int32_t) -> int32_t {
          // The count goes on across iterations; it gives the walk a visible result that cannot be
          // optimized away.
          ++*static_cast<int32_t*>(data);
          return 1;
        },
        &visited);
  }
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a sampling pass allocated");
  benchmark::DoNotOptimize(visited);
  // A sample counts as one item although it is both recorded and visited.
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_RecordAndWalkPointLocusSamples)->Unit(benchmark::kMicrosecond);

}  // namespace

// Nothing here draws to a window, so the library's plain main is enough.
BENCHMARK_MAIN();
