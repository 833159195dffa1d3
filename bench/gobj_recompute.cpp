// Recomputing the descendants of a changed object is what every drag frame, animation step
// and parameter change costs: the walk that finds them in dependency order, then one
// relation procedure and two invalidations per object. A chain of 10,000 objects each
// depending on the one before shows the cost per object; one short chain at the head of a
// sketch of 10,000 other objects shows that the walk does not visit the unaffected ones.
//
// A drag works out its affect pool once and then recomputes the pool's return list on every
// frame: the drag benchmarks build the pool of the root of the same chain, and of a point
// that 10,000 circles pass through, and then move the root 100 times; and the pool of the
// chain's last image. What a whole user drag frame costs is bench/drag_frame.cpp's.
//
// A measurement's drag frame: a point that 10,000 segments end at, each with its length
// shown, is moved; every segment and length is recomputed and each length's text has only
// its value cells rewritten (the notation is built once, before the frames).
//
// A chain of 10,000 calculations, each its predecessor + 1, is recomputed after its root
// changes: one evaluation and one rewrite of the shown value per calculation.
//
// A parameter that is animated has its value set on every tick: new tokens and a new
// compiled expression, then its dependents recomputed. One parameter with 1,000 calculations
// over it shows the set alone (10^5 changes) and the set with the recomputation.
//
// An animation tick is a frame too: 10,000 points looping on one circle, each under its own
// motion, take one step per Motion_advance, which then recomputes them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "drag/affect_pool.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/gui_main.h"
#include "ui/motion.h"

