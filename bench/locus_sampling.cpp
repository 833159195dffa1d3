// Sampling loci and plots: a point locus of 100,000 samples through a five-object chain and
// a y = f(x) plot of a million samples, each on the worker pool and on one thread, and the
// joining of their samples into runs alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/point_locus.h"
#include "paths/sampler_samples.h"
#include "porvane/effcon.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

// Serves as the preference value, the expected sample count and the loop bound over the sample
// block, so a plot with any other count must never reach the benchmarks.
constexpr int32_t kSamples = 1000000;

// Makes an object without parents. `data` goes on untyped to the creation call, so its struct must
// match `kind`: ExpressionAllocData for the function, AxisInitData for an axis. The object is
// marked defined by hand; a null result is returned as it is.
GObj FreeObject(int32_t kind, int32_t genus, void* data = nullptr) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = kind;
  spec.genus = genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (g) GObj_Deref(g)->defined = 1;
  return g;
}

// A sketch with a coordinate system and the plot of
// sin(x) * x + sqrt(abs(x)) - round(x / 3) over [-200, 200] in a million samples.
class PlotScene {
 public:
  // The order matters: the memory manager comes up before anything is allocated, the sketch is
  // active before objects are made, and the sample preferences are set before the plot is created,
  // whose sample count is then compared with them.
  PlotScene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    gPrefs.maxSamples = kSamples;
    gPrefs.plotSamples = kSamples;
    const CalcToken X = independent_Token, close = rightParen_Token;
    // A function token carries its own opening parenthesis, so the list holds only closing ones:
    // sin, X, close reads sin(x), and the two closes after abs end abs and then sqrt. The divisor
    // 3 stands directly in the list as a token.
    const CalcToken tokens[] = {function_Token | kCalcFunc_Sin, X, close, times_Token, X, plus_Token,
                                function_Token | kCalcFunc_Sqrt, function_Token | kCalcFunc_Abs, X, close, close,
                                infixMinus_Token, function_Token | kCalcFunc_Round, X, divide_Token, 3, close};
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10);
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = YofX_FunctionExprType;
    // This is a count of tokens (17), while the block below is sized in bytes.
    data.numInfixTokens = static_cast<int32_t>(std::size(tokens));
    data.infixTokens = GMem_NewHandle(sizeof tokens, 0, "bench infix", 0);
    std::memcpy(GMem_Deref(data.infixTokens), tokens, sizeof tokens);
    const GObj f = FreeObject(ExpressionKind, Function_Genus, &data);
    GObj_constrain(f, nullptr, 0);
    AxisInitData horizontal{1, 0}, vertical{0, 0};
    const GObj x = FreeObject(AxisKind, Axis_Genus, &horizontal), y = FreeObject(AxisKind, Axis_Genus, &vertical);
    WebThread axes = kEmptyThread;
    Web_AddCellToThread(&axes, x);
    Web_AddCellToThread(&axes, y);
    CoordSysInitData grid{kGridForm_Square, kGridStyle_Lines};
    uint16_t flags = 0;
    const GObj system = GObj_CreateFromRelation(CoordSys_C, &grid, axes, kEmptyThread, 1, 0, &flags);
    GObj_Deref(system)->defined = 1;
    CoordSysData* systemData = CoordSys_Data(system);
    *systemData = CoordSysData{};
    // The system is not constrained in this constructor; its origin and units are written straight
    // into its data, before the plot that depends on them is made.
    systemData->origin = DPoint{500, 400};
    systemData->horizontalUnit = systemData->verticalUnit = 2;
    plot = Bench_Make(FunctionPlot_C, {f, system});
    // The join benchmark indexes the samples up to kSamples, so a plot with another count is
    // dropped here and the benchmarks report an error.
    if (plot && Sampler_Data(plot)->sampleCount == kSamples) {
      Sampler_Data(plot)->domainLow = -200;
      Sampler_Data(plot)->domainHigh = 200;
      // Changing the domain does not move samples already taken, so the plot is computed again
      // over [-200, 200].
      GObj_constrain(plot, nullptr, 0);
    } else {
      plot = kNullMemRef;
    }
  }
  // The library may call a benchmark function several times in one process while it settles the
  // iteration count, so the process-wide state has to be ready for another scene. The sketch goes
  // while the memory manager is still up, and the manager goes last.
  ~PlotScene() {
    EffCon_SetDebugMode(0);
    Sketch_Dispose(sketch_);
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    EffCon_Reopen();
    GMem_Terminate();
  }
  // A copy would tear down the same sketch and global state a second time.
  PlotScene(const PlotScene&) = delete;
  PlotScene& operator=(const PlotScene&) = delete;

  PointLocusSample* Samples() const { return GMem_Ptr<PointLocusSample>(Sampler_Data(plot)->samples); }

  GObj plot = kNullMemRef;

 private:
  Sketch* sketch_ = nullptr;
};

