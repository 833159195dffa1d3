// Loci and plots are drawn on every frame of a drag: a continuous locus of 100,000 point
// samples, 10,000 vertical segment samples (drawn with the aliased pen) and 10,000 slanted
// ones, each drawn into a 1000 x 800 drawing window in one frame, as the sketch's rendering
// walk draws a locus.
#include <benchmark/benchmark.h>

#include <cmath>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/sampler_samples.h"
#include "paths/vector_server.h"
#include "port/render/drawing_window.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/gui_main.h"

namespace {

// Fills sample buffers directly, without running any sampling, and times drawing them as one
// frame. A Scene owns the window, the sketch and one sampler object; a benchmark asks it for a
// buffer of samples, writes every element, then calls Frame in its loop. Drawing goes through the
// sampler's vector server row, so the kind of the traced object decides which renderer runs. The
// sample type requested must therefore match that kind.
GObj Free(int32_t kind, int32_t genus) {
  const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, kind, genus);
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  // No constraint pass computes these objects, so they are marked as defined by hand.
  GObj_Deref(g)->defined = 1;
  return g;
}

class Scene {
 public:
  Scene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    // Every layer slot gets its pixel holder before the buffers are rebuilt. The window then
    // points into this Scene, one more reason why it cannot be copied.
    for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) window.layers[slot].pixels = &holders_[slot];
    window.backgroundColor = 0xFFFFFF;
    window.selectionColor = 0xFF8000;
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
    window.clipRect = Win_Rect{0, 0, 1000, 800};
    window.updateRect = window.clipRect;
  }
  ~Scene() {
    // The owner is null until Samples has been called. The samples are released while the sketch
    // and the memory manager still exist.
    if (owner) VectorOwner_DisposeSamples(owner);
    Sketch_activate(nullptr, nullptr);
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A sampler of count samples of the traced object, open at both ends.
  template <typename Sample>
  Sample* Samples(GObj traced, int32_t count) {
    // The Scene remembers one owner, and the destructor releases that one's samples only, so call
    // this once per Scene.
    owner = Free(SamplerKind, Object_Genus);
    VectorOwner_AllocateSamples(owner, traced, kVectorForm_Locus, count);
    SamplerData* s = Sampler_Data(owner);
    s->domainCurvature = 1;
    s->discrete = 0;
    s->domainArrowheads = 0;
    GObj_Deref(owner)->color = 0x802020;
    // The result points straight into the sampler's buffer; the caller must fill all count
    // elements before the first frame.
    return GMem_Ptr<Sample>(VectorOwner_Samples(owner).buffer);
  }

  void Frame(bool selection = false) {
    OS_Draw_BeginFrame(&window, nullptr, nullptr);
    // Looked up in the sampler each frame; the flag picks between the row's selection drawing and
    // its ordinary drawing.
    const VectorServerRow* row = Sampler_Data(owner)->vectorServer;
    (selection ? row->renderSelection : row->renderSamples)(&window, owner, 0, VectorOwner_EnumerateSamples, nullptr);
    OS_Draw_EndFrame(&window, nullptr);
  }

  OS_DrawingWindow window;
  GObj owner = kNullMemRef;

 private:
  Sketch* sketch_;
  FGXPixelBuffer::PixelHolder holders_[kLayerSlotCount];
};

void BM_ContinuousLocus(benchmark::State& state) {
  Scene scene;
  constexpr int32_t kCount = 100000;
  PointLocusSample* samples = scene.Samples<PointLocusSample>(Free(PointKind, Point_Genus), kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    const double t = i * 6.283185307179586 / kCount;
    // The curve runs through one full period and stays in the window: x from 50 to 950, y from 50
    // to 750.
    samples[i] = PointLocusSample{500 + 450 * std::cos(3 * t), 400 + 350 * std::sin(2 * t), {0}, i == 0 ? 1 : 2, 0};
  }
  const bool selection = state.range(0) != 0;
  for (auto _ : state) scene.Frame(selection);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ContinuousLocus)->ArgName("selection")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SegmentLocus(benchmark::State& state) {
  Scene scene;
  constexpr int32_t kCount = 10000;
  StraightSample* samples = scene.Samples<StraightSample>(Free(StraightKind, Segment_Genus), kCount);
  const bool slanted = state.range(0) != 0;
  for (int32_t i = 0; i < kCount; ++i) {
    // Segments stand in rows of 960, one pixel apart; i / 960 is an integer division on purpose.
    // The last one, i = 9999, is in row 10 at x = 20 + 399 = 419, from y = 720 to 780, inside the
    // height of 800. Slanted segments at the end of a full row reach x = 1009 and cross the right
    // edge.
    const double x = 20 + (i % 960), y = 20 + (i / 960) * 70;
    samples[i] = StraightSample{{x, y, slanted ? x + 30 : x, y + 60}, {0, 0}, {0, 0}, 1, 0};
  }
  for (auto _ : state) scene.Frame();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SegmentLocus)->ArgName("slanted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