namespace {

// A translation's image: the pre-image's box moved by one pixel.
void Translate(GObj gobj, const GObj* parents) {
  INT_Rect box = GObj_Deref(parents[0])->bounds;
  OffsetRect_UTIL(&box, 1, 0);
  GObj_Deref(gobj)->bounds = box;
}

class Construction {
 public:
  Construction() : rows_(gConstraintTable, gConstraintTable + kConstraintCount) {
    GMem_Init(NoMemHandler);
    rows_[TranslateVector_C].proc = Translate;
    Constraints_Debug_UseRows(rows_.data());
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    a_ = Free();
    b_ = Free();
  }
  ~Construction() {
    Sketch_Dispose(sketch_);
    Constraints_Debug_UseRows(nullptr);
    GMem_Terminate();
  }
  GObj Free() {
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    GObj_constrain(g, nullptr, 0);
    return g;
  }
  // Returns the last of n images, each translating the one before.
  GObj Chain(GObj root, int n) {
    GObj last = root;
    for (int i = 0; i < n; ++i) {
      WebThread parents = kEmptyThread;
      for (GObj p : {last, a_, b_}) Web_AddCellToThread(&parents, p);
      uint16_t flags = 0;
      last = GObj_CreateFromRelation(TranslateVector_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
      GObj_constrain(last, nullptr, 0);
    }
    return last;
  }
  // n segments from the point to free points of their own, each with its length measured.
  void SegmentsWithLengths(GObj point, int n) {
    for (int i = 0; i < n; ++i) {
      const GObj end = Free();
      Point_DriveGeometryTo(end, 400 + i % 100 * 5, 300 + i / 100 * 5, 1, nullptr, 0);
      WebThread ends = kEmptyThread;
      for (GObj p : {point, end}) Web_AddCellToThread(&ends, p);
      uint16_t flags = 0;
      const GObj segment = GObj_CreateFromRelation(Segment_C, nullptr, ends, kEmptyThread, 1, 0, &flags);
      GObj_constrain(segment, nullptr, 0);
      WebThread measured = kEmptyThread;
      Web_AddCellToThread(&measured, segment);
      GObj_constrain(GObj_CreateFromRelation(LengthM_C, nullptr, measured, kEmptyThread, 1, 0, &flags), nullptr, 0);
    }
  }
  // A free calculation of 0, then n calculations each adding 1 to the one before; the last.
  GObj CalculationChain(int n, GObj* root) {
    MemRef record = kNullMemRef;
    Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&record, UniMeasure_ExprType);
    ExpressionAllocData data = *GMem_Ptr<ExpressionAllocData>(record);
    GMem_DisposeHandle(record);
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = ExpressionKind;
    spec.genus = UniMeasure_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    GObj last = *root = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_constrain(last, nullptr, 0);
    for (int i = 0; i < n; ++i) {
      MemRef next = kNullMemRef;
      Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&next, UniMeasure_ExprType);
      ExpressionAllocData step = *GMem_Ptr<ExpressionAllocData>(next);
      GMem_DisposeHandle(next);
      GMem_DisposeHandle(step.infixTokens);
      const CalcToken plusOne[] = {parentValue_Token, plus_Token, 1};
      step.numInfixTokens = 3;
      step.infixTokens = GMem_NewHandle(sizeof plusOne, 0, "bench infix", 0);
      std::copy(std::begin(plusOne), std::end(plusOne), GMem_Ptr<CalcToken>(step.infixTokens));
      WebThread parents = kEmptyThread;
      Web_AddCellToThread(&parents, last);
      last = GObj_CreateFromRelation(CalculationM_C, &step, parents, kEmptyThread, 1, 0, &flags);
      GObj_constrain(last, nullptr, 0);
    }
    return last;
  }
  // A parameter of 0 with n calculations over it, each the parameter's value + 1.
  GObj ParameterWithDependents(int n) {
    const GObj parameter = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, 0);
    if (!parameter) return kNullMemRef;
    GObj_constrain(parameter, nullptr, 0);
    for (int i = 0; i < n; ++i) {
      MemRef next = kNullMemRef;
      Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&next, UniMeasure_ExprType);
      ExpressionAllocData step = *GMem_Ptr<ExpressionAllocData>(next);
      GMem_DisposeHandle(next);
      GMem_DisposeHandle(step.infixTokens);
      const CalcToken plusOne[] = {parentValue_Token, plus_Token, 1};
      step.numInfixTokens = 3;
      step.infixTokens = GMem_NewHandle(sizeof plusOne, 0, "bench infix", 0);
      std::copy(std::begin(plusOne), std::end(plusOne), GMem_Ptr<CalcToken>(step.infixTokens));
      WebThread parents = kEmptyThread;
      Web_AddCellToThread(&parents, parameter);
      uint16_t flags = 0;
      GObj_constrain(GObj_CreateFromRelation(CalculationM_C, &step, parents, kEmptyThread, 1, 0, &flags), nullptr, 0);
    }
    return parameter;
  }
  // A circle about a free centre through a free point.
  GObj Circle(double x, double y, double radius) {
    const GObj centre = Free(), through = Free();
    Point_DriveGeometryTo(centre, x, y, 1, nullptr, 0);
    Point_DriveGeometryTo(through, x + radius, y, 1, nullptr, 0);
    WebThread parents = kEmptyThread;
    for (GObj p : {centre, through}) Web_AddCellToThread(&parents, p);
    uint16_t flags = 0;
    const GObj circle = GObj_CreateFromRelation(Circle_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    GObj_constrain(circle, nullptr, 0);
    return circle;
  }
  // A point on the path at the angle of a circle (its characteristic is cos and sin).
  GObj OnCircle(GObj circle, double angle) {
    WebThread parents = kEmptyThread, data = kEmptyThread;
    Web_AddCellToThread(&parents, circle);
    Web_PreallocateThread(4, 4, &data);
    PathData_Put(Web_GetThreadCells(data), 0, std::cos(angle));
    PathData_Put(Web_GetThreadCells(data), 1, std::sin(angle));
    uint16_t flags = 0;
    const GObj point = GObj_CreateFromRelation(OnPath_C, nullptr, parents, data, 1, 0, &flags);
    GObj_constrain(point, nullptr, 0);
    return point;
  }
  // n circles, each about its own free centre and through the point.
  void CirclesThrough(GObj point, int n) {
    for (int i = 0; i < n; ++i) {
      const GObj centre = Free();
      Point_DriveGeometryTo(centre, i % 100, i / 100, 1, nullptr, 0);
      WebThread parents = kEmptyThread;
      for (GObj p : {centre, point}) Web_AddCellToThread(&parents, p);
      uint16_t flags = 0;
      GObj_constrain(GObj_CreateFromRelation(Circle_C, nullptr, parents, kEmptyThread, 1, 0, &flags), nullptr, 0);
    }
  }

 private:
  std::vector<ConstraintRecord> rows_;
  Sketch* sketch_ = nullptr;
  GObj a_ = kNullMemRef, b_ = kNullMemRef;
};

