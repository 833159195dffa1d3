// What a long user tabulation costs: two distance measurements tabulated, the table grown to
// the 65,535 rows an archive can count one entry at a time (the measured point moving
// between entries), then, on that full table, a drag frame of the measured point while the
// live row follows it, the table as text, the archive out and in again, and one draw of the
// part a window shows.
#include <benchmark/benchmark.h>

#include <vector>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "drag/affect_pool.h"
#include "drag/user_drag.h"
#include "gobjdefs/table_archive.h"
#include "gobjdefs/table_kind.h"
#include "graphing/table_commands.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"
#include "ui/motion.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kFullRows = kTableMaxRowsUsed;

class Tabulation {
 public:
  Tabulation() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    gFrontmostSketch = sketch_;
    Sketch_activate(nullptr, nullptr);
    Sketch_activate(sketch_, nullptr);
    moving_ = Bench_Point(100, 100);
    const GObj b = Bench_Point(400, 120), c = Bench_Point(130, 500);
    table_ = Bench_Make(UserTabulation_C, {Bench_Make(DistanceM_C, {moving_, b}), Bench_Make(DistanceM_C, {moving_, c})});
    INT_Rect& bounds = GObj_Deref(table_)->bounds;
    bounds.left = 20;
    bounds.top = 20;
    Table_RecomputeBounds(table_);
  }
  ~Tabulation() {
    gFrontmostSketch = nullptr;
    Sketch_Dispose(sketch_);
    GMem_Terminate();
  }
  // One entry after the measured point moved by a step.
  bool AddEntry(int step) {
    Point_DriveGeometryTo(moving_, 100 + step % 97, 100 + step % 89, 1, nullptr, 0);
    GObj_reconstrainAndRedrawGObjAndDescendents(moving_);
    return Table_AddEntryToUserTabulation(table_) != 0;
  }
  bool Fill() {
    for (int step = 0; Table_Data(table_)->rowsUsed < kFullRows; ++step)
      if (!AddEntry(step)) return false;
    return true;
  }
  bool StartDrag() {
    MemRef control = kNullMemRef, returned = kNullMemRef;
    if (!BuildAffectPool(moving_, kBAP_SingleRoot, kDragMode_Translate, &control, &returned)) return false;
    GMem_DisposeHandle(returned);
    const UndoStepSpec description{23, -1, 0, nullptr};
    return Motion_commenceDrag(moving_, moving_, kPress, control, &description, kNullMemRef) != 0;
  }
  GObj Table() const { return table_; }
  Sketch* Page() const { return sketch_; }
  static constexpr uint32_t kPress = 100u << 16 | 100u;

 private:
  Sketch* sketch_ = nullptr;
  GObj moving_ = kNullMemRef, table_ = kNullMemRef;
};

ArchiveSpec Image(int32_t form, std::vector<uint8_t>* bytes) {
  return ArchiveSpec_Image(form, bytes->empty() ? nullptr : bytes->data(), bytes->empty() ? -1 : static_cast<int32_t>(bytes->size()),
                           ArchiveVersionInfo{1, kTextEncoding_UTF8, 1, 5});
}

// Sizes then converts; the destination image, empty on failure.
std::vector<uint8_t> Convert(const ArchiveSpec& source, int32_t form) {
  std::vector<uint8_t> image;
  ArchiveRequest size = ArchiveRequest_Make(kArchiveOp_SizeDest, source, Image(form, &image));
  if (File_ErrorIsFatal(TableKind_NGArchive(&size, kNullMemRef))) return {};
  image.assign(static_cast<size_t>(size.oDest.size), 0);
  ArchiveRequest convert = ArchiveRequest_Make(kArchiveOp_Convert, source, Image(form, &image));
  if (File_ErrorIsFatal(TableKind_NGArchive(&convert, kNullMemRef))) return {};
  return image;
}

ArchiveSpec Live(GObj table) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_GObj;
  side.info.reference = table;
  return side;
}