// Arg 0: the pool; 1: everything on the calling thread.
void BM_PlotOfAMillionSamples(benchmark::State& state) {
  PlotScene scene;
  if (!scene.plot || !GObj_Deref(scene.plot)->defined) {
    // SkipWithError does not leave the function, hence the return; the scene's destructor still
    // runs.
    state.SkipWithError("no plot");
    return;
  }
  // Set after the scene is built, so only the work from here on runs in the chosen mode; the
  // scene's destructor sets it back to 0.
  EffCon_SetDebugMode(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) GObj_constrain(scene.plot, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * kSamples);
}
// Wall time is needed because the default CPU time covers only the main thread and would leave out
// work done by the pool.
BENCHMARK(BM_PlotOfAMillionSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JoinAMillionPlotSamples(benchmark::State& state) {
  PlotScene scene;
  if (!scene.plot || !GObj_Deref(scene.plot)->defined) {
    state.SkipWithError("no plot");
    return;
  }
  EffCon_SetDebugMode(static_cast<int32_t>(state.range(0)));
  std::vector<int32_t> recorded(kSamples);
  PointLocusSample* samples = scene.Samples();
  // Keeps only whether a status is zero: 0, 0, 2 is recorded as 0, 0, 1. The copy gives every
  // iteration the same input, whatever the previous join wrote into the statuses.
  for (int32_t i = 0; i < kSamples; i++) recorded[i] = samples[i].status == 0 ? 0 : 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < kSamples; i++) samples[i].status = recorded[i];
    state.ResumeTiming();
    // Starts inside out at the 16-bit limits, so that growing it by a first coordinate of 500
    // gives 500 as both minimum and maximum. It is fresh for each join, so no bounds carry over.
    INT_Rect bounds{32767, 32767, -32768, -32768};
    postProcessPointSamples(scene.plot, reinterpret_cast<unsigned char*>(samples), &bounds);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_JoinAMillionPlotSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A point on a circle drives the midpoint of a segment to a fixed point, whose segment to
// a second fixed point has the traced midpoint: a locus of 100,000 samples.
class LocusScene {
 public:
  LocusScene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    // Set again here because a plot scene run earlier leaves its million in this preference.
    gPrefs.maxSamples = kLocusSamples;
    gPrefs.locusSamples = kLocusSamples;
    const GObj circle = Bench_Make(Circle_C, {Bench_Point(500, 500), Bench_Point(700, 500)});
    WebThread parents = kEmptyThread, data = kEmptyThread;
    Web_AddCellToThread(&parents, circle);
    Web_PreallocateThread(4, 4, &data);
    const double unit[2] = {1, 0};
    // The thread's cells are used as raw storage: the two doubles, 16 bytes, are copied over its
    // four cells.
    std::memcpy(Web_GetThreadCells(data), unit, sizeof unit);
    uint16_t flags = 0;
    const GObj driver = GObj_CreateFromRelation(OnPath_C, nullptr, parents, data, 1, 0, &flags);
    GObj_constrain(driver, nullptr, 0);
    // With the driver at (700, 500), m1 is the midpoint towards (900, 100), which is (800, 300),
    // and m2 the midpoint from there towards (100, 300), which is (450, 300).
    const GObj m1 = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {driver, Bench_Point(900, 100)})});
    const GObj m2 = Bench_Make(Midpoint_C, {Bench_Make(Segment_C, {m1, Bench_Point(100, 300)})});
    locus = ConstructLocusFromVitals(0, m2, driver, circle, nullptr);
    if (locus && Sampler_Data(locus)->sampleCount != kLocusSamples) locus = kNullMemRef;
  }
  ~LocusScene() {
    EffCon_SetDebugMode(0);
    Sketch_Dispose(sketch_);
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    EffCon_Reopen();
    GMem_Terminate();
  }
  LocusScene(const LocusScene&) = delete;
  LocusScene& operator=(const LocusScene&) = delete;

  static constexpr int32_t kLocusSamples = 100000;
  GObj locus = kNullMemRef;

 private:
  Sketch* sketch_ = nullptr;
};

void BM_LocusOfAHundredThousandSamples(benchmark::State& state) {
  LocusScene scene;
  if (!scene.locus || !GObj_Deref(scene.locus)->defined) {
    state.SkipWithError("no locus");
    return;
  }
  EffCon_SetDebugMode(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) GObj_constrain(scene.locus, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * LocusScene::kLocusSamples);
}
BENCHMARK(BM_LocusOfAHundredThousandSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JoinAHundredThousandLocusSamples(benchmark::State& state) {
  LocusScene scene;
  if (!scene.locus || !GObj_Deref(scene.locus)->defined) {
    state.SkipWithError("no locus");
    return;
  }
  EffCon_SetDebugMode(static_cast<int32_t>(state.range(0)));
  auto* samples = GMem_Ptr<PointLocusSample>(Sampler_Data(scene.locus)->samples);
  for (auto _ : state) {
    state.PauseTiming();
    // Unlike the plot's benchmark, this folds the statuses in place from what the last join left.
    // The input stays the same only as long as a join keeps zero statuses zero and nonzero ones
    // nonzero.
    for (int32_t i = 0; i < LocusScene::kLocusSamples; i++) samples[i].status = samples[i].status == 0 ? 0 : 1;
    state.ResumeTiming();
    INT_Rect bounds{32767, 32767, -32768, -32768};
    postProcessPointSamples(scene.locus, reinterpret_cast<unsigned char*>(samples), &bounds);
  }
  state.SetItemsProcessed(state.iterations() * LocusScene::kLocusSamples);
}
BENCHMARK(BM_JoinAHundredThousandLocusSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
