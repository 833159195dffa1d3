// Tool play previews the construction on every mouse move: over a matching object it builds
// every production tentatively, and moving away takes them all back. A custom tool with a
// segment given and a chain of 100 productions (the midpoint, then 99 perpendiculars each on
// the one before) is hovered alternately over a segment and over empty space; one iteration
// is the pair of moves. The point tool's floating point following the mouse over a page of
// 200 segments is the other hot path: one iteration is one move.
#include <benchmark/benchmark.h>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/modal_states.h"
#include "porvane/porv_init.h"
#include "scripts/play.h"
#include "scripts/script.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/gui_main.h"

namespace {

uint32_t At(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

GObj PointAt(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  GObj_constrain(p, nullptr, 0);
  return p;
}

GObj Make(int32_t relation, GObj a, GObj b = kNullMemRef) {
  WebThread parents = kEmptyThread;
  Web_AddCellToThread(&parents, a);
  if (b) Web_AddCellToThread(&parents, b);
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, nullptr, parents, kEmptyThread, 1, 0, &flags);
  GObj_constrain(g, nullptr, 0);
  return g;
}

// The page with its segment, and the tool.
class Workbench {
 public:
  explicit Workbench(int productions) {
    Porv_initialize();
    page_ = Sketch_New(0, nullptr);
    Sketch_activate(page_, nullptr);
    Sketch_RegisterFrontmost();
    Make(Segment_C, PointAt(100, 100), PointAt(300, 100));
    for (int i = 0; i < 200; ++i) Make(Segment_C, PointAt(400 + 10 * (i % 20), 50 * (i / 20)), PointAt(405 + 10 * (i % 20), 50 * (i / 20) + 40));

    script_ = Sketch_New(0, nullptr);
    Sketch_SetName(script_, u"Chain");
    Sketch_activate(script_, nullptr);
    script_->newGObjSource = kGObjSource_LoadingScript;
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = PointKind;
    spec.genus = Segment_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj given = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    const GObj mid = Make(Midpoint_C, given);
    GObj previous = given;
    for (int i = 1; i < productions; ++i) previous = Make(Perpend_C, mid, previous);
    script_->givensInfo = GMem_NewHandle(sizeof(GivenInfo), 0, "bench", 0);
    *GMem_Ptr<GivenInfo>(script_->givensInfo) = GivenInfo{given, Segment_Genus};
    script_->numGivens = 1;
    NuScript_BuildSObjTableFromGivens(script_);
    script_->newGObjSource = NoNewObjectsAllowed_GObjSource;
    Sketch_activate(page_, nullptr);
  }
  ~Workbench() {
    if (gModalStates & PlayingTool_Modality) Play_TerminatePlayback(1, 1, 0);
    Sketch_Dispose(script_);
    Sketch_Dispose(page_);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    Porv_terminate();
  }
  Sketch* script() const { return script_; }

 private:
  Sketch* page_ = nullptr;
  Sketch* script_ = nullptr;
};

void BM_CustomToolHoveredOnAndOff(benchmark::State& state) {
  Workbench bench(static_cast<int>(state.range(0)));
  if (Play_CommenceScriptTool(bench.script())) {
    state.SkipWithError("the tool did not start");
    return;
  }
  for (auto _ : state) {
    Play_UpdateToolLocation(At(200, 100), 0);  // over the segment: 100 tentative productions
    Play_UpdateToolLocation(At(200, 300), 0);  // empty space: all of them taken back
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CustomToolHoveredOnAndOff)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PointToolFloatingPointFollowsTheMouse(benchmark::State& state) {
  Workbench bench(1);
  if (Play_CommenceFundamentalTool(4)) {
    state.SkipWithError("the tool did not start");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    Play_UpdateToolLocation(At(20 + step % 300, 150 + step % 7), 0);
  }
}
BENCHMARK(BM_PointToolFloatingPointFollowsTheMouse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