// Growing the table to its last row, one entry after each move of the measured point.
void BM_EntriesTo65535Rows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Tabulation t;
      state.ResumeTiming();
      if (!t.Fill()) state.SkipWithError("an entry was refused");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kFullRows - 3));
  state.counters["us_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations() * (kFullRows - 3)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_EntriesTo65535Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first entries, for a per-entry figure without the long tail.
void BM_EntriesTo1000Rows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Tabulation t;
      state.ResumeTiming();
      for (int step = 0; Table_Data(t.Table())->rowsUsed < 1000; ++step)
        if (!t.AddEntry(step)) state.SkipWithError("an entry was refused");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 997);
}
BENCHMARK(BM_EntriesTo1000Rows)->Unit(benchmark::kMillisecond);

// A drag frame of the measured point on the full table: the live row follows the point.
void BM_DragFrameWithLiveRow(benchmark::State& state) {
  Tabulation t;
  if (!t.Fill()) return state.SkipWithError("an entry was refused");
  if (!t.StartDrag()) return state.SkipWithError("the drag did not start");
  uint32_t mouse = Tabulation::kPress;
  for (auto _ : state) {
    mouse ^= 1;
    Motion_updateDragMouse(&mouse, 0);
    Motion_advance();
  }
  Motion_terminateDrag();
}
BENCHMARK(BM_DragFrameWithLiveRow)->Unit(benchmark::kMillisecond);

void BM_ConvertToText(benchmark::State& state) {
  Tabulation t;
  if (!t.Fill()) return state.SkipWithError("an entry was refused");
  for (auto _ : state) {
    uint32_t length = 0;
    const MemRef text = Table_ConvertToText(t.Table(), 1, 0, "\t", "\r\n", &length);
    if (!text) return state.SkipWithError("no text");
    GMem_DisposeHandle(text);
  }
}
BENCHMARK(BM_ConvertToText)->Unit(benchmark::kMillisecond);

// The archive out (live, internal, external) and in again (internal, the record).
void BM_ArchiveOutAndIn(benchmark::State& state) {
  Tabulation t;
  if (!t.Fill()) return state.SkipWithError("an entry was refused");
  for (auto _ : state) {
    std::vector<uint8_t> internal = Convert(Live(t.Table()), kArchive_Internal);
    std::vector<uint8_t> external = Convert(Image(kArchive_Internal, &internal), kArchive_External);
    std::vector<uint8_t> back = Convert(Image(kArchive_External, &external), kArchive_Internal);
    TableArchiveData data{};
    ArchiveSpec record{};
    record.archiveType = kArchive_Intrinsic;
    record.size = sizeof data;
    record.data.intrinsicType = kIntrinsic_Address;
    record.info.reference = reinterpret_cast<uintptr_t>(&data);
    ArchiveRequest read = ArchiveRequest_Make(kArchiveOp_Convert, Image(kArchive_Internal, &back), record);
    if (back.empty() || TableKind_NGArchive(&read, kNullMemRef) != 0 || data.rows != kFullRows)
      return state.SkipWithError("the archive did not come back");
    Table_DisposeCellBlock(data.cells, static_cast<int64_t>(data.rows) * data.columns);
    state.counters["bytes"] = static_cast<double>(external.size());
  }
}
BENCHMARK(BM_ArchiveOutAndIn)->Unit(benchmark::kMillisecond);

// One draw of a 1000 x 800 window over the top of the full table.
void BM_DrawVisiblePart(benchmark::State& state) {
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  {
    Tabulation t;
    if (!t.Fill()) {
      state.SkipWithError("an entry was refused");
    } else {
      OS_DrawingWindow window;
      OS_ComputeViewColors(t.Page(), &window);
      Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
      for (auto _ : state) Win_Draw_RenderRect(&window, t.Page(), INT_Rect{0, 0, 999, 799});
    }
  }
  OS_InstallKindRenderers(&previous);
}
BENCHMARK(BM_DrawVisiblePart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