void BM_RecomputeChainOf10000(benchmark::State& state) {
  Construction sketch;
  const GObj root = sketch.Free();
  sketch.Chain(root, 10000);
  for (auto _ : state) {
    GObj_Deref(root)->bounds.left ^= 1;
    GObj_reconstrainAndRedrawGObjAndDescendents(root);
  }
  state.SetItemsProcessed(state.iterations() * 10001);
}
BENCHMARK(BM_RecomputeChainOf10000)->Unit(benchmark::kMicrosecond);

void BM_RecomputeShortChainIn10000Objects(benchmark::State& state) {
  Construction sketch;
  const GObj root = sketch.Free();
  sketch.Chain(root, 3);
  for (int i = 0; i < 10000; ++i) sketch.Free();
  for (auto _ : state) GObj_reconstrainAndRedrawGObjAndDescendents(root);
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_RecomputeShortChainIn10000Objects)->Unit(benchmark::kMicrosecond);

// The drag of a free root of a chain or of a fan: its pool, and with frames then 100 frames
// that move the root and recompute the return list.
enum class Shape { Chain, Fan };

void BM_Drag(benchmark::State& state, Shape shape, bool frames) {
  Construction sketch;
  const GObj root = sketch.Free();
  if (shape == Shape::Chain)
    sketch.Chain(root, 10000);
  else
    sketch.CirclesThrough(root, 10000);
  for (auto _ : state) {
    MemRef control = kNullMemRef, returned = kNullMemRef;
    if (!BuildAffectPool(root, kBAP_SingleRoot, kDragMode_Translate, &control, &returned)) {
      state.SkipWithError("the pool could not be built");
      return;
    }
    INT_Rect area = kEmptyRect;
    for (int frame = 0; frames && frame < 100; ++frame) {
      Point_DriveGeometryTo(root, frame, frame, 1, nullptr, 0);
      GObj_Deref(root)->bounds.left ^= 1;
      GObj_RecomputeAffectedList(returned, &area, 0);
    }
    GMem_DisposeHandle(control);
    GMem_DisposeHandle(returned);
  }
  state.SetItemsProcessed(state.iterations() * 10001 * (frames ? 100 : 1));
}
BENCHMARK_CAPTURE(BM_Drag, PoolOfChainOf10000, Shape::Chain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, ChainOf10000By100Frames, Shape::Chain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Drag, PoolOfFanOf10000Circles, Shape::Fan, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drag, FanOf10000CirclesBy100Frames, Shape::Fan, true)->Unit(benchmark::kMillisecond);

// Dragging the last image pulls the whole chain back: each image drives its pre-image
// through a transformation of its own.
void BM_DragPoolOfLastImageOfChainOf10000(benchmark::State& state) {
  Construction sketch;
  const GObj root = sketch.Free();
  const GObj last = sketch.Chain(root, 10000);
  for (auto _ : state) {
    MemRef control = kNullMemRef, returned = kNullMemRef;
    BuildAffectPool(last, kBAP_SingleRoot, kDragMode_Translate, &control, &returned);
    GMem_DisposeHandle(control);
    GMem_DisposeHandle(returned);
  }
}
BENCHMARK(BM_DragPoolOfLastImageOfChainOf10000)->Unit(benchmark::kMillisecond);

// One frame of the drag of a point ending 10,000 segments with their lengths shown: the
// time per iteration is the time per frame. The memory manager must hold as many blocks
// after the frames as before: a frame allocates nothing.
void BM_DragPointEnding10000SegmentsWithLengths(benchmark::State& state) {
  Construction sketch;
  const GObj root = sketch.Free();
  sketch.SegmentsWithLengths(root, 10000);
  MemRef control = kNullMemRef, returned = kNullMemRef;
  if (!BuildAffectPool(root, kBAP_SingleRoot, kDragMode_Translate, &control, &returned)) {
    state.SkipWithError("the pool could not be built");
    return;
  }
  const int32_t blocks = GMem_GetBlockCount();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    Point_DriveGeometryTo(root, frame % 200, frame % 150, 1, nullptr, 0);
    INT_Rect area = kEmptyRect;
    GObj_RecomputeAffectedList(returned, &area, 0);
  }
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a frame allocated");
  GMem_DisposeHandle(control);
  GMem_DisposeHandle(returned);
  state.SetItemsProcessed(state.iterations() * 20001);
}
BENCHMARK(BM_DragPointEnding10000SegmentsWithLengths)->Unit(benchmark::kMillisecond);

// One pass over a chain of 10,000 calculations after its root changed; the memory manager
// must hold as many blocks after the passes as before.
void BM_RecomputeChainOf10000Calculations(benchmark::State& state) {
  Construction sketch;
  Sketch_InstallServices();  // the compiler reads parents through the sketch layer
  GObj root = kNullMemRef;
  const GObj last = sketch.CalculationChain(10000, &root);
  double value = 0;
  if (!Value_GetValue(last, &value) || value != 10000) {
    state.SkipWithError("the chain does not add up");
    Sketch_RemoveServices();
    return;
  }
  const int32_t blocks = GMem_GetBlockCount();
  for (auto _ : state) GObj_reconstrainAndRedrawGObjAndDescendents(root);
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a pass allocated");
  state.SetItemsProcessed(state.iterations() * 10001);
  Sketch_RemoveServices();
}
BENCHMARK(BM_RecomputeChainOf10000Calculations)->Unit(benchmark::kMillisecond);

// Setting the value of a parameter that 1,000 calculations depend on, as an animation does
// without undo; with recompute, the dependents are recomputed after each change. A change
// allocates only its token block and its compilation, and frees the ones it replaces: the
// memory manager holds as many blocks afterwards as before.
void BM_ParameterValueChange(benchmark::State& state, bool recompute) {
  Construction sketch;
  Sketch_InstallServices();
  const GObj parameter = sketch.ParameterWithDependents(1000);
  if (!parameter) {
    state.SkipWithError("the parameter could not be made");
    Sketch_RemoveServices();
    return;
  }
  const int32_t blocks = GMem_GetBlockCount();
  double value = 0;
  for (auto _ : state) {
    value += 0.125;
    if (!Param_SetValueAndUnits(parameter, value, 0)) state.SkipWithError("the value was refused");
    if (recompute) GObj_reconstrainAndRedrawGObjAndDescendents(parameter);
  }
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a change kept a block");
  state.SetItemsProcessed(state.iterations());
  Sketch_RemoveServices();
}
BENCHMARK_CAPTURE(BM_ParameterValueChange, Alone, false)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParameterValueChange, With1000DependentsRecomputed, true)->Unit(benchmark::kMicrosecond);

// One tick of 10,000 looping points: each motion's step along the circle, then the
// recomputation of the points it moved. The memory manager must hold as many blocks after
// the ticks as before: a tick allocates nothing.
void BM_MotionAdvance10000PointsLoopingOnACircle(benchmark::State& state) {
  Construction sketch;
  const GObj circle = sketch.Circle(500, 500, 200);
  const double speed = 3 * 1.188;
  for (int i = 0; i < 10000; ++i) {
    const MotionRef m =
        Motion_New(sketch.OnCircle(circle, i * 0.000628), circle, ContinuousOnPath_MotionType, 0, 1, &speed);
    int32_t newRoot = 0;
    if (!m || Motion_start(m, kNullMemRef, &newRoot) != 0) {
      state.SkipWithError("a motion could not start");
      return;
    }
  }
  Motion_advance();  // builds the affect list
  const int32_t blocks = GMem_GetBlockCount();
  for (auto _ : state) Motion_advance();
  if (GMem_GetBlockCount() != blocks) state.SkipWithError("a tick allocated");
  state.SetItemsProcessed(state.iterations() * 10000);
  UIC_StopGlobalSketchMotions_actionProc(0);
}
BENCHMARK(BM_MotionAdvance10000PointsLoopingOnACircle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
